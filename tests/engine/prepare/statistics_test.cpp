// Issue 10: COUNT by band type, statistics in bands without data, and PAGE#
// with interleaved numbering.
#include <gtest/gtest.h>

#include "engine/prepare/run_time_page.h"
#include "expr/expr.h"

namespace bevaro {
namespace {

class Statistics : public test::RunTimePage {
 protected:
  Variant evaluate(const std::string& text) {
    Variant v;
    EvaluateExpression(text, v);
    return v;
  }
};

TEST_F(Statistics, CountReadsTheDataBandOfTheCurrentBand) {
  loadTemplate(R"(
    { "kind": "band", "bandType": "btTableData", "left": 400, "width": 100 },
    { "kind": "memo", "name": "Cella", "left": 410, "top": 10, "width": 50, "height": 10 },
    { "kind": "memo", "name": "Fuori", "left": 10, "top": 10, "width": 50, "height": 10 })");
  setUpPage();
  band(btMasterData).RecordCount = 3;
  band(btDetailData).RecordCount = 4;
  band(btMasterData).LevelRecordCount.fill(3);  // no group restarted: the report footer's count
  band(btSubDetailData).RecordCount = 5;
  band(btTableData).ResetCount = 6;
  engine().CurView = &object("Fuori");
  struct Case {
    int BandType;
    int Count;  // 0: no data band
  };
  const Case cases[] = {{btReportFooter, 3}, {btPageFooter, 3}, {btMasterData, 3},    {btMasterFooter, 3},
                        {btColumnFooter, 3}, {btDetailData, 4}, {btDetailFooter, 4},  {btSubDetailData, 5},
                        {btSubDetailFooter, 5}, {btTableFooter, 6}, {btReportTitle, 0}, {btPageHeader, 0},
                        {btMasterHeader, 0}, {btGroupHeader, 0},   {btTableData, 0},    {btNone, 0}};
  for (const auto& c : cases) {
    engine().ErrorFlag = false;
    engine().ErrorMessage.clear();
    TbvBand current(static_cast<std::uint8_t>(c.BandType), Run.get());
    engine().CurBand = &current;
    if (c.Count) {
      EXPECT_EQ(evaluate("COUNT()"), Variant(c.Count)) << "band type " << c.BandType;
    } else {
      EXPECT_THROW(evaluate("COUNT()"), Error) << "band type " << c.BandType;  // no value: an unknown name
      EXPECT_EQ(engine().ErrorMessage,
                "Non è possibile inserire in una banda non abilitata la funzione statistica : COUNT");
    }
  }
  // An object in the table's column strip counts the table runs, whatever its band.
  engine().ErrorFlag = false;
  engine().CurView = &object("Cella");
  EXPECT_EQ(evaluate("COUNT()"), Variant(6));
}

TEST_F(Statistics, CountOfANamedDatasetIsItsRecordCount) {
  loadTemplate(R"({ "kind": "band", "bandType": "btMasterData", "top": 100, "height": 20, "auxText": "Righe" })");
  setUpPage();  // binding the band opens the dataset
  EXPECT_EQ(evaluate("COUNT(Dati.Righe)"), Variant(4));
  EXPECT_THROW(evaluate("COUNT(Altrove.Righe)"), Error);
  EXPECT_EQ(engine().ErrorMessage, "Formato parametri non valido nella funzione : COUNT");
}

TEST_F(Statistics, AnAggregateInABandWithoutDataIsRefusedWhileThePageIsSetUp) {
  loadTemplate(R"(
    { "kind": "band", "bandType": "btMasterData", "top": 100, "height": 20, "auxText": "Righe" },
    { "kind": "band", "bandType": "btPageHeader", "top": 20, "height": 30 },
    { "kind": "memo", "name": "Intestazione", "top": 25, "width": 50, "height": 10, "memo": ["[SUM([importo])]"] })");
  setUpPage();
  EXPECT_EQ(engine().ErrorMessage,
            "Non è possibile inserire in una banda non abilitata la funzione statistica : SUM");
  EXPECT_NE(engine().ErrorText.find("\rOggetto: Intestazione\rBanda: Instestazione pagina"), std::string::npos)
      << engine().ErrorText;
  EXPECT_EQ(band(btNone).RunningAggregates.Count(), 0);
}

TEST_F(Statistics, InterleavedNumberingFollowsThePageOrder) {
  loadTemplate("");
  engine().PreparingReport = Report.get();
  engine().PageOrder = {0, 2, 1, 3};
  struct Case {
    std::int16_t Interleave, Numbering;
    int PageNo, Shown;
  };
  const Case cases[] = {
      {-1, -1, 2, 2},  // the third page built shows second
      {-1, -1, 1, 3},
      {-1, -1, 7, 8},  // not in the order yet (one pass): its own number
      {-1, 0, 2, 3},   // interleaved pages keep their own numbers unless asked
      {0, -1, 2, 3},
  };
  for (const auto& c : cases) {
    Report->InterleavePages = c.Interleave;
    Report->InterleavedNumbering = c.Numbering;
    engine().PageNo = c.PageNo;
    EXPECT_EQ(evaluate("PAGE#"), Variant(c.Shown)) << "page " << c.PageNo;
  }
}

}  // namespace
}  // namespace bevaro
