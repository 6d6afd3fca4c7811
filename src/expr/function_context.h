#pragma once
// What the function library needs of the report that runs it: the preparation
// error report and the aggregate stores of the data bands. The report engine
// implements it; NoReportContext serves evaluation without a report.

#include <string>
#include <string_view>

#include "platform/variant.h"

namespace bevaro {

class FunctionContext {
 public:
  virtual ~FunctionContext() = default;

  /// The preparation error report: keeps the first message and stops the preparation.
  virtual void ReportError(const std::string& message) = 0;

  /// True while the page builder registers the aggregate calls of a page
  /// (AggregateBand is set): IF then evaluates all its arguments so that
  /// aggregates in either branch register, and gives 1.
  virtual bool RegisteringAggregates() const = 0;

  /// COUNT() when argument is nullptr, else COUNT(argument) with the raw
  /// argument text. Empty after reporting why there is no count.
  virtual Variant Count(const std::string* argument) = 0;

  /// SUM, AVG, MIN or MAX (function, upper case) of the raw argument text:
  /// while registering, registers the call and gives 1 (or reports a band
  /// without data); while printing, the accumulated value, Empty when the call
  /// was never registered.
  virtual Variant Aggregate(std::string_view function, const std::string& argument) = 0;
};

/// Evaluation outside a report: there are no bands, so every statistic is in a
/// band without data. Keeps the first reported message, as a preparation does.
class NoReportContext : public FunctionContext {
 public:
  void ReportError(const std::string& message) override;
  bool RegisteringAggregates() const override { return false; }
  Variant Count(const std::string* argument) override;
  Variant Aggregate(std::string_view function, const std::string& argument) override;

  /// The first message reported since the last ClearError, or empty.
  const std::string& FirstError() const { return m_firstError; }
  void ClearError() { m_firstError.clear(); }

 private:
  std::string m_firstError;
};

}  // namespace bevaro
