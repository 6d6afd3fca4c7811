// Reading numbers, dates and times from text, and the messages of bad text.
#include <gtest/gtest.h>

#include <optional>

#include "platform/convert.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/error_message.h"

namespace bevaro {
namespace {

struct FloatCase {
  const char* In;
  std::optional<double> Out;  // nullopt: not a number
};

// With the default FormatSettings the comma is the decimal separator, as "1234,5" shows. Blanks,
// tabs and line ends around the number are skipped, and a sign and an exponent are allowed. A dot,
// a second comma, trailing words, a doubled or detached sign, INF and hex prefixes are refused. An
// underflow such as 1E-400 reads as 0, but an overflow such as 1E400 fails.
TEST(StrToFloat, ReadsNumbersByTheDecimalSeparator) {
  const FloatCase cases[] = {
      {"1234,5", 1234.5},
      {" -1,5 ", -1.5},
      {"+3", 3},
      {"1,5E3", 1500},
      {"1e-2", 0.01},
      {"2E+2", 200},
      {",5", 0.5},
      {"5,", 5},
      {"\t7\r\n", 7},
      {"1E-400", 0},  // too small to hold
      {"1E400", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {",", std::nullopt},
      {"1.234,5", std::nullopt},  // no thousands separators
      {"1,2,3", std::nullopt},
      {"1.5", std::nullopt},
      {"E5", std::nullopt},
      {"1E", std::nullopt},
      {"1,5 x", std::nullopt},
      {"--1", std::nullopt},
      {"- 1", std::nullopt},
      {"INF", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) {
    // v starts at -999 so that a call which reports success without storing a value cannot match
    // an expected number by accident.
    double v = -999;
    const bool ok = TryStrToFloat(c.In, v);
    EXPECT_EQ(ok, c.Out.has_value()) << "row '" << c.In << "'";
    // The value is compared only when the read succeeded, so whatever a failed read leaves in v is
    // not part of what is tested.
    if (ok && c.Out) {
      EXPECT_EQ(v, *c.Out) << "row '" << c.In << "'";
    }
  }
}

// With DecimalSeparator set to '.', the roles swap: "1.5" reads and "1,5" now throws ConvertError.
// The separator therefore comes from the settings passed in.
TEST(StrToFloat, ReadsTheDotWhenItIsTheSeparator) {
  FormatSettings fs;
  fs.DecimalSeparator = '.';
  EXPECT_EQ(StrToFloat("1.5", fs), 1.5);
  EXPECT_THROW(StrToFloat("1,5", fs), ConvertError);
}

// messageOf runs the lambda and returns the text of the ConvertError it throws; the message wraps
// the input in single quotes.
TEST(StrToFloat, MessageQuotesTheText) {
  EXPECT_EQ(messageOf<ConvertError>([] { StrToFloat("abc"); }), "'abc' non è un valore numerico valido");
}

// A leading $ marks hexadecimal, so "$FF" is 255. Both int64 limits are read exactly. One past
// INT64_MAX fails with the same quoted message as a comma, an empty string, a bare or bad $
// prefix, or an inner blank.
TEST(StrToInt, DecimalAndHexadecimal) {
  EXPECT_EQ(StrToInt("42"), 42);
  EXPECT_EQ(StrToInt(" -7 "), -7);
  EXPECT_EQ(StrToInt("$FF"), 255);
  EXPECT_EQ(StrToInt("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt("-9223372036854775808"), INT64_MIN);
  for (const char* bad : {"9223372036854775808", "1,5", "", "abc", "$", "$G", "1 2"})
    EXPECT_EQ(messageOf<ConvertError>([&] { StrToInt(bad); }), std::string("'") + bad + "' non è un valore intero valido");
}

struct DateCase {
  const char* In;
  std::optional<double> Out;
};

// With the clock fixed, "98" gives 1998, "76" gives 1976, "75" gives 2075 and a one-digit "5"
// gives 2005. A missing year takes the clock's year. Impossible days such as 29/02/2001 and
// 31/04/2001, other separators, trailing text or a time, too many fields, and a day too long to
// read all fail.
TEST(StrToDate, DayMonthYearWithTheCenturyWindow) {
  // The window for two-digit years runs from 1976 to 2075 in 2026.
  FixedClockGuard clock(encodeDate(2026, 12, 15));
  const DateCase cases[] = {
      {"05/11/1998", encodeDate(1998, 11, 5)},
      {"5/11/1998", encodeDate(1998, 11, 5)},
      {" 05 / 11 / 1998 ", encodeDate(1998, 11, 5)},
      {"5/11", encodeDate(2026, 11, 5)},  // no year: this year
      {"5/11/98", encodeDate(1998, 11, 5)},
      {"5/11/76", encodeDate(1976, 11, 5)},
      {"5/11/75", encodeDate(2075, 11, 5)},
      {"5/11/5", encodeDate(2005, 11, 5)},
      {"5/11/0098", encodeDate(98, 11, 5)},  // four digits: the year as written
      {"29/02/2000", encodeDate(2000, 2, 29)},
      {"29/02/2001", std::nullopt},
      {"31/04/2001", std::nullopt},
      {"0/1/2001", std::nullopt},
      {"05-11-1998", std::nullopt},
      {"05/11/1998x", std::nullopt},
      {"05/11/1998 10:00", std::nullopt},
      {"5", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1/2/3/4", std::nullopt},
      {"99999999999/1/2001", std::nullopt},
  };
  // Accepted rows compare the serial day number exactly; rejected rows must throw ConvertError
  // whose message quotes the input.
  for (const auto& c : cases) {
    if (c.Out) {
      EXPECT_EQ(StrToDate(c.In), *c.Out) << "row '" << c.In << "'";
    } else {
      EXPECT_EQ(messageOf<ConvertError>([&] { StrToDate(c.In); }), std::string("'") + c.In + "' non è una data valida");
    }
  }
}

// The order of the fields follows ShortDateFormat, so with "mm/dd/yyyy" the text "11/05/1998" is 5
// November. For "yyyy-mm-dd" the test also sets DateSeparator to '-'. A missing year still takes
// the clock's year even when the year leads the format.
TEST(StrToDate, OrderFollowsTheShortDateFormat) {
  FixedClockGuard clock(encodeDate(2026, 12, 15));
  FormatSettings fs;
  fs.ShortDateFormat = "mm/dd/yyyy";
  EXPECT_EQ(StrToDate("11/05/1998", fs), encodeDate(1998, 11, 5));
  EXPECT_EQ(StrToDate("11/05", fs), encodeDate(2026, 11, 5));
  fs.ShortDateFormat = "yyyy-mm-dd";
  fs.DateSeparator = '-';
  EXPECT_EQ(StrToDate("1998-11-05", fs), encodeDate(1998, 11, 5));
  EXPECT_EQ(StrToDate("11-05", fs), encodeDate(2026, 11, 5));
}

// Hours and minutes are required, seconds are optional, and milliseconds follow a comma. An AM/PM
// marker in any case, before or after the time, moves 1 to 11 into the afternoon and 12 AM to
// midnight. A lone hour is accepted only with a marker, as in "3 PM". Out-of-range fields, 13 with
// PM, a trailing colon and a dot separator fail.
TEST(StrToTime, HoursMinutesSecondsAndMarkers) {
  const DateCase cases[] = {
      {"02:43:35", encodeTime(2, 43, 35)},
      {"2:43", encodeTime(2, 43, 0)},
      {"14:05:09,007", encodeTime(14, 5, 9, 7)},
      {"2:43 PM", encodeTime(14, 43, 0)},
      {"2:43pm", encodeTime(14, 43, 0)},
      {"PM 2:43", encodeTime(14, 43, 0)},
      {"12:00 AM", 0},
      {"12:30 PM", encodeTime(12, 30, 0)},
      {"3 PM", encodeTime(15, 0, 0)},
      {" 23:59:59 ", encodeTime(23, 59, 59)},
      {"25:00", std::nullopt},
      {"2:60", std::nullopt},
      {"13:00 PM", std::nullopt},
      {"2", std::nullopt},
      {"2:", std::nullopt},
      {"2:43:", std::nullopt},
      {"2.43", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.Out) {
      // EXPECT_DOUBLE_EQ allows a few ulps because a time is a fraction of a day, and values like
      // 2:43:35 have no exact double.
      EXPECT_DOUBLE_EQ(StrToTime(c.In), *c.Out) << "row '" << c.In << "'";
    } else {
      EXPECT_EQ(messageOf<ConvertError>([&] { StrToTime(c.In); }), std::string("'") + c.In + "' non è un orario valido");
    }
  }
}

// A date alone gives the whole day number and a time alone the fraction of a day, 06:00 being
// 0.25. Both together add up. A date followed by other text fails with the date-and-time message.
TEST(StrToDateTime, DateTimeOrBoth) {
  FixedClockGuard clock(encodeDate(2026, 12, 15));
  EXPECT_EQ(StrToDateTime("05/11/1998"), encodeDate(1998, 11, 5));
  EXPECT_DOUBLE_EQ(StrToDateTime("05/11/1998 12:00"), encodeDate(1998, 11, 5) + 0.5);
  EXPECT_DOUBLE_EQ(StrToDateTime("5/11 06:00:00"), encodeDate(2026, 11, 5) + 0.25);
  EXPECT_DOUBLE_EQ(StrToDateTime("06:00"), 0.25);
  EXPECT_EQ(messageOf<ConvertError>([] { StrToDateTime("05/11/1998 x"); }), "'05/11/1998 x' non è una data e ora valida");
}

}  // namespace
}  // namespace bevaro
