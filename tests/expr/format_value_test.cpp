// The display text of values under the format codes, with Italian settings.
#include "expr/format_value.h"

#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "platform/locale.h"

namespace bevaro::test {
namespace {

// Packs kind, sub-format, decimals and decimal separator into one code. Defaults are two decimals
// and ','.
std::int32_t code(int kind, int sub, int decimals = 2, char separator = ',') {
  return DisplayFormat{kind, sub, decimals, separator}.pack();
}

const Variant kAmount(1234.5);
// 5 November 1998. kTime is the bare time 02:43:35 with no date part, and kDayAndTime joins the
// two.
const Variant kDay = Variant::fromDateTime(encodeDate(1998, 11, 5));
const Variant kDayAndTime = Variant::fromDateTime(encodeDate(1998, 11, 5) + encodeTime(2, 43, 35));
const Variant kTime = Variant::fromDateTime(encodeTime(2, 43, 35));

struct FormatCase {
  Variant Value;
  std::int32_t Code;
  const char* Pattern;
  const char* Text;
};

// TearDown assigns a fresh FormatSettings, so the '.' time separator set in SetUp and any other
// change do not leak into later tests.
class FormatValueText : public testing::TestWithParam<FormatCase> {
 protected:
  // Times show colons even where the locale writes points.
  void SetUp() override { formatSettings().TimeSeparator = '.'; }
  void TearDown() override { formatSettings() = FormatSettings(); }
};

TEST_P(FormatValueText, ShowsTheSample) {
  const auto& c = GetParam();
  // FormatValue must leave the global settings exactly as found, including the '.' time separator
  // set in SetUp.
  const FormatSettings before = formatSettings();
  EXPECT_EQ(FormatValue(c.Value, c.Code, c.Pattern), c.Text);
  EXPECT_EQ(formatSettings(), before);  // left as they were
}

// Subs 0 to 3 add fixed decimals and thousand separators. Sub 4 uses the pattern, and sub 5 gives
// nothing. The decimals field rounds, so with 0 decimals 1234.5 shows as 1235. Currency{12345000}
// shows as 1234,5, so four decimals are implied. The large Currency has more digits than a double
// holds exactly, yet its cents survive.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatValueText,
    testing::Values(FormatCase{kAmount, code(fkNumber, 0), "", "1234,5"},
                    FormatCase{kAmount, code(fkNumber, 1), "", "1234,50"},
                    FormatCase{kAmount, code(fkNumber, 2), "", "1.234,5"},
                    FormatCase{kAmount, code(fkNumber, 3), "", "1.234,50"},
                    FormatCase{kAmount, code(fkNumber, 3, 2, '.'), "",
                               "1.234.50"},  // thousands stay the locale's
                    // The code holds a single-byte separator: a middle dot is written as UTF-8.
                    FormatCase{kAmount, code(fkNumber, 3, 2, '\xB7'), "", "1.234\u00B750"},
                    FormatCase{kAmount, code(fkNumber, 1, 0), "", "1235"},
                    FormatCase{Variant(3), code(fkNumber, 0), "", "3"},
                    FormatCase{Variant(-1234.5), code(fkNumber, 4), "#,##0.00", "-1.234,50"},
                    FormatCase{Variant(Currency{12345000}), code(fkNumber, 2), "", "1.234,5"},
                    // issue 9: a large total keeps its cents
                    FormatCase{Variant(Currency{123456789012345605}), code(fkNumber, 4), "#,##0.00",
                               "12.345.678.901.234,56"},
                    FormatCase{Variant("abc"), code(fkNumber, 1), "", "abc"},
                    FormatCase{kAmount, code(fkNumber, 5), "", ""}));

// The text kind shows each value's own text. A date-time of 0 shows nothing, and kind 7 has no
// format.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormatValueText,
    testing::Values(FormatCase{kAmount, code(fkText, 0), "", "1234,5"},
                    FormatCase{Variant(5), code(fkText, 0), "", "5"},
                    FormatCase{Variant("abc"), code(fkText, 0), "", "abc"},
                    FormatCase{kDay, code(fkText, 0), "", "05/11/1998"},
                    FormatCase{kDayAndTime, code(fkText, 0), "", "05/11/1998 02:43:35"},
                    FormatCase{kTime, code(fkText, 0), "", "02:43:35"},
                    FormatCase{Variant::fromDateTime(0), code(fkText, 0), "", ""},
                    FormatCase{kAmount, code(7, 0), "", ""}));  // a kind without a format

