// Numbers to text: the general form, the fixed and number forms, patterns and money.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/convert.h"

namespace bevaro {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct GeneralCase {
  double In;
  const char* Out;
};

TEST(FloatToStr, GeneralNumberForm) {
  const GeneralCase cases[] = {
      {1234.5, "1234,5"},
      {0, "0"},
      {-0.0, "0"},
      {3, "3"},
      {-2.5, "-2,5"},
      {0.1 + 0.2, "0,3"},  // 15 significant digits hide the binary error
      {1.005, "1,005"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {999999999999999, "999999999999999"},  // 15 integer digits: still plain
      {1e15, "1E15"},                        // 16 integer digits: scientific
      {1.5e20, "1,5E20"},
      {123456789012345678.0, "1,23456789012346E17"},
      {-1.5e20, "-1,5E20"},
      {0.00001, "0,00001"},  // the smallest plain magnitude
      {0.000001, "1E-6"},
      {1.5e-7, "1,5E-7"},
      {-1.5e-300, "-1,5E-300"},
      {std::numeric_limits<double>::max(), "1,79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
      {kInf, "INF"},
      {-kInf, "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.In), c.Out) << "row " << c.In;
}

TEST(FloatToStr, UsesTheDecimalSeparatorOfTheSettings) {
  FormatSettings fs;
  fs.DecimalSeparator = '.';
  EXPECT_EQ(FloatToStr(1234.5, fs), "1234.5");
  EXPECT_EQ(FloatToStr(1.5e20, fs), "1.5E20");
}

struct FixedCase {
  double In;
  FloatFormat Form;
  int Digits;
  const char* Out;
};

TEST(FloatToStrF, FixedAndNumberFormsWithPrecisionTen) {
  const auto F = FloatFormat::Fixed;
  const auto N = FloatFormat::Number;
  const FixedCase cases[] = {
      {1234.5, F, 2, "1234,50"},
      {1234.5, N, 2, "1.234,50"},
      {-1234.5, N, 2, "-1.234,50"},
      {1234.5, N, 0, "1.235"},
      {0.005, F, 2, "0,01"},  // rounding halves away from zero
      {2.5, F, 0, "3"},
      {-2.5, F, 0, "-3"},
      {1.005, F, 2, "1,01"},
      {0.125, F, 2, "0,13"},
      {-0.125, F, 2, "-0,13"},
      {999.995, N, 2, "1.000,00"},  // the carry reaches a new group
      {-0.001, F, 2, "0,00"},       // no sign on a value rounded to zero
      {0, F, 2, "0,00"},
      {0, N, 0, "0"},
      {1e-20, F, 2, "0,00"},
      {1234567.891, N, 2, "1.234.567,89"},
      {123456789.123, F, 2, "123456789,10"},  // ten significant digits at most
      {0.123456789012, F, 12, "0,123456789000"},
      {1234567890, N, 2, "1.234.567.890,00"},   // ten integer digits still fit
      {12345678901.5, F, 2, "1,23456789E10"},   // eleven do not: scientific
      {9999999999.5, F, 0, "1E10"},            // rounding up to eleven digits
      {-1.5e300, N, 2, "-1,5E300"},
      {kInf, F, 2, "INF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.In, c.Form, 10, c.Digits), c.Out)
        << "row " << c.In << (c.Form == F ? " fixed " : " number ") << c.Digits;
}

TEST(FloatToStrF, ThousandsSeparatorStaysWhenTheDecimalSeparatorChanges) {
  FormatSettings fs;
  fs.DecimalSeparator = '.';
  EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Number, 10, 2, fs), "1.234.50");
}

struct PatternCase {
  const char* Pattern;
  double In;
  const char* Out;
};

TEST(FormatFloat, Patterns) {
  const PatternCase cases[] = {
      {"0.##", 1234.5, "1234,5"},
      {"0.##", 3, "3"},  // no separator when no decimal follows
      {"0,.##", 1234.5, "1.234,5"},
      {"#,##0.00", -1234.5, "-1.234,50"},
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0", 0, "0"},
      {"#", 0, ""},
      {"#.##", 0.5, ",5"},
      {"00000", 42, "00042"},
      {"0", 123456, "123456"},  // digits beyond the placeholders still show
      {"0.00", 0.005, "0,01"},
      {"0.00", 1.005, "1,01"},
      {"0.00", 0.125, "0,13"},
      {"0.00", -0.125, "-0,13"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 0.5, "1"},
      {"0.0", -0.01, "0,0"},
      {"0.00", 1e-10, "0,00"},
      {"0", 123456789012345678.0, "123456789012346000"},
      {"0", 1e20, "1E20"},  // more than 18 integer digits: the general form
      {"0.00;(0.00)", -5, "(5,00)"},
      {"0.00;(0.00)", 5, "5,00"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00;;zero", -0.001, "zero"},  // rounded to zero: the zero section
      {"0.00;;zero", -2, "-2,00"},     // empty negative section: the first, with a sign
      {"0.00E+00", 1234.5, "1,23E+03"},
      {"0.00E-00", 1234.5, "1,23E03"},
      {"0.00E-00", 0.00012345, "1,23E-04"},
      {"0.###e+0", 1234.5, "1,235e+3"},
      {"0.00E+00", 0, "0,00E+00"},
      {"'Totale: '0.00", 3, "Totale: 3,00"},
      {"\"EUR\" #,##0.00", 1234.5, "EUR 1.234,50"},
      {"0.00 %", 3, "3,00 %"},
      {"'a;b'0", 7, "a;b7"},  // a quoted ";" does not split sections
      {"", 1234.5, "1234,5"},
      {"0.00", kInf, "INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.Pattern, c.In), c.Out) << "row " << c.Pattern << " / " << c.In;
}

struct MoneyCase {
  Currency In;
  const char* Out;
};

// Issue 9: the amount's digits are exact, however many they are.
TEST(FormatMoney, ItalianDefaultsFromTheExactAmount) {
  const MoneyCase cases[] = {
      {Currency{12345000}, "€ 1.234,50"},
      {Currency{-12345000}, "€ -1.234,50"},
      {Currency{0}, "€ 0,00"},
      {Currency{50}, "€ 0,01"},  // halves away from zero
      {Currency{-10}, "€ 0,00"},  // rounded to nothing: no sign
      {Currency{123456789012345605}, "€ 12.345.678.901.234,56"},
      {Currency{9223372036854775000}, "€ 922.337.203.685.477,50"},
      {Currency{INT64_MAX}, "€ 922.337.203.685.477,58"},
      {Currency{INT64_MIN}, "€ -922.337.203.685.477,58"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatMoney(c.In), c.Out) << "row " << c.In.Value;
}

// Issue 9: fixed forms and patterns of an amount keep digits a double loses.
TEST(CurrencyForms, WriteTheExactDigits) {
  const Currency big{123456789012345605};  // 12345678901234,5605
  EXPECT_EQ(FormatFloat("#,##0.00", big), "12.345.678.901.234,56");
  EXPECT_EQ(FormatFloat("0.####", big), "12345678901234,5605");
  EXPECT_EQ(FormatFloat("0.00;(0.00)", Currency{-9223372036854775000}), "(922337203685477,50)");
  EXPECT_EQ(FloatToStrF(big, FloatFormat::Number, 19, 4), "12.345.678.901.234,5605");
  EXPECT_EQ(FloatToStrF(big, FloatFormat::Fixed, 10, 2), "1,23456789E13");  // beyond ten integer digits
  EXPECT_EQ(CurrToStr(Currency{-15}), "-0,0015");
}

TEST(FormatMoney, LayoutsOfTheSymbol) {
  FormatSettings fs;
  fs.CurrencyString = "EUR";
  const char* positive[] = {"EUR1,50", "1,50EUR", "EUR 1,50", "1,50 EUR"};
  for (int f = 0; f < 4; ++f) {
    fs.CurrencyFormat = f;
    EXPECT_EQ(formatMoney(Currency{15000}, fs), positive[f]) << "CurrencyFormat " << f;
  }
  const char* negative[] = {"(EUR1,50)", "-EUR1,50", "EUR-1,50", "EUR1,50-", "(1,50EUR)", "-1,50EUR",
                            "1,50-EUR", "1,50EUR-", "-1,50 EUR", "-EUR 1,50", "1,50 EUR-", "EUR 1,50-",
                            "EUR -1,50", "1,50- EUR", "(EUR 1,50)", "(1,50 EUR)"};
  for (int f = 0; f < 16; ++f) {
    fs.NegCurrFormat = f;
    EXPECT_EQ(formatMoney(Currency{-15000}, fs), negative[f]) << "NegCurrFormat " << f;
  }
  fs.CurrencyDecimals = 0;
  fs.CurrencyFormat = 3;
  EXPECT_EQ(formatMoney(Currency{25000}, fs), "3 EUR");
}

}  // namespace
}  // namespace bevaro
