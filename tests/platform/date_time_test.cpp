// Serial dates, the clock, and dates and times to text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/convert.h"
#include "platform/datetime.h"
#include "platform/errors.h"

namespace bevaro {
namespace {

// Thursday 5 November 1998, 02:43:35.250 and Monday 7 March 2005, 14:05:09.007.
const double kNov98 = encodeDate(1998, 11, 5) + encodeTime(2, 43, 35, 250);
// Its month, minute, second and millisecond are small, so the one-letter specifiers show unpadded
// values ("n" gives "5") and the padded ones show zeros ("zzz" gives "007").
const double kMar05 = encodeDate(2005, 3, 7) + encodeTime(14, 5, 9, 7);

// Serials count whole days from day zero. The weekdays here fit (serial + 6) mod 7 + 1 taken
// non-negatively: for 36104, (36110 mod 7) + 1 = 5.
TEST(SerialDate, KnownDays) {
  EXPECT_EQ(encodeDate(1899, 12, 30), 0);
  EXPECT_EQ(encodeDate(1900, 1, 1), 2);
  EXPECT_EQ(encodeDate(1998, 11, 5), 36104);
  EXPECT_EQ(encodeDate(1, 1, 1), -693593);
  EXPECT_EQ(encodeDate(9999, 12, 31), 2958465);
  EXPECT_EQ(dayOfWeek(0), 7);  // Saturday
  EXPECT_EQ(dayOfWeek(36104), 5);
  EXPECT_EQ(dayOfWeek(-693593), 2);  // 1 January 0001 was a Monday
}

// This checks about 3.65 million serials, so ASSERT stops at the first mismatch instead of
// flooding the output.
TEST(SerialDate, EveryDayRoundTrips) {
  for (int day = -693593; day <= 2958465; ++day) {
    const DateParts d = decodeDate(day);
    ASSERT_EQ(encodeDate(d.Year, d.Month, d.Day), day) << "serial " << day;
  }
}

// The century rule applies: a year divisible by 400 is a leap year, while other century years are
// not. Years must lie in 1..9999, hours below 24 and minutes below 60.
TEST(SerialDate, DatesThatDoNotExist) {
  EXPECT_FALSE(tryEncodeDate(2001, 2, 29));
  EXPECT_TRUE(tryEncodeDate(2000, 2, 29));
  EXPECT_FALSE(tryEncodeDate(1900, 2, 29));
  EXPECT_FALSE(tryEncodeDate(2001, 13, 1));
  EXPECT_FALSE(tryEncodeDate(0, 1, 1));
  EXPECT_FALSE(tryEncodeDate(10000, 1, 1));
  EXPECT_FALSE(tryEncodeTime(24, 0, 0, 0));
  EXPECT_FALSE(tryEncodeTime(0, 60, 0, 0));
  // Where tryEncodeDate only returns false, encodeDate throws ConvertError, and the message names
  // the day, month and year.
  try {
    encodeDate(2001, 2, 29);
    FAIL() << "no error";
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "Data inesistente: giorno 29, mese 2, anno 2001");
  }
}

// The fraction is the share of a day, so 0.5 is exactly noon.
TEST(SerialDate, TimeOfDay) {
  EXPECT_EQ(decodeTime(0.5), (TimeParts{12, 0, 0, 0}));
  EXPECT_EQ(decodeTime(kNov98), (TimeParts{2, 43, 35, 250}));
  // Before 30 December 1899 the fraction still adds the time.
  EXPECT_EQ(decodeDate(-1.25), (DateParts{1899, 12, 29}));
  EXPECT_EQ(decodeTime(-1.25), (TimeParts{6, 0, 0, 0}));
  EXPECT_EQ(combineDateTime(-1, 0.25), -1.25);
  // A hair before midnight rounds into the next day.
  EXPECT_EQ(decodeDate(36104.9999999999), (DateParts{1998, 11, 6}));
  EXPECT_EQ(decodeTime(36104.9999999999), (TimeParts{0, 0, 0, 0}));
}

// Values far outside the year range, and NaN, throw instead of producing a date; formatting such a
// value throws too.
TEST(SerialDate, OutOfRangeValuesRefuseToDecode) {
  EXPECT_THROW(decodeDate(1e10), ConvertError);
  EXPECT_THROW(decodeDate(-1e10), ConvertError);
  EXPECT_THROW(decodeDate(std::nan("")), ConvertError);
  EXPECT_THROW(FormatDateTime("c", 1e300), ConvertError);
}

// FixedClockGuard overrides the clock only inside its scope. BEVARO_NOW accepts a space or a "T"
// between date and time, and a date alone gives midnight.
TEST(Clock, FixedFromTheProgramOrTheEnvironment) {
  {
    FixedClockGuard fixed(kNov98);
    EXPECT_EQ(now(), kNov98);
    EXPECT_EQ(currentDate(), 36104);
    // DOUBLE_EQ is used because the subtraction can lose the last bits of the fraction.
    EXPECT_DOUBLE_EQ(currentTime(), kNov98 - 36104);
  }
  ::setenv("BEVARO_NOW", "2005-03-07 14:05:09", 1);
  EXPECT_DOUBLE_EQ(now(), encodeDate(2005, 3, 7) + encodeTime(14, 5, 9));
  ::setenv("BEVARO_NOW", "2005-03-07T14:05:09", 1);
  EXPECT_DOUBLE_EQ(now(), encodeDate(2005, 3, 7) + encodeTime(14, 5, 9));
  ::setenv("BEVARO_NOW", "2005-03-07", 1);
  EXPECT_EQ(now(), encodeDate(2005, 3, 7));
  {
    FixedClockGuard fixed(kNov98);  // the program's setting wins
    EXPECT_EQ(now(), kNov98);
  }
  ::unsetenv("BEVARO_NOW");
  // With both overrides gone, now() reads the real clock, so only a lower bound can be checked.
  const double running = now();
  EXPECT_GT(running, encodeDate(2020, 1, 1));
}

struct PatternCase {
  const char* Pattern;
  double In;
  const char* Out;
};

// "m" is the minute when it follows an hour. A marker after the hour switches to the 12-hour form:
// 14 becomes 2, 00:30 becomes 12:30 am, and noon stays 12. "c" leaves out a zero time, and an
// empty pattern behaves like "c".
TEST(FormatDateTime, EverySpecifier) {
  const double midnight = encodeDate(1998, 11, 5);
  const double halfPastMidnight = encodeTime(0, 30, 0);
  const double noon = encodeTime(12, 0, 0);
  const PatternCase cases[] = {
      {"d", kNov98, "5"},
      {"dd", kNov98, "05"},
      {"ddd", kNov98, "gio"},
      {"dddd", kNov98, "giovedì"},
      {"ddddd", kNov98, "05/11/1998"},
      {"dddddd", kNov98, "giovedì 5 novembre 1998"},
      {"m", kMar05, "3"},
      {"mm", kMar05, "03"},
      {"mmm", kMar05, "mar"},
      {"mmmm", kMar05, "marzo"},
      {"y", kMar05, "05"},
      {"yy", kMar05, "05"},
      {"yyyy", kMar05, "2005"},
      {"h", kNov98, "2"},
      {"hh", kNov98, "02"},
      {"h", kMar05, "14"},
      {"n", kMar05, "5"},
      {"nn", kMar05, "05"},
      {"s", kMar05, "9"},
      {"ss", kMar05, "09"},
      {"z", kMar05, "7"},
      {"zzz", kMar05, "007"},
      {"h:m", kMar05, "14:5"},  // m after an hour is the minute
      {"hh:mm:ss", kNov98, "02:43:35"},
      {"mm/yyyy", kMar05, "03/2005"},
      {"t", kMar05, "14:05"},
      {"tt", kMar05, "14:05:09"},
      {"h am/pm", kMar05, "2 pm"},
      {"h AM/PM", kNov98, "2 AM"},
      {"h a/p", kMar05, "2 p"},
      {"hh:nn A/P", kNov98, "02:43 A"},
      {"h ampm", kMar05, "2 PM"},
      {"h:nn am/pm", halfPastMidnight, "12:30 am"},
      {"h:nn am/pm", noon, "12:00 pm"},
      {"am/pm h", kMar05, "pm 14"},  // only a marker after the hour makes it 12-hour
      {"c", kNov98, "05/11/1998 02:43:35"},
      {"c", midnight, "05/11/1998"},
      {"", kNov98, "05/11/1998 02:43:35"},
      {"c", 0, "30/12/1899"},
      {"d mmmm yyyy", kNov98, "5 novembre 1998"},
      {"d mmm yyyy", kNov98, "5 nov 1998"},
      {"dd/mm/yy", kNov98, "05/11/98"},
      {"d 'di' mmmm", kNov98, "5 di novembre"},
      {"\"ore\" hh", kNov98, "ore 02"},
      {"'unterminated", kNov98, "unterminated"},
      {"x q!", kNov98, "x q!"},  // unknown characters are written as they are
      {"dd/mm/yyyy hh:nn", -1.25, "29/12/1899 06:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.Pattern, c.In), c.Out) << "row " << c.Pattern;
}

// The "/" and ":" in the pattern stand for the separators from the settings, and the settings also
// reach the formats that "c" expands into.
TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
  FormatSettings fs;
  fs.DateSeparator = '-';
  fs.TimeSeparator = '.';
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", kNov98, fs), "05-11-1998 02.43");
  EXPECT_EQ(FormatDateTime("c", kNov98, fs), "05-11-1998 02.43.35");
}

// The settings make "c" refer to itself; the call must stop instead of recursing or throwing.
TEST(FormatDateTime, NestedFormsThatNameThemselvesStop) {
  FormatSettings fs;
  fs.ShortDateFormat = "c";
  fs.LongTimeFormat = "tt";
  EXPECT_NO_THROW(FormatDateTime("c", kNov98, fs));
}

}  // namespace
}  // namespace bevaro
