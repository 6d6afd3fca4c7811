// The general, fixed and number forms of a number, and the money form.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/convert.h"
#include "platform/decimal_digits.h"

namespace bevaro {

namespace {

constexpr int kMaxDecimals = 18;

std::string generalText(double value, int precision, char separator) {
  const DecimalDigits d = decimalDigits(value, precision, kAnyDecimals);
  if (d.Digits.empty()) return "0";
  std::string out = d.Negative ? "-" : "";
  const int shown = std::clamp(precision, 1, kMaxSignificantDigits);
  if (d.Exponent > shown || d.Exponent < -4) return out + scientificText(d, separator);
  const int decimals = std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent);
  return out + fixedText(d, decimals, separator, 0);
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

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs) {
  if (!std::isfinite(value)) return nonFiniteText(value);
  if (format == FloatFormat::General) return generalText(value, precision, fs.DecimalSeparator);
  precision = std::clamp(precision, 1, kMaxSignificantDigits);
  digits = std::clamp(digits, 0, kMaxDecimals);
  const DecimalDigits d = decimalDigits(value, precision, digits);
  if (d.Exponent > precision) return generalText(value, precision, fs.DecimalSeparator);
  const char thousands = format == FloatFormat::Number ? fs.ThousandSeparator : 0;
  return (d.Negative ? "-" : "") + fixedText(d, digits, fs.DecimalSeparator, thousands);
}

std::string formatMoney(double amount, const FormatSettings& fs) {
  if (!std::isfinite(amount)) return nonFiniteText(amount);
  const int decimals = std::clamp(fs.CurrencyDecimals, 0, kMaxDecimals);
  const DecimalDigits d = decimalDigits(amount, kMaxSignificantDigits, decimals);
  const std::string number = fixedText(d, decimals, fs.DecimalSeparator, fs.ThousandSeparator);
  const char* layout = d.Negative ? kNegativeMoney[std::clamp(fs.NegCurrFormat, 0, 15)]
                                  : kPositiveMoney[std::clamp(fs.CurrencyFormat, 0, 3)];
  std::string out;
  for (const char* c = layout; *c; ++c) {
    if (*c == '$') out += fs.CurrencyString;
    else if (*c == '1') out += number;
    else out += *c;
  }
  return out;
}

}  // namespace bevaro
