// Issue 10: aggregates registered while a page is set up, accumulated record by
// record, restarted at group boundaries, and read back by the statistics.
#include <gtest/gtest.h>

#include "engine/prepare/aggregates.h"
#include "engine/prepare/run_time_page.h"
#include "expr/expr.h"

namespace bevaro {
namespace {

// Master data over Righe inside two groups (reparto outside, gruppo inside),
// each with its footer, and a master footer. Aggregates in every footer.
const char* kGroupedTemplate = R"(
  { "kind": "band", "bandType": "btGroupHeader", "top": 60, "height": 10, "auxText": "[reparto]" },
  { "kind": "band", "bandType": "btGroupHeader", "top": 80, "height": 10, "auxText": "[gruppo]" },
  { "kind": "band", "bandType": "btMasterData", "top": 100, "height": 20, "auxText": "Righe" },
  { "kind": "memo", "name": "Riga", "top": 102, "width": 50, "height": 10, "memo": ["[importo]"] },
  { "kind": "band", "bandType": "btGroupFooter", "top": 130, "height": 20 },
  { "kind": "memo", "name": "Gruppo", "top": 132, "width": 50, "height": 10,
    "memo": ["[SUM([importo])] [COUNT()]"] },
  { "kind": "band", "bandType": "btGroupFooter", "top": 160, "height": 20 },
  { "kind": "memo", "name": "Reparto", "top": 162, "width": 50, "height": 10,
    "memo": ["[SUM([importo])] [MIN([voto])] [MAX([voto])] [AVG([voto])] [COUNT()]"] },
  { "kind": "band", "bandType": "btMasterFooter", "top": 190, "height": 20 },
  { "kind": "memo", "name": "Totale", "top": 192, "width": 50, "height": 10,
    "memo": ["[SUM([importo])] [SUM([nota])] [COUNT()]"] }
)";

class Aggregates : public test::RunTimePage {
 protected:
  TbvBand& master() { return band(btMasterData); }

  // The data loop's aggregate steps over the master band, with its group
  // checks; each footer's text is logged where the loop prints it.
  std::vector<std::string> walk() {
    std::vector<std::string> log;
    TbvBand& b = master();
    std::vector<TbvBand*> headers;
    for (TbvBand* h = &band(btGroupHeader); h; h = h->Next) headers.push_back(h);
    auto condition = [](TbvBand& h) {
      Variant v;
      EvaluateExpression(h.GroupCondition, v);
      return v;
    };
    auto footer = [&](const char* memo) { log.push_back(std::string(memo) + ": " + textOf(memo)); };

    engine().CurView = &object("Riga");
    engine().CurBand = &b;
    b.DataSet->First();
    DataSetWork(b, opFirst);
    StartAggregates(b);
    for (TbvBand* h : headers) h->LastGroupValue = condition(*h);
    while (!b.DataSet->Eof()) {
      b.DataSet->Next();
      DataSetWork(b, opNext);
      engine().CurBand = &b;
      bool groupStarted = false;
      for (std::size_t g = 0; g < headers.size() && !groupStarted; ++g) {
        const bool atEnd = b.DataSet->Eof();
        if (!atEnd && condition(*headers[g]) == headers[g]->LastGroupValue) continue;
        footer("Totale");
        for (std::size_t inner = headers.size(); inner-- > g;) footer(inner == 1 ? "Gruppo" : "Reparto");
        if (atEnd) break;
        for (std::size_t h = g; h < headers.size(); ++h) headers[h]->LastGroupValue = condition(*headers[h]);
        engine().CurBand = &b;
        ResetAggregates(b, headers[g]->GroupLevel);
        AccumulateAggregates(b);
        groupStarted = true;
      }
      if (!groupStarted) AccumulateAggregates(b);
    }
    footer("Totale");
    return log;
  }
};

TEST_F(Aggregates, FootersRestartAtGroupsOfTheirLevelOrAnOuterOne) {
  loadTemplate(kGroupedTemplate);
  setUpPage();
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  ASSERT_EQ(object("Gruppo").ParentBand->GroupLevel, 0);
  ASSERT_EQ(object("Reparto").ParentBand->GroupLevel, 1);
  // Rows: X/A 10 (voto 2), X/A 20 (4), X/B 30 (9), Y/C 5 (3).
  const std::vector<std::string> expected = {
      // gruppo A ends: the master footer (level 0) restarts with it
      "Totale: 30 7 2", "Gruppo: 30 2",
      // reparto X ends: every footer restarts; the outer one covered A and B
      "Totale: 30 0 1", "Gruppo: 30 1", "Reparto: 60 2 9 5 3",
      // the end of data ends every group, then the master footer once more
      "Totale: 5 0 1", "Gruppo: 5 1", "Reparto: 5 3 3 3 1", "Totale: 5 0 1"};
  EXPECT_EQ(walk(), expected);
  EXPECT_FALSE(engine().ErrorFlag) << engine().ErrorText;
}

TEST_F(Aggregates, ResetAndInitialValuesByFunction) {
  EXPECT_EQ(InitialAggregateValue("SUM"), Variant(0));
  EXPECT_EQ(InitialAggregateValue("AVG"), Variant(0));
  EXPECT_EQ(InitialAggregateValue("MIN"), Variant(1e200));
  EXPECT_EQ(InitialAggregateValue("MAX"), Variant(-1e200));

  loadTemplate(kGroupedTemplate);
  setUpPage();
  TbvBand& b = master();
  // Registration leaves the integer 0 in each key, whatever its function.
  for (int i = 0; i < b.RunningAggregates.Count(); ++i) EXPECT_EQ(b.RunningAggregates.Objects(i).Value, Variant(0));
  ResetAggregates(b, 0);  // the level-0 keys restart, the outer group's keep 0
  EXPECT_EQ(textOf("Reparto"), "0 0 0 0 0");
  EXPECT_EQ(b.ResetCount, 1);
  ResetAggregates(b, 1);
  EXPECT_EQ(textOf("Reparto"), "0 1E200 -1E200 0 0");
}

TEST_F(Aggregates, NothingMovesDuringAFirstPass) {
  loadTemplate(kGroupedTemplate);
  setUpPage();
  TbvBand& b = master();
  engine().CurBand = &b;
  b.DataSet->First();
  StartAggregates(b);
  engine().FirstPass = true;
  b.DataSet->Next();
  ResetAggregates(b, 255);
  AccumulateAggregates(b);
  engine().FirstPass = false;
  EXPECT_EQ(textOf("Totale"), "10 0 1");
  EXPECT_EQ(b.ResetCount, 1);
  EXPECT_EQ(b.RecordCount, 1);
}

TEST_F(Aggregates, AnArgumentThatFailsReachesTheDataLoop) {
  loadTemplate(R"(
    { "kind": "band", "bandType": "btMasterData", "top": 100, "height": 20, "auxText": "Righe" },
    { "kind": "band", "bandType": "btMasterFooter", "top": 190, "height": 20 },
    { "kind": "memo", "name": "Totale", "top": 192, "width": 50, "height": 10, "memo": ["[SUM([reparto] * 2)]"] })");
  setUpPage();
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  master().DataSet->First();
  EXPECT_THROW(StartAggregates(master()), std::exception);
}

// A table whose columns are the records of Colonne, one row per record of
// Righe: a cell's aggregate runs down its column over the rows, the table
// footer column totals each row, and the table footer inside the master
// footer totals the column results.
const char* kTableTemplate = R"(
  { "kind": "band", "bandType": "btMasterData", "top": 100, "height": 20, "auxText": "Righe" },
  { "kind": "band", "bandType": "btMasterFooter", "top": 190, "height": 20 },
  { "kind": "band", "bandType": "btTableData", "left": 400, "width": 100, "auxText": "Colonne" },
  { "kind": "band", "bandType": "btTableFooter", "left": 500, "width": 100 },
  { "kind": "memo", "name": "Cella", "left": 410, "top": 102, "width": 50, "height": 10,
    "memo": ["[AVG([Dati.Righe.voto] * [n])] [SUM([Dati.Righe.voto] * [n])] [COUNT()]"] },
  { "kind": "memo", "name": "TotaleRiga", "left": 510, "top": 102, "width": 50, "height": 10,
    "memo": ["[SUM([Dati.Righe.voto] * [n])]"] },
  { "kind": "memo", "name": "TotaleTabella", "left": 510, "top": 192, "width": 50, "height": 10,
    "memo": ["[SUM([Dati.Righe.voto] * [n])] [COUNT()]"] }
)";