// Subs 0 to 3 are fixed date or time layouts, and sub 4 takes the pattern. A text that reads as a
// date is formatted as one. One that does not keeps its own text.
INSTANTIATE_TEST_SUITE_P(
    DatesAndTimes, FormatValueText,
    testing::Values(FormatCase{kDay, code(fkDate, 0), "", "05/11/98"},
                    FormatCase{kDay, code(fkDate, 1), "", "05/11/1998"},
                    FormatCase{kDay, code(fkDate, 2), "", "5 nov 1998"},
                    FormatCase{kDay, code(fkDate, 3), "", "5 novembre 1998"},
                    FormatCase{kDay, code(fkDate, 4), "dddd d", "giovedì 5"},
                    FormatCase{kDay, code(fkDate, 4), "qq", "qq"},  // not a pattern, still a text
                    FormatCase{kDay, code(fkDate, 5), "", ""},
                    FormatCase{kTime, code(fkTime, 0), "", "02:43:35"},
                    FormatCase{kTime, code(fkTime, 1), "", "2:43:35"},
                    FormatCase{kTime, code(fkTime, 2), "", "02:43"},
                    FormatCase{kTime, code(fkTime, 3), "", "2:43"},
                    FormatCase{kTime, code(fkTime, 4), "hh:nn am/pm", "02:43 am"},
                    FormatCase{Variant("05/11/1998"), code(fkDate, 3), "", "5 novembre 1998"},
                    FormatCase{Variant("abc"), code(fkDate, 1), "",
                               "abc"}));  // no date: its own text

// Sub 0 shows the digits, sub 1 Si/No and sub 2 X or a blank. Strings and the non-integer 0.5 keep
// their own text, and sub 3 gives nothing.
INSTANTIATE_TEST_SUITE_P(Booleans, FormatValueText,
                         testing::Values(FormatCase{Variant(1), code(fkBoolean, 0), "", "1"},
                                         FormatCase{Variant(1), code(fkBoolean, 1), "", "Si"},
                                         FormatCase{Variant(1), code(fkBoolean, 2), "", "X"},
                                         FormatCase{Variant(0), code(fkBoolean, 0), "", "0"},
                                         FormatCase{Variant(0), code(fkBoolean, 1), "", "No"},
                                         FormatCase{Variant(0), code(fkBoolean, 2), "", " "},
                                         FormatCase{Variant(5), code(fkBoolean, 1), "", "Si"},
                                         FormatCase{Variant(-1), code(fkBoolean, 1), "", "Si"},
                                         FormatCase{Variant(-1), code(fkBoolean, 2), "",
                                                    "X"},  // any value but 0 is true
                                         FormatCase{Variant(1), code(fkBoolean, 3), "", ""},
                                         FormatCase{Variant("abc"), code(fkBoolean, 1), "", "abc"},
                                         FormatCase{Variant(0.5), code(fkBoolean, 1), "", "0,5"}));

// Covers 16 kinds by 6 subs, for both an unassigned Variant and an explicit null. Even a non-empty
// pattern gives no text.
TEST(FormatValueNothing, NullAndEmptyShowNothingUnderEveryFormat) {
  for (int kind = 0; kind < 16; ++kind)
    for (int sub = 0; sub < 6; ++sub) {
      EXPECT_EQ(FormatValue(Variant(), code(kind, sub), "0.00"), "");
      EXPECT_EQ(FormatValue(Variant::null(), code(kind, sub), "0.00"), "");
    }
}

// The separator is the low byte, then decimals, then sub, with kind in bits 24 to 27. 512 + ','
// therefore means decimals 2, sub 0, kind 0. In 0x0103042E, 2E is '.', 04 is the decimals, 03 the
// sub and 01 the kind.
TEST(DisplayFormatCode, PacksTheFourFields) {
  // A new object: text kind, two decimals, the locale's separator.
  EXPECT_EQ(DisplayFormat::unpack(512 + ','), (DisplayFormat{fkText, 0, 2, ','}));
  const DisplayFormat f{fkNumber, 3, 4, '.'};
  EXPECT_EQ(f.pack(), 0x0103042E);
  EXPECT_EQ(DisplayFormat::unpack(f.pack()), f);
  EXPECT_EQ(DisplayFormat::unpack(static_cast<std::int32_t>(0xF1030400)).Kind,
            fkNumber);  // bits 28-31 unused
}

// The tables are indexed by kind and sub-format, and FormatSamples[fkDate][3] matches the text
// produced for kDay above.
TEST(FormatTables, HoldTheDialogTexts) {
  EXPECT_EQ(FormatKindNames[fkTime], "Orario");
  EXPECT_EQ(FormatSamples[fkDate][3], "5 novembre 1998");
  EXPECT_EQ(FormatSamples[fkBoolean][1], "Si/No");
  EXPECT_EQ(DateFormats[2], "d mmm yyyy");
  EXPECT_EQ(TimeFormats[1], "h:nn:ss");
  EXPECT_EQ(BooleanTexts[2][0], " ");
}

}  // namespace
}  // namespace bevaro::test
