// The cursor rules every dataset shares, on a real SQLite query and on the
// in-memory dataset.
#include <gtest/gtest.h>

#include <memory>

#include "data/memory_data_set.h"
#include "data/query_data_set.h"
#include "data/sqlite_database.h"
#include "data/test_database.h"
#include "platform/errors.h"

namespace bevaro {
namespace {

std::unique_ptr<DataSet> sqliteNumbers(int count) {
  std::string script = "CREATE TABLE t(n INTEGER);";
  for (int i = 1; i <= count; ++i) script += "INSERT INTO t VALUES (" + std::to_string(i) + ");";
  const auto path = test::makeDatabase("numbers" + std::to_string(count) + ".sqlite", script);
  auto q = std::make_unique<QueryDataSet>(std::make_shared<SqliteDatabase>(path));
  q->SetName("Numbers");
  q->SetSQL("SELECT n FROM t ORDER BY n");
  return q;
}

std::unique_ptr<DataSet> memoryNumbers(int count) {
  auto m = std::make_unique<MemoryDataSet>();
  m->SetName("Numbers");
  m->AddColumn("n", FieldType::ftInteger);
  for (int i = 1; i <= count; ++i) m->AppendRow({Variant(i)});
  return m;
}

using Maker = std::unique_ptr<DataSet> (*)(int);
class Cursor : public testing::TestWithParam<Maker> {};

int current(DataSet& d) { return static_cast<int>(d.FieldByName("N").Value().asInteger()); }

TEST_P(Cursor, WalksBothWaysAndStopsAtEachEnd) {
  auto d = GetParam()(3);
  EXPECT_TRUE(d->Eof());
  EXPECT_EQ(d->FindField("n"), nullptr);  // no fields while closed
  d->Open();
  EXPECT_TRUE(d->Bof());
  EXPECT_FALSE(d->Eof());
  EXPECT_EQ(d->RecNo(), 1);
  d->Next();
  d->Next();
  EXPECT_EQ(current(*d), 3);
  EXPECT_FALSE(d->Eof());
  d->Next();  // past the last record: the record stays, end of data is set
  EXPECT_TRUE(d->Eof());
  EXPECT_EQ(d->RecNo(), 3);
  d->Prior();
  EXPECT_FALSE(d->Eof());
  EXPECT_EQ(current(*d), 2);
  d->Prior();
  d->Prior();
  EXPECT_TRUE(d->Bof());
  EXPECT_EQ(current(*d), 1);
  EXPECT_EQ(d->RecordCount(), 3);
  d->Last();
  EXPECT_EQ(current(*d), 3);
  EXPECT_TRUE(d->Eof());
}

TEST_P(Cursor, EmptyResultIsAtBothEnds) {
  auto d = GetParam()(0);
  d->Open();
  EXPECT_TRUE(d->Bof());
  EXPECT_TRUE(d->Eof());
  EXPECT_EQ(d->RecNo(), 0);
  EXPECT_EQ(d->RecordCount(), 0);
  EXPECT_TRUE(d->FieldByName("n").IsNull());
  d->Next();
  EXPECT_TRUE(d->Eof());
}

TEST_P(Cursor, RecNoMovesAndRefusesRecordsThatAreNotThere) {
  auto d = GetParam()(5);
  d->Open();
  d->SetRecNo(4);
  EXPECT_EQ(current(*d), 4);
  EXPECT_THROW(d->SetRecNo(6), Error);
  EXPECT_THROW(d->SetRecNo(0), Error);
  EXPECT_EQ(current(*d), 4);
  d->Refresh();  // keeps the record number
  EXPECT_EQ(d->RecNo(), 4);
}

TEST_P(Cursor, FieldSurvivesCloseAndReopen) {
  auto d = GetParam()(2);
  d->Open();
  Field* f = d->FindField("N");
  d->Close();
  EXPECT_TRUE(f->IsNull());  // readable, and Null, while closed
  d->Open();
  EXPECT_EQ(d->FindField("n"), f);
  EXPECT_FALSE(f->IsNull());
}

TEST_P(Cursor, ControlsDisableInPairs) {
  auto d = GetParam()(1);
  d->DisableControls();
  d->DisableControls();
  d->EnableControls();
  EXPECT_TRUE(d->ControlsDisabled());
  d->EnableControls();
  d->EnableControls();  // one more than disabled is harmless
  EXPECT_FALSE(d->ControlsDisabled());
  d->DisableControls();
  EXPECT_TRUE(d->ControlsDisabled());
}

INSTANTIATE_TEST_SUITE_P(Datasets, Cursor, testing::Values(&sqliteNumbers, &memoryNumbers));

// The window holds 256 rows: walking 1000 forward, then all the way back, then
// jumping around, must give every row in its place.
TEST(SqliteDataSet, WalksFarBackAndJumpsBeyondItsWindow) {
  auto d = sqliteNumbers(1000);
  d->Open();
  int seen = 0;
  for (; !d->Eof(); d->Next()) EXPECT_EQ(current(*d), ++seen);
  EXPECT_EQ(seen, 1000);
  for (int expected = 1000; !d->Bof(); d->Prior()) EXPECT_EQ(current(*d), expected--);
  for (int n : {700, 3, 999, 500, 1, 1000}) {
    d->SetRecNo(n);
    EXPECT_EQ(current(*d), n);
  }
}

}  // namespace
}  // namespace bevaro
