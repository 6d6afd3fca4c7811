// Band output: stretching, splitting over pages and subreports, checked on the
// prepared pages.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/prepare/prepare_support.h"

namespace bevaro {
namespace {

using test::band;
using test::memo;
using test::PrintedText;
using test::Prepared;
using test::shopTemplate;

// Resets the error flag before each test so the ASSERT_FALSE checks see only errors from that
// test's own preparation.
class BandOutput : public testing::Test {
 protected:
  void SetUp() override { engine().ErrorFlag = false; }
  EngineContextGuard m_context;
};

// Returns the first printed text that matches. A missing text throws with its name rather than
// dereferencing end().
const PrintedText& find(const std::vector<PrintedText>& texts, const std::string& text) {
  const auto it = std::find_if(texts.begin(), texts.end(), [&](const PrintedText& t) { return t.Text == text; });
  if (it == texts.end()) throw std::runtime_error("no text " + text);
  return *it;
}

TEST_F(BandOutput, StretchedTextPushesDownOnlyWhatLiesUnderIt) {
  auto data = test::loadShop("stretch", test::kShopScript, "SELECT * FROM clienti WHERE id = 1");
  const std::string longText = "uno due tre quattro cinque sei sette otto nove dieci undici dodici tredici";
  // Both templates differ only in the first memo's text. "under" shares that memo's left edge
  // below it, "beside" sits at the same height further right, and "after" lies in the master
  // footer.
  const auto objects = [&](const std::string& text) {
    return shopTemplate({band("btMasterData", 100, 60, R"("auxText": "Clienti", "flags": 1)"),
                         memo(40, 101, 100, 18, text, R"("flags": 3)"), memo(40, 130, 100, 18, "under"),
                         memo(300, 130, 100, 18, "beside"), band("btMasterFooter", 200, 20),
                         memo(40, 201, 100, 18, "after")});
  };
  Prepared shortText(objects("uno"));
  Prepared longer(objects(longText));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  // Texts()[0] is the first prepared page; the test data prints a single client.
  const auto a = shortText.Texts()[0], b = longer.Texts()[0];
  EXPECT_GT(find(b, "under").Y - find(a, "under").Y, 30);    // several more lines
  EXPECT_EQ(find(b, "beside").Y, find(a, "beside").Y);        // not under the text: stays
  // 18 is the height of "under", and 1 is the offset of "after" inside its footer band, which has
  // top 200 and memo top 201.
  EXPECT_EQ(find(b, "after").Y - find(b, "under").Y, 18 + 1);  // the band ends with what it pushed down
}

TEST_F(BandOutput, ASplittableBandContinuesOverPagesInWholeLines) {
  auto data = test::loadShop("split", test::kShopScript, "SELECT * FROM clienti WHERE id = 1");
  std::string lines;
  // Joins the lines with a quote-comma-quote separator, so inside the memo's quoted text each line
  // becomes its own string: 150 lines in all.
  for (int i = 1; i <= 150; ++i) lines += std::string(lines.empty() ? "" : "\", \"") + "riga " + std::to_string(i);
  Prepared p(shopTemplate({band("btMasterData", 100, 60, R"("auxText": "Clienti", "flags": 9)"),
                           memo(40, 101, 200, 18, lines, R"("flags": 3)"), memo(40, 130, 100, 18, "FINE")}));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  const auto pages = p.Texts();
  ASSERT_EQ(pages.size(), 3u);
  // next is the number of the line expected next, even across a page break. lastY holds the Y of
  // the last line seen, so "FINE" must come after it on the third page.
  int next = 1, lastY = 0;
  for (std::size_t page = 0; page < pages.size(); ++page)
    for (const PrintedText& t : pages[page]) {
      if (t.Text == "FINE") {
        EXPECT_EQ(page, 2u);
        EXPECT_GT(t.Y, lastY);  // after the last line
        continue;
      }
      EXPECT_EQ(t.Text, "riga " + std::to_string(next++));  // every line once, in order
      lastY = t.Y;
    }
  // 151 means all 150 lines were seen once each.
  EXPECT_EQ(next, 151);
}

TEST_F(BandOutput, ASubreportPrintsItsPageInsideTheBandAndTheHostGoesOnBelowIt) {
  auto data = test::loadShop("subreport", test::kShopScript, "SELECT * FROM clienti WHERE id IN (1, 3) ORDER BY id");
  // Template page 0 runs a master band over Clienti with a subreport that shows page 1. Page 1
  // runs its own master band over Ordini.
  const std::string json = R"({ "dataSources": [
      { "name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti" },
      { "name": "Ordini", "kind": "database", "dataSet": "Dati.Ordini" } ],
    "pages": [ { "objects": [ )" +
                           band("btMasterData", 100, 40, R"("auxText": "Clienti")") + ", " +
                           memo(40, 101, 100, 18, "[nome]") + R"(,
        { "kind": "subreport", "left": 100, "top": 120, "width": 300, "height": 18, "subPage": 1 } ] },
      { "objects": [ )" + band("btMasterData", 100, 20, R"("auxText": "Ordini")") + ", " +
                           memo(40, 101, 100, 18, "[importo]") + " ] } ] }";
  Prepared p(json);
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  // Each client's name is followed by the amounts of its orders: 10 and 20 for the first client,
  // 30 for the second.
  ASSERT_EQ(p.Lines(), (std::vector<std::string>{"Rossi|10|20|Verdi|30"}));
  const auto texts = p.Texts()[0];
  EXPECT_EQ(texts[1].X, texts[0].X + 100);      // shifted right by the subreport's left
  EXPECT_EQ(texts[2].Y - texts[1].Y, 20);       // one inner band after the other
  EXPECT_EQ(texts[1].Y - texts[0].Y, 20);       // the subreport starts at its place in the band
  EXPECT_EQ(texts[3].Y - texts[2].Y, 20);       // the host goes on below the subreport's last line
}

}  // namespace
}  // namespace bevaro
