// What a prepared page keeps beside its drawing for exports: the marks of
// memos and group headers, the typed values they carry, and the table and
// CSV and spreadsheet forms made from them.

#include "engine/prepare/page_marks.h"

#include <gtest/gtest.h>

#include "engine/prepare/burst.h"
#include "engine/prepare/csv_filter.h"
#include "engine/prepare/page_outline.h"
#include "engine/prepare/page_texts.h"
#include "engine/prepare/text_table.h"
#include "engine/prepare/xlsx_filter.h"
#include "expr/format_value.h"
#include "graphics/emf_format.h"
#include "graphics/emf_support.h"

namespace bevaro {
namespace {

// The format kind goes in the top byte, two small fields in the next two bytes and a comma
// character in the low byte; the SpreadsheetFormats test below expects this value to give
// "#,##0.00".
constexpr std::int32_t kAmount = (fkNumber << 24) | (3 << 16) | (2 << 8) | ',';

// Reads every record of the metafile's bytes and keeps, in record order, only those that
// readPageMark accepts, so drawing records between marks leave no trace in the result.
std::vector<PageMark> marksOf(const Metafile& m) {
  std::vector<PageMark> marks;
  for (const EmfRecord& r : readEmfRecords(m.Bytes()))
    if (auto mark = readPageMark(r)) marks.push_back(*mark);
  return marks;
}

// The marks cover a memo with no value, a number, a date whose shown text holds the \x1f byte used
// between fields in the next test's comments, and group headers with true, false and all-zero
// fields; all must come back equal and in order.
TEST(PageMarks, ComeBackFromThePageAsTheyWereMadeAndPlayersSkipThem) {
  const std::vector<PageMark> marks = {
      MemoMark{38, std::nullopt},
      MemoMark{633, ShownValue{ShownValue::Number, 1080.25, kAmount, "#,##0.00", "1.080,25"}},
      MemoMark{0, ShownValue{ShownValue::Date, 46054.5, fkDate << 24, "", "02/02/2026 \x1f x"}},
      GroupHeaderMark{2, 140, true},
      GroupHeaderMark{0, 0, false},
  };
  const Metafile page = test::record(200, 100, [&](Canvas& c) {
    for (const PageMark& m : marks) c.Comment(pageMarkComment(m));
  });
  // The page must still pass the helper's soundness check with the extra comments in it.
  EXPECT_TRUE(test::isSound(page));
  EXPECT_EQ(marksOf(page), marks);
}

// Each string is written as the only comment of its own page; some carry another prefix, some are
// too short, some have fields that readPageMark must reject, and none may yield a mark.
TEST(PageMarks, ForeignOrDamagedCommentsAreNoMarks) {
  for (const std::string& data : {std::string("GDIC\x01\x02"), std::string("BVRO"), std::string("BVROM"),
                                 std::string("BVROMx"), std::string("BVROM\x1f" "1\x1fZ\x1f" "1\x1f" "0\x1f\x1f" "a"),
                                 std::string("BVROG\x1f" "1"), std::string("BVROQ\x1f" "1\x1f" "2")}) {
    const Metafile page = test::record(10, 10, [&](Canvas& c) { c.Comment(data); });
    EXPECT_TRUE(marksOf(page).empty()) << data;
  }
}

// A plain number or currency gives Number under a text or number format, and a plain double under
// a date format gives Date. A date-time gives Date under a text format but Number under a number
// format, so the format kind wins. Strings, booleans, any value under a boolean format, and null
// give no value.
TEST(PageMarks, AShownValueIsANumberOrADateByItsKindAndFormat) {
  struct Case {
    Variant Value;
    std::int32_t Format;
    std::optional<ShownValue::Kind> Expected;
  };
  const Case cases[] = {
      {Variant(12), fkText << 24, ShownValue::Number},
      {Variant(12.5), kAmount, ShownValue::Number},
      {Variant(Currency::fromUnits(3)), kAmount, ShownValue::Number},
      {Variant(46054.0), fkDate << 24, ShownValue::Date},
      {Variant::fromDateTime(46054.0), fkText << 24, ShownValue::Date},
      {Variant::fromDateTime(46054.0), kAmount, ShownValue::Number},
      {Variant("12,50"), kAmount, std::nullopt},
      {Variant(true), fkText << 24, std::nullopt},
      {Variant(1), fkBoolean << 24, std::nullopt},
      {Variant::null(), kAmount, std::nullopt},
  };
  for (const Case& c : cases) {
    // The pattern is always empty; the shown text is "x" except for the null value, which gets an
    // empty one.
    const auto shown = shownValueOf(c.Value, c.Format, "", c.Value.isNull() ? "" : "x");
    EXPECT_EQ(shown ? std::optional(shown->Type) : std::nullopt, c.Expected) << toText(c.Value);
  }
}

// Two memos of a band line: a label and a right-aligned amount whose text
// starts further right the shorter it is.
Metafile markedPage() {
  // Each memo call writes its mark before its text, and the tests below expect a text to take the
  // mark before it, so order matters here.
  return test::record(800, 300, [](Canvas& c) {
    c.Brush.Style = bsClear;
    c.Font.SetSize(9);
    const auto memo = [&](int left, int x, int y, const std::string& text, std::optional<ShownValue> v) {
      c.Comment(pageMarkComment(MemoMark{left, v}));
      c.TextOut(x, y, text);
    };
    memo(38, 38, 10, "Articolo", std::nullopt);
    // The mark's anchor, 633, not the drawn x of 700, becomes the column; the three amounts share
    // it although their texts start at different x.
    memo(633, 700, 10, "9,50", ShownValue{ShownValue::Number, 9.5, kAmount, "", "9,50"});
    memo(38, 38, 30, "Articolo; \"due\"", std::nullopt);
    memo(633, 680, 30, "1.080,25", ShownValue{ShownValue::Number, 1080.25, kAmount, "", "1.080,25"});
    // This memo carries 99 while its text shows "12,00", so the collected text gets no value and
    // the CSV keeps the drawn text.
    memo(633, 660, 50, "12,00", ShownValue{ShownValue::Number, 99, kAmount, "", "99,00"});  // not what it shows
    // The true mark opens the group header and the false mark closes it; only texts drawn in
    // between belong to the outline entry.
    c.Comment(pageMarkComment(GroupHeaderMark{0, 70, true}));
    memo(38, 38, 72, "Zona", std::nullopt);
    c.TextOut(80, 72, "Nord");  // a second run of the same memo
    c.Comment(pageMarkComment(GroupHeaderMark{0, 70, false}));
    c.TextOut(300, 100, "dopo");  // drawn by no memo: its own place is its column
  });
}

TEST(PageMarks, GiveTextsTheirMemosColumnAndTheValueTheyShow) {
  const auto texts = collectPageTexts(markedPage());
  // In order: two labels, their two amounts, "12,00", "Zona", "Nord" and "dopo".
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts[1].Anchor, 633);
  ASSERT_TRUE(texts[1].Value);
  EXPECT_EQ(texts[1].Value->Value, 9.5);
  EXPECT_EQ(texts[3].Value->Value, 1080.25);
  EXPECT_FALSE(texts[4].Value);  // a value the text does not show is not its value

