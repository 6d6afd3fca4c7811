// SQLite datasets: declared types to field classes, parameters, and the
// refusals (missing file, not a database, bad SQL, statements that write).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/query_data_set.h"
#include "data/sqlite_database.h"
#include "data/test_database.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro {
namespace {

// Opens SQLite files made by the test helpers through QueryDataSet and checks field types,
// parameters and refusals. query builds a dataset named Q on a new SqliteDatabase for a path.
// openError returns the message of a failed Open, or an empty string when Open succeeds. A
// parameterized suite creates a one-column table per declared type and checks the field's type,
// class and value. Further tests cover expression columns, a type given by the caller, bound
// parameters, blob streams, files that are not databases, and SQL that must be refused without
// changing the file.
std::unique_ptr<QueryDataSet> query(const std::string& path, const std::string& sql) {
  auto q = std::make_unique<QueryDataSet>(std::make_shared<SqliteDatabase>(path));
  q->SetName("Q");
  q->SetSQL(sql);
  return q;
}

std::string openError(QueryDataSet& q) {
  try {
    q.Open();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

struct TypeCase {
  const char* Declared;
  const char* Stored;  // SQL literal
  FieldType Type;
  FieldClass Class;
  Variant Value;
};

class DeclaredType : public testing::TestWithParam<TypeCase> {};

TEST_P(DeclaredType, GivesFieldTypeClassAndValue) {
  const auto& c = GetParam();
  // The declared type and the literal are pasted into the script, so each case is a table t with
  // one row.
  const auto path = test::makeDatabase("types.sqlite", std::string("CREATE TABLE t(v ") + c.Declared +
                                                           "); INSERT INTO t VALUES (" + c.Stored + ");");
  auto q = query(path, "SELECT v FROM t");
  q->Open();
  Field& f = q->FieldByName("v");
  EXPECT_EQ(f.DataType(), c.Type);
  EXPECT_EQ(f.Class(), c.Class);
  EXPECT_EQ(f.Value(), c.Value);
}

// INTEGER gives a 64-bit integer and SMALLINT a plain one. NUMERIC(10,2) stored as the text '3.25'
// still reads as a float. MONEY 1.5 equals Currency{15000}. 06:00 adds 0.25 of a day, and 18:00 is
// 0.75. DATETIME 86400 is one day of seconds after 1970-01-01, which gives 1970-01-02.
INSTANTIATE_TEST_SUITE_P(Sqlite, DeclaredType, testing::Values(
    TypeCase{"INTEGER", "42", FieldType::ftLargeint, FieldClass::Numeric, Variant::fromInt64(42)},
    TypeCase{"SMALLINT", "7", FieldType::ftSmallint, FieldClass::Numeric, Variant(7)},
    TypeCase{"REAL", "2.5", FieldType::ftFloat, FieldClass::Numeric, Variant(2.5)},
    TypeCase{"NUMERIC(10,2)", "'3.25'", FieldType::ftFloat, FieldClass::Numeric, Variant(3.25)},
    TypeCase{"MONEY", "1.5", FieldType::ftCurrency, FieldClass::Numeric, Variant(Currency{15000})},
    TypeCase{"BOOLEAN", "1", FieldType::ftBoolean, FieldClass::Boolean, Variant(true)},
    TypeCase{"VARCHAR(20)", "'Città'", FieldType::ftString, FieldClass::String, Variant("Città")},
    TypeCase{"TEXT", "'x'", FieldType::ftString, FieldClass::String, Variant("x")},
    TypeCase{"MEMO", "'lungo'", FieldType::ftMemo, FieldClass::Blob, Variant("lungo")},
    TypeCase{"BLOB", "x'00FF'", FieldType::ftBlob, FieldClass::Blob, Variant(std::string("\0\xFF", 2))},
    TypeCase{"IMAGE", "x'424D'", FieldType::ftGraphic, FieldClass::Blob, Variant("BM")},
    TypeCase{"DATE", "'2026-03-01'", FieldType::ftDate, FieldClass::DateTime,
             Variant::fromDateTime(encodeDate(2026, 3, 1))},
    TypeCase{"DATETIME", "'2026-03-01 06:00:00'", FieldType::ftDateTime, FieldClass::DateTime,
             Variant::fromDateTime(encodeDate(2026, 3, 1) + 0.25)},
    TypeCase{"TIME", "'18:00'", FieldType::ftTime, FieldClass::DateTime, Variant::fromDateTime(0.75)},
    // SQLite's own conventions for dates held as numbers.
    TypeCase{"DATE", "2461100.5", FieldType::ftDate, FieldClass::DateTime,
             Variant::fromDateTime(2461100.5 - 2415018.5)},
    TypeCase{"DATETIME", "86400", FieldType::ftDateTime, FieldClass::DateTime,
             Variant::fromDateTime(encodeDate(1970, 1, 2))},
    // A date column holding something else shows what is stored.
    TypeCase{"DATE", "'domani'", FieldType::ftDate, FieldClass::DateTime, Variant("domani")},
    TypeCase{"DATE", "NULL", FieldType::ftDate, FieldClass::DateTime, Variant::null()}));

TEST(SqliteDataSet, ExpressionColumnTakesTheTypeOfItsFirstValue) {
  const auto path = test::makeShopDatabase("shop-expr.sqlite");
  auto q = query(path, "SELECT amount * 2 AS twice, 'k' || id AS code, COUNT(*) OVER () AS n FROM orders ORDER BY id");
  q->Open();
  EXPECT_EQ(q->FieldByName("twice").DataType(), FieldType::ftFloat);
  EXPECT_EQ(q->FieldByName("code").DataType(), FieldType::ftString);
  // n counts the 5 orders on every row and comes back as a 64-bit integer.
  EXPECT_EQ(q->FieldByName("n").Value(), Variant::fromInt64(5));
}

TEST(SqliteDataSet, GivenTypeReadsTextAsDate) {
  const auto path = test::makeDatabase("text-dates.sqlite", "CREATE TABLE t(day TEXT); INSERT INTO t VALUES ('2026-12-15');");
  auto q = query(path, "SELECT day FROM t");
  // The upper-case DAY still matches the column day, and the TEXT value is then parsed as a date.
  q->SetFieldType("DAY", FieldType::ftDate);
  q->Open();
  EXPECT_EQ(q->FieldByName("day").Value(), Variant::fromDateTime(encodeDate(2026, 12, 15)));
}

TEST(SqliteDataSet, BindsNamedParametersAsValuesNotAsSql) {
  const auto path = test::makeShopDatabase("shop-params.sqlite");
  auto q = query(path, "SELECT name FROM customers WHERE name = :who OR id = :id");
  // The quote and comment in this value stay inside a bound parameter, so no name matches it and
  // only id 2 matches. ID matches :id with case ignored.
  q->SetParam("who", Variant("x' OR 1=1 --"));
  q->SetParam("ID", Variant(2));
  q->Open();
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("name").AsString(), "Bianchi");
}

TEST(SqliteDataSet, BlobStreamReadsTheBytes) {
  const auto path = test::makeDatabase("blob.sqlite", "CREATE TABLE t(b BLOB); INSERT INTO t VALUES (x'FFD8FF00');");
  auto q = query(path, "SELECT b FROM t");
  q->Open();
  auto stream = q->CreateBlobStream(q->FieldByName("b"));
  EXPECT_EQ(stream->Size(), 4);
  // The bytes are FF D8 FF 00. ReadU16 takes the first two low byte first, giving 0xD8FF.
  EXPECT_EQ(stream->ReadU16(), 0xD8FF);
}

TEST(SqliteDataSet, RefusesWhatItCannotRead) {
  const auto missing = (test::databaseFolder() / "none.sqlite").string();
  try {
    SqliteDatabase db(missing);
    FAIL() << "opened a missing file";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Non è possibile aprire il database " + missing + ": unable to open database file");
  }
  // The failed open must not create the missing file.
  EXPECT_FALSE(std::filesystem::exists(missing));  // not created by trying

  const auto notDb = (test::databaseFolder() / "text.sqlite").string();
  std::ofstream(notDb) << "just some text, long enough to look like a header of something else entirely";
  try {
    SqliteDatabase db(notDb);
    FAIL() << "opened a text file";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Non è possibile aprire il database " + notDb + ": file is not a database");
  }
}

struct SqlCase {
  const char* Sql;
  const char* Message;
};
class BadSql : public testing::TestWithParam<SqlCase> {};

TEST_P(BadSql, IsRefusedWithAClearMessageAndWritesNothing) {
  const auto path = test::makeShopDatabase("shop-bad.sqlite");
  // The file's bytes are read before and after, so any write would show, even from a refused
  // DELETE.
  const std::string before = readFile(path);
  auto q = query(path, GetParam().Sql);
  EXPECT_EQ(openError(*q), GetParam().Message);
  EXPECT_FALSE(q->Active());
  EXPECT_EQ(readFile(path), before);
}

// DELETE is refused before it runs, and so is a second statement after a SELECT. A positional ? is
// refused in favour of :name parameters. :id has no value because the dataset has no master.
INSTANTIATE_TEST_SUITE_P(Sqlite, BadSql, testing::Values(
    SqlCase{"SELEC * FROM customers", "Errore SQL nel dataset Q: near \"SELEC\": syntax error"},
    SqlCase{"SELECT * FROM nowhere", "Errore SQL nel dataset Q: no such table: nowhere"},
    SqlCase{"DELETE FROM customers",
            "Il dataset Q può solo leggere i dati: l'istruzione SQL modificherebbe il database"},
    SqlCase{"SELECT 1; DELETE FROM customers", "Il dataset Q accetta una sola istruzione SQL"},
    SqlCase{"SELECT * FROM customers WHERE id = ?", "Errore SQL nel dataset Q: usare parametri con nome (:nome)"},
    SqlCase{"SELECT * FROM customers WHERE id = :id",
            "Il parametro :id del dataset Q non ha un valore: manca il campo omonimo nel dataset master"}));

}  // namespace
}  // namespace bevaro
