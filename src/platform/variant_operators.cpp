// The operators of the expression language over the value kinds.
#include <cmath>
#include <limits>

#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/variant.h"

namespace bevaro {

namespace {

using Int128 = __int128;
// 2^63, exactly representable as a double; a finite double r with -2^63 <= r < 2^63 converts to
// int64 without overflow.
constexpr double kInt64Limit = 9223372036854775808.0;

// [[noreturn]] lets a function end on a call to fail with no return after it.
[[noreturn]] void fail(const std::string& message) { throw OperatorError(message); }

// Relies on the enum order: every comparison comes after Eq, so a new non-comparison operator must
// be declared before Eq.
bool isComparison(VarOp op) { return op >= VarOp::Eq; }
bool isLogical(VarOp op) { return op == VarOp::And || op == VarOp::Or; }

// Called only with comparison operators; the default case is Ge. The bool converts to a Boolean
// Variant.
Variant comparisonResult(VarOp op, int order) {
  switch (op) {
    case VarOp::Eq: return order == 0;
    case VarOp::Ne: return order != 0;
    case VarOp::Lt: return order < 0;
    case VarOp::Le: return order <= 0;
    case VarOp::Gt: return order > 0;
    default: return order >= 0;
  }
}

template <class T>
int threeWay(T a, T b) {
  // Uses only <, so two NaNs compare as 0; compareNumbers handles NaN before calling this.
  return a < b ? -1 : (b < a ? 1 : 0);
}

Variant integerResult(std::int64_t v, bool wide) {
  // A narrow result outside 32 bits still becomes a wide Integer, e.g. -2147483648 DIV -1 gives
  // the wide 2147483648.
  if (wide || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return Variant::fromInt64(v);
  return Variant(static_cast<int>(v));
}

Variant realResult(double v) {
  // Rejects both infinities and NaN, so no non-finite Real ever leaves an operator.
  if (!std::isfinite(v)) fail(msg::overflow());
  return Variant(v);
}

Variant currencyResult(Int128 v) {
  if (v < std::numeric_limits<std::int64_t>::min() || v > std::numeric_limits<std::int64_t>::max())
    fail(msg::overflow());
  return Variant(Currency{static_cast<std::int64_t>(v)});
}

Currency currencyOf(double v) {
  // Checked here so an out-of-range amount raises the OperatorError for overflow rather than
  // fromDouble's ConvertError.
  if (!std::isfinite(v) || std::fabs(v * Currency::kScale) >= kInt64Limit) fail(msg::overflow());
  return Currency::fromDouble(v);
}

// Divides and rounds halves to even, as amounts are rounded.
Int128 divideRounded(Int128 n, Int128 d) {
  Int128 q = n / d;
  const Int128 r = n % d;
  const Int128 twice = 2 * (r < 0 ? -r : r);
  const Int128 absD = d < 0 ? -d : d;
  // Truncating division rounds toward zero, so a rounded-up half moves away from zero. E.g. 25/10
  // gives q 2, remainder 5, halfway with even q, so 2; 35/10 gives 4; -35/10 gives -4. d must not
  // be 0.
  if (twice > absD || (twice == absD && q % 2 != 0)) q += (n < 0) != (d < 0) ? -1 : 1;
  return q;
}

bool isIntegral(const Variant& v) { return v.kind() == VarKind::Integer || v.kind() == VarKind::Boolean; }

// Booleans count as -1 and 0.
std::int64_t integralValue(const Variant& v) {
  return v.kind() == VarKind::Boolean ? (v.asBoolean() ? -1 : 0) : v.asInteger();
}

double realValue(const Variant& v) { return toReal(v); }

// Reals, amounts and dates round to an integer (halves to even) for DIV, MOD, AND and OR.
std::int64_t roundedValue(const Variant& v) {
  if (isIntegral(v)) return integralValue(v);
  const double r = roundHalfEven(realValue(v));
  // The negated test also rejects NaN; 2.5 rounds to 2 and 3.5 to 4 before this check.
  if (!(r >= -kInt64Limit && r < kInt64Limit)) fail(msg::overflow());
  return static_cast<std::int64_t>(r);
}

Variant zeroOf(const Variant& other) {
  switch (other.kind()) {
    // Keeps the other operand's width, so Empty plus a wide Integer computes in 64 bits.
    case VarKind::Integer: return other.isWide() ? Variant::fromInt64(0) : Variant(0);
    case VarKind::Real: return Variant(0.0);
    case VarKind::Currency: return Variant(Currency{});
    case VarKind::DateTime: return Variant::fromDateTime(0);
    case VarKind::Boolean: return Variant(false);
    case VarKind::String: return Variant(std::string());
    default: return Variant();
  }
}

// Null is less than every other value; AND and OR follow three-valued logic:
// Null AND false is false, Null OR true is true, everything else is Null.
Variant applyWithNull(VarOp op, const Variant& l, const Variant& r) {
  // Null = Null is True and Null is below every other value, Empty included.
  if (isComparison(op)) return comparisonResult(op, l.isNull() && r.isNull() ? 0 : (l.isNull() ? -1 : 1));
  // other is the non-Null operand, or Null itself when both are Null.
  const Variant& other = l.isNull() ? r : l;
  if (op == VarOp::And) {
    if (other.isEmpty() || (other.kind() == VarKind::Boolean && !other.asBoolean())) return false;
    // Null AND 0 returns that 0, keeping its width; Null OR -1 below returns that -1 the same way.
    if (other.kind() == VarKind::Integer && other.asInteger() == 0) return other;
  }
  if (op == VarOp::Or) {
    if (other.kind() == VarKind::Boolean && other.asBoolean()) return true;
    if (other.kind() == VarKind::Integer && other.asInteger() == -1) return other;
  }
  return Variant::null();
}

Variant applyToEmptyPair(VarOp op) {
  // Both Empties count as zero: comparisons see equal values, a division is by zero and a power
  // has base 0.
  if (isComparison(op)) return comparisonResult(op, 0);
  if (op == VarOp::Div || op == VarOp::IntDiv || op == VarOp::Mod) fail(msg::divisionByZero());
  if (op == VarOp::Pow) fail(msg::invalidPowerBase());
  return Variant();
}

Variant power(const Variant& l, const Variant& r) {
  const double base = realValue(l), exponent = realValue(r);
  // The negated test also rejects a NaN base.
  if (!(base > 0)) fail(msg::invalidPowerBase());
  // e^(exponent * ln base) in doubles loses the last bit (2^3 gives 7.999...),
  // so that 2^3 = 8 would be false; pow is the same function, computed exactly.
  return realResult(std::pow(base, exponent));
}

int compareNumbers(const Variant& a, const Variant& b) {
  // Integers and Booleans, or Integers and Currency, compare exactly. The integer side is scaled
  // to ten-thousandths in 128 bits, e.g. Integer 3 and Currency 3 both become 30000 and are equal.
  if (isIntegral(a) && isIntegral(b)) return threeWay(integralValue(a), integralValue(b));
  const bool aExact = isIntegral(a) || a.kind() == VarKind::Currency;
  const bool bExact = isIntegral(b) || b.kind() == VarKind::Currency;
  if (aExact && bExact) {
    auto scaled = [](const Variant& v) -> Int128 {
      return v.kind() == VarKind::Currency ? Int128(v.asCurrency().Value) : Int128(integralValue(v)) * Currency::kScale;
    };
    return threeWay(scaled(a), scaled(b));
  }
  const double x = realValue(a), y = realValue(b);
  // An order of 2 means unordered; applyToNumbers makes only Ne true for it.
  if (std::isnan(x) || std::isnan(y)) return x == y ? 0 : 2;  // unordered: only "<>" holds
  return threeWay(x, y);
}

Variant logical(VarOp op, const Variant& a, const Variant& b) {
  if (a.kind() == VarKind::Boolean && b.kind() == VarKind::Boolean)
    return op == VarOp::And ? (a.asBoolean() && b.asBoolean()) : (a.asBoolean() || b.asBoolean());
  // Bitwise on rounded values; since True is -1, True AND 6 gives the Integer 6.
  const std::int64_t x = roundedValue(a), y = roundedValue(b);
  return integerResult(op == VarOp::And ? (x & y) : (x | y), a.isWide() || b.isWide());
}

Variant integerDivision(VarOp op, const Variant& a, const Variant& b) {
  const std::int64_t x = roundedValue(a), y = roundedValue(b);
  if (y == 0) fail(msg::divisionByZero());
  // Any x MOD -1 is 0. x DIV -1 can leave int64 only for the lowest int64 value.
  if (y == -1) {  // the one quotient that can leave 64 bits
    if (op == VarOp::Mod) return integerResult(0, a.isWide() || b.isWide());
    if (x == std::numeric_limits<std::int64_t>::min()) fail(msg::overflow());
  }
  // C++ division truncates toward zero: -7 DIV 2 is -3 and -7 MOD 2 is -1.
  return integerResult(op == VarOp::IntDiv ? x / y : x % y, a.isWide() || b.isWide());
}

Variant division(const Variant& a, const Variant& b) {
  if (b.kind() == VarKind::Currency) {
    if (b.asCurrency().Value == 0) fail(msg::divisionByZero());
    if (a.kind() == VarKind::Currency)
      return realResult(static_cast<double>(a.asCurrency().Value) / static_cast<double>(b.asCurrency().Value));
    return realResult(realValue(a) / b.asCurrency().toDouble());
  }
  if (a.kind() == VarKind::Currency) {
    if (isIntegral(b)) {
      const std::int64_t d = integralValue(b);
      if (d == 0) fail(msg::divisionByZero());
      // Stays exact: 1.0000 / 3 is 10000/3 = 3333.33, which rounds to 3333, i.e. 0.3333.
      return currencyResult(divideRounded(a.asCurrency().Value, d));
    }
    const double d = realValue(b);
    if (d == 0) fail(msg::divisionByZero());
    return Variant(currencyOf(a.asCurrency().toDouble() / d));
  }
  const double d = realValue(b);
  if (d == 0) fail(msg::divisionByZero());
  // Every other division is Real, Integers included: 7/2 gives 3.5.
  return realResult(realValue(a) / d);
}

// DateTime ± number is a DateTime, DateTime - DateTime a number of days,
// products are Reals.
Variant dateArithmetic(VarOp op, const Variant& a, const Variant& b) {
  // Only Add, Sub and Mul reach here. Date + date and number - date also give a DateTime.
  const double x = realValue(a), y = realValue(b);
  if (op == VarOp::Mul) return realResult(x * y);
  const double v = op == VarOp::Add ? x + y : x - y;
  if (!std::isfinite(v)) fail(msg::overflow());
  const bool bothDates = a.kind() == VarKind::DateTime && b.kind() == VarKind::DateTime;
  return op == VarOp::Sub && bothDates ? Variant(v) : Variant::fromDateTime(v);
}

Variant currencyArithmetic(VarOp op, const Variant& a, const Variant& b) {
  const bool aMoney = a.kind() == VarKind::Currency, bMoney = b.kind() == VarKind::Currency;
  if (op == VarOp::Mul) {
    // The product of two amounts has scale 10^8 and is divided back by kScale: 1.5 × 1.5 is 15000
    // × 15000 / 10000 = 22500, i.e. 2.25.
    if (aMoney && bMoney) return currencyResult(divideRounded(Int128(a.asCurrency().Value) * b.asCurrency().Value, Currency::kScale));
    const Variant& money = aMoney ? a : b;
    const Variant& factor = aMoney ? b : a;
    if (isIntegral(factor)) return currencyResult(Int128(money.asCurrency().Value) * integralValue(factor));
    return Variant(currencyOf(money.asCurrency().toDouble() * realValue(factor)));
  }
  auto amount = [](const Variant& v) -> Int128 {
    if (v.kind() == VarKind::Currency) return v.asCurrency().Value;
    // An Integer 2 becomes 20000 ten-thousandths exactly; a Real is rounded to an amount first.
    if (isIntegral(v)) return Int128(integralValue(v)) * Currency::kScale;
    return currencyOf(realValue(v)).Value;
  };
  return currencyResult(op == VarOp::Add ? amount(a) + amount(b) : amount(a) - amount(b));
}

// 32-bit Integers leave 32 bits as a Real; wide ones leave 64 bits as a Real.
Variant integerArithmetic(VarOp op, const Variant& a, const Variant& b) {
  const std::int64_t x = integralValue(a), y = integralValue(b);
  const bool wide = a.isWide() || b.isWide();
  std::int64_t v;
  bool overflow;
  switch (op) {
    case VarOp::Add: overflow = __builtin_add_overflow(x, y, &v); break;
    case VarOp::Sub: overflow = __builtin_sub_overflow(x, y, &v); break;
    default: overflow = __builtin_mul_overflow(x, y, &v); break;
  }
  // E.g. narrow 2147483647 + 1 gives 2147483648: it fits int64 but not 32 bits, so it is
  // recomputed as the Real 2147483648.0.
  if (!overflow && (wide || (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())))
    return integerResult(v, wide);
  // Overflowing results are recomputed in doubles from the operands, not from the wrapped v.
  const double dx = static_cast<double>(x), dy = static_cast<double>(y);
  return realResult(op == VarOp::Add ? dx + dy : op == VarOp::Sub ? dx - dy : dx * dy);
}

Variant realArithmetic(VarOp op, double x, double y) {
  return realResult(op == VarOp::Add ? x + y : op == VarOp::Sub ? x - y : x * y);
}

// Both operands are numbers here: Integer, Real, Currency, DateTime or Boolean.
Variant applyToNumbers(VarOp op, const Variant& a, const Variant& b) {
  if (isComparison(op)) {
    const int order = compareNumbers(a, b);
    if (order == 2) return op == VarOp::Ne;
    return comparisonResult(op, order);
  }
  switch (op) {
    case VarOp::And:
    case VarOp::Or: return logical(op, a, b);
    case VarOp::IntDiv:
    case VarOp::Mod: return integerDivision(op, a, b);
    case VarOp::Div: return division(a, b);
    case VarOp::Pow: return power(a, b);
    default: break;
  }
  // DateTime is checked before Currency, so a Currency added to a DateTime gives a DateTime.
  if (a.kind() == VarKind::DateTime || b.kind() == VarKind::DateTime) return dateArithmetic(op, a, b);
  if (a.kind() == VarKind::Currency || b.kind() == VarKind::Currency) return currencyArithmetic(op, a, b);
  if (isIntegral(a) && isIntegral(b)) return integerArithmetic(op, a, b);
  return realArithmetic(op, realValue(a), realValue(b));
}

// A String among numbers is read as a number by the locale's decimal separator;
// next to a DateTime it may also be a date and time as the locale writes them.
Variant numberFromString(const Variant& s, const Variant& other) {
  double v;
  // A String that reads as a number is always a number, even next to a DateTime; it is tried as a
  // date only if that fails.
  if (TryStrToFloat(s.asString(), v)) return Variant(v);
  if (other.kind() == VarKind::DateTime) {
    try {
      return Variant::fromDateTime(StrToDateTime(s.asString()));
    } catch (const ConvertError&) {
    }
  }
  fail(msg::incompatibleKinds());
}

// A String meeting a Boolean in AND or OR is read as a truth value.
Variant truthFromString(const Variant& s) {
  try {
    // toBoolean's ConvertError is reported as the operator's kind error instead.
    return Variant(toBoolean(s));
  } catch (const ConvertError&) {
    fail(msg::incompatibleKinds());
  }
}

}  // namespace

Variant applyOperator(VarOp op, const Variant& left, const Variant& right) {
  // Null is checked before Empty, so Null with Empty follows the Null rules.
  if (left.isNull() || right.isNull()) return applyWithNull(op, left, right);
  if (left.isEmpty() && right.isEmpty()) return applyToEmptyPair(op);
  // An Empty operand is the zero, empty text or false of the other one's kind.
  Variant leftZero, rightZero;
  if (left.isEmpty()) leftZero = zeroOf(right);
  if (right.isEmpty()) rightZero = zeroOf(left);
  const Variant& l = left.isEmpty() ? leftZero : left;
  const Variant& r = right.isEmpty() ? rightZero : right;
  if (!l.isString() && !r.isString()) return applyToNumbers(op, l, r);
  if (l.isString() && r.isString()) {
    // Only + joins text; the other arithmetic reads both Strings as numbers, so "6" - "2" is the
    // Real 4.
    if (op == VarOp::Add) return l.asString() + r.asString();
    // Byte-wise, case-sensitive order; threeWay reduces compare's sign to -1, 0 or 1. An Empty
    // becomes "" above, so Empty = "" is True.
    if (isComparison(op)) return comparisonResult(op, threeWay(l.asString().compare(r.asString()), 0));
    return applyToNumbers(op, numberFromString(l, r), numberFromString(r, l));
  }
  const Variant& other = l.isString() ? r : l;
  const bool truth = isLogical(op) && other.kind() == VarKind::Boolean;
  const Variant& text = l.isString() ? l : r;
  // A String next to a Boolean in AND or OR is read as a truth value, otherwise as a number: "3" +
  // 4 is 3.0 + 4, the Real 7.
  const Variant converted = truth ? truthFromString(text) : numberFromString(text, other);
  // The converted String keeps its side, so a non-commutative operator keeps its operand order.
  return l.isString() ? applyToNumbers(op, converted, r) : applyToNumbers(op, l, converted);
}

bool variantsEqual(const Variant& left, const Variant& right) {
  const Variant equal = applyOperator(VarOp::Eq, left, right);
  // Only a Boolean True counts; Null = Null is True, Null = 1 is False.
  return equal.kind() == VarKind::Boolean && equal.asBoolean();
}

}  // namespace bevaro
