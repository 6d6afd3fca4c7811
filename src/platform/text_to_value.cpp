// Reading numbers, dates and times from text.
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/convert.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace bevaro {

namespace {

// Space and every control byte count as blank.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over a text being read.
struct Scanner {
  std::string_view s;
  std::size_t pos = 0;

  bool atEnd() const { return pos >= s.size(); }
  void skipBlanks() {
    while (!atEnd() && isBlank(s[pos])) ++pos;
  }
  bool accept(char c) {
    if (atEnd() || s[pos] != c) return false;
    ++pos;
    return true;
  }
  // Up to nine digits, so the number always fits; the count is kept for the year rule.
  std::optional<int> number(int* digits = nullptr) {
    const std::size_t start = pos;
    int v = 0;
    while (!atEnd() && isDigit(s[pos]) && pos - start < 9) v = v * 10 + (s[pos++] - '0');
    // A tenth digit refuses the number instead of splitting it, so "1234567890" fails, as does a
    // position with no digit. The largest value read, 999999999, fits in int.
    if (pos == start || (!atEnd() && isDigit(s[pos]))) return std::nullopt;
    if (digits) *digits = static_cast<int>(pos - start);
    return v;
  }
  bool acceptWord(std::string_view word) {
    // An empty word never matches, so an empty locale AM or PM text cannot succeed without reading
    // anything. The comparison is case-insensitive over the same number of bytes.
    if (word.empty() || s.size() - pos < word.size() || !sameText(s.substr(pos, word.size()), word)) return false;
    pos += word.size();
    return true;
  }
};

enum class DateOrder { DMY, MDY, YMD };

// The first d, m or y decides the order: "yyyy-mm-dd" gives YMD and "M/d/yy" gives MDY. A format
// with none of these letters gives DMY.
DateOrder dateOrder(std::string_view shortDateFormat) {
  for (char c : shortDateFormat) {
    if (c == 'd' || c == 'D') return DateOrder::DMY;
    if (c == 'm' || c == 'M') return DateOrder::MDY;
    if (c == 'y' || c == 'Y') return DateOrder::YMD;
  }
  return DateOrder::DMY;
}

// A year of one or two digits falls in the hundred years that start 50 years
// before the current year.
int completeYear(int year, int digits) {
  if (digits > 2) return year;
  // With a current year of 2025 the window starts at 1975. A year of 30 becomes 1930, which is
  // below the start, so it becomes 2030; a year of 80 becomes 1980.
  const int windowStart = decodeDate(currentDate()).Year - 50;
  year += windowStart / 100 * 100;
  if (year < windowStart) year += 100;
  return year;
}

std::optional<double> scanDate(Scanner& in, const FormatSettings& fs) {
  int values[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int count = 0;
  in.skipBlanks();
  // Reads up to three numbers separated by DateSeparator, with blanks allowed around each
  // separator. When no separator follows, pos goes back to before the blanks, so a time after them
  // can still be read.
  for (; count < 3; ++count) {
    if (count > 0) {
      const std::size_t before = in.pos;
      in.skipBlanks();
      if (!in.accept(fs.DateSeparator)) {
        in.pos = before;
        break;
      }
      in.skipBlanks();
    }
    auto v = in.number(&digits[count]);
    if (!v) return std::nullopt;
    values[count] = *v;
  }
  // A single number is not a date.
  if (count < 2) return std::nullopt;
  int year, month, day, yearDigits = 4;
  const DateOrder order = dateOrder(fs.ShortDateFormat);
  // Two numbers are day and month of the current year. yearDigits stays 4, so completeYear leaves
  // the year alone. Only DMY puts the day first; MDY and YMD both read month then day.
  if (count == 2) {
    year = decodeDate(currentDate()).Year;
    const bool dayFirst = order == DateOrder::DMY;
    day = values[dayFirst ? 0 : 1];
    month = values[dayFirst ? 1 : 0];
  } else if (order == DateOrder::DMY) {
    day = values[0], month = values[1], year = values[2], yearDigits = digits[2];
  } else if (order == DateOrder::MDY) {
    month = values[0], day = values[1], year = values[2], yearDigits = digits[2];
  } else {
    year = values[0], month = values[1], day = values[2], yearDigits = digits[0];
  }
  return tryEncodeDate(completeYear(year, yearDigits), month, day);
}

// The AM/PM marker: the locale's texts first, then the plain "AM" and "PM".
std::optional<bool> scanMarker(Scanner& in, const FormatSettings& fs) {
  if (in.acceptWord(fs.TimeAMString) || in.acceptWord("AM")) return false;
  if (in.acceptWord(fs.TimePMString) || in.acceptWord("PM")) return true;
  return std::nullopt;
}

std::optional<double> scanTime(Scanner& in, const FormatSettings& fs) {
  in.skipBlanks();
  // The marker may come before the hour or after the numbers: "PM 3:15" and "3:15 PM" both read.
  std::optional<bool> pm = scanMarker(in, fs);
  in.skipBlanks();
  auto hour = in.number();
  if (!hour) return std::nullopt;
  std::optional<int> minute, second, ms;
  // Unlike the date separator, the time separator must follow the number directly, with no blanks
  // between.
  if (in.accept(fs.TimeSeparator)) {
    if (!(minute = in.number())) return std::nullopt;
    if (in.accept(fs.TimeSeparator)) {
      if (!(second = in.number())) return std::nullopt;
      if (in.accept(fs.DecimalSeparator) && !(ms = in.number())) return std::nullopt;
    }
  }
  in.skipBlanks();
  if (!pm) pm = scanMarker(in, fs);
  // A bare hour needs a marker: "3 PM" is a time, but "3" is not.
  if (!minute && !pm) return std::nullopt;
  int h = *hour;
  if (pm) {
    if (h > 12) return std::nullopt;
    // With a marker, 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15; 13 PM is refused.
    h = h % 12 + (*pm ? 12 : 0);
  }
  return tryEncodeTime(h, minute.value_or(0), second.value_or(0), ms.value_or(0));
}

bool finished(Scanner& in) {
  in.skipBlanks();
  return in.atEnd();
}

}  // namespace

// Accepts blanks, a sign, digits with at most one locale decimal separator, and an optional
// exponent. With ',' as the separator, " -1,5e3 " becomes "-1.5e3", which reads as -1500.
bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& fs) {
  Scanner in{text};
  in.skipBlanks();
  // The number is rewritten in the form from_chars reads, whatever the locale.
  std::string plain;
  if (in.accept('-')) plain += '-';
  else in.accept('+');
  std::size_t mantissaDigits = 0;
  bool point = false;
  for (; !in.atEnd(); ++in.pos) {
    const char c = in.s[in.pos];
    if (isDigit(c)) {
      plain += c;
      ++mantissaDigits;
    } else if (c == fs.DecimalSeparator && !point) {
      plain += '.';
      point = true;
    } else {
      break;
    }
  }
  // A separator with no digits, or no digits at all, is not a number.
  if (mantissaDigits == 0) return false;
  bool negativeExponent = false;
  if (in.accept('E') || in.accept('e')) {
    plain += 'e';
    if (in.accept('-')) plain += '-', negativeExponent = true;
    else in.accept('+');
    const std::size_t start = in.pos;
    while (!in.atEnd() && isDigit(in.s[in.pos])) plain += in.s[in.pos++];
    if (in.pos == start) return false;
  }
  if (!finished(in)) return false;
  double v = 0;
  const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  // from_chars leaves v as it was when out of range, so the result is set here: an underflow such
  // as "1e-400" gives a signed zero, while an overflow is refused.
  if (r.ec == std::errc::result_out_of_range) {
    if (!negativeExponent) return false;
    v = plain[0] == '-' ? -0.0 : 0.0;  // too small to hold: zero
  } else if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) {
    return false;
  }
  value = v;
  return true;
}

