#include "expr/expr.h"

#include "expr/expr_messages.h"
#include "expr/expression_parser.h"

namespace bevaro {

// One evaluator per thread: its name handler is the report prepared on that thread.
thread_local std::unique_ptr<TbvExpr> ExprEvaluator;

namespace {

TbvExpr& evaluator() {
  if (!ExprEvaluator) ExprEvaluator = std::make_unique<TbvExpr>();
  return *ExprEvaluator;
}

// Quotes of either kind hide parentheses; each kind flips its own flag.
bool parenthesesBalance(std::string_view text) {
  bool inDouble = false, inSingle = false;
  std::size_t open = 0, close = 0;
  for (const char c : text) {
    if (c == '"')
      inDouble = !inDouble;
    else if (c == '\'')
      inSingle = !inSingle;
    else if (!inDouble && !inSingle) {
      if (c == '(')
        ++open;
      else if (c == ')')
        ++close;
    }
  }
  return open == close;
}

}  // namespace

void EvaluateExpression(std::string_view Text, Variant& Value) {
  const TbvExpr& settings = evaluator();
  // The handler is copied for the call: a handler that installs another one
  // while it runs must not destroy itself.
  Value = EvaluateWith(Text, settings.OnIdentifier, settings.TypeErrorMode);
}

Variant EvaluateWith(std::string_view Text, TExprIdentifierEvent Handler, std::uint8_t TypeErrorMode) {
  if (!parenthesesBalance(Text)) throw Error(msg::wrongParentheses(Text));
  return ExpressionParser(Text, std::move(Handler), TypeErrorMode).evaluate();
}

void SetExpressionHandler(TExprIdentifierEvent Handler) {
  evaluator().OnIdentifier = std::move(Handler);
}

void SetTypeErrorMode(std::uint8_t Mode) { evaluator().TypeErrorMode = Mode; }

}  // namespace bevaro
