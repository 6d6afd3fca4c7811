/*
 * Runs the built-in functions of the expression language. CallBuiltInFunction finds the name in
 * kFunctions and checks the argument count. It then hands the raw argument texts to the function
 * through Arguments, which evaluates each one with the thread's evaluator only when asked. Any
 * std::exception from a function or its arguments is reported to the FunctionContext with the call
 * as written, and the call gives Empty. Aggregates and COUNT are left to the context.
 */
#include "expr/functions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "expr/currency_functions.h"
#include "expr/expr.h"
#include "expr/expr_messages.h"
#include "expr/number_words.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace bevaro {

namespace {

// FILLSTR is the one function whose text can grow without bound; no report
// needs a megabyte of repeated text, and the limit keeps memory in check.
constexpr std::size_t kMaxFilledText = 1 << 20;
// 2^63: the bound of 64-bit integer results, and the magnitude from which SIN and COS give 0.
constexpr double kTwoPow63 = 9223372036854775808.0;

// A mathematical error: an argument out of the function's domain, or a result
// beyond the doubles. The call reports it with its arguments.
struct MathError : std::exception {};

// The arguments of one call, each evaluated when the function asks for it.
class Arguments {
 public:
  // Keeps the caller's list by reference, so an Arguments lives only within the call that makes
  // it.
  Arguments(const StringList& params, FunctionContext& context)
      : m_params(params), m_context(context) {}

  FunctionContext& context() const { return m_context; }
  int count() const { return m_params.Count(); }
  const std::string& raw(int i) const { return m_params[i]; }

  // Evaluates the raw text anew on each call, so reading an argument twice evaluates it twice. A
  // function evaluates only the arguments it reads.
  Variant value(int i) const {
    Variant v;
    EvaluateExpression(m_params[i], v);
    return v;
  }
  double real(int i) const { return toReal(value(i)); }
  int integer(int i) const {
    // Rounds half to even, so 2.5 gives 2 and 3.5 gives 4. Values beyond 32 bits, such as 3e9,
    // raise MathError, and so does NaN, which fails the negated test.
    const double v = roundHalfEven(real(i));
    if (!(v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max()))
      throw MathError();
    return static_cast<int>(v);
  }
  std::string text(int i) const {
    const Variant v = value(i);
    if (v.isNull())
      throw ConvertError(msg::cannotConvert(kindName(VarKind::Null), kindName(VarKind::String)));
    return toText(v);
  }

