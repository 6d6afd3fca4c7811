#pragma once
// The decimal digits of a double, rounded the way every number text is: the
// double is first read as its nearest 15-significant-digit decimal (so 1.005
// is 1.005, not 1.00499999999999989...), then rounded halves away from zero.

#include <string>

#include "platform/variant.h"

namespace bevaro {

struct DecimalDigits {
  bool Negative = false;
  std::string Digits;  // significant digits without leading or trailing zeros; empty for zero
  int Exponent = 0;    // the value is 0.Digits times ten to this power
};

constexpr int kMaxSignificantDigits = 15;
/// A Currency holds up to 19 significant digits, all of them exact.
constexpr int kMaxCurrencyDigits = 19;
constexpr int kAnyDecimals = 9999;
/// The significant digits a number of that kind holds.
constexpr int significantDigits(double) { return kMaxSignificantDigits; }
constexpr int significantDigits(Currency) { return kMaxCurrencyDigits; }

/// A finite value rounded to at most `precision` significant digits (1 to 15)
/// and at most `decimals` digits after the decimal separator. A value that
/// rounds to zero has no digits and no sign.
DecimalDigits decimalDigits(double value, int precision, int decimals);
/// The same for an amount, from its exact ten-thousandths (precision 1 to 19).
DecimalDigits decimalDigits(Currency amount, int precision, int decimals);

/// The integer digits of d (at least "0"), grouped by three with `thousands`
/// unless it is 0, then `decimals` decimals after `separator`.
std::string fixedText(const DecimalDigits& d, int decimals, char separator, char thousands);

/// The general scientific form: "1,5E20", "1E-6".
std::string scientificText(const DecimalDigits& d, char separator);

/// "NAN", "INF" or "-INF" for a value that is not finite.
std::string nonFiniteText(double value);

}  // namespace bevaro
