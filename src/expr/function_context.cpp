#include "expr/function_context.h"

#include "expr/expr_messages.h"

namespace bevaro {

void NoReportContext::ReportError(const std::string& message) {
  if (m_firstError.empty()) m_firstError = message;
}

Variant NoReportContext::Count(const std::string* argument) {
  // With an argument COUNT names a dataset, and there is none without a report.
  ReportError(argument ? msg::invalidParameterFormat("COUNT")
                       : msg::statisticInDisabledBand("COUNT"));
  return {};
}

Variant NoReportContext::Aggregate(std::string_view function, const std::string&) {
  ReportError(msg::statisticInDisabledBand(function));
  return {};
}

}  // namespace bevaro
