/*
 * Produces the rounded significant decimal digits of a double or of a Currency amount, and lays
 * them out as fixed or scientific text. Both decimalDigits overloads build a DecimalDigits from
 * sign, digits and exponent and pass it through rounded, which applies the limits on significant
 * digits and on decimals. fixedText and scientificText only arrange the digits they are given.
 */
#include "platform/decimal_digits.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace bevaro {

namespace {

void stripTrailingZeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// Rounds d, halves away from zero, to at most precision significant digits
// and at most decimals digits after the separator.
DecimalDigits rounded(DecimalDigits d, int precision, int decimals) {
  // Keeps the fewer of precision digits and the digits before the decimals limit; "12345" with
  // Exponent 2 (12.345) and decimals 1 keeps 3 digits, giving 12.3.
  const long keep = std::min<long>(precision, static_cast<long>(d.Exponent) + decimals);
  // Every digit lies past the decimals limit, as with 0.001 (Exponent -2) and decimals 1.
  if (keep < 0) return DecimalDigits{};
  if (keep < static_cast<long>(d.Digits.size())) {
    const bool up = d.Digits[keep] >= '5';
    d.Digits.resize(keep);
    if (up) {
      long i = keep - 1;
      while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
      if (i >= 0) {
        ++d.Digits[i];
      } else {
        d.Digits.insert(d.Digits.begin(), '1');
        ++d.Exponent;
      }
    }
    stripTrailingZeros(d.Digits);
  }
  // A result of zero is the default value, so it has no sign.
  if (d.Digits.empty()) return DecimalDigits{};
  return d;
}

}  // namespace

DecimalDigits decimalDigits(double value, int precision, int decimals) {
  DecimalDigits d;
  if (value == 0) return d;
  char buffer[32];
  // As "%.*e" writes it, at a fraction of printf's cost (every number a report shows passes here).
  *std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value), std::chars_format::scientific,
                 kMaxSignificantDigits - 1)
       .ptr = '\0';
  // buffer: "d.dddddddddddddde+XX"
  d.Digits.assign(1, buffer[0]);
  d.Digits.append(buffer + 2, kMaxSignificantDigits - 1);
  // The exponent digits start at index kMaxSignificantDigits + 2; one is added because Digits
  // reads as 0.d, so 1.5 has Exponent 1.
  d.Exponent = std::atoi(buffer + kMaxSignificantDigits + 2) + 1;
  d.Negative = value < 0;
  stripTrailingZeros(d.Digits);
  return rounded(std::move(d), std::clamp(precision, 1, kMaxSignificantDigits), decimals);
}

DecimalDigits decimalDigits(Currency amount, int precision, int decimals) {
  DecimalDigits d;
  if (amount.Value == 0) return d;
  d.Negative = amount.Value < 0;
  // Unsigned, so the most negative amount has a magnitude too.
  const std::uint64_t magnitude = d.Negative ? 0 - static_cast<std::uint64_t>(amount.Value) : amount.Value;
  d.Digits = std::to_string(magnitude);
  // Value counts ten-thousandths: 12345 (1.2345) gives "12345" and Exponent 1.
  d.Exponent = static_cast<int>(d.Digits.size()) - 4;  // four of the digits are decimals
  stripTrailingZeros(d.Digits);
  return rounded(std::move(d), std::clamp(precision, 1, kMaxCurrencyDigits), decimals);
}

std::string fixedText(const DecimalDigits& d, int decimals, char separator, char thousands) {
  std::string integer;
  if (d.Exponent <= 0) {
    integer = "0";
  } else {
    integer = d.Digits.substr(0, d.Exponent);
    // Pads with zeros where Digits runs out first: "12" with Exponent 4 writes "1200".
    integer.resize(d.Exponent, '0');
  }
  std::string out;
  out.reserve(integer.size() * 4 / 3 + decimals + 2);
  for (std::size_t i = 0; i < integer.size(); ++i) {
    out += integer[i];
    const std::size_t left = integer.size() - 1 - i;
    // A separator follows each digit that has a multiple of three digits to its right, as in
    // 1,234,567.
    if (thousands && left > 0 && left % 3 == 0) out += thousands;
  }
  if (decimals <= 0) return out;
  out += separator;
  for (int i = 0; i < decimals; ++i) {
    const long pos = static_cast<long>(d.Exponent) + i;  // index into Digits
    // Negative positions are the zeros just after the separator: "5" with Exponent -1 (0.05) and 3
    // decimals writes "050".
    out += pos >= 0 && pos < static_cast<long>(d.Digits.size()) ? d.Digits[pos] : '0';
  }
  return out;
}

std::string scientificText(const DecimalDigits& d, char separator) {
  if (d.Digits.empty()) return "0";
  std::string out(1, d.Digits[0]);
  if (d.Digits.size() > 1) {
    out += separator;
    out.append(d.Digits, 1);
  }
  out += 'E';
  // Exponent - 1 because Digits reads as 0.d: "15" with Exponent 21 is 1,5E20.
  out += std::to_string(d.Exponent - 1);
  return out;
}

std::string nonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace bevaro
