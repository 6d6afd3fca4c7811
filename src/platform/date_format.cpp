// Date and time values by a pattern of specifier letters.
#include <cstdio>

#include "platform/convert.h"
#include "platform/datetime.h"

namespace bevaro {

namespace {

// Nested forms (ddddd, c, t ...) may name each other; this stops a loop.
constexpr int kMaxNesting = 3;

// Only ASCII letters change case; every other byte, including each byte of a UTF-8 sequence,
// passes through unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool startsWithNoCase(std::string_view s, std::size_t i, std::string_view word) {
  // The length check comes first so the loop never reads past the end; callers pass an i no
  // greater than s.size().
  if (s.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (upper(s[i + k]) != upper(word[k])) return false;
  return true;
}

// An hour uses the 12-hour clock when an am/pm specifier follows it anywhere.
bool amPmFollows(std::string_view s, std::size_t i) {
  // Quoted literals are skipped, so an "am/pm" inside quotes does not count, and an unclosed quote
  // ends the search with false; the search runs to the end of the pattern.
  for (; i < s.size(); ++i) {
    if (s[i] == '"' || s[i] == '\'') {
      const std::size_t close = s.find(s[i], i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (startsWithNoCase(s, i, "am/pm") || startsWithNoCase(s, i, "a/p") ||
               startsWithNoCase(s, i, "ampm")) {
      return true;
    }
  }
  return false;
}

// The constructor decodes the serial once, so a serial out of range throws ConvertError there;
// write may recurse for nested forms, all of it appending to one m_out that take hands over.
class DateTimeWriter {
 public:
  DateTimeWriter(double serial, const FormatSettings& fs)
      : m_fs(fs), m_date(decodeDate(serial)), m_time(decodeTime(serial)), m_dow(dayOfWeek(serial)) {}

  void write(std::string_view s, int depth) {
    if (depth > kMaxNesting) return;
    // The previous specifier letter, so that "m" right after an hour means minutes: in "hh:mm" the
    // ':' leaves last at 'H'.
    char last = 0;
    for (std::size_t i = 0; i < s.size();) {
      const char c = s[i];
      if (c == '"' || c == '\'') {
        const std::size_t close = std::min(s.find(c, i + 1), s.size());
        m_out.append(s.substr(i + 1, close - i - 1));
        // For an unclosed quote close is s.size(), so i passes the end and the loop stops.
        i = close + 1;
        continue;
      }
      if (!isLetter(c)) {
        if (c == '/') m_out += m_fs.DateSeparator;
        else if (c == ':') m_out += m_fs.TimeSeparator;
        else m_out += c;
        ++i;
        continue;
      }
      std::size_t n = 1;
      while (i + n < s.size() && upper(s[i + n]) == upper(c)) ++n;
      char token = upper(c);
      if (token == 'M' && last == 'H') token = 'N';
      last = token;
      i = writeToken(s, i, n, token, depth);
    }
  }

  std::string take() { return std::move(m_out); }

 private:
  void number(int value, int width) {
    char buffer[16];
    // Width 1 means no padding, and a wider value keeps all its digits: year 5 at width 4 is
    // "0005".
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    m_out += buffer;
  }

  // Writes the specifier of `n` letters at i; returns the index after what it used.
  std::size_t writeToken(std::string_view s, std::size_t i, std::size_t n, char token, int depth) {
    switch (token) {
      // One or two letters give the year modulo 100, so 2024 writes "24"; three or more give the
      // full year.
      case 'Y': number(n <= 2 ? m_date.Year % 100 : m_date.Year, n <= 2 ? 2 : 4); break;
      case 'M':
        if (n <= 2) number(m_date.Month, static_cast<int>(n));
        else m_out += (n == 3 ? m_fs.ShortMonthNames : m_fs.LongMonthNames)[m_date.Month - 1];
        break;
      case 'D':
        if (n <= 2) number(m_date.Day, static_cast<int>(n));
        else if (n <= 4) m_out += (n == 3 ? m_fs.ShortDayNames : m_fs.LongDayNames)[m_dow - 1];
        else write(n == 5 ? m_fs.ShortDateFormat : m_fs.LongDateFormat, depth + 1);
        break;
      case 'H': {
        int hour = m_time.Hour;
        // Hour 0 becomes 12, and 13 becomes 1.
        if (amPmFollows(s, i + n)) hour = hour % 12 == 0 ? 12 : hour % 12;
        number(hour, n == 1 ? 1 : 2);
        break;
      }
      case 'N': number(m_time.Minute, n == 1 ? 1 : 2); break;
      case 'S': number(m_time.Second, n == 1 ? 1 : 2); break;
      case 'Z': number(m_time.Millisecond, n == 1 ? 1 : 3); break;
      case 'T': write(n == 1 ? m_fs.ShortTimeFormat : m_fs.LongTimeFormat, depth + 1); break;
      case 'C':
        write(m_fs.ShortDateFormat, depth + 1);
        // Milliseconds alone do not add the time.
        if (m_time.Hour != 0 || m_time.Minute != 0 || m_time.Second != 0) {
          m_out += ' ';
          write(m_fs.LongTimeFormat, depth + 1);
        }
        break;
      // Returned directly because "am/pm" uses letters beyond the run of 'a'.
      case 'A': return writeAmPm(s, i);
      default: m_out.append(s.substr(i, n)); break;
    }
    return i + n;
  }

  // am/pm and a/p keep the letter case of the pattern; ampm writes the locale's texts.
  std::size_t writeAmPm(std::string_view s, std::size_t i) {
    const bool pm = m_time.Hour >= 12;
    if (startsWithNoCase(s, i, "am/pm")) {
      // Takes "am" or "pm" from the pattern itself, so "AM/pm" writes "AM" before noon and "pm"
      // after it.
      m_out.append(s.substr(pm ? i + 3 : i, 2));
      return i + 5;
    }
    if (startsWithNoCase(s, i, "a/p")) {
      m_out += s[pm ? i + 2 : i];
      return i + 3;
    }
    if (startsWithNoCase(s, i, "ampm")) {
      m_out += pm ? m_fs.TimePMString : m_fs.TimeAMString;
      return i + 4;
    }
    m_out += s[i];
    return i + 1;
  }

  const FormatSettings& m_fs;
  DateParts m_date;
  TimeParts m_time;
  int m_dow;
  std::string m_out;
};

}  // namespace

std::string FormatDateTime(std::string_view pattern, double serial, const FormatSettings& fs) {
  DateTimeWriter writer(serial, fs);
  // An empty pattern writes the "c" form.
  writer.write(pattern.empty() ? std::string_view("c") : pattern, 0);
  return writer.take();
}

}  // namespace bevaro