 private:
  const StringList& m_params;
  FunctionContext& m_context;
};

double finite(double v) {
  if (!std::isfinite(v)) throw MathError();
  return v;
}

// A whole number as an Integer: 32 bits when it fits, else 64; beyond that it fails.
Variant integerValue(double v) {
  // The negated test also rejects NaN. 3e9 passes but does not fit 32 bits, so it comes back as a
  // 64-bit Integer.
  if (!(v >= -kTwoPow63 && v < kTwoPow63)) throw MathError();
  const auto n = static_cast<std::int64_t>(v);
  if (n >= std::numeric_limits<std::int32_t>::min() &&
      n <= std::numeric_limits<std::int32_t>::max())
    return Variant(static_cast<int>(n));
  return Variant::fromInt64(n);
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// mARIO ROSSI gives Mario rossi: every ASCII letter is lowered, then the first byte is raised.
std::string nameCase(const std::string& s) {
  std::string out = lowerAscii(s);
  if (!out.empty()) out[0] = upperAscii(out.substr(0, 1))[0];
  return out;
}

// Raises each letter that follows a non-letter, so l'anno nuovo gives L'Anno Nuovo. The bytes of
// non-ASCII characters count as non-letters.
std::string phraseCase(const std::string& s) {
  std::string out = lowerAscii(s);
  for (std::size_t i = 0; i < out.size(); ++i)
    if ((i == 0 || !isAsciiLetter(out[i - 1])) && out[i] >= 'a' && out[i] <= 'z') out[i] -= 32;
  return out;
}

std::string fillString(int count, const std::string& s) {
  if (count <= 0 || s.empty()) return {};
  // Dividing instead of multiplying cannot overflow. With "ab", 524288 copies (1 MiB) pass, and
  // 524289 raise MathError.
  if (static_cast<std::size_t>(count) > kMaxFilledText / s.size()) throw MathError();
  std::string out;
  out.reserve(count * s.size());
  for (int i = 0; i < count; ++i) out += s;
  return out;
}

// Positions and lengths count characters (code points), not bytes.
std::string copyText(const std::string& s, int index, int count) {
  // Positions start at 1, and a lower one is taken as 1. COPY('città',4,2) starts after 3
  // characters (byte 3) and takes 2 characters (3 bytes), giving tà.
  if (index < 1) index = 1;
  const std::size_t from = charOffset(s, static_cast<std::size_t>(index) - 1);
  if (count < 0 || from == s.size()) return {};
  return s.substr(from, charOffset(std::string_view(s).substr(from), static_cast<std::size_t>(count)));
}

int position(const std::string& sub, const std::string& s) {
  // An empty search text counts as not found. A hit is found by bytes, then turned into a 1-based
  // character position: POS('à','città') is 5.
  if (sub.empty()) return 0;
  const std::size_t at = s.find(sub);
  return at == std::string::npos ? 0 : static_cast<int>(charCount(std::string_view(s).substr(0, at))) + 1;
}

Variant ifFunction(const Arguments& a) {
  if (a.context().RegisteringAggregates()) {
    // Every branch is evaluated so that the aggregates in any of them register.
    for (int i = 0; i < 3; ++i) a.value(i);
    return Variant(1);
  }
  // Only a condition equal to 1, the form truth values take, picks the second argument, so
  // IF(2,'a','b') gives b. Only the chosen branch is evaluated.
  const Variant condition = applyOperator(VarOp::Eq, a.value(0), Variant(1));
  return a.value(condition.asBoolean() ? 1 : 2);
}

Variant aggregate(std::string_view function, const Arguments& a) {
  return a.context().Aggregate(function, a.raw(0));
}

// One table entry. A captureless lambda converts to the plain function pointer in Run, which lets
// the table be constexpr.
struct Function {
  std::string_view Name;
  int MinArgs, MaxArgs;
  Variant (*Run)(const Arguments&);
};

// In dispatch order.
constexpr std::array<Function, 42> kFunctions = {{
    {"COUNT", 0, 1,
     [](const Arguments& a) { return a.context().Count(a.count() == 0 ? nullptr : &a.raw(0)); }},
    {"SUM", 1, 1, [](const Arguments& a) { return aggregate("SUM", a); }},
    {"AVG", 1, 1, [](const Arguments& a) { return aggregate("AVG", a); }},
    {"MIN", 1, 1, [](const Arguments& a) { return aggregate("MIN", a); }},
    {"MAX", 1, 1, [](const Arguments& a) { return aggregate("MAX", a); }},
    {"STR", 1, 1, [](const Arguments& a) { return Variant(FloatToStr(a.real(0))); }},
    {"FILLSTR", 2, 2,
     [](const Arguments& a) { return Variant(fillString(a.integer(0), a.text(1))); }},
    {"CEIL", 1, 1,
     [](const Arguments& a) {
       // 2.1 gives 3 and -2.5 gives -2; a NaN argument fails in integerValue.
       const double x = a.real(0), t = std::trunc(x);
       return integerValue(x - t > 0 ? t + 1 : t);
     }},
    {"FLOOR", 1, 1,
     [](const Arguments& a) {
       // -2.5 truncates to -2 with remainder -0.5, so it gives -3; 2.9 gives 2.
       const double x = a.real(0), t = std::trunc(x);
       return integerValue(x - t < 0 ? t - 1 : t);
     }},
    {"IF", 3, 3, ifFunction},
    {"INT", 1, 1, [](const Arguments& a) { return Variant(std::trunc(a.real(0))); }},
    {"FRAC", 1, 1,
     [](const Arguments& a) {
       // FRAC keeps the sign, so -2.5 gives -0.5. INT and FRAC give Floats, while TRUNC and ROUND
       // give Integers.
       const double x = a.real(0);
       return Variant(x - std::trunc(x));
     }},
    {"ABS", 1, 1, [](const Arguments& a) { return Variant(std::fabs(a.real(0))); }},
    {"ARCTAN", 1, 1, [](const Arguments& a) { return Variant(std::atan(a.real(0))); }},
    {"COS", 1, 1,
     [](const Arguments& a) {
       const double x = a.real(0);
       return Variant(std::fabs(x) >= kTwoPow63 ? 0.0 : std::cos(x));
     }},
    {"EXP", 1, 1, [](const Arguments& a) { return Variant(finite(std::exp(a.real(0)))); }},
    {"LN", 1, 1,
     [](const Arguments& a) {
       const double x = a.real(0);
       if (!(x > 0)) throw MathError();
       return Variant(std::log(x));
     }},
    {"SIN", 1, 1,
     [](const Arguments& a) {
       const double x = a.real(0);
       return Variant(std::fabs(x) >= kTwoPow63 ? 0.0 : std::sin(x));
     }},
    {"SQR", 1, 1,
     [](const Arguments& a) {
       const double x = a.real(0);
       // The square, not the root; a square beyond the doubles raises MathError.
       return Variant(finite(x * x));
     }},
    {"SQRT", 1, 1,
     [](const Arguments& a) {
       const double x = a.real(0);
       if (x < 0) throw MathError();
       return Variant(std::sqrt(x));
     }},
    {"POS", 2, 2, [](const Arguments& a) { return Variant(position(a.text(0), a.text(1))); }},
    {"LENGTH", 1, 1,
     [](const Arguments& a) { return Variant(static_cast<int>(charCount(a.text(0)))); }},
    {"ROUND", 1, 1, [](const Arguments& a) { return integerValue(roundHalfEven(a.real(0))); }},
    {"TRUNC", 1, 1, [](const Arguments& a) { return integerValue(std::trunc(a.real(0))); }},
    {"POWER", 2, 2,
     [](const Arguments& a) {
       const double base = a.real(0);
       const double exponent = toReal(a.value(1));
       // Zero, negative and NaN bases raise MathError, so POWER(-2,2) fails; a result beyond the
       // doubles does too.
       if (!(base > 0)) throw MathError();
       return Variant(finite(std::pow(base, exponent)));
     }},
    {"UPPERCASE", 1, 1, [](const Arguments& a) { return Variant(upperAscii(a.text(0))); }},
    {"LOWERCASE", 1, 1, [](const Arguments& a) { return Variant(lowerAscii(a.text(0))); }},
    {"COPY", 3, 3,
     [](const Arguments& a) { return Variant(copyText(a.text(0), a.integer(1), a.integer(2))); }},
    {"VAL", 1, 1, [](const Arguments& a) { return Variant(StrToFloat(a.text(0))); }},
    {"STRTODATE", 1, 1,
     [](const Arguments& a) { return Variant::fromDateTime(StrToDate(a.text(0))); }},
    {"STRTOTIME", 1, 1,
     [](const Arguments& a) { return Variant::fromDateTime(StrToTime(a.text(0))); }},
    {"NAMECASE", 1, 1, [](const Arguments& a) { return Variant(nameCase(a.text(0))); }},
    {"PHRASECASE", 1, 1, [](const Arguments& a) { return Variant(phraseCase(a.text(0))); }},
    {"NUMBERTOLETTER", 1, 1,
     [](const Arguments& a) { return Variant(NumberToWords(toCurrency(a.value(0)))); }},
    {"FORMATFLOAT", 2, 2,
     [](const Arguments& a) { return Variant(FormatFloat(a.text(0), a.real(1))); }},
    {"FORMATDATETIME", 2, 2,
     [](const Arguments& a) { return Variant(FormatDateTime(a.text(0), a.real(1))); }},
    {"MONEYTOEURO", 1, 1, [](const Arguments& a) { return Variant(MoneyToEuro(a.value(0))); }},
    {"EURO", 1, 1, [](const Arguments& a) { return Variant(Euro(a.value(0))); }},
    {"MONEY", 1, 1, [](const Arguments& a) { return Variant(Money(a.value(0))); }},
    {"EUROTOMONEY", 1, 1, [](const Arguments& a) { return Variant(EuroToMoney(a.value(0))); }},
    {"EUROTOMONEYVAL", 1, 1, [](const Arguments& a) { return EuroToMoneyVal(a.value(0)); }},
    {"MONEYTOEUROVAL", 1, 1,
     [](const Arguments& a) { return Variant(MoneyToEuroVal(a.value(0))); }},
}};

}  // namespace

// The name must match exactly, in the upper case the table holds, and the table is scanned in
// order. A wrong argument count is reported before any argument is evaluated.
Variant CallBuiltInFunction(std::string_view U, const StringList& Params,
                            FunctionContext& context) {
  for (const Function& f : kFunctions) {
    if (f.Name != U) continue;
    if (Params.Count() < f.MinArgs || Params.Count() > f.MaxArgs) {
      context.ReportError(msg::wrongParameterCount(U));
      return {};
    }
    try {
      // Arguments are evaluated inside this try, so a std::exception from an argument's own
      // expression is also reported as wrong parameter types.
      return f.Run(Arguments(Params, context));
    } catch (const std::exception&) {
      context.ReportError(msg::wrongParameterTypes(U, Params));
      return {};
    }
  }
  // A name not in the table gives Empty and reports nothing.
  return {};
}

}  // namespace bevaro
