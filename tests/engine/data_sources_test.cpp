// Data sources over real SQLite datasets (issue 6): record ranges, the filter,
// Init and Done leaving the dataset as they found it, field references in all
// their forms, and value mappings bound before a preparation.
#include <gtest/gtest.h>

#include "data/data_module.h"
#include "data/query_data_set.h"
#include "data/sqlite_database.h"
#include "data/test_database.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_run.h"
#include "engine/context.h"
#include "engine/data_sources.h"
#include "engine/field_reference.h"
#include "engine/memo_view.h"
#include "engine/report.h"
#include "engine/value_binding.h"
#include "expr/expr.h"
#include "platform/errors.h"
#include "platform/form_resource.h"
#include "platform/registry.h"

namespace bevaro {
namespace {

// Form1 owns the report and the datasets Orders and Customers; Form2 has its own
// Orders. The filter's names are answered by ResolveField, as the report's own
// name resolution does for fields.
class DataSources : public testing::Test {
 protected:
  // Each test gets a freshly made database file and clean engine error state. Both forms read the
  // same file, but Form2's amounts are multiplied by 100 so the two Orders datasets give different
  // values. The expression handler answers filter names through ResolveField. Source is named
  // "Ordini" and reads Form1's Orders.
  void SetUp() override {
    engine().ErrorFlag = false;
    engine().ErrorText.clear();
    const auto path = test::makeShopDatabase("shop-sources.sqlite");
    auto db = std::make_shared<SqliteDatabase>(path);
    // Only Form1's query selects the quoted "Net.Amount" column; the reference cases rely on Form2
    // lacking it.
    Form1 = makeForm("Form1", db, "SELECT id AS order_id, amount, \"Net.Amount\" FROM orders ORDER BY id");
    Form2 = makeForm("Form2", db, "SELECT id AS order_id, amount * 100 AS amount FROM orders ORDER BY id");
    Orders = static_cast<QueryDataSet*>(Form1->FindComponent("Orders"));
    // The report belongs to Form1 and becomes the engine's current report, the one BeginDoc and
    // BindValues work on in these tests.
    Report = &Form1->InsertComponent(std::make_unique<TbvReport>());
    engine().CurReport = Report;
    SetExpressionHandler([](const std::string& name, const StringList*, Variant& value) {
      if (Field* f = ResolveField(name).Field) value = f->Value();
    });
    Source.SetName("Ordini");
    Source.SetDataSet(Orders);
  }
  // Clears the engine's current pointers because the report, views and pages they point to are
  // destroyed with the fixture.
  void TearDown() override {
    engine().CurReport = nullptr;
    engine().CurView = nullptr;
    engine().CurPage = nullptr;
    engine().ErrorFlag = false;
  }

  // Each form holds an Orders dataset with the given SQL and a Customers dataset, and is added to
  // registry() for the qualified names such as Form2.Orders used below.
  std::unique_ptr<Container> makeForm(const std::string& name, std::shared_ptr<Database> db, const std::string& sql) {
    auto form = std::make_unique<Container>();
    form->SetName(name);
    auto& orders = form->InsertComponent(std::make_unique<QueryDataSet>(db));
    orders.SetName("Orders");
    orders.SetSQL(sql);
    auto& customers = form->InsertComponent(std::make_unique<QueryDataSet>(db));
    customers.SetName("Customers");
    customers.SetSQL("SELECT * FROM customers");
    registry().AddForm(*form);
    return form;
  }

  // Reads the current record of Form1's Orders, the dataset Source walks.
  std::int64_t orderId() { return Orders->FieldByName("order_id").Value().asInteger(); }

  // The order ids a band would print: Init, First, then Next until Eof, then Done.
  std::vector<std::int64_t> walk(TbvDataset& source) {
    // The cap of 20 makes a walk that never reaches Eof fail with a long list instead of hanging.
    std::vector<std::int64_t> ids;
    source.Init();
    for (source.First(); !source.Eof() && ids.size() < 20; source.Next()) ids.push_back(orderId());
    source.Done();
    return ids;
  }

