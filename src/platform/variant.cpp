/*
 * Converts Variant values between kinds and rounds halves to even. Each toX function switches on
 * the stored kind and handles numbers itself; strings go through the parsers of text_to_value. A
 * refused conversion, Null included, ends in ConvertError. Currency holds a scaled 64-bit integer,
 * and fromDouble builds it with 128-bit integer arithmetic, so amounts near the edge of the range
 * keep their last digits.
 */
#include "platform/variant.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/convert.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace bevaro {

namespace {

// 2^63: the first double outside the 64-bit integers.
constexpr double kInt64Limit = 9223372036854775808.0;

[[noreturn]] void cannotConvert(const Variant& v, VarKind to) {
  throw ConvertError(msg::cannotConvert(kindName(v.kind()), kindName(to)));
}

std::int64_t roundToInt64(double v, const Variant& from) {
  const double r = roundHalfEven(v);
  // NaN fails both comparisons and is refused as well. 2^63 itself is out, because the largest
  // int64 is 2^63 - 1.
  if (!(r >= -kInt64Limit && r < kInt64Limit)) cannotConvert(from, VarKind::Integer);
  return static_cast<std::int64_t>(r);
}

std::int64_t roundCurrency(Currency c) {
  // Division truncates toward zero and the remainder keeps the sign of Value. With kScale at
  // 10000, 25000 (2.5) stays 2 because 2 is even, 35000 becomes 4, and -25000 stays -2.
  std::int64_t q = c.Value / Currency::kScale;
  const std::int64_t rem = c.Value % Currency::kScale;
  const std::int64_t twice = 2 * (rem < 0 ? -rem : rem);
  if (twice > Currency::kScale || (twice == Currency::kScale && q % 2 != 0)) q += rem < 0 ? -1 : 1;
  return q;
}

}  // namespace

Currency Currency::fromDouble(double v) {
  // v times 10000 computed exactly: in doubles the product of a large amount
  // loses its last digits (922337203685477.5 would hold ,4784).
  auto outOfRange = [] {
    return ConvertError(msg::cannotConvert(kindName(VarKind::Real), kindName(VarKind::Currency)));
  };
  if (!std::isfinite(v)) throw outOfRange();
  if (v == 0) return Currency{0};
  int exponent = 0;
  const double fraction = std::frexp(v, &exponent);  // v = fraction * 2^exponent, 0.5 <= |fraction| < 1
  constexpr int kMantissaBits = 53;
  // The 53 significant bits of v, with its sign, as an exact integer.
  const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, kMantissaBits));
  // v = mantissa * 2^-shift; a whole v of 2^52 or more is far beyond the range.
  const int shift = kMantissaBits - exponent;
  if (shift <= 0) throw outOfRange();
  if (shift > 100) return Currency{0};  // below a ten-thousandth by far
  using Int128 = __int128;
  const Int128 scaled = static_cast<Int128>(mantissa) * kScale;
  // With kScale at 10000, v = 1.5 gives fraction 0.75 and exponent 1, so the mantissa is 3 * 2^51
  // and the shift is 52; scaled >> 52 is 15000 with a remainder of 0.
  Int128 quotient = scaled >> shift;  // rounded down, also below zero
  const Int128 remainder = scaled - (quotient << shift);
  const Int128 half = static_cast<Int128>(1) << (shift - 1);
  // Ties go to even: the remainder is compared with half of 2^shift.
  if (remainder > half || (remainder == half && quotient % 2 != 0)) ++quotient;
  if (quotient < INT64_MIN || quotient > INT64_MAX) throw outOfRange();
  return Currency{static_cast<std::int64_t>(quotient)};
}

std::string_view kindName(VarKind kind) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "Empty", "Null", "Integer", "Real", "Currency", "DateTime", "Boolean", "String"};
  // Indexed by the enumerator's value, so the names follow the order in which VarKind is declared.
  return kNames[static_cast<std::size_t>(kind)];
}

double roundHalfEven(double v) {
  const double r = std::round(v);  // halves away from zero
  // std::round moves halves away from zero; an odd result on an exact half steps one back toward
  // zero. So 2.5 gives 3 and then 2, -2.5 gives -3 and then -2, and 3.5 stays 4.
  if (std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0) return r - std::copysign(1.0, v);
  return r;
}