double StrToFloat(std::string_view text, const FormatSettings& fs) {
  double v;
  if (!TryStrToFloat(text, v, fs)) throw ConvertError(msg::notANumber(text));
  return v;
}

bool TryStrToInt(std::string_view text, std::int64_t& value) {
  Scanner in{text};
  in.skipBlanks();
  const bool negative = in.accept('-');
  if (!negative) in.accept('+');
  // After '$' hexadecimal digits are read; otherwise only decimal ones, so "12a" stops at 'a' and
  // then fails the end check.
  const bool hex = in.accept('$');
  const std::size_t start = in.pos;
  while (!in.atEnd() && std::isxdigit(static_cast<unsigned char>(in.s[in.pos])) &&
         (hex || isDigit(in.s[in.pos])))
    ++in.pos;
  std::uint64_t magnitude = 0;
  const auto r = std::from_chars(in.s.data() + start, in.s.data() + in.pos, magnitude, hex ? 16 : 10);
  // An empty digit range fails in from_chars, so "", "-" and "$" are refused, as is any magnitude
  // past 64 bits.
  if (r.ec != std::errc() || !finished(in)) return false;
  // The magnitude may reach 2^63 only with a minus sign: "-9223372036854775808" is INT64_MIN, and
  // the same digits without '-' fail. The negation runs in unsigned arithmetic, so it never
  // overflows a signed value.
  const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  if (magnitude > limit) return false;
  value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

std::int64_t StrToInt(std::string_view text) {
  std::int64_t v;
  if (!TryStrToInt(text, v)) throw ConvertError(msg::notAnInteger(text));
  return v;
}

double StrToDate(std::string_view text, const FormatSettings& fs) {
  Scanner in{text};
  auto date = scanDate(in, fs);
  if (!date || !finished(in)) throw ConvertError(msg::notADate(text));
  return *date;
}

double StrToTime(std::string_view text, const FormatSettings& fs) {
  Scanner in{text};
  auto time = scanTime(in, fs);
  if (!time || !finished(in)) throw ConvertError(msg::notATime(text));
  return *time;
}

// Accepts a date alone, a date followed by a time, or a time alone. When the date reading fails or
// leaves a rest that is no time, reading starts over from the first byte as a time. For "10:30"
// with '/' as the date separator, the date stops after one number and the time then reads the
// whole text.
double StrToDateTime(std::string_view text, const FormatSettings& fs) {
  Scanner in{text};
  if (auto date = scanDate(in, fs)) {
    if (finished(in)) return *date;
    if (auto time = scanTime(in, fs); time && finished(in)) return combineDateTime(*date, *time);
  }
  in.pos = 0;
  if (auto time = scanTime(in, fs); time && finished(in)) return *time;
  throw ConvertError(msg::notADateTime(text));
}

}  // namespace bevaro
