#pragma once
// One evaluation of one expression text: the cursor and everything else the
// parse needs live in this object, which exists only for the running call.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "expr/expr.h"

namespace bevaro {

class ExpressionParser {
 public:
  ExpressionParser(std::string_view text, TExprIdentifierEvent handler, std::uint8_t typeErrorMode)
      : m_text(text), m_handler(std::move(handler)), m_typeErrorMode(typeErrorMode) {}

  /// The value of the whole text; throws the evaluator's errors.
  Variant evaluate();

 private:
  Variant parseExpression(bool nested);
  Variant parseOperand(std::size_t expressionStart, bool afterOperator);
  std::optional<VarOp> readOperator();
  Variant readNumber();
  std::string readStringLiteral();
  std::string readName();
  StringList readArguments();
  bool atNot() const;
  Variant apply(VarOp op, const Variant& left, const Variant& right,
                std::size_t expressionStart) const;
  Variant callHandler(const std::string& name, const StringList* params) const;

  void skipBlanks();
  bool atEnd() const { return m_pos >= m_text.size(); }
  char current() const { return m_text[m_pos]; }
  std::string_view restFrom(std::size_t start) const { return m_text.substr(start); }

  std::string_view m_text;
  std::size_t m_pos = 0;
  TExprIdentifierEvent m_handler;
  std::uint8_t m_typeErrorMode;
};

}  // namespace bevaro
