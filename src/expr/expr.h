#pragma once
// The expression evaluator: numbers, strings, parentheses and operators. It
// knows no names: every name and function call goes to the installed handler,
// which evaluates function arguments by calling the evaluator again. All
// parsing state lives in the running call, so nested evaluations never disturb
// each other.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/string_list.h"
#include "platform/variant.h"

namespace bevaro {

/// Answers a name met in an expression. Name is the name exactly as written
/// (quotes, dots and letter case kept). Params is nullptr for a name without an
/// argument list or one in square brackets; otherwise the raw, unevaluated
/// argument texts (possibly none). Value arrives Empty and stays Empty for a
/// name the handler does not know; any other value, Null included, is its value.
using TExprIdentifierEvent =
    std::function<void(const std::string& Name, const StringList* Params, Variant& Value)>;

/// The evaluator's settings; the parsing itself keeps no state here.
class TbvExpr {
 public:
  TExprIdentifierEvent OnIdentifier;  // unassigned: every name is unknown
  std::uint8_t TypeErrorMode = 0;     // 0: a failing operator raises; 1: it gives 0
};

/// The evaluator of the calling thread, created by the first of the three operations.
extern thread_local std::unique_ptr<TbvExpr> ExprEvaluator;

/// Evaluates Text into Value. Throws Error with the Italian message on
/// unbalanced parentheses, an unknown name, a failing operator (mode 0) or
/// absurd nesting; ConvertError for a malformed number; and whatever the
/// handler throws.
void EvaluateExpression(std::string_view Text, Variant& Value);

/// Evaluates Text like EvaluateExpression, with its own handler and type error
/// mode; the thread's evaluator is left as it is.
Variant EvaluateWith(std::string_view Text, TExprIdentifierEvent Handler, std::uint8_t TypeErrorMode);

/// Installs the handler for names and function calls (an empty one: none).
void SetExpressionHandler(TExprIdentifierEvent Handler);

/// 0: a failing operator raises the type error; any other value: it gives the integer 0.
void SetTypeErrorMode(std::uint8_t Mode);

}  // namespace bevaro
