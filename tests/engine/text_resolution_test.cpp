// What bracketed expressions in a memo turn into while a report is prepared:
// value mappings, fields with their Null rules, special variables, the host's
// functions, and the error report (issue 7).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/memory_data_set.h"
#include "drawn_records.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/report_run.h"
#include "engine/data_sources.h"
#include "engine/memo_view.h"
#include "engine/pages.h"
#include "engine/report.h"
#include "engine/report_expansion.h"
#include "platform/component.h"

namespace bevaro {
namespace {

/// A form owning a report and a dataset Orders with one record; memo objects of
/// the master data band read Orders through the band's data source.
class TextResolution : public testing::Test {
 protected:
  TextResolution() {
    auto orders = std::make_unique<MemoryDataSet>();
    orders->SetName("Orders");
    orders->AddColumn("Qty", FieldType::ftInteger);
    orders->AddColumn("Name", FieldType::ftString);
    orders->AddColumn("Notes", FieldType::ftMemo);
    orders->AddColumn("Missing", FieldType::ftInteger);
    orders->AddColumn("Empty", FieldType::ftString);
    orders->AppendRow({Variant(7), Variant("Rossi"), Variant("riga 1\r\nriga 2"), Variant::null(), Variant::null()});
    this->orders = &form.InsertComponent(std::move(orders));
    report = &form.InsertComponent(std::make_unique<TbvReport>());
    this->orders->Open();

    source.SetDataSet(this->orders);
    band.BandType = 5;
    band.DataSet = &source;
    pageRun.Bands[5] = &band;
    memo = std::make_unique<TbvMemoView>(report);
    memo->ParentBand = &band;
    memo->ParentBandType = 5;

    engine().OutputMode = kPrintOutput;
    engine().CurReport = report;
    engine().CurPage = &pageRun;
    engine().CurBand = &band;
    engine().ErrorFlag = false;
    engine().PreparingReport = report;
  }

  /// The memo's working lines after expanding the given text.
  std::vector<std::string> expand(const std::vector<std::string>& lines) {
    memo->Memo.Clear();
    for (const auto& l : lines) memo->Memo.Add(l);
    engine().CurView = memo.get();
    memo->ExpandMemo();
    std::vector<std::string> out;
    for (const auto& l : memo->WorkMemo) out.push_back(l.Text);
    return out;
  }
  std::string expand(const std::string& line) { return expand(std::vector<std::string>{line}).at(0); }

  TbvValue& addMapping(const std::string& name) {
    int i = report->Values.AddValue();
    report->Values.Items[i] = name;
    return report->Values.Value(i);
  }

