#pragma once
// The statistics of a report being prepared (COUNT, SUM, AVG, MIN, MAX): while
// a page is set up each aggregate call registers with the data band that
// collects it; while the page prints it reads what that band accumulated.

#include <string>
#include <string_view>

#include "expr/function_context.h"

namespace bevaro {

/// The function library's view of the report being prepared: errors go to the
/// preparation error report; statistics read and register with the run-time
/// bands of the current page, for the current object and band.
class ReportFunctionContext : public FunctionContext {
 public:
  void ReportError(const std::string& message) override;
  bool RegisteringAggregates() const override;
  /// COUNT(x): the record count of the dataset x names. COUNT(): the record
  /// count of the data band the current band belongs to (for a table column,
  /// the table runs); a band without one reports the disabled-band message.
  Variant Count(const std::string* argument) override;
  /// While AggregateBand is set: registers the call there (a table aggregate in
  /// a table column or in a table footer inside a report, page, master or
  /// column footer; else a running one) and gives 1. Otherwise the value the
  /// data band accumulated, Empty when the call was never registered.
  Variant Aggregate(std::string_view function, const std::string& argument) override;
};

}  // namespace bevaro
