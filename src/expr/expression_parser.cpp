/*
 * Evaluates one expression text by operator precedence. parseExpression reads an operand, then
 * alternates operators and operands on two stacks, reducing while the stacked operator binds at
 * least as tightly as the new one, so equal levels group from the left. parseOperand handles
 * signs, parentheses (by re-entering parseExpression), numbers, quoted texts, NOT and names. Every
 * name goes to the handler, with its raw argument texts if it has any. The cursor m_pos only moves
 * forward, and an operator failure becomes the type error or 0, depending on the mode.
 */
#include "expr/expression_parser.h"

#include <exception>
#include <vector>

#include "expr/expr_messages.h"
#include "platform/convert.h"

namespace bevaro {

namespace {

// Deeper nesting than any report needs; the guard turns a stack overflow into
// the evaluator's own error. It counts across nested evaluations, since
// function arguments are evaluated by calling the evaluator again.
constexpr int kMaxNesting = 200;
// Shared by every parser on the thread; each live NestingGuard adds one, so it holds the depth of
// operands being parsed right now.
thread_local int t_nesting = 0;

// The destructor gives the level back even when the parse below throws. The check comes before the
// increment, so at most 200 operands are open at once.
class NestingGuard {
 public:
  NestingGuard(std::string_view rest) {
    if (t_nesting >= kMaxNesting) throw Error(msg::nestingTooDeep(rest));
    ++t_nesting;
  }
  ~NestingGuard() { --t_nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

// Control characters and the space; byte 0 and the bytes of multi-byte UTF-8 characters are never
// blanks, whether char is signed or not.
bool isBlank(char c) { return c >= 1 && c <= 32; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isNumberChar(char c) { return c == '.' || isDigit(c); }
// Only ASCII letters start a plain name, so a name with accented letters must be written in square
// brackets or in double quotes.
bool isIdentStartChar(char c) { return c == '"' || c == '#' || c == '_' || isLetter(c); }
bool isIdentChar(char c) { return isIdentStartChar(c) || isNumberChar(c); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Comparisons bind weakest: 2+3*4 gives 14, and A=1 OR B=2 groups as (A=(1 OR B))=2. ^, AND, MOD
// and DIV share the level of * and /, so 2^3^2 is (2^3)^2 = 64.
int level(VarOp op) {
  switch (op) {
    case VarOp::Eq:
    case VarOp::Ne:
    case VarOp::Lt:
    case VarOp::Le:
    case VarOp::Gt:
    case VarOp::Ge:
      return 1;
    case VarOp::Add:
    case VarOp::Sub:
    case VarOp::Or:
      return 2;
    default:
      return 3;
  }
}

// Truth values are the integers 1 and 0, never Booleans.
Variant truthValue(Variant v) {
  if (v.kind() == VarKind::Boolean) return Variant(v.asBoolean() ? 1 : 0);
  return v;
}

}  // namespace

Variant ExpressionParser::evaluate() { return parseExpression(false); }

// Only a text with nothing left gives Null; blanks alone go on to parseOperand and fail as an
// unknown name. start is where error messages begin quoting.
Variant ExpressionParser::parseExpression(bool nested) {
  const std::size_t start = m_pos;
  if (atEnd()) return Variant::null();

  std::vector<Variant> values;
  std::vector<VarOp> ops;
  auto reduce = [&] {
    Variant right = std::move(values.back());
    values.pop_back();
    Variant& left = values.back();
    const VarOp op = ops.back();
    ops.pop_back();
    if (op == VarOp::Add && left.isString() && right.isString())
      left.appendString(right.asString());  // in place: long chains stay linear
    else
      left = apply(op, left, right, start);
  };

  // The first operand takes no sign from an operator: a leading '-' gives 0 here and is then read
  // below as the binary operator, so -2^2 is 0-4.
  values.push_back(parseOperand(start, false));
  for (;;) {
    const std::optional<VarOp> op = readOperator();
    if (!op) break;
    while (!ops.empty() && level(ops.back()) >= level(*op)) reduce();
    ops.push_back(*op);
    values.push_back(parseOperand(start, true));
  }
  while (!ops.empty()) reduce();

  if (!atEnd()) {
    // A leftover character that is neither an operator nor ')', as in (1)abc, is reported as
    // unknown with the rest of the expression.
    if (current() != ')') throw Error(msg::unknownIdentifier(restFrom(start)));
    // A ")" that closes no "(" of the parse: the parentheses are out of order.
    if (!nested) throw Error(msg::wrongParentheses(m_text));
    ++m_pos;
  }
  return std::move(values.back());
}

Variant ExpressionParser::parseOperand(std::size_t expressionStart, bool afterOperator) {
  NestingGuard guard(restFrom(expressionStart));
  Variant value;
  skipBlanks();
  if (atEnd()) throw Error(msg::unknownIdentifier(restFrom(expressionStart)));

  const std::size_t operandStart = m_pos;
  const char c = current();
  // A sign right after a binary operator belongs to the operand: 2*-3 is -6.
  if (afterOperator && (c == '-' || c == '+')) {
    ++m_pos;
    Variant operand = parseOperand(expressionStart, true);
    // '+' returns its operand unchanged, and '-' subtracts it from 0 through apply. Signs nest:
    // 2*-3 gives -6, and 1--2 gives 3.
    return c == '-' ? apply(VarOp::Sub, Variant(0), operand, expressionStart) : operand;
  }
  if (c == '(') {
    ++m_pos;
    value = parseExpression(true);
  } else if (isNumberChar(c)) {
    return readNumber();
  } else if (c == '[') {
    // A bracketed name ends at the first ']', so it may hold blanks and operators. The handler
    // gets the inner text with no argument list; without a ']' the value stays Empty.
    const std::size_t close = m_text.find(']', m_pos + 1);
    if (close == std::string_view::npos) {
      m_pos = m_text.size();
    } else {
      value = callHandler(std::string(m_text.substr(m_pos + 1, close - m_pos - 1)), nullptr);
      m_pos = close + 1;
    }
  } else if (c == '\'') {
    return Variant(readStringLiteral());
  } else if (atNot()) {
    m_pos += 3;
    // NOT is a prefix operator, so a sign after it belongs to its operand.
    const Variant operand = parseOperand(expressionStart, true);
    // NOT of Null is 0; otherwise toBoolean decides, so NOT 0 is 1. It takes one operand only: NOT
    // A = B compares (NOT A) with B.
    if (operand.isNull()) return Variant(0);
    return Variant(toBoolean(operand) ? 0 : 1);
  }

  if (value.isEmpty() && !atEnd() && isIdentStartChar(current())) {
    const std::string name = readName();
    skipBlanks();
    if (!atEnd() && current() == '(') {
      ++m_pos;
      const StringList params = readArguments();
      value = callHandler(name, &params);
    } else {
      value = callHandler(name, nullptr);
    }
  }
  // A leading sign is read as 0 followed by a binary operator: -5 is 0 - 5.
  // Only where the operand starts: an unknown name before a sign stays unknown.
  if (value.isEmpty() && m_pos == operandStart && (c == '-' || c == '+')) return Variant(0);
  // Empty here means the handler did not know the name, or no operand form matched, as with a
  // stray '*' or ')'.
  if (value.isEmpty()) throw Error(msg::unknownIdentifier(restFrom(expressionStart)));
  return value;
}

std::optional<VarOp> ExpressionParser::readOperator() {
  skipBlanks();
  if (atEnd()) return std::nullopt;
  const char c = current();
  auto take = [&](std::size_t length, VarOp op) {
    m_pos += length;
    return std::optional<VarOp>(op);
  };
  auto wordIs = [&](std::string_view word) {
    if (m_text.size() - m_pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (upper(m_text[m_pos + i]) != word[i]) return false;
    return true;
  };
  const char next = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : '\0';
  switch (upper(c)) {
    case '^':
      return take(1, VarOp::Pow);
    case '*':
      return take(1, VarOp::Mul);
    case '/':
      return take(1, VarOp::Div);
    case '+':
      return take(1, VarOp::Add);
    case '-':
      return take(1, VarOp::Sub);
    case '=':
      return take(1, VarOp::Eq);
    case '<':
      if (next == '=') return take(2, VarOp::Le);
      if (next == '>') return take(2, VarOp::Ne);
      return take(1, VarOp::Lt);
    case '>':
      if (next == '=') return take(2, VarOp::Ge);
      return take(1, VarOp::Gt);
    case 'A':
      if (wordIs("AND")) return take(3, VarOp::And);
      break;
    case 'M':
      if (wordIs("MOD")) return take(3, VarOp::Mod);
      break;
    case 'D':
      if (wordIs("DIV")) return take(3, VarOp::IntDiv);
      break;
    case 'O':
      if (wordIs("OR")) return take(2, VarOp::Or);
      break;
    default:
      break;
  }
  return std::nullopt;
}

Variant ExpressionParser::readNumber() {
  const std::size_t start = m_pos;
  while (!atEnd() && isNumberChar(current())) ++m_pos;
  while (!atEnd() && isBlank(current())) ++m_pos;
  std::string literal(m_text.substr(start, m_pos - start));
  // The point of a literal is always the decimal point, whatever the locale writes.
  const std::size_t point = literal.find('.');
  // 1.5 becomes 1,5 when the locale's decimal separator is a comma; only the first point is
  // replaced.
  if (point != std::string::npos) literal[point] = formatSettings().DecimalSeparator;
  return Variant(StrToFloat(literal));
}

std::string ExpressionParser::readStringLiteral() {
  std::string text;
  ++m_pos;  // the opening quote
  while (!atEnd()) {
    const char c = current();
    ++m_pos;
    if (c != '\'') {
      text += c;
      continue;
    }
    if (atEnd() || current() != '\'') return text;
    text += '\'';  // two quotes in a row stand for one
    ++m_pos;
  }
  return text;  // a literal without its closing quote ends with the text
}

// NOT is matched only as a whole word in any letter case: a following letter, digit, point, '_',
// '#' or '"' makes it part of a name, as in NOTE.
bool ExpressionParser::atNot() const {
  if (m_text.size() - m_pos < 3) return false;
  if (upper(m_text[m_pos]) != 'N' || upper(m_text[m_pos + 1]) != 'O' ||
      upper(m_text[m_pos + 2]) != 'T')
    return false;
  return m_pos + 3 == m_text.size() || !isIdentChar(m_text[m_pos + 3]);
}

// A name runs over letters, digits, points, '_' and '#'. A double quote starts a part that runs to
// the next '"' and ends the name, so Tab."Data fattura" is one name with its quotes kept. An
// unclosed quote takes the rest of the text.
std::string ExpressionParser::readName() {
  const std::size_t start = m_pos;
  while (!atEnd() && isIdentChar(current()) && current() != '"') ++m_pos;
  if (!atEnd() && current() == '"') {
    const std::size_t close = m_text.find('"', m_pos + 1);
    m_pos = close == std::string_view::npos ? m_text.size() : close + 1;
  }
  return std::string(m_text.substr(start, m_pos - start));
}

// Called just after a call's '('. It splits at commas at the call's own depth, outside quotes and
// brackets, and stops after the ')' that closes the call. F(a, G(b,c)) gives "a" and " G(b,c)",
// with the blanks kept.
StringList ExpressionParser::readArguments() {
  StringList params;
  for (;;) {
    const std::size_t start = m_pos;
    // open already counts the call's own '('. A comma where open - closed == 1 separates
    // arguments; open == closed is the closing ')'.
    int open = 1, closed = 0;
    bool single = false, dbl = false, bracket = false;
    while (!atEnd()) {
      const char c = current();
      if (bracket) {
        if (c == ']') bracket = false;
      } else if (c == '\'') {
        single = !single;
      } else if (c == '"') {
        dbl = !dbl;
      } else if (!single && !dbl) {
        // A "[" inside a quoted text is a character, not the start of a name.
        if (c == '[')
          bracket = true;
        else if (c == '(')
          ++open;
        else if (c == ')')
          ++closed;
        if (c == ',' && open - closed == 1) break;
        if (c == ')' && open == closed) break;
      }
      ++m_pos;
    }
    // Empty arguments are dropped: F() gives none and F(a,,b) gives two. Text that ends without a
    // ')' returns what was read.
    if (m_pos > start) params.Add(m_text.substr(start, m_pos - start));
    if (atEnd()) return params;
    if (current() == ')') {
      ++m_pos;
      return params;
    }
    ++m_pos;  // the comma
  }
}

// Any std::exception from the operator becomes the type error, quoting the text from
// expressionStart, or the integer 0 when the mode is not 0.
Variant ExpressionParser::apply(VarOp op, const Variant& left, const Variant& right,
                                std::size_t expressionStart) const {
  try {
    return truthValue(applyOperator(op, left, right));
  } catch (const std::exception&) {
    if (m_typeErrorMode != 0) return Variant(0);
    throw Error(msg::incompatibleTypes(restFrom(expressionStart)));
  }
}

Variant ExpressionParser::callHandler(const std::string& name, const StringList* params) const {
  Variant value;
  if (m_handler) m_handler(name, params, value);
  return value;
}

void ExpressionParser::skipBlanks() {
  while (!atEnd() && isBlank(current())) ++m_pos;
}

}  // namespace bevaro