  std::unique_ptr<Container> Form1, Form2;
  QueryDataSet* Orders = nullptr;
  TbvReport* Report = nullptr;
  TbvDBDataSet Source;
};

using Ids = std::vector<std::int64_t>;

// Counting 3 records stops after ids 1 to 3. An OnCheckEOF that ends once RecNo reaches 1 stops
// after the first record, so RecNo counts from 0. One that always says not ended overrides the
// count but still stops at the dataset's fifth and last record.
TEST_F(DataSources, CountRangeEndsAfterItsRecordsUnlessOnCheckEofDecides) {
  Source.RangeEnd = reCount;
  Source.RangeEndCount = 3;
  EXPECT_EQ(walk(Source), (Ids{1, 2, 3}));
  Source.OnCheckEOF = [](TbvDataset& s, bool& eof) { eof = s.RecNo >= 1; };
  EXPECT_EQ(walk(Source), (Ids{1}));
  Source.OnCheckEOF = [](TbvDataset&, bool& eof) { eof = false; };
  EXPECT_EQ(walk(Source), (Ids{1, 2, 3, 4, 5}));  // the dataset's own end still counts
}

// The dataset is opened and placed on record 3 before the walk. With current to current only that
// record is walked. From first to current gives 1, 2 and 3. Both walks leave the dataset back on
// record 3.
TEST_F(DataSources, CurrentToCurrentWalksTheStartRecordAndStaysOnIt) {
  Orders->Open();
  Orders->SetRecNo(3);
  Source.RangeBegin = rbCurrent;
  Source.RangeEnd = reCurrent;
  EXPECT_EQ(walk(Source), (Ids{3}));
  EXPECT_EQ(Orders->RecNo(), 3);
  Source.RangeBegin = rbFirst;  // from the first record up to the current one
  EXPECT_EQ(walk(Source), (Ids{1, 2, 3}));
  EXPECT_EQ(Orders->RecNo(), 3);
}

// With the dataset closed there is no current record, so the walk starts at the first one, and
// Done closes the dataset again.
TEST_F(DataSources, CurrentStartOnAClosedDatasetStartsAtItsFirstRecord) {
  Source.RangeBegin = rbCurrent;
  Source.RangeEnd = reCurrent;
  EXPECT_EQ(walk(Source), (Ids{1}));
  EXPECT_FALSE(Orders->Active());
}

// Record 2 is skipped in both directions, yet it still counts in RecordsPassed: reaching 3 from 1
// makes it 2. Going back to record 1 sets RecNo to 0, the same value as at the first record.
TEST_F(DataSources, FilterSkipsRecordsBothWaysAndCountsThemForward) {
  Source.Filtered = true;
  Source.Filter = "[Orders.order_id] <> 2";
  EXPECT_EQ(walk(Source), (Ids{1, 3, 4, 5}));
  Source.Init();
  Source.First();
  Source.Next();  // skips 2
  EXPECT_EQ(orderId(), 3);
  EXPECT_EQ(Source.RecordsPassed, 2);
  Source.Prior();  // skips 2 going back
  EXPECT_EQ(orderId(), 1);
  EXPECT_EQ(Source.RecNo, 0);
  Source.Done();
}

// First tests all five records against the filter, finds none, and is already at Eof, with each
// rejected record counted.
TEST_F(DataSources, FilterRejectingEveryRecordEndsTheWalkAtOnce) {
  Source.Filtered = true;
  Source.Filter = "[Orders.order_id] > 100";
  Source.Init();
  Source.First();
  EXPECT_TRUE(Source.Eof());
  EXPECT_EQ(Source.RecordsPassed, 5);
  Source.Done();
}

// A filter that does not parse fails at Init with the band filter message, not the expression's
// own error. Done is still called after the throw.
TEST_F(DataSources, FailingFilterGivesTheBandFilterMessage) {
  Source.Filtered = true;
  Source.Filter = "[Orders.order_id] > (";
  try {
    Source.Init();
    FAIL() << "the filter did not fail";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Errore nell'espressione del filtro della banda.");
  }
  Source.Done();
}

// Controls that were disabled before the walk stay disabled after Done. A dataset that Init had to
// open is closed again. An already open dataset moved by the walk returns to its record 2, and the
// controls Init disabled are enabled again. Setting DisableControls to false keeps Init from
// disabling them at all.
TEST_F(DataSources, DoneClosesWhatInitOpenedAndRestoresWhatWasOpen) {
  Orders->DisableControls();  // disabled by someone else: stays so
  walk(Source);
  EXPECT_FALSE(Orders->Active());
  EXPECT_TRUE(Orders->ControlsDisabled());
  Orders->EnableControls();

  Orders->Open();
  Orders->SetRecNo(2);
  Source.Init();
  EXPECT_TRUE(Orders->ControlsDisabled());
  Source.First();
  Source.Next();
  Source.Next();
  Source.Done();
  EXPECT_TRUE(Orders->Active());
  EXPECT_EQ(Orders->RecNo(), 2);
  EXPECT_FALSE(Orders->ControlsDisabled());
  Source.DisableControls = false;
  Source.Init();
  EXPECT_FALSE(Orders->ControlsDisabled());
  Source.Done();
}

// The message names the cause. A source without a dataset names the source itself. An open failure
// gives the open message, then \r\n, then the SQL error. A dataset closed during a walk keeps its
// assignment but makes Eof true with the closed message. The next Init clears the message.
TEST_F(DataSources, DataSetErrorSaysWhatWentWrong) {
  TbvDBDataSet none;
  none.SetName("Vuoto");
  none.Init();
  EXPECT_EQ(none.DataSetError, "Dataset non assegnato: Vuoto");
  none.Done();

  Orders->SetSQL("SELECT * FROM nowhere");
  Source.Init();
  EXPECT_EQ(Source.DataSetError,
            "Non è stato possibile aprire il Dataset: Orders\r\nErrore SQL nel dataset Orders: no such table: nowhere");
  Source.Done();

  Orders->SetSQL("SELECT id AS order_id FROM orders");
  Source.Init();
  EXPECT_EQ(Source.DataSetError, "");
  Orders->Close();  // closed while the walk runs
  EXPECT_EQ(Source.GetDataSet(), Orders);
  EXPECT_EQ(Source.DataSetError, "Dataset chiuso: Orders");
  EXPECT_TRUE(Source.Eof());
  Source.Done();
  Source.Init();  // a new walk starts clean
  EXPECT_EQ(Source.DataSetError, "");
  Source.Done();
}

// The source has no owner to tell it, so only the dataset's removal notice can clear its pointer.
// Init then reports the source as unassigned under its own name.
TEST_F(DataSources, DestroyedDatasetIsForgotten) {
  auto db = std::make_shared<SqliteDatabase>(test::makeShopDatabase("shop-gone.sqlite"));
  auto gone = std::make_unique<QueryDataSet>(db);
  TbvDBDataSet source;  // no owner: only the removal notice can tell it
  source.SetDataSet(gone.get());
  gone.reset();
  EXPECT_EQ(source.DataSetComponent(), nullptr);
  source.Init();
  EXPECT_EQ(source.DataSetError, "Dataset non assegnato: " + source.Name());
}

// One name to resolve, with the form, dataset and field it must find.
struct ReferenceCase {
  const char* Name;
  const char* Form;     // owner of the dataset found ("" for none)
  const char* DataSet;  // "" for none
  const char* Field;    // "" for none
};
class FieldReferences : public DataSources, public testing::WithParamInterface<ReferenceCase> {};

// Both Orders datasets are open. A detail band in slot 8 reads Form2's Orders, and the memo's
// parent band type 9 sends unqualified names to that band's dataset. The current page and view are
// what ResolveField consults.
TEST_P(FieldReferences, ResolveToTheNamedDatasetAndField) {
  const auto& c = GetParam();
  Form1->FindComponent("Orders");
  static_cast<DataSet*>(Form1->FindComponent("Orders"))->Open();
  static_cast<DataSet*>(Form2->FindComponent("Orders"))->Open();
  // A detail band whose data source reads Form2's Orders.
  TbvDBDataSet detailSource;
  detailSource.SetDataSet(static_cast<DataSet*>(Form2->FindComponent("Orders")));
  TbvBand detail{0, nullptr};
  detail.BandType = 8;
  detail.DataSet = &detailSource;
  TbvPage page;
  PageRun pageRun(page);
  pageRun.Bands[8] = &detail;
  TbvMemoView memo(Report);
  memo.ParentBandType = 9;  // detail footer: the detail data band's dataset
  engine().CurPage = &pageRun;
  engine().CurView = &memo;

  const FieldReference ref = ResolveField(c.Name);
  if (*c.DataSet) {
    ASSERT_NE(ref.DataSet, nullptr) << c.Name;
    EXPECT_EQ(ref.DataSet->Name(), c.DataSet);
    EXPECT_EQ(ref.DataSet->Owner()->Name(), c.Form);
  } else {
    EXPECT_EQ(ref.DataSet, nullptr) << c.Name;
  }
  if (*c.Field) {
    ASSERT_NE(ref.Field, nullptr) << c.Name;
    EXPECT_EQ(ref.Field->FieldName(), c.Field);
  } else {
    EXPECT_EQ(ref.Field, nullptr) << c.Name;
  }
}

// Dataset and field names match regardless of case. Quotes let a field name contain a dot. An
// unknown form finds nothing at all, while an unknown field still finds its dataset. Unqualified
// names follow the detail band to Form2's Orders, where "Net.Amount" does not exist.
INSTANTIATE_TEST_SUITE_P(Names, FieldReferences, testing::Values(
    ReferenceCase{"Orders.Amount", "Form1", "Orders", "amount"},
    ReferenceCase{"orders.\"amount\"", "Form1", "Orders", "amount"},
    ReferenceCase{"Form2.Orders.Amount", "Form2", "Orders", "amount"},
    ReferenceCase{"Orders.\"Net.Amount\"", "Form1", "Orders", "Net.Amount"},
    ReferenceCase{"Form2.Orders", "Form2", "Orders", ""},  // a form's dataset, no field
    ReferenceCase{"Orders.Nothing", "Form1", "Orders", ""},
    ReferenceCase{"Form3.Orders.Amount", "", "", ""},
    ReferenceCase{"Amount", "Form2", "Orders", "amount"},  // the detail band's dataset
    ReferenceCase{"\"Amount\"", "Form2", "Orders", "amount"},
    ReferenceCase{"\"Net.Amount\"", "Form2", "Orders", ""}));  // Form2's query has no such column

// Only slot 5 holds a band, and its dataset is Source over Form1's Orders. For parent types 0, 4,
// 6, 14 and 17 a quoted name resolves through it. For 8, 11, 13, 19 and 21 nothing is found. With
// no current view there is no band type, so nothing is found either.
TEST_F(DataSources, UnqualifiedNameFollowsTheObjectsBandType) {
  Orders->Open();
  TbvBand master{0, nullptr};
  master.DataSet = &Source;
  TbvPage page;
  PageRun pageRun(page);
  pageRun.Bands[5] = &master;
  TbvMemoView memo(Report);
  engine().CurPage = &pageRun;
  engine().CurView = &memo;
  for (int type : {0, 4, 6, 14, 17}) {
    memo.ParentBandType = static_cast<std::uint8_t>(type);
    EXPECT_EQ(ResolveField("Net.Amount").DataSet, nullptr);  // a dot: qualified, and no dataset "Net"
    EXPECT_NE(ResolveField("\"Net.Amount\"").Field, nullptr) << type;
  }
  for (int type : {8, 11, 13, 19, 21}) {  // bands of other data, or none
    memo.ParentBandType = static_cast<std::uint8_t>(type);
    EXPECT_EQ(ResolveField("amount").DataSet, nullptr) << type;
  }
  engine().CurView = nullptr;
  EXPECT_EQ(ResolveField("amount").DataSet, nullptr);
}

// A name that matches no component just finds nothing. One that matches a component which is not a
// dataset throws, and the message includes that component's name.
TEST_F(DataSources, NameOfSomethingThatIsNotADatasetIsATypeError) {
  EXPECT_EQ(ResolveField("Form1.Ordini.Amount").DataSet, nullptr);  // Form1 has no Ordini: just nothing
  auto& other = Form1->InsertComponent(std::make_unique<Container>("TDataModule"));
  other.SetName("Helper");
  try {
    ResolveField("Helper.Amount");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Helper"), std::string::npos);
  }
}

// Each value is added, then named through Items, then given a dataset and field name. BeginDoc
// binds them and fires OnBeginDoc. A closed dataset gets its dataset bound but no field, and
// raises no error.
TEST_F(DataSources, BindingLeavesInactiveDatasetsUnboundAndStopsAtTheFirstMissingName) {
  auto add = [this](const std::string& name, const std::string& dataSet, const std::string& field) {
    TbvValue& v = Report->Values.Value(Report->Values.AddValue());
    Report->Values.Items[Report->Values.Count() - 1] = name;
    v.ValueKind = 1;
    v.DataSetName = dataSet;
    v.FieldName = field;
    return &v;
  };
  TbvValue* closed = add("Cliente", "Customers", "name");
  TbvValue* amount = add("Importo", "Form2.Orders", "amount");
  static_cast<DataSet*>(Form2->FindComponent("Orders"))->Open();
  bool begun = false;
  Report->OnBeginDoc = [&] { begun = true; };
  BeginDoc(*Report);
  EXPECT_TRUE(begun);
  EXPECT_FALSE(engine().ErrorFlag);
  EXPECT_EQ(closed->DataSet, Form1->FindComponent("Customers"));
  EXPECT_EQ(closed->Field, nullptr);  // inactive: no field, no error
  ASSERT_NE(amount->Field, nullptr);
  EXPECT_EQ(amount->Field->FieldName(), "amount");
  EXPECT_FALSE(Report->HasBlobFields);

  // A missing field and then a missing dataset both set ErrorFlag, but the text carries only the
  // first error met, here the field.
  TbvValue* missingField = add("X", "Form2.Orders", "nothing");
  add("Y", "Nowhere", "x");
  BindValues(*Report);
  EXPECT_TRUE(engine().ErrorFlag);
  EXPECT_EQ(missingField->Field, nullptr);
  EXPECT_NE(
      engine().ErrorText.find("\rNon è stato possibile reperire il campo: Orders.nothing\r"),
      std::string::npos)
      << engine().ErrorText;

  engine().ErrorFlag = false;
  // Giving value 2, the missing-field one, the unknown dataset makes the dataset error the first
  // one met, so its message is the one kept.
  Report->Values.Value(2).DataSetName = "Nowhere";  // the first error is the one kept
  BindValues(*Report);
  EXPECT_NE(engine().ErrorText.find("\rNon è stato trovato il bvDataset: Nowhere\r"),
            std::string::npos)
      << engine().ErrorText;
}

// The description names the database by a bare file name and is written beside it.
// FindDataSetComponent matches module and dataset names regardless of case, and finds nothing for
// a dataset the description does not list.
TEST(DataModuleReferences, TemplateReferenceFindsADescribedDataset) {
  const auto db = test::makeShopDatabase("shop-reference.sqlite");
  const auto description = db.substr(0, db.rfind('/')) + "/reference.json";
  test::writeText(description, R"({ "modules": [ { "name": "DataModule1", "database": "shop-reference.sqlite",
    "datasets": [ { "name": "Customers", "sql": "SELECT * FROM customers" } ] } ] })");
  auto modules = loadDataModules(description);
  Component* found = FindDataSetComponent("datamodule1.CUSTOMERS");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, modules->Modules[0]->FindComponent("Customers"));
  EXPECT_EQ(FindDataSetComponent("DataModule1.Orders"), nullptr);
}

