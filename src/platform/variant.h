#pragma once
// The values of the expression language and of data fields: a tagged value of
// one of the kinds below, with the operator rules of the report expressions and
// the conversions between kinds.
//
// Integers are one kind holding a 64-bit value with a "wide" flag: a narrow
// Integer is a 32-bit value and computes in 32 bits (a sum, difference or
// product that leaves 32 bits becomes a Real); a wide Integer (64-bit fields)
// computes in 64 bits and becomes a Real only when 64 bits overflow.
//
// Comparison operators return a Boolean; the expression evaluator turns a
// Boolean result into the integer 1 or 0 itself.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/locale.h"

namespace bevaro {

/// A fixed-point amount: a 64-bit count of ten-thousandths.
struct Currency {
  std::int64_t Value = 0;  // ten-thousandths

  static constexpr std::int64_t kScale = 10000;
  /// The amount nearest to v (halves to even); throws ConvertError when it does not fit.
  static Currency fromDouble(double v);
  static constexpr Currency fromUnits(std::int64_t units) { return Currency{units * kScale}; }
  double toDouble() const { return static_cast<double>(Value) / kScale; }

  auto operator<=>(const Currency&) const = default;
};

enum class VarKind { Empty, Null, Integer, Real, Currency, DateTime, Boolean, String };

/// The kind's name as the command line shows it ("Empty", "Integer", ...).
std::string_view kindName(VarKind kind);

class Variant {
 public:
  /// Empty: no value, or a name nobody knows.
  Variant() = default;
  /// A narrow (32-bit) Integer.
  Variant(int v) : m_kind(VarKind::Integer), m_int(v) {}
  Variant(double v) : m_kind(VarKind::Real), m_real(v) {}
  Variant(Currency v) : m_kind(VarKind::Currency), m_int(v.Value) {}
  Variant(bool v) : m_kind(VarKind::Boolean), m_int(v ? 1 : 0) {}
  /// A String of UTF-8 text.
  Variant(std::string v) : m_kind(VarKind::String), m_str(std::move(v)) {}
  Variant(const char* v) : m_kind(VarKind::String), m_str(v) {}
  Variant(std::string_view v) : m_kind(VarKind::String), m_str(v) {}
  // A 64-bit value must say which Integer it is: fromInt64 or a cast to int.
  Variant(std::int64_t) = delete;

  /// The database null.
  static Variant null() { Variant v; v.m_kind = VarKind::Null; return v; }
  /// A wide (64-bit) Integer.
  static Variant fromInt64(std::int64_t v) { Variant r; r.m_kind = VarKind::Integer; r.m_int = v; r.m_wide = true; return r; }
  /// A serial date-time (days since 30 December 1899, fraction = time of day).
  static Variant fromDateTime(double serial) { Variant r; r.m_kind = VarKind::DateTime; r.m_real = serial; return r; }

  VarKind kind() const { return m_kind; }
  bool isEmpty() const { return m_kind == VarKind::Empty; }
  bool isNull() const { return m_kind == VarKind::Null; }
  bool isString() const { return m_kind == VarKind::String; }
  /// An Integer that computes in 64 bits.
  bool isWide() const { return m_wide; }

  // The stored value of the matching kind; the result is unspecified for another kind.
  std::int64_t asInteger() const { return m_int; }
  double asReal() const { return m_real; }  // Real and DateTime
  Currency asCurrency() const { return Currency{m_int}; }
  bool asBoolean() const { return m_int != 0; }
  const std::string& asString() const { return m_str; }
  /// Appends to a String in place, so a long chain of concatenations stays linear.
  void appendString(std::string_view s) { m_str += s; }

  /// Same kind and same stored value (not the operator "=": 1 and 1.0 differ here).
  bool operator==(const Variant&) const = default;

 private:
  VarKind m_kind = VarKind::Empty;
  bool m_wide = false;
  std::int64_t m_int = 0;  // Integer, Currency (ten-thousandths), Boolean (1/0)
  double m_real = 0;       // Real, DateTime
  std::string m_str;       // String
};

/// The binary operators of the expression language.
enum class VarOp { Add, Sub, Mul, Div, IntDiv, Mod, Pow, And, Or, Eq, Ne, Lt, Le, Gt, Ge };

/// Combines two values by the operator rules. Comparisons give a Boolean.
/// Throws OperatorError when the kinds do not combine, a String is not a number,
/// a divisor is zero, a power's base is 0 or below, or a result overflows.
Variant applyOperator(VarOp op, const Variant& left, const Variant& right);
/// True when the language's = gives True (Null equals only Null);
/// throws what applyOperator throws.
bool variantsEqual(const Variant& left, const Variant& right);

// Conversions. Each throws ConvertError (the Italian conversion message) when
// the value has no such form: Null, or a String that does not read as one.

/// Empty is 0, a Boolean -1 or 0, a String is read by StrToFloat.
double toReal(const Variant& v);
/// Reals, Currency and DateTime round to the nearest integer, halves to even.
/// A String is read as an integer, else as a number and rounded.
std::int64_t toInteger(const Variant& v);
Currency toCurrency(const Variant& v);
/// A serial date-time; a String is read as a date and/or a time.
double toDateTime(const Variant& v);
/// The truth of a value: Empty is false, numbers are true unless they round to 0,
/// a String must spell an integer or the word True or False (any case).
bool toBoolean(const Variant& v);
/// The value's own text: nothing for Empty and Null, numbers in the general
/// number form, a DateTime as date (and time when it has one; a serial outside
/// the years 1 to 9999 as its number), True or False. Never throws.
std::string toText(const Variant& v);

/// Rounds to the nearest integer, halves to the even neighbour.
double roundHalfEven(double v);

}  // namespace bevaro
