/*
 * Converts raw database cells into Variants of a declared field type, choosing the conversion by
 * the type's field class. Integers become date-times as seconds since 1970 and reals as Julian
 * days. Text is parsed as an ISO date-time, a boolean word or a number, and text that parses as
 * none of these is kept as converted text. parseIsoDateTime is built from readNumber and expect,
 * which consume characters from the front of the string_view they are given.
 */
#include "data/cell_value.h"

#include <charconv>
#include <string>

#include "platform/datetime.h"
#include "platform/text.h"

namespace bevaro {

namespace {

// Serial day of 1970-01-01 and the Julian day of the serial day 0.
constexpr double kUnixEpochSerial = 25569.0;
constexpr double kJulianDayOfSerialZero = 2415018.5;

// Reads exactly digits characters as one number and consumes them; fewer characters, or a
// non-digit inside the span, fails because the parse must end exactly at the span's end. For
// example, "2026-03" with 4 reads 2026 and leaves "-03".
bool readNumber(std::string_view& s, int digits, int& out) {
  if (s.size() < static_cast<std::size_t>(digits)) return false;
  auto r = std::from_chars(s.data(), s.data() + digits, out);
  if (r.ec != std::errc() || r.ptr != s.data() + digits) return false;
  s.remove_prefix(digits);
  return true;
}

bool expect(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}

std::optional<double> parseTime(std::string_view s) {
  int h = 0, m = 0, sec = 0, ms = 0;
  if (!readNumber(s, 2, h) || !expect(s, ':') || !readNumber(s, 2, m)) return std::nullopt;
  // Seconds are optional, but once a second colon appears, two digits must follow it.
  if (expect(s, ':') && !readNumber(s, 2, sec)) return std::nullopt;
  if (expect(s, '.')) {
    int digits = 0;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
      // Only the first three fraction digits count; later ones are consumed but dropped, and fewer
      // are scaled up, so ".5" gives 500 ms and ".1234" gives 123.
      if (digits++ < 3) ms = ms * 10 + (s.front() - '0');
      s.remove_prefix(1);
    }
    for (; digits < 3; ++digits) ms *= 10;
  }
  // Only a trailing "Z" may remain; it is accepted and ignored, so no zone offset is applied.
  if (!s.empty() && s != "Z") return std::nullopt;
  return tryEncodeTime(h, m, sec, ms);
}

}  // namespace

std::optional<double> parseIsoDateTime(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // A colon as the third character marks a time alone, such as "14:30", whereas a date has a digit
  // there.
  if (s.size() >= 3 && s[2] == ':') return parseTime(s);
  int y = 0, mo = 0, d = 0;
  if (!readNumber(s, 4, y) || !expect(s, '-') || !readNumber(s, 2, mo) || !expect(s, '-') || !readNumber(s, 2, d))
    return std::nullopt;
  std::optional<double> date = tryEncodeDate(y, mo, d);
  // An invalid date, or a date with nothing after it, returns here unchanged.
  if (!date || s.empty()) return date;
  if (s.front() != ' ' && s.front() != 'T') return std::nullopt;
  std::optional<double> time = parseTime(s.substr(1));
  if (!time) return std::nullopt;
  return combineDateTime(*date, *time);
}

Variant cellFromInteger(std::int64_t value, FieldType type) {
  switch (fieldClassOf(type)) {
    case FieldClass::DateTime:
      // Seconds become days on the serial scale, so 86400 gives 25570, one day after 1970-01-01.
      return Variant::fromDateTime(kUnixEpochSerial + static_cast<double>(value) / 86400.0);
    case FieldClass::Boolean:
      return Variant(value != 0);
    case FieldClass::String:
    case FieldClass::Blob:
      return Variant(std::to_string(value));
    default:
      if (type == FieldType::ftFloat) return Variant(static_cast<double>(value));
      if (type == FieldType::ftCurrency) return Variant(Currency::fromUnits(value));
      if (type == FieldType::ftLargeint) return Variant::fromInt64(value);
      // Plain integer types get an int when the value fits 32 bits, and a 64-bit Variant
      // otherwise.
      if (value >= INT32_MIN && value <= INT32_MAX) return Variant(static_cast<int>(value));
      return Variant::fromInt64(value);
  }
}

Variant cellFromReal(double value, FieldType type) {
  switch (fieldClassOf(type)) {
    case FieldClass::DateTime:
      // Shifts a Julian day onto the serial scale; for example, 2415020.5 gives serial 2.0.
      return Variant::fromDateTime(value - kJulianDayOfSerialZero);
    case FieldClass::Boolean:
      return Variant(value != 0);
    case FieldClass::String:
    case FieldClass::Blob:
      return Variant(toText(Variant(value)));
    default:
      if (type == FieldType::ftCurrency) return Variant(Currency::fromDouble(value));
      return Variant(value);
  }
}

Variant cellFromText(std::string_view utf8, FieldType type) {
  switch (fieldClassOf(type)) {
    case FieldClass::DateTime:
      if (auto serial = parseIsoDateTime(utf8)) return Variant::fromDateTime(*serial);
      break;
    case FieldClass::Boolean: {
      const std::string t = upperAscii(utf8);
      if (t == "1" || t == "T" || t == "TRUE" || t == "Y" || t == "YES") return Variant(true);
      if (t == "0" || t == "F" || t == "FALSE" || t == "N" || t == "NO") return Variant(false);
      break;
    }
    case FieldClass::Numeric: {
      std::int64_t i = 0;
      auto r = std::from_chars(utf8.data(), utf8.data() + utf8.size(), i);
      // Integer text is tried first so that whole numbers keep 64-bit precision; "12.5" fails the
      // full-span check and is then read as a real.
      if (r.ec == std::errc() && r.ptr == utf8.data() + utf8.size()) return cellFromInteger(i, type);
      double d = 0;
      auto rd = std::from_chars(utf8.data(), utf8.data() + utf8.size(), d);
      if (rd.ec == std::errc() && rd.ptr == utf8.data() + utf8.size()) return cellFromReal(d, type);
      break;
    }
    case FieldClass::Blob:
      // Non-memo blobs keep the raw bytes, while memo types fall through to the text conversion.
      if (type != FieldType::ftMemo && type != FieldType::ftFmtMemo) return Variant(std::string(utf8));
      break;
    default:
      break;
  }
  // Anything that did not parse for its class is kept as converted text.
  return Variant(fromUtf8(utf8));
}

}  // namespace bevaro
