#pragma once
// Conversions between numbers, dates and text, producing exactly the texts the
// report formats show. Each reads the given settings, by default the current
// process-wide ones. Failing reads throw ConvertError with the Italian message.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/locale.h"
#include "platform/variant.h"

namespace bevaro {

/// The forms of FloatToStrF.
enum class FloatFormat {
  General,  // the shortest text with at most Precision significant digits
  Fixed,    // exactly Digits decimals
  Number,   // exactly Digits decimals, integer digits grouped by three
};

/// The general number form: at most 15 significant digits, no trailing zeros,
/// scientific notation ("1,5E20", "1E-6") for 16 or more integer digits or a
/// magnitude below 0.00001.
std::string FloatToStr(double value, const FormatSettings& fs = formatSettings());

/// The general number form of an amount, exact to the ten-thousandth ("-1234,5").
std::string CurrToStr(Currency amount, const FormatSettings& fs = formatSettings());

/// A number in one of the forms, rounded halves away from zero. A Fixed or
/// Number value with more than Precision integer digits is written in the
/// general scientific form instead.
std::string FloatToStrF(double value, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs = formatSettings());
/// The same for an amount, from its exact digits (a precision up to 19).
std::string FloatToStrF(Currency amount, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs = formatSettings());

/// A number by a pattern of up to three sections (positive;negative;zero) with
/// the placeholders 0 # . , E+ E- e+ e- and quoted literals; halves round away
/// from zero. An empty pattern gives the general number form.
std::string FormatFloat(std::string_view pattern, double value,
                        const FormatSettings& fs = formatSettings());
/// The same for an amount, from its exact digits.
std::string FormatFloat(std::string_view pattern, Currency amount,
                        const FormatSettings& fs = formatSettings());

/// A serial date-time by a pattern (d dd ddd dddd ddddd dddddd m mm mmm mmmm yy
/// yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm c / : and quoted text). An
/// empty pattern is "c". Unknown characters are written as they are.
std::string FormatDateTime(std::string_view pattern, double serial,
                           const FormatSettings& fs = formatSettings());

/// An amount in the currency form, from its exact digits: CurrencyDecimals
/// decimals, grouped integer digits and CurrencyString placed by CurrencyFormat
/// (0 or more) or NegCurrFormat (below 0).
std::string formatMoney(Currency amount, const FormatSettings& fs = formatSettings());

/// Reads a number: blanks around, an optional sign, digits with at most one
/// DecimalSeparator, an optional exponent. Throws ConvertError otherwise.
double StrToFloat(std::string_view text, const FormatSettings& fs = formatSettings());
/// Like StrToFloat, without throwing.
bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& fs = formatSettings());

/// Reads an integer: blanks around, an optional sign, decimal digits or "$"
/// and hexadecimal digits. Throws ConvertError otherwise or when it leaves 64 bits.
std::int64_t StrToInt(std::string_view text);
bool TryStrToInt(std::string_view text, std::int64_t& value);

/// Reads a date: numbers in the order of ShortDateFormat separated by
/// DateSeparator; without a year the current year. A year of one or two digits
/// falls in the hundred years from 50 years before the current year.
double StrToDate(std::string_view text, const FormatSettings& fs = formatSettings());
/// Reads a time: hours, minutes, optional seconds (and milliseconds after the
/// DecimalSeparator) separated by TimeSeparator, with an optional AM/PM marker
/// before or after; hours alone only with a marker.
double StrToTime(std::string_view text, const FormatSettings& fs = formatSettings());
/// A date, a time, or a date followed by a blank and a time.
double StrToDateTime(std::string_view text, const FormatSettings& fs = formatSettings());

}  // namespace bevaro
