// Issue 5: templates of the older versions, built byte by byte, read as their version says.
#include <gtest/gtest.h>

#include "data/memory_data_set.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/template_support.h"
#include "platform/form_resource.h"
#include "platform/registry.h"

namespace bevaro {
namespace {

// Writes the parts of a template in the layout of one version.
struct TemplateWriter {
  // Picks the layout. Fields appear or disappear at versions 23, 25, 26 and 29 (reserved words up
  // to 28).
  int Version;
  MemoryStream S;

  // From version 26 on, a list is a 16-bit count followed by length-prefixed lines. Before that,
  // each line ends with CR and a zero byte ends the list. For example, {"a", "b"} in version 25
  // becomes "a\rb\r\0".
  void list(const std::vector<std::string>& lines) {
    if (Version >= 26) {
      S.WriteU16(static_cast<std::uint16_t>(lines.size()));
      for (const auto& l : lines) {
        S.WriteU16(static_cast<std::uint16_t>(l.size()));
        S.WriteBytes(l);
      }
      return;
    }
    for (const auto& l : lines) S.WriteBytes(l + "\r");
    S.WriteU8(0);
  }
  // The reserved word and the trailing list exist up to version 28. The two interleave fields
  // exist from 23 on.
  void header(std::int16_t doublePass, std::int16_t interleave) {
    if (Version <= 28) S.WriteI16(0);  // reserved
    S.WriteI16(doublePass);
    if (Version >= 23) {
      S.WriteI16(interleave);  // InterleavePages
      S.WriteI16(interleave);  // InterleavedNumbering
    }
    if (Version <= 28) list({"riservata"});
  }
  // 255 opens a page record. The two scale fields exist only from version 25 on, so older pages
  // keep the scale of 100 the test expects.
  void page(int scale) {
    S.WriteU8(255);
    S.WriteI32(9);     // PaperSize A4
    S.WriteI32(2100);  // PaperWidth
    S.WriteI32(2970);  // PaperHeight
    for (int m : {20, 21, 22, 23}) S.WriteI32(m);  // margins
    S.WriteU8(0);                                  // Orientation
    for (int b : {-1, 0, -1, 0}) S.WriteI16(static_cast<std::int16_t>(b));  // the four page options
    if (Version <= 28) S.WriteI16(0);  // reserved
    S.WriteI32(3);                     // ColCount
    S.WriteI32(4);                     // ColGap
    if (Version >= 25) {
      S.WriteI32(scale);  // ScaleX
      S.WriteI32(scale);  // ScaleY
    }
  }
  // The Rect carries Left, Top, Width and Height, not two corners. Visible and the name exist only
  // from version 23 on, so older objects get a generated name.
  void common(int kind, int page, Rect geometry, const std::string& aux, const std::string& name,
              std::uint16_t flags = 0, std::uint16_t frameFlags = 0) {
    S.WriteU8(static_cast<std::uint8_t>(kind));
    S.WriteU8(static_cast<std::uint8_t>(page));
    S.WriteI32(geometry.Left);
    S.WriteI32(geometry.Top);
    S.WriteI32(geometry.Right);   // Width
    S.WriteI32(geometry.Bottom);  // Height
    S.WriteU16(flags);
    S.WriteU16(frameFlags);
    S.WriteI32(1);           // FrameWidth
    S.WriteU32(0);           // FrameColor
    S.WriteU16(0);           // reserved word
    S.WriteU32(0x1FFFFFFF);  // FillColor clNone
    S.WriteI32(556);         // Format
    list({aux});
    list({"testo"});
    if (Version >= 23) {
      S.WriteU8(1);  // Visible
      S.WriteShortString(name);
    }
  }
  // The font name is a list of one line. The style word 2 is read back as fsBold, and the
  // highlight word 3 as fsBold | fsItalic.
  void memoPayload() {
    list({"Courier New"});
    S.WriteI32(12);  // size
    S.WriteU16(2);   // bold
    S.WriteU32(0);   // colour
    S.WriteI32(0);   // alignment
    S.WriteU16(3);   // highlight italic + bold
    S.WriteU32(0xFF);
    S.WriteU32(0xFFFFFF);
    S.WriteI16(0);
    list({""});
  }
  // 254 opens the values record. It holds one mapping named Totale that reads field Importo,
  // followed by the variables list.
  void values() {
    S.WriteU8(254);
    S.WriteI32(1);
    S.WriteU8(1);
    S.WriteI32(0);
    S.WriteShortString("Form1.Ordini");
    S.WriteShortString("Importo");
    S.WriteShortString("Totale");
    list({"variabile"});
  }
  std::string bytes() { return S.Bytes(); }
};

// A data source of the version's layout: a plain one named Righe.
void plainDataSources(TemplateWriter& w) {
  // A count of 1, then a record whose first byte 0 marks a plain data source.
  w.S.WriteI32(1);
  w.S.WriteU8(0);  // kind: plain
  w.S.WriteShortString("Righe");
  w.S.WriteU8(1);     // rbCurrent
  w.S.WriteU8(2);     // reCount
  w.S.WriteU16(0);    // reserved
  w.S.WriteI32(5);    // range end count
}

// The version byte comes first. Data sources exist only from version 23 on. Interleave is written
// as -1 only where the header stores it, so older templates must read back 0.
std::string versionTemplate(int version) {
  TemplateWriter w{version, {}};
  w.S.WriteU8(static_cast<std::uint8_t>(version));
  if (version >= 23) plainDataSources(w);
  w.header(1, version >= 23 ? -1 : 0);
  w.page(50);
  // The geometry includes a negative width and a small height, to check rounding in the unit
  // conversion of templates older than version 24.
  w.common(okMemo, 0, {1088, 1632, -1088, 32}, "", "Testo");
  w.memoPayload();
  w.values();
  return w.bytes();
}

class TemplateOfVersion : public testing::TestWithParam<int> {};

TEST_P(TemplateOfVersion, ReadsWhatTheVersionStores) {
  const int v = GetParam();
  TbvReport r;
  test::loadTemplate(r, versionTemplate(v));
  // A well-formed template of any version shows no message box.
  EXPECT_TRUE(test::takeShown().empty());
  EXPECT_EQ(engine().TemplateVersion, v);
  EXPECT_EQ(r.DoublePass, 1);
  EXPECT_EQ(r.InterleavePages, v >= 23 ? -1 : 0);
  EXPECT_EQ(r.Datasets.Count(), v >= 23 ? 1 : 0);
  ASSERT_EQ(r.Pages.Count(), 1);
  const TbvPage& p = r.Pages.Pages(0);
  EXPECT_EQ(p.Margins, (Rect{20, 21, 22, 23}));
  EXPECT_EQ(p.ColCount, 3);
  EXPECT_EQ(p.ScaleX, v >= 25 ? 50 : 100);
  EXPECT_EQ(p.ScaleY, v >= 25 ? 50 : 100);
  ASSERT_EQ(p.Objects.size(), 1u);
  const auto& memo = dynamic_cast<const TbvMemoView&>(*p.Objects[0]);
  // Below version 24, coordinates are scaled by 1123/1088. For example, 1632 × 1123 / 1088 =
  // 1684.5, which rounds to the even 1684; 32 gives 33.03, which becomes 33.
  if (v < 24) {
    // 1088 layout units became 1123; halves go to the even neighbour.
    EXPECT_EQ(memo.Left, 1123);
    EXPECT_EQ(memo.Top, 1684);  // 1684.5
    EXPECT_EQ(memo.Width, -1123);
    EXPECT_EQ(memo.Height, 33);
  } else {
    EXPECT_EQ(memo.Left, 1088);
    EXPECT_EQ(memo.Top, 1632);
  }
  EXPECT_EQ(memo.Name, v >= 23 ? "Testo" : "Memo1");
  EXPECT_EQ(memo.Font.Name, "Courier New");
  EXPECT_EQ(memo.Font.Style, unsigned{fsBold});
  EXPECT_EQ(memo.Highlight.FontStyle, unsigned{fsBold | fsItalic});
  // Only version-21 memos come back with word wrap set.
  EXPECT_EQ((memo.Flags & mfWordWrap) != 0, v == 21);
  EXPECT_EQ(memo.Memo.Text(), "testo\r\n");
  EXPECT_EQ(r.Values.FindValue("Totale")->FieldName, "Importo");
  EXPECT_EQ(r.Variables.Text(), "variabile\r\n");
}

// The versions cover each side of every layout threshold, plus a later version 40 that uses the
// newest layout.
INSTANTIATE_TEST_SUITE_P(Versions, TemplateOfVersion, testing::Values(21, 22, 23, 24, 25, 26, 27, 28, 29, 40));

TEST(TemplateVersions, FirstByteBelow21MeansAVersion21TemplateWithoutVersionByte) {
  std::string withByte = versionTemplate(21);
  TbvReport r;
  // Without the version byte, the data starts with the reserved word, whose first byte 0 is below
  // 21, so the loader reads it as version 21 and still converts geometry.
  test::loadTemplate(r, withByte.substr(1));  // starts with the reserved word 0
  EXPECT_TRUE(test::takeShown().empty());
  EXPECT_EQ(engine().TemplateVersion, 21);
  ASSERT_EQ(r.Pages.Pages(0).Objects.size(), 1u);
  EXPECT_EQ(r.Pages.Pages(0).Objects[0]->Left, 1123);
}

TEST(TemplateVersions, OldListsEndWithZeroAndKeepOtherControlCharacters) {
  TemplateWriter w{25, {}};
  w.S.WriteU8(25);
  w.S.WriteI32(0);  // no data sources
  w.header(0, 0);
  w.page(100);
  w.S.WriteU8(254);
  w.S.WriteI32(0);
  // "a\nb" CR, an empty line, then "coda" ended by the zero byte.
  w.S.WriteBytes(std::string("a\nb\r\rcoda\0", 10));
  TbvReport r;
  test::loadTemplate(r, w.bytes());
  ASSERT_EQ(r.Variables.Count(), 3);
  EXPECT_EQ(r.Variables[0], "a\nb");
  EXPECT_EQ(r.Variables[1], "");
  EXPECT_EQ(r.Variables[2], "coda");
}

TEST(TemplateVersions, EndTagStopsReadingAndKeepsWhatWasRead) {
  std::string bytes = versionTemplate(29);
  // The cut keeps everything before the values record. The appended 0x0B byte then stands where
  // that record would begin, followed by bytes that must never be read.
  std::string cut = bytes.substr(0, bytes.find('\xFE', 60));  // up to the values record
  TbvReport r;
  test::loadTemplate(r, cut + "\x0B" + "spazzatura");
  EXPECT_TRUE(test::takeShown().empty());
  EXPECT_EQ(r.Pages.Pages(0).Objects.size(), 1u);
  // Reading stopped before the values record, so no mapping was loaded.
  EXPECT_EQ(r.Values.Count(), 0);
}

// A version-22 template naming a data source for a master data band.
std::string version22DataBand(const std::string& dataSourceName) {
  TemplateWriter w{22, {}};
  w.S.WriteU8(22);
  w.header(0, 0);
  w.page(100);
  w.common(okBand, 0, {0, 100, 700, 30}, dataSourceName, "", 0, btMasterData);
  return w.bytes();
}

TEST(TemplateVersions, Version22WarnsAboutADataBandWithoutItsDataSource) {
  TbvReport r;
  test::loadTemplate(r, version22DataBand("Mancante"));
  auto shown = test::takeShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (ShownMessage{"Non è stato trovato il bvDataset: Mancante", "Attenzione", MessageIcon::Warning}));
  // A missing data source gives one warning, and the band is still loaded.
  EXPECT_EQ(r.Pages.Pages(0).Objects.size(), 1u);  // loading went on
}

TEST(TemplateVersions, Version22FindsTheDataSourceAmongTheFormsComponents) {
  auto form = std::make_unique<Container>();
  form->SetName("FormReport");
  auto& report = form->InsertComponent(std::make_unique<TbvReport>());
  auto& ds = form->InsertComponent(std::make_unique<TbvDataset>());
  ds.SetName("Clienti");
  auto& other = form->InsertComponent(std::make_unique<MemoryDataSet>());
  other.SetName("Tabella");

  // The report belongs to the form, so the name is looked up among the form's components, and
  // without regard to case: "clienti" finds "Clienti".
  test::loadTemplate(report, version22DataBand("clienti"));
  EXPECT_TRUE(test::takeShown().empty());
  try {
    // A component of another class under that name raises an invalid-conversion Error instead of
    // being used.
    test::loadTemplate(report, version22DataBand("Tabella"));
    FAIL() << "a dataset was taken for a data source";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Conversione di tipo non valida: Tabella");
  }
}

// The first record is a database data source whose form-and-dataset reference finds nothing. It is
// skipped with a warning, but all its bytes (filter flag, filter, name and the eight bytes of
// ranges, reserved word and count) are still consumed, so the plain source "Resta" after it is
// read correctly.
TEST(TemplateVersions, MissingDatabaseDataSourceIsSkippedWithAWarning) {
  TemplateWriter w{27, {}};
  w.S.WriteU8(27);
  w.S.WriteI32(2);
  w.S.WriteU8(1);  // database data source
  w.S.WriteShortString("FormX.Nessuno");
  w.S.WriteU8(1);
  w.S.WriteShortString("filtro");
  w.S.WriteShortString("Perso");
  w.S.WriteBytes(std::string(8, '\0'));  // ranges, reserved, count
  w.S.WriteU8(0);
  w.S.WriteShortString("Resta");
  w.S.WriteBytes(std::string(8, '\0'));
  w.header(0, 0);
  w.page(100);
  TbvReport r;
  test::loadTemplate(r, w.bytes());
  auto shown = test::takeShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "Non è stato trovato il bvDataset: FormX.Nessuno");
  ASSERT_EQ(r.Datasets.Count(), 1);
  EXPECT_EQ(r.Datasets[0], "Resta");
  EXPECT_EQ(r.Pages.Count(), 1);
}

// The loader rejects the name "1 nome" with an Error. The report still has one page afterwards.
TEST(TemplateVersions, InvalidDataSourceNameRaisesAndLeavesOnePage) {
  TemplateWriter w{29, {}};
  w.S.WriteU8(29);
  w.S.WriteI32(1);
  w.S.WriteU8(0);
  w.S.WriteShortString("1 nome");
  w.S.WriteBytes(std::string(8, '\0'));
  w.header(0, 0);
  TbvReport r;
  EXPECT_THROW(test::loadTemplate(r, w.bytes()), Error);
  EXPECT_EQ(r.Pages.Count(), 1);
}

}  // namespace
}  // namespace bevaro
