// A preparation that fails anywhere stops with the system's error: the first
// message, the object, the band and the template page.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/band_view.h"
#include "engine/prepare/prepare_support.h"

namespace bevaro {
namespace {

using test::band;
using test::memo;
using test::shopTemplate;

class PreparationErrors : public testing::TestWithParam<const char*> {
 protected:
  // Each case starts with the shared error flag clear.
  void SetUp() override { engine().ErrorFlag = false; }
  EngineContextGuard m_context;
};

// Every kind of horizontal band that prints in a master-detail report.
TEST_P(PreparationErrors, AFailingExpressionNamesItsObjectBandAndPage) {
  const std::string type = GetParam();
  // Each band type loads data under its own name.
  auto data = test::loadShop(std::string("failing-") + type);
  std::vector<std::string> objects = {band("btMasterData", 300, 20, R"("auxText": "Clienti")"),
                                      memo(40, 301, 100, 18, "[nome]"),
                                      band("btDetailData", 340, 20, R"("auxText": "Ordini")"),
                                      memo(40, 341, 100, 18, "[importo]")};
  // When the failing band is itself a data band, the default data bands go. For the detail case
  // the master band is put back so the detail has a master above it.
  const bool replacesData = type == "btMasterData" || type == "btDetailData";
  if (replacesData) objects.clear();
  if (type == "btDetailData") {
    objects.push_back(band("btMasterData", 300, 20, R"("auxText": "Clienti")"));
    objects.push_back(memo(40, 301, 100, 18, "[nome]"));
  }
  // Data bands need their dataset and the group header its condition; the other bands take no aux
  // text.
  const std::string aux = type == "btMasterData"   ? R"("auxText": "Clienti")"
                          : type == "btDetailData" ? R"("auxText": "Ordini")"
                          : type == "btGroupHeader" ? R"("auxText": "[citta]")"
                                                    : "";
  objects.push_back(band(type, 600, 20, aux));
  // "[nessuno]" names an identifier the data does not have, which produces the expected
  // unknown-identifier message.
  objects.push_back(memo(40, 601, 100, 18, "[nessuno]"));
  // A group footer needs a group header, so one is added above the data band.
  if (type == "btGroupFooter") {
    objects.push_back(band("btGroupHeader", 250, 20, R"("auxText": "[citta]")"));
    objects.push_back(memo(40, 251, 100, 18, "[citta]"));
  }
  test::Prepared p(shopTemplate(objects));
  ASSERT_TRUE(engine().ErrorFlag) << type;
  // The text must start with the general message, then the first error and then the object, each
  // separated by '\r'.
  EXPECT_EQ(engine().ErrorText.find("Si è verificato un errore durante la fase di preparazione\r"
                                    "Errore. Identificatore sconosciuto: nessuno\rOggetto: Memo"),
            0u)
      << engine().ErrorText;
  // This list must follow the order of bandCaptions(), because the position found below indexes
  // that table.
  const char* const names[] = {"btReportTitle", "btReportFooter", "btPageHeader", "btPageFooter", "btMasterHeader",
                               "btMasterData", "btMasterFooter", "btDetailHeader", "btDetailData", "btDetailFooter",
                               "btSubDetailHeader", "btSubDetailData", "btSubDetailFooter", "btOverlay",
                               "btColumnHeader", "btColumnFooter", "btGroupHeader", "btGroupFooter", "btTableHeader",
                               "btTableData", "btTableFooter", "btNone"};
  // Every instantiated type appears in names, so code is always a valid index.
  const auto code = std::find(std::begin(names), std::end(names), type) - std::begin(names);
  EXPECT_NE(engine().ErrorText.find("\rBanda: " + bandCaptions()[code] + "\rPagina: 1"), std::string::npos)
      << engine().ErrorText;
}

// Sixteen of the twenty-two types run; the sub-detail and table bands are left out.
INSTANTIATE_TEST_SUITE_P(Bands, PreparationErrors,
                         testing::Values("btReportTitle", "btReportFooter", "btPageHeader", "btPageFooter",
                                         "btMasterHeader", "btMasterData", "btMasterFooter", "btDetailHeader",
                                         "btDetailData", "btDetailFooter", "btOverlay", "btColumnHeader",
                                         "btColumnFooter", "btGroupHeader", "btGroupFooter", "btNone"));

TEST(PreparationFailures, ADataSourceFailingInTheMiddleOfItsWalkStopsThePreparation) {
  EngineContextGuard context;
  engine().ErrorFlag = false;
  // SQLite raises "integer overflow" only when it reaches the third row.
  auto data = test::loadShop("failing-walk", test::kShopScript,
                             "SELECT id, CASE WHEN id = 3 THEN abs(-9223372036854775807 - 1) ELSE nome END AS nome "
                             "FROM clienti ORDER BY id");
  test::Prepared p(shopTemplate({band("btMasterData", 300, 20, R"("auxText": "Clienti")"), memo(40, 301, 100, 18, "[nome]")}));
  // The first two rows print; the database's error on the third must stop the preparation, and its
  // message must reach ErrorText.
  ASSERT_TRUE(engine().ErrorFlag);
  EXPECT_NE(engine().ErrorText.find("overflow"), std::string::npos) << engine().ErrorText;
}

}  // namespace
}  // namespace bevaro