// The form text refers to the module's dataset as Dati.Customers. GetProperties must write back
// the same list, in the same order and with the same value kinds. An unknown range identifier is
// refused with false, while an unknown dataset name throws.
TEST(DataSourceOnAForm, ReadsAndWritesItsPublishedProperties) {
  const auto db = test::makeShopDatabase("shop-form.sqlite");
  const auto description = db.substr(0, db.rfind('/')) + "/form-data.json";
  test::writeText(description, R"({ "modules": [ { "name": "Dati", "database": "shop-form.sqlite",
    "datasets": [ { "name": "Customers", "sql": "SELECT * FROM customers" } ] } ] })");
  auto modules = loadDataModules(description);
  Component* customers = modules->Modules[0]->FindComponent("Customers");
  // A form resource names the dataset of a data module with a dotted reference.
  auto form = loadFormResource(
      "object Form1: TForm\n"
      "  object Fonte: TbvDBDataSet\n"
      "    DataSet = Dati.Customers\n"
      "    Filter = '[id] > 1'\n"
      "    Filtered = True\n"
      "    RangeBegin = rbCurrent\n"
      "    RangeEnd = reCount\n"
      "    RangeEndCount = 3\n"
      "  end\n"
      "end\n");
  auto& source = dynamic_cast<TbvDBDataSet&>(*form->FindComponent("Fonte"));
  const PropertyList stored = {
      {"DataSet", PropertyValue::identifier("Dati.Customers")}, {"Filter", PropertyValue::string("[id] > 1")},
      {"Filtered", PropertyValue::boolean(true)},               {"RangeBegin", PropertyValue::identifier("rbCurrent")},
      {"RangeEnd", PropertyValue::identifier("reCount")},       {"RangeEndCount", PropertyValue::integer(3)}};
  EXPECT_EQ(source.DataSetComponent(), customers);
  EXPECT_EQ(source.Filter, "[id] > 1");
  EXPECT_TRUE(source.Filtered);
  EXPECT_EQ(source.RangeBegin, rbCurrent);
  EXPECT_EQ(source.RangeEnd, reCount);
  EXPECT_EQ(source.RangeEndCount, 3);
  PropertyList written;
  source.GetProperties(written);
  EXPECT_EQ(written, stored);
  EXPECT_FALSE(source.SetProperty("RangeEnd", PropertyValue::identifier("reSempre")));
  EXPECT_THROW(source.SetProperty("DataSet", PropertyValue::identifier("Nessuno")), Error);
}

// The photo and notes columns are declared IMAGE and MEMO. Binding a value to either one sets
// HasBlobFields on the report.
TEST_F(DataSources, BlobMappingMarksTheReport) {
  auto db = std::make_shared<SqliteDatabase>(test::makeDatabase(
      "blob-mapping.sqlite", "CREATE TABLE p(photo IMAGE, notes MEMO); INSERT INTO p VALUES (x'424D', 'n');"));
  auto& pictures = Form1->InsertComponent(std::make_unique<QueryDataSet>(db));
  pictures.SetName("Pictures");
  pictures.SetSQL("SELECT * FROM p");
  pictures.Open();
  TbvValue& v = Report->Values.Value(Report->Values.AddValue());
  v.ValueKind = 1;
  v.DataSetName = "Pictures";
  v.FieldName = "photo";
  BindValues(*Report);
  EXPECT_TRUE(Report->HasBlobFields);
  v.FieldName = "notes";
  BindValues(*Report);
  EXPECT_TRUE(Report->HasBlobFields);  // a memo is a blob type too
}

}  // namespace
}  // namespace bevaro
