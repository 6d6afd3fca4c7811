#pragma once
// The built-in functions of report expressions: statistics, IF, mathematics,
// text, conversions, number words and currency.

#include <string_view>

#include "expr/function_context.h"
#include "platform/string_list.h"
#include "platform/variant.h"

namespace bevaro {

/// Runs the built-in function U (the trimmed, upper-case name) on its raw
/// argument texts, evaluating them with EvaluateExpression. Gives Empty when U
/// is no built-in function. A wrong argument count or any error while the
/// function runs is reported to context, and the value then is Empty too.
Variant CallBuiltInFunction(std::string_view U, const StringList& Params, FunctionContext& context);

}  // namespace bevaro
