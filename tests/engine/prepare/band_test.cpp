// Issue 10: a run-time band binds its data source, tells the report when the
// source moves, and releases it when the band goes.
#include <gtest/gtest.h>

#include "data/data_set.h"
#include "engine/prepare/aggregates.h"
#include "engine/prepare/run_time_page.h"

namespace bevaro {
namespace {

// One recorded call of OnDataSetWork. HasDataSet is true when the handler received the Righe
// component of the first module. The defaulted == lets whole sequences be compared.
struct Notice {
  std::string BandName;
  bool HasDataSet;
  int RecordCount;
  TbvDataSetOperation Operation;
  bool operator==(const Notice&) const = default;
};

// Loads two master bands bound to different sources and installs a handler that logs every
// data-source notice.
class RunTimeBand : public test::RunTimePage {
 protected:
  void SetUp() override {
    RunTimePage::SetUp();
    // Righe's band object is the second of its kind: the notice names the one bound to Righe.
    loadTemplate(R"(
      { "kind": "band", "name": "Altra", "bandType": "btMasterData", "top": 300, "height": 20, "auxText": "Colonne" },
      { "kind": "band", "name": "Principale", "bandType": "btMasterData", "top": 100, "height": 20, "auxText": "Righe" })");
    // The handler receives recordCount by reference. The notice is logged before the count is set,
    // so an opFirst notice still shows the incoming value.
    Report->OnDataSetWork = [this](const std::string& name, DataSet* dataSet, int& recordCount,
                                   TbvDataSetOperation operation) {
      Notices.push_back({name, dataSet == Modules->Modules[0]->FindComponent("Righe"), recordCount, operation});
      if (operation == opFirst) recordCount = 2;  // the handler sets how many records a count range prints
    };
  }

  TbvDataset& righe() { return *Report->Datasets.Objects(Report->Datasets.IndexOf("Righe")); }

  std::vector<Notice> Notices;
};

TEST_F(RunTimeBand, StartsEmpty) {
  // A band built without binding must not notify the handler or touch the report's datasets.
  TbvBand b(btDetailData, Run.get());
  EXPECT_EQ(b.BandType, btDetailData);
  EXPECT_EQ(b.Page, Run.get());
  EXPECT_EQ(b.LineNo, 1);
  EXPECT_EQ(b.LineThrough, 1);
  EXPECT_EQ(b.DataSet, nullptr);
  EXPECT_EQ(b.Next, nullptr);
  EXPECT_TRUE(b.RunningAggregates.Sorted());
  EXPECT_EQ(b.GroupLevel, 0);
}

TEST_F(RunTimeBand, NotifiesEveryMoveWithItsBandObjectAndTakesTheHandlersCount) {
  // With a count range, the record count set by the handler limits how many records the loop sees:
  // 2 here.
  righe().RangeEnd = reCount;
  {
    TbvBand b(btMasterData, Run.get());
    b.SetDataSet("Righe");
    ASSERT_EQ(b.DataSet, &righe());
    b.DataSet->First();
    DataSetWork(b, opFirst);
    int shown = 0;
    for (; !b.DataSet->Eof(); b.DataSet->Next()) ++shown;
    EXPECT_EQ(shown, 2);
    // The opPrior notice carries the 2 that the handler set at opFirst.
    DataSetWork(b, opPrior);
  }  // the band's end closes its data source
  // opInit comes from SetDataSet and opDone from the band's destructor. opFirst shows 0 because it
  // was logged before the handler set the count.
  const std::vector<Notice> expected = {{"Principale", true, 0, opInit},
                                        {"Principale", true, 0, opFirst},
                                        {"Principale", true, 2, opPrior},
                                        {"Principale", true, 2, opDone}};
  EXPECT_EQ(Notices, expected);
  EXPECT_FALSE(dynamic_cast<TbvDBDataSet&>(righe()).Opened);
  EXPECT_FALSE(engine().ErrorFlag) << engine().ErrorText;
}

TEST_F(RunTimeBand, AnUnknownNameStopsThePreparationAndAnEmptyOneBindsNothing) {
  TbvBand b(btMasterData, Run.get());
  // An empty name is not an error: the band simply stays unbound and sends no notice.
  b.SetDataSet("");
  EXPECT_EQ(b.DataSet, nullptr);
  EXPECT_FALSE(engine().ErrorFlag);

  TbvBand group(btGroupHeader, Run.get());
  group.SetDataSet("Righe");  // a group header has no data source
  EXPECT_EQ(group.DataSet, nullptr);
  EXPECT_FALSE(engine().ErrorFlag);

  // Setting CurBand lets the error text name the failing band by its type.
  engine().CurBand = &b;
  b.SetDataSet("Nessuno");
  EXPECT_EQ(b.DataSet, nullptr);
  EXPECT_EQ(engine().ErrorMessage, "Non è stato trovato il bvDataset: Nessuno");
  EXPECT_NE(engine().ErrorText.find("\rBanda: Dati principali"), std::string::npos) << engine().ErrorText;
  EXPECT_TRUE(Notices.empty());
}

TEST_F(RunTimeBand, ADataSourceThatFailsToOpenIsReportedAndLeftUnbound) {
  // Destroying the modules removes the dataset behind Righe, so binding fails when the source is
  // opened.
  Modules.reset();  // the dataset goes; its data source is left without one
  TbvBand b(btMasterData, Run.get());
  b.SetDataSet("Righe");
  EXPECT_EQ(b.DataSet, nullptr);
  EXPECT_EQ(engine().ErrorMessage, "Dataset non assegnato: Righe");
  EXPECT_TRUE(Notices.empty());
}

// The form owns its own TbvDataset named Righe and a plain Container named Colonne that is not a
// data source.
TEST_F(RunTimeBand, AFormsDataSourceWinsOverTheTemplates) {
  Container form;
  auto& own = form.InsertComponent(std::make_unique<TbvDataset>());
  own.SetName("Righe");
  form.InsertComponent(std::make_unique<Container>()).SetName("Colonne");
  // Moving the report into the form makes the form its owner; the report's name lookups then see
  // the form's components first.
  TbvReport& report = form.InsertComponent(std::move(Report));
  engine().CurReport = &report;
  TbvBand b(btMasterData, Run.get());
  // The lowercase name still finds the form's Righe.
  b.SetDataSet("righe");
  EXPECT_EQ(b.DataSet, &own);
  // Cleared so the final check shows that the failed bind left nothing behind.
  b.DataSet = nullptr;
  try {
    b.SetDataSet("Colonne");
    FAIL() << "bound a component that is no data source";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Conversione di tipo non valida: Colonne");
  }
  EXPECT_EQ(b.DataSet, nullptr);
}

}  // namespace
}  // namespace bevaro