  TextTable table;
  // Rows follow the five y values 10, 30, 50, 72 and 100. Anchors 38, 300 and 633 become columns
  // 0, 1 and 2, which is why "dopo", anchored at its own x of 300, lands in column 1.
  const auto rows = table.PageRows(texts);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1][1].Column, 2);
  EXPECT_EQ(rows[1][1].Value->Value, 1080.25);
  // "Zona" and "Nord" share anchor 38 with no mark between them, so they are joined with a space.
  EXPECT_EQ(rows[3].size(), 1u);  // the texts of one memo meet in one cell
  EXPECT_EQ(rows[3][0].Text, "Zona Nord");

  MemoryStream out;
  CsvFilter csv(out);
  TbvEMFPage page;
  page.Metafile = markedPage();
  exportPageTexts(csv, page);
  // Cells are separated by ';' and rows end in CRLF. Empty leading cells keep each text in its
  // column, as in ";;12,00". The cell holding ';' and '"' is quoted with its quotes doubled, and
  // amounts are written as their shown text.
  EXPECT_EQ(out.TakeBytes(), "\xEF\xBB\xBF"
                             "Articolo;;9,50\r\n\"Articolo; \"\"due\"\"\";;1.080,25\r\n;;12,00\r\nZona Nord\r\n;dopo\r\n");
}