TEST_F(Aggregates, TableCellsRunDownTheirColumnAndTheFooterTotalsThem) {
  loadTemplate(kTableTemplate);
  setUpPage();
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  EXPECT_TRUE(object("TotaleTabella").TableFooterAggregate);
  EXPECT_FALSE(object("TotaleRiga").TableFooterAggregate);
  TbvBand& rows = master();
  TbvBand& table = band(btTableData);
  EXPECT_EQ(table.TableAggregates.Count(), 3);  // two in the cell, one in the footer total
  EXPECT_EQ(table.RunningAggregates.Count(), 1);  // the row total

  // Three master records (voto 2, 4, 9) print the table; the fourth (voto 3) is left out.
  std::vector<std::string> rowTotals;
  rows.DataSet->First();
  for (int record = 0; record < 3; ++record, rows.DataSet->Next()) {
    engine().CurBand = &rows;
    table.DataSet->First();
    DataSetWork(table, opFirst);
    StartAggregates(table);
    while (!table.DataSet->Eof()) {
      table.DataSet->Next();
      DataSetWork(table, opNext);
      AccumulateAggregates(table);
    }
    rowTotals.push_back(textOf("TotaleRiga"));
  }
  EXPECT_EQ(rowTotals, (std::vector<std::string>{"6", "12", "27"}));  // voto × (1 + 2)

  // Column 1 held 2, 4, 9 and column 2 4, 8, 18: three runs so far.
  engine().TableRow = 1;
  EXPECT_EQ(textOf("Cella"), "5 15 3");
  engine().TableRow = 2;
  EXPECT_EQ(textOf("Cella"), "10 30 3");
  EXPECT_EQ(textOf("TotaleTabella"), "45 3");  // 15 + 30 over MaxRecordCount columns
  EXPECT_FALSE(engine().ErrorFlag) << engine().ErrorText;

  engine().TableRow = 3;  // a column the table never had: no value
  textOf("Cella");
  EXPECT_NE(engine().ErrorText.find("Identificatore sconosciuto: AVG"), std::string::npos)
      << engine().ErrorText;
}

}  // namespace
}  // namespace bevaro