  EngineContextGuard state;
  Component form;
  MemoryDataSet* orders = nullptr;
  TbvReport* report = nullptr;
  TbvDBDataSet source;
  TbvBand band{0, nullptr};
  TbvPage page;
  PageRun pageRun{page};
  std::unique_ptr<TbvMemoView> memo;
};

TEST_F(TextResolution, NamesResolveToFieldsSpecialVariablesAndPi) {
  engine().PageNo = 2;
  EXPECT_EQ(expand("[PAGE#] [page#]"), "3 3");
  EXPECT_EQ(expand("[Qty] [Orders.Qty] [ orders.name ]"), "7 7 Rossi");
  EXPECT_EQ(expand("[PI]"), "3,14159265358979");  // the locale's decimal separator
  EXPECT_EQ(expand("[Qty * 2]"), "14");           // not a name: evaluated as an expression
  EXPECT_EQ(expand("[Orders]"), "ORDERS");        // a dataset, not a field, names itself
  EXPECT_EQ(expand("a[]b x["), "ab x[");
  EXPECT_FALSE(engine().ErrorFlag);
}

TEST_F(TextResolution, NullFieldsShowByTheirClass) {
  EXPECT_EQ(expand("<[Missing]>"), "<0>");  // numeric
  EXPECT_EQ(expand("<[Empty]>"), "<>");     // text
  orders->Close();
  orders->Open();
  EXPECT_FALSE(engine().ErrorFlag);
}

TEST_F(TextResolution, MappingsHideFieldsAndHandlersHideMappings) {
  TbvValue& qty = addMapping("Qty");
  qty.ValueKind = 2;
  qty.SpecialIndex = 1;  // an expression
  qty.FieldName = "40 + 2";
  EXPECT_EQ(expand("[Qty]"), "42");

  report->OnGetValue = [](const std::string& name, Variant& v) {
    if (name == "qty") v = Variant("dal gestore");
  };
  EXPECT_EQ(expand("[qty]"), "dal gestore");  // the handler gets the name as written

  TbvValue& unassigned = addMapping("Nessuno");
  unassigned.ValueKind = 0;
  EXPECT_EQ(expand("<[Nessuno]>"), "<>");  // Null shows nothing

  TbvValue& page = addMapping("Pagina");
  page.ValueKind = 2;
  page.SpecialIndex = 0;  // stands for PAGE#
  engine().PageNo = 4;
  EXPECT_EQ(expand("[Pagina]"), "5");
  EXPECT_FALSE(engine().ErrorFlag);
}

TEST_F(TextResolution, ValueRepeatsTheLastValueShown) {
  EXPECT_EQ(expand("[Qty] [VALUE] [Valore]"), "7 7 7");
}

TEST_F(TextResolution, HostFunctionsGetThreeEvaluatedArguments) {
  std::vector<Variant> seen;
  report->OnUserFunction = [&](const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                               Variant& v) {
    if (name != "Somma") return;
    seen = {p1, p2, p3};
    v = Variant(true);
  };
  EXPECT_EQ(expand("[Somma(1 + 1, Qty, 'x', 99)]"), "1");  // Booleans become 1
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(toReal(seen[0]), 2.0);
  EXPECT_EQ(toReal(seen[1]), 7.0);
  EXPECT_EQ(seen[2], Variant("x"));
}

TEST_F(TextResolution, AValueWithLineBreaksMarksTheMemo) {
  EXPECT_FALSE(memo->HasLineBreaks);
  expand("[Notes]");
  EXPECT_TRUE(memo->HasLineBreaks);
  Metafile m = test::drawToMetafile([&](Canvas& c) {
    memo->DrawMode = dmDraw;
    memo->Width = 300;
    memo->Height = 100;
    memo->Draw(c);
  });
  EXPECT_EQ(test::textLines(m), (std::vector<std::string>{"riga 1", "riga 2"}));
}

TEST_F(TextResolution, TheFirstErrorIsReportedOnceAndLaterBracketsExpandToNothing) {
  ReportRun run(*report);  // the error stops the run it happens in
  std::vector<std::string> lines(1000, "a[Sconosciuto]b[Qty]c");
  auto out = expand(lines);
  ASSERT_EQ(out.size(), 1000u);
  EXPECT_EQ(out.front(), "abc");
  EXPECT_EQ(out.back(), "abc");
  EXPECT_TRUE(engine().ErrorFlag);
  EXPECT_TRUE(run.Terminated);
  EXPECT_NE(engine().ErrorText.find("Errore. Identificatore sconosciuto: Sconosciuto"),
            std::string::npos)
      << engine().ErrorText;
  EXPECT_NE(engine().ErrorText.find("Oggetto: " + memo->Name), std::string::npos)
      << engine().ErrorText;
}

TEST_F(TextResolution, AggregateRegistrationGivesPlainTextAndKeepsLastValue) {
  expand("[Qty]");
  TbvBand registering{0, nullptr};
  engine().AggregateBand = &registering;
  memo->Format = 0x01020000;  // any number format: ignored while registering
  EXPECT_EQ(expand("[Name]"), "Rossi");
  EXPECT_EQ(engine().LastValue, Variant(7));
}

TEST_F(TextResolution, DesignAppearanceCopiesTheLinesUnexpanded) {
  engine().OutputMode = kDesignOutput;
  EXPECT_EQ(expand("[Qty]"), "[Qty]");
}

TEST_F(TextResolution, ABlobReferenceBringsTheFieldsText) {
  report->HasBlobFields = true;
  memo->Memo.Clear();
  memo->Memo.Add("[Notes]");
  memo->Width = 300;
  memo->Height = 100;
  memo->DrawMode = dmDraw;
  Metafile m = test::drawToMetafile([&](Canvas& c) { memo->Draw(c); });
  EXPECT_EQ(test::textLines(m), (std::vector<std::string>{"riga 1", "riga 2"}));

  // A text field is no blob: the line is expanded as usual.
  memo->Memo[0] = "[Name] [Qty]";
  m = test::drawToMetafile([&](Canvas& c) { memo->Draw(c); });
  EXPECT_EQ(test::textLines(m), (std::vector<std::string>{"Rossi 7"}));
}

}  // namespace
}  // namespace bevaro