// "dopo" follows the closing mark, so the entry's text is only "Zona Nord".
TEST(PageMarks, TheOutlineHasEachGroupHeaderWithItsTexts) {
  EXPECT_EQ(pageOutline(markedPage()), (std::vector<OutlineEntry>{{0, 70, "Zona Nord"}}));
}

// Text and bare number formats give General. For the 2<<16 form the value decides: 1.5 keeps
// optional decimals, while 2 drops them. With 4<<16 the memo's pattern is used, reduced to its
// number part. For dates, "nn" becomes "mm", and a pattern with quoted text falls back to
// dd/mm/yyyy. Under a text format, 0.5 gives only a time, while 46054.5 gives date and time.
TEST(SpreadsheetFormats, FollowTheMemosDisplayFormat) {
  struct Case {
    ShownValue::Kind Kind;
    double Value;
    std::int32_t Format;
    std::string Pattern, Expected;
  };
  const Case cases[] = {
      {ShownValue::Number, 1.5, fkText << 24, "", "General"},
      {ShownValue::Number, 1.5, fkNumber << 24, "", "General"},
      {ShownValue::Number, 1.5, (fkNumber << 24) | (1 << 16) | (3 << 8), "", "0.000"},
      {ShownValue::Number, 1.5, (fkNumber << 24) | (2 << 16), "", "#,##0.##"},
      {ShownValue::Number, 2, (fkNumber << 24) | (2 << 16), "", "#,##0"},
      {ShownValue::Number, 1.5, kAmount, "", "#,##0.00"},
      {ShownValue::Number, 1.5, (fkNumber << 24) | (4 << 16), "#,##0.0# \"EUR\";-#", "#,##0.00"},
      {ShownValue::Number, 1.5, (fkNumber << 24) | (4 << 16), "0", "0"},
      {ShownValue::Date, 46054, fkDate << 24, "", "dd/mm/yy"},
      {ShownValue::Date, 46054, (fkDate << 24) | (3 << 16), "", "d mmmm yyyy"},
      {ShownValue::Date, 46054, (fkDate << 24) | (4 << 16), "dd/mm/yyyy hh:nn", "dd/mm/yyyy hh:mm"},
      {ShownValue::Date, 46054, (fkDate << 24) | (4 << 16), "dd \"di\" mmmm", "dd/mm/yyyy"},
      {ShownValue::Date, 0.5, (fkTime << 24) | (2 << 16), "", "hh:mm"},
      {ShownValue::Date, 0.5, fkText << 24, "", "hh:mm:ss"},
      {ShownValue::Date, 46054.5, fkText << 24, "", "dd/mm/yyyy hh:mm:ss"},
  };
  // The shown text does not enter the result; every case passes "x".
  for (const Case& c : cases)
    EXPECT_EQ(spreadsheetNumberFormat({c.Kind, c.Value, c.Format, c.Pattern, "x"}), c.Expected) << c.Pattern;
}

// A shard is "k/n" with 0 <= k < n. Out-of-range or negative numbers, a zero count, missing or
// extra parts, letters and surrounding spaces are all refused.
TEST(Burst, ShardsAndFileNameParts) {
  EXPECT_EQ(parseShard("0/1"), (Shard{0, 1}));
  EXPECT_EQ(parseShard("3/4"), (Shard{3, 4}));
  for (const char* bad : {"4/4", "1/0", "-1/2", "1", "a/b", "1/2/3", " 1/2", "1/", "/2", ""})
    EXPECT_EQ(parseShard(bad), std::nullopt) << bad;
  // Path separators, reserved characters and the newline each become '_'. A name that is exactly
  // ".." becomes "__", but ".." as a prefix stays, and ';', spaces and accented letters pass
  // unchanged.
  EXPECT_EQ(fileNamePart("Anna/Russo"), "Anna_Russo");
  EXPECT_EQ(fileNamePart("a\\b:c*d?e\"f<g>h|i\nj"), "a_b_c_d_e_f_g_h_i_j");
  EXPECT_EQ(fileNamePart(".."), "__");
  EXPECT_EQ(fileNamePart("..x"), "..x");
  EXPECT_EQ(fileNamePart("Città; Forlì"), "Città; Forlì");
}

}  // namespace
}  // namespace bevaro