double toReal(const Variant& v) {
  switch (v.kind()) {
    case VarKind::Empty: return 0;
    case VarKind::Integer: return static_cast<double>(v.asInteger());
    case VarKind::Real:
    case VarKind::DateTime: return v.asReal();
    case VarKind::Currency: return v.asCurrency().toDouble();
    // True converts to -1, not 1.
    case VarKind::Boolean: return v.asBoolean() ? -1 : 0;
    case VarKind::String: return StrToFloat(v.asString());
    case VarKind::Null: break;
  }
  cannotConvert(v, VarKind::Real);
}

std::int64_t toInteger(const Variant& v) {
  switch (v.kind()) {
    case VarKind::Empty: return 0;
    case VarKind::Integer: return v.asInteger();
    case VarKind::Real:
    case VarKind::DateTime: return roundToInt64(v.asReal(), v);
    case VarKind::Currency: return roundCurrency(v.asCurrency());
    case VarKind::Boolean: return v.asBoolean() ? -1 : 0;
    case VarKind::String: {
      std::int64_t i;
      // Integer text is tried first, so large integers keep every digit. Otherwise the text is
      // read as a real and rounded half to even, so "2.5" gives 2.
      if (TryStrToInt(v.asString(), i)) return i;
      double d;
      if (TryStrToFloat(v.asString(), d)) return roundToInt64(d, v);
      throw ConvertError(msg::notAnInteger(v.asString()));
    }
    case VarKind::Null: break;
  }
  cannotConvert(v, VarKind::Integer);
}

Currency toCurrency(const Variant& v) {
  switch (v.kind()) {
    case VarKind::Empty: return Currency{};
    case VarKind::Currency: return v.asCurrency();
    case VarKind::Boolean: return Currency::fromUnits(v.asBoolean() ? -1 : 0);
    case VarKind::Integer: {
      std::int64_t scaled;
      // A product past the 64-bit range is refused instead of wrapping.
      if (__builtin_mul_overflow(v.asInteger(), Currency::kScale, &scaled)) cannotConvert(v, VarKind::Currency);
      return Currency{scaled};
    }
    case VarKind::Real:
    case VarKind::DateTime:
    case VarKind::String: return Currency::fromDouble(toReal(v));
    case VarKind::Null: break;
  }
  cannotConvert(v, VarKind::Currency);
}

double toDateTime(const Variant& v) {
  if (v.isString()) return StrToDateTime(v.asString());
  if (v.isNull()) cannotConvert(v, VarKind::DateTime);
  return toReal(v);
}

bool toBoolean(const Variant& v) {
  switch (v.kind()) {
    case VarKind::Empty: return false;
    case VarKind::Integer: return v.asInteger() != 0;
    case VarKind::Real:
    case VarKind::DateTime: return roundHalfEven(v.asReal()) != 0;
    case VarKind::Currency: return roundCurrency(v.asCurrency()) != 0;
    case VarKind::Boolean: return v.asBoolean();
    case VarKind::String: {
      std::int64_t i;
      // Numeric text is true when nonzero. Otherwise the trimmed words True and False are accepted
      // in any letter case.
      if (TryStrToInt(v.asString(), i)) return i != 0;
      const std::string word = trim(v.asString());
      if (sameText(word, "True")) return true;
      if (sameText(word, "False")) return false;
      throw ConvertError(msg::notABoolean(v.asString()));
    }
    case VarKind::Null: break;
  }
  cannotConvert(v, VarKind::Boolean);
}

std::string toText(const Variant& v) {
  switch (v.kind()) {
    case VarKind::Empty:
    case VarKind::Null: return {};
    case VarKind::Integer: return std::to_string(v.asInteger());
    case VarKind::Real: return FloatToStr(v.asReal());
    case VarKind::Currency: return CurrToStr(v.asCurrency());
    case VarKind::DateTime:
      // A serial outside the calendar still has a text: its number.
      try {
        return FormatDateTime("c", v.asReal());
      } catch (const ConvertError&) {
        return FloatToStr(v.asReal());
      }
    case VarKind::Boolean: return v.asBoolean() ? "True" : "False";
    case VarKind::String: return v.asString();
  }
  return {};
}

}  // namespace bevaro
