// Numbers by a pattern: up to three sections, digit placeholders, grouping,
// scientific notation and literal text.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/convert.h"
#include "platform/decimal_digits.h"

namespace bevaro {

namespace {

// Beyond this many integer digits a pattern shows the general number form.
constexpr int kMaxPatternExponent = 18;

bool isQuote(char c) { return c == '"' || c == '\''; }

// The index just after the literal that starts with the quote at i.
std::size_t skipQuoted(std::string_view s, std::size_t i) {
  // An unclosed quote runs to the end of the text.
  const std::size_t close = s.find(s[i], i + 1);
  return close == std::string_view::npos ? s.size() : close + 1;
}

bool startsExponent(std::string_view s, std::size_t i) {
  // An 'E' or 'e' with no sign after it is plain literal text.
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// Splits into at most three sections: a ';' inside quotes or after the second split stays in the
// text, and an empty pattern gives one empty section.
std::vector<std::string_view> splitSections(std::string_view pattern) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    if (isQuote(pattern[i])) {
      i = skipQuoted(pattern, i);
    } else if (pattern[i] == ';' && sections.size() < 2) {
      sections.push_back(pattern.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  sections.push_back(pattern.substr(start));
  return sections;
}

// The indexes count digit placeholders ('0' and '#'), not characters.
struct Layout {
  int DigitCount = 0;       // digit placeholders of the mantissa
  int DecimalIndex = -1;    // placeholders before the decimal point
  int FirstZero = INT_MAX;  // placeholder index of the first '0'
  int ZeroEnd = 0;          // placeholder index just after the last '0'
  bool Thousands = false;
  bool Scientific = false;
};

// The '0's after an exponent sign set the exponent's width and are not placeholders; "#,##0.00"
// gives DigitCount 6, DecimalIndex 4, FirstZero 3, ZeroEnd 6 and Thousands.
Layout analyse(std::string_view s) {
  Layout l;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (isQuote(c)) {
      i = skipQuoted(s, i);
      continue;
    }
    if (startsExponent(s, i)) {
      l.Scientific = true;
      i += 2;
      while (i < s.size() && s[i] == '0') ++i;
      continue;
    }
    if (c == '0') {
      l.FirstZero = std::min(l.FirstZero, l.DigitCount);
      l.ZeroEnd = l.DigitCount + 1;
    }
    if (c == '0' || c == '#') ++l.DigitCount;
    if (c == '.' && l.DecimalIndex < 0) l.DecimalIndex = l.DigitCount;
    if (c == ',') l.Thousands = true;
    ++i;
  }
  // Without a point, every placeholder is an integer placeholder.
  if (l.DecimalIndex < 0) l.DecimalIndex = l.DigitCount;
  return l;
}

// A double holds 15 significant digits; an amount all of its digits.
int signOf(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }
int signOf(Currency amount) { return amount.Value > 0 ? 1 : amount.Value < 0 ? -1 : 0; }

std::string generalForm(double value, const FormatSettings& fs) { return FloatToStr(value, fs); }
std::string generalForm(Currency amount, const FormatSettings& fs) { return CurrToStr(amount, fs); }

template <class Number>
DecimalDigits roundFor(const Layout& l, Number value) {
  // Scientific form rounds to as many significant digits as there are placeholders; otherwise
  // decimals are limited to the placeholders after the point, so "0.00" turns 3.14159 into 3.14.
  if (l.Scientific) return decimalDigits(value, std::max(l.DigitCount, 1), kAnyDecimals);
  return decimalDigits(value, significantDigits(value), l.DigitCount - l.DecimalIndex);
}

// The constructor lays out the padded integer and decimal digits; write walks the section once and
// uses them up in order through m_intWritten, which is never reset.
class SectionWriter {
 public:
  SectionWriter(std::string_view section, const Layout& l, const DecimalDigits& d, const FormatSettings& fs)
      : m_s(section), m_l(l), m_fs(fs) {
    splitDigits(d);
  }

  std::string write(bool minus) {
    // The minus comes before any literal text of the section.
    std::string out = minus ? "-" : "";
    int placeholder = 0;
    bool pointSeen = false;
    for (std::size_t i = 0; i < m_s.size();) {
      const char c = m_s[i];
      if (isQuote(c)) {
        const std::size_t close = std::min(m_s.find(c, i + 1), m_s.size());
        out.append(m_s.substr(i + 1, close - i - 1));
        i = close + 1;
      } else if (m_l.Scientific && startsExponent(m_s, i)) {
        i = writeExponent(out, i);
      } else if (c == '0' || c == '#') {
        writePlaceholder(out, placeholder++);
        ++i;
      } else if (c == '.') {
        if (!pointSeen) writePoint(out);
        pointSeen = true;
        ++i;
      } else {
        // A ',' only turns on grouping; any other character is copied.
        if (c != ',') out += c;
        ++i;
      }
    }
    return out;
  }

 private:
  void splitDigits(const DecimalDigits& d) {
    const std::string& digits = d.Digits;
    if (m_l.Scientific) {
      // The exponent leaves DecimalIndex digits before the point: "0.00E+00" rounds 123.4 to "123"
      // with Exponent 3, giving m_int "1", m_frac "23" and exponent 2.
      if (!digits.empty()) m_exponent = d.Exponent - m_l.DecimalIndex;
      const std::size_t n = digits.empty() ? 0 : static_cast<std::size_t>(m_l.DecimalIndex);
      m_int = digits.substr(0, std::min(n, digits.size()));
      m_int.resize(n, '0');
      if (digits.size() > n) m_frac = digits.substr(n);
    } else if (d.Exponent > 0) {
      m_int = digits.substr(0, d.Exponent);
      m_int.resize(d.Exponent, '0');
      if (digits.size() > static_cast<std::size_t>(d.Exponent)) m_frac = digits.substr(d.Exponent);
    } else if (!digits.empty()) {
      // Below 1 the leading zeros come first: "5" with Exponent -1 (0.05) gives "05".
      m_frac = std::string(-d.Exponent, '0') + digits;
    }
    // Each '0' from the first one up to the point forces an integer digit: "#,##0.00" forces one,
    // so 0.5 shows as 0.50.
    const int minInt = m_l.FirstZero < m_l.DecimalIndex ? m_l.DecimalIndex - m_l.FirstZero : 0;
    if (static_cast<int>(m_int.size()) < minInt) m_int.insert(0, minInt - m_int.size(), '0');
    const int minFrac = std::max(0, m_l.ZeroEnd - m_l.DecimalIndex);
    if (static_cast<int>(m_frac.size()) < minFrac) m_frac.resize(minFrac, '0');
  }

  void writeIntDigit(std::string& out, std::size_t index) {
    out += m_int[index];
    // Grouping follows the digit's power, so separators fall in the right places even when the
    // first placeholder writes several digits.
    const std::size_t power = m_int.size() - 1 - index;
    if (m_l.Thousands && power > 0 && power % 3 == 0) out += m_fs.ThousandSeparator;
  }

  // Integer digits are right-aligned to the integer placeholders; digits beyond
  // the placeholders all go to the first one.
  void writePlaceholder(std::string& out, int placeholder) {
    // A '#' past the decimal digits writes nothing; a '0' always finds a digit, thanks to the
    // padding.
    if (placeholder >= m_l.DecimalIndex) {
      const std::size_t j = placeholder - m_l.DecimalIndex;
      if (j < m_frac.size()) out += m_frac[j];
      return;
    }
    const std::size_t power = m_l.DecimalIndex - 1 - placeholder;
    // With "#0" and m_int "12345", placeholder 0 (power 1) writes "1234" and placeholder 1 writes
    // "5".
    if (placeholder == 0) {
      while (m_intWritten + power < m_int.size()) writeIntDigit(out, m_intWritten++);
    } else if (power < m_int.size()) {
      writeIntDigit(out, m_intWritten++);
    }
  }

  void writePoint(std::string& out) {
    // A pattern without integer placeholders writes the integer digits here.
    while (m_intWritten < m_int.size()) writeIntDigit(out, m_intWritten++);
    // No separator when no decimal digit follows: "#.##" writes 5 as "5".
    if (!m_frac.empty()) out += m_fs.DecimalSeparator;
  }

  // Keeps the pattern's 'E' or 'e'; with '-' only negative exponents get a sign, with '+' both do,
  // and the '0's after the sign give the minimum width.
  std::size_t writeExponent(std::string& out, std::size_t i) {
    out += m_s[i];
    const bool alwaysSign = m_s[i + 1] == '+';
    if (m_exponent < 0) out += '-';
    else if (alwaysSign) out += '+';
    i += 2;
    std::size_t width = 0;
    while (i < m_s.size() && m_s[i] == '0') ++width, ++i;
    const std::string digits = std::to_string(std::abs(m_exponent));
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
    return i;
  }

  std::string_view m_s;
  const Layout& m_l;
  const FormatSettings& m_fs;
  std::string m_int;   // integer digits, already padded to the '0' placeholders
  std::string m_frac;  // decimal digits, already padded to the '0' placeholders
  std::size_t m_intWritten = 0;
  int m_exponent = 0;
};

template <class Number>
std::string formatPattern(std::string_view pattern, Number value, const FormatSettings& fs) {
  const auto sections = splitSections(pattern);
  auto present = [&](std::size_t i) { return i < sections.size() && !sections[i].empty(); };
  const int sign = signOf(value);
  // Positive values use section 0, negative values 1 and zero 2, each falling back to the first
  // section when theirs is absent or empty.
  const std::size_t wanted = sign > 0 ? 0 : sign < 0 ? 1 : 2;
  std::string_view section = present(wanted) ? sections[wanted] : sections[0];
  // A negative section of its own writes its own sign text, so no minus is added.
  const bool ownNegative = wanted == 1 && present(1);
  if (section.empty()) return generalForm(value, fs);

  Layout layout = analyse(section);
  DecimalDigits d = roundFor(layout, value);
  // More integer digits than kMaxPatternExponent, as with 1E20 and "0", fall back to the general
  // form.
  if (!layout.Scientific && d.Exponent > kMaxPatternExponent) return generalForm(value, fs);
  // d.Negative is false for a value that rounds to zero, so no "-0" is written.
  bool minus = d.Negative && !ownNegative;
  if (d.Digits.empty() && sign != 0 && present(2)) {
    // Rounded away to nothing: the zero section shows it.
    section = sections[2];
    layout = analyse(section);
    d = DecimalDigits{};
    minus = false;
  }
  return SectionWriter(section, layout, d, fs).write(minus);
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& fs) {
  // NaN and infinities bypass the pattern.
  if (!std::isfinite(value)) return nonFiniteText(value);
  return formatPattern(pattern, value, fs);
}

std::string FormatFloat(std::string_view pattern, Currency amount, const FormatSettings& fs) {
  return formatPattern(pattern, amount, fs);
}

}  // namespace bevaro
