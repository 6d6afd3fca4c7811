// The general, fixed and number forms of a number, and the money form.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/convert.h"
#include "platform/decimal_digits.h"

namespace bevaro {

namespace {

// The upper bound for digits after the separator in the fixed, number and money forms; larger
// requests are clamped to it.
constexpr int kMaxDecimals = 18;

// Uses the scientific form when Exponent is above precision or below -4. Otherwise it writes the
// fixed form with decimals equal to the digit count less Exponent, at least 0: digits 125 give 2
// decimals with Exponent 1 and 0 with Exponent 5. No digits at all gives "0".
std::string generalText(const DecimalDigits& d, int precision, char separator) {
  if (d.Digits.empty()) return "0";
  std::string out = d.Negative ? "-" : "";
  if (d.Exponent > precision || d.Exponent < -4) return out + scientificText(d, separator);
  const int decimals = std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent);
  return out + fixedText(d, decimals, separator, 0);
}

// The most significant digits a value of the type holds exactly.
// FloatToStrF for a double or for an amount, from the digits each holds.
template <class Number>
std::string numberText(Number value, FloatFormat format, int precision, int digits, const FormatSettings& fs) {
  // Precision is held between 1 and the digits the type holds; the General form ignores digits.
  precision = std::clamp(precision, 1, significantDigits(value));
  if (format == FloatFormat::General)
    return generalText(decimalDigits(value, precision, kAnyDecimals), precision, fs.DecimalSeparator);
  digits = std::clamp(digits, 0, kMaxDecimals);
  const DecimalDigits d = decimalDigits(value, precision, digits);
  // A value with more integer digits than precision cannot be shown in fixed form, so it falls
  // back to the general form.
  if (d.Exponent > precision)
    return generalText(decimalDigits(value, precision, kAnyDecimals), precision, fs.DecimalSeparator);
  // Only the Number format groups thousands; 0 is passed in place of a separator for the other
  // formats.
  const char thousands = format == FloatFormat::Number ? fs.ThousandSeparator : 0;
  return (d.Negative ? "-" : "") + fixedText(d, digits, fs.DecimalSeparator, thousands);
}

// Money layouts: '$' stands for the currency string, '1' for the amount, '-' for the sign.
constexpr std::array<const char*, 4> kPositiveMoney = {"$1", "1$", "$ 1", "1 $"};
constexpr std::array<const char*, 16> kNegativeMoney = {
    "($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
    "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

}  // namespace

std::string FloatToStr(double value, const FormatSettings& fs) {
  return FloatToStrF(value, FloatFormat::General, kMaxSignificantDigits, 0, fs);
}

std::string CurrToStr(Currency amount, const FormatSettings& fs) {
  return FloatToStrF(amount, FloatFormat::General, kMaxCurrencyDigits, 0, fs);
}

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs) {
  // Infinities and NaN are handled here, before decimalDigits; the Currency overload has no such
  // branch.
  if (!std::isfinite(value)) return nonFiniteText(value);
  return numberText(value, format, precision, digits, fs);
}

std::string FloatToStrF(Currency amount, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs) {
  return numberText(amount, format, precision, digits, fs);
}

std::string formatMoney(Currency amount, const FormatSettings& fs) {
  const int decimals = std::clamp(fs.CurrencyDecimals, 0, kMaxDecimals);
  const DecimalDigits d = decimalDigits(amount, kMaxCurrencyDigits, decimals);
  const std::string number = fixedText(d, decimals, fs.DecimalSeparator, fs.ThousandSeparator);
  // Out-of-range format codes are clamped into the tables. The default NegCurrFormat of 12 picks
  // "$ -1", and a code of 20 would pick "(1 $)".
  const char* layout = d.Negative ? kNegativeMoney[std::clamp(fs.NegCurrFormat, 0, 15)]
                                  : kPositiveMoney[std::clamp(fs.CurrencyFormat, 0, 3)];
  std::string out;
  // '$' and '1' are replaced and every other character is copied, so with the defaults a negative
  // amount reads: euro sign, blank, minus, number.
  for (const char* c = layout; *c; ++c) {
    if (*c == '$') out += fs.CurrencyString;
    else if (*c == '1') out += number;
    else out += *c;
  }
  return out;
}

}  // namespace bevaro
