// The texts of a prepared page as the export mechanism collects them
// (issue 10): font, style and colour in force, reading order, one line each.

#include "engine/prepare/page_texts.h"

#include <gtest/gtest.h>

#include "engine/prepare/export_filters.h"
#include "graphics/emf_support.h"
#include "graphics/font.h"
#include "support/prepared_pages.h"

namespace bevaro {
namespace {

// The texts are drawn out of reading order, and the font changes between them, so each collected
// text must carry the font in force when it was drawn.
Metafile threeTexts() {
  return test::record(400, 300, [](Canvas& c) {
    c.Brush.Style = bsClear;
    c.Font.SetSize(10);
    c.TextOut(200, 50, "destra");
    c.Font.Style = fsBold;
    c.Font.Color = clRed;
    c.TextOut(20, 50, "sinistra");
    // The font is reset so the third text does not keep the bold style and red colour of the
    // second.
    c.Font = Font{};
    c.Font.Name = "Times New Roman";
    c.Font.Height = -20;
    c.Font.Style = fsItalic | fsUnderline;
    c.Font.Color = rgb(0x12, 0x34, 0x56);
    c.TextOut(300, 10, "in\talto");
  });
}

// The order is by y, then by x, so (20,50) comes before (200,50). Size 10 is collected as Arial at
// height -13, and with no memo mark the anchor repeats the x.
TEST(PageTexts, AreSortedByYThenXWithTheFontAndColourInForce) {
  const auto texts = collectPageTexts(threeTexts());
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], (CollectedText{300, 10, "in\talto", "Times New Roman", -20,
                                     fsItalic | fsUnderline, rgb(0x12, 0x34, 0x56), 300, std::nullopt}));
  EXPECT_EQ(texts[1], (CollectedText{20, 50, "sinistra", "Arial", -13, fsBold, clRed, 20, std::nullopt}));
  EXPECT_EQ(texts[2], (CollectedText{200, 50, "destra", "Arial", -13, 0, clBlack, 200, std::nullopt}));
}

// The fields are page number, x, y, font, height, style letters ('-' for none), colour as #RRGGBB
// and the text.
TEST(PageTexts, OneLinePerTextWithTheFieldsSeparatedByTabs) {
  const auto texts = collectPageTexts(threeTexts());
  EXPECT_EQ(
      textLine(3, texts[0]),
      "3\t300\t10\tTimes New Roman\t-20\tIU\t#123456\tin alto");  // a tab would split the line
  EXPECT_EQ(textLine(3, texts[1]), "3\t20\t50\tArial\t-13\tB\t#FF0000\tsinistra");
  EXPECT_EQ(textLine(3, texts[2]), "3\t200\t50\tArial\t-13\t-\t#000000\tdestra");
}

TEST(PageTexts, APageWithoutDrawingHasNone) { EXPECT_TRUE(collectPageTexts(Metafile()).empty()); }

/// Notes every call, one word each.
class NotingFilter : public TbvExportFilter {
 public:
  using TbvExportFilter::TbvExportFilter;
  void BeginPage(int width, int height) override {
    Calls.push_back("pagina " + std::to_string(width) + "x" + std::to_string(height));
  }
  void Text(const CollectedText& t) override { Calls.push_back(t.Text); }
  void EndPage() override { Calls.push_back("fine pagina"); }
  void EndDocument() override { Calls.push_back("fine"); }
  std::vector<std::string> Calls;
};

// The callback gets the number of pages done; once it returns false at 2, the third page is never
// sent, yet EndDocument is still called. Texts on one line arrive sorted by x.
TEST(ExportFilters, GetEachPageInReadingOrderUntilTheExportIsStopped) {
  TbvEMFPages pages(nullptr);
  TbvPage page;
  test::setPaper(page, kCustomPaper, 0, 1000, 500);
  test::addPageWithTexts(pages, page, {{50, 30, "b"}, {10, 30, "a"}});
  test::addPageWithTexts(pages, page, {{10, 10, "c"}});
  test::addPageWithTexts(pages, page, {{10, 10, "mai"}});
  MemoryStream out;
  NotingFilter filter(out);
  exportTexts(pages, filter, [](int done) { return done < 2; });
  EXPECT_EQ(filter.Calls, (std::vector<std::string>{"pagina 377x188", "a", "b", "fine pagina",
                                                    "pagina 377x188", "c", "fine pagina", "fine"}));
}

// A second registration must not add duplicates. Lookup is by extension, and an unknown one gives
// nullptr.
TEST(ExportFilters, TheEngineRegistersItsFiltersOnceEach) {
  RegisterEngineExportFilters();
  const std::size_t count = ExportFilterRegistry().size();
  RegisterEngineExportFilters();
  EXPECT_EQ(ExportFilterRegistry().size(), count);
  for (const std::string ext : {"xlsx", "csv", "txt"}) EXPECT_NE(findExportFilter(ext), nullptr) << ext;
  EXPECT_EQ(findExportFilter("doc"), nullptr);
}

}  // namespace
}  // namespace bevaro
