// Issue 5: band objects: their type, options, menu items and design appearance.
#include <gtest/gtest.h>

#include "engine/band_view.h"
#include "engine/menu_model.h"
#include "engine/template_support.h"

namespace bevaro {
namespace {

// One row of the table below: a band type, an option, and whether setting that option has any
// effect for that type.
struct OptionCase {
  int BandType;
  TbvBandOption Option;
  bool Counts;
};
class BandOption : public testing::TestWithParam<OptionCase> {};

// With every flag bit set the option reports only as the table says; with none set it never
// reports, whatever the type.
TEST_P(BandOption, CountsOnlyForItsBandTypes) {
  const auto& c = GetParam();
  TbvBandView band(nullptr);
  band.FrameFlags = static_cast<std::uint16_t>(0x0F00 | c.BandType);  // only the low byte is the type
  band.Flags = 0xFFFF;
  EXPECT_EQ(band.HasOption(c.Option), c.Counts);
  band.Flags = 0;
  EXPECT_FALSE(band.HasOption(c.Option));
}

// Each option appears with one band type where it applies and one where it does not.
INSTANTIATE_TEST_SUITE_P(Table, BandOption, testing::Values(
    OptionCase{btMasterData, boStretched, true},
    OptionCase{btPageFooter, boStretched, false},
    OptionCase{btTableHeader, boStretched, true},
    OptionCase{btTableData, boStretched, false},
    OptionCase{btGroupHeader, boForceNewPage, true},
    OptionCase{btGroupFooter, boForceNewPage, false},
    OptionCase{btDetailData, boPrintIfDetailEmpty, true},
    OptionCase{btSubDetailData, boPrintIfDetailEmpty, false},
    OptionCase{btGroupFooter, boSplittable, true},
    OptionCase{btOverlay, boSplittable, false},
    OptionCase{btSubDetailData, boCompleteList, true},
    OptionCase{btDetailFooter, boCompleteList, false}));

// A FrameFlags of 3 must read as btPageFooter, which is not a data band, while 5, 8, 11 and 19 all
// must be. The captions are indexed by band type.
TEST(BandView, TypeComesFromTheLowByteOfTheFrameFlags) {
  TbvBandView band(nullptr);
  band.FrameFlags = 3;
  EXPECT_EQ(band.BandType(), btPageFooter);
  EXPECT_FALSE(band.IsDataBand());
  for (int t : {5, 8, 11, 19}) {
    band.FrameFlags = static_cast<std::uint16_t>(t);
    EXPECT_TRUE(band.IsDataBand()) << t;
  }
  EXPECT_EQ(bandCaptions()[btPageHeader], "Instestazione pagina");
  EXPECT_EQ(bandCaptions()[btNone], "Nessuna");
}

// Collects the items' captions in menu order, separators included.
std::vector<std::string> captions(const MenuModel& m) {
  std::vector<std::string> out;
  for (const auto& i : m.Items) out.push_back(i.Caption);
  return out;
}

// A page footer offers no options, so nothing is added, not even the separator. A master data band
// gets a "-" separator and then five options. Item 4 starts checked because boSplittable is
// already set. Clicking item 1 checks it and adds boStretched while leaving boSplittable set.
TEST(BandView, MenuOffersTheOptionsOfTheBandType) {
  TbvBandView band(nullptr);
  band.FrameFlags = btPageFooter;
  MenuModel footer;
  band.AddMenuItems(footer);
  EXPECT_TRUE(footer.Items.empty());

  band.FrameFlags = btMasterData;
  band.Flags = boSplittable;
  MenuModel master;
  band.AddMenuItems(master);
  EXPECT_EQ(captions(master), (std::vector<std::string>{"-", "Adattato", "Forza pagina nuova",
                                                         "Stampa se i dettagli sono vuoti", "Banda interrotta",
                                                         "Completa l'elenco"}));
  EXPECT_TRUE(master.Items[4].Checked);
  master.Items[1].OnClick(master.Items[1]);
  EXPECT_TRUE(master.Items[1].Checked);
  EXPECT_EQ(band.Flags, boSplittable | boStretched);
}

// Draw ignores the band's own Left and sets Left to 0 and Width to the page width. The drawn box's
// right edge is Width + 1 = 794, and its bottom is Top + Height + 1 = 131. The caption tab sits 18
// pixels above the band, from 82 to 100, with its text 4 in from the left and 1 below the tab's
// top. ClipRegion(false) returns both rectangles.
TEST(BandView, DesignAppearanceSpansThePageWithACaptionTab) {
  TbvReport r;
  auto owned = std::make_unique<TbvBandView>(&r);
  TbvBandView& band = *owned;
  band.FrameFlags = btMasterData;
  band.Left = 40;
  band.Top = 100;
  band.Height = 30;
  // Ownership passes to the report; the band reference stays valid because moving the unique_ptr
  // does not move the object.
  r.InsertObject(std::move(owned), 0, 0);
  test::RecordingCanvas canvas;
  band.Draw(canvas);
  EXPECT_EQ(band.Left, 0);
  EXPECT_EQ(band.Width, 793);  // the A4 page's width in pixels
  ASSERT_GE(canvas.Calls.size(), 3u);
  EXPECT_EQ(canvas.Calls[0].Op, "fill");
  EXPECT_EQ(canvas.Calls[0].Brush, bsPattern);
  EXPECT_EQ(canvas.Calls[1].Box, (Rect{0, 100, 794, 131}));
  EXPECT_EQ(canvas.Calls[2].Box, (Rect{0, 82, 130, 100}));  // the tab
  auto texts = canvas.Of("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "Dati principali");
  EXPECT_EQ(texts[0].Box.Left, 4);
  EXPECT_EQ(texts[0].Box.Top, 83);
  EXPECT_EQ(band.ClipRegion(false), (ClipArea{{0, 100, 794, 131}, {0, 82, 130, 100}}));
}

}  // namespace
}  // namespace bevaro
