// The same dataset interface on a real PostgreSQL server: the throwaway
// cluster of scripts/services/postgres.sh, on loopback.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <string>

#include <filesystem>
#include <fstream>

#include "data/data_module.h"
#include "data/postgres_database.h"
#include "data/query_data_set.h"
#include "data/test_database.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/registry.h"

namespace bevaro {
namespace {

// Runs the dataset interface against a PostgreSQL server that a shell script starts on loopback.
// kServer holds the host, port, user and password file, and each connection appends a dbname to
// it. prepareServer starts the server and builds this process's database once and caches the
// result, so every test in the process sees the same outcome and skips on failure. Each fixture
// test opens its own PostgresDatabase, and query builds named datasets on it. The tests cover
// typed fields, master-detail walks, moving past the cursor window, refused SQL, a module chosen
// by its connection string, silenced notices, a stalled backend and a failed connection.
const std::string kServer = "host=127.0.0.1 port=54329 user=bevaro passfile=/tmp/bevaro-postgres.pgpass ";
// Each test program fills a database of its own: tests run in parallel
// processes, and one dropping the database another reads would break both.
const std::string kDatabase = "bevaro_test_" + std::to_string(::getpid());

// Starts the server (idempotent) and fills a fresh database; the reason when it cannot.
std::string prepareServer() {
  // The static lambda runs on the first call only. Its string, empty on success, is returned on
  // every later call.
  static std::string failure = [] {
    const std::string script = "bash " BEVARO_TEST_DATA "/../../scripts/services/postgres.sh";
    // If the script exits nonzero, that is the failure reason and the database steps are not
    // tried.
    if (std::system(script.c_str()) != 0) return std::string("the server did not start (") + script + ")";
    // run connects, executes sql, and returns libpq's error message, or an empty string when both
    // the connection and the statement succeed. The connection is finished either way.
    auto run = [](const std::string& conninfo, const std::string& sql) -> std::string {
      PGconn* c = PQconnectdb(conninfo.c_str());
      std::string error;
      if (PQstatus(c) != CONNECTION_OK) {
        error = PQerrorMessage(c);
      } else {
        PGresult* r = PQexec(c, sql.c_str());
        // PQexec sends the whole script at once and returns the result of its last statement, so
        // only that status is checked.
        if (PQresultStatus(r) != PGRES_COMMAND_OK) error = PQerrorMessage(c);
        PQclear(r);
      }
      PQfinish(c);
      return error;
    };
    // Each step runs only if the one before gave no error. Dropping first removes a database of
    // the same name before it is created again.
    std::string e = run(kServer + "dbname=postgres", "DROP DATABASE IF EXISTS " + kDatabase);
    if (e.empty()) e = run(kServer + "dbname=postgres", "CREATE DATABASE " + kDatabase);
    // Three customers, the third with a NULL vip. Four orders, none for customer 2 and one with
    // bytes in scan. 600 numbers, a sequence for a writing query, and noisy(), which raises a
    // warning.
    if (e.empty())
      e = run(kServer + "dbname=" + kDatabase, R"(
        CREATE TABLE customers(id integer PRIMARY KEY, name varchar(40), vip boolean);
        INSERT INTO customers VALUES (1, 'Rossi', true), (2, 'Bianchi', false), (3, 'Verdi', NULL);
        CREATE TABLE orders(id integer PRIMARY KEY, customer_id integer, day date, amount numeric(10,2), scan bytea);
        INSERT INTO orders VALUES (1, 1, '2026-01-10', 10.5, '\x424d'), (2, 1, '2026-02-11', 20, NULL),
                                  (3, 3, '2026-03-12', 30, NULL), (4, 3, '2026-04-13', 40, NULL);
        CREATE TABLE numbers AS SELECT generate_series(1, 600) AS n;
        CREATE SEQUENCE counter;
        CREATE FUNCTION noisy() RETURNS integer AS $$
          BEGIN RAISE WARNING 'rumore dal server'; RETURN 1; END $$ LANGUAGE plpgsql;)");
    return e;
  }();
  return failure;
}

class Postgres : public testing::Test {
 protected:
  void SetUp() override {
    const std::string failure = prepareServer();
    // GTEST_SKIP in SetUp stops the test before its body runs, and Db stays unset.
    if (!failure.empty()) GTEST_SKIP() << "PostgreSQL is not available: " << failure;
    Db = std::make_shared<PostgresDatabase>(kServer + "dbname=" + kDatabase);
  }
  std::unique_ptr<QueryDataSet> query(const char* name, const char* sql) {
    auto q = std::make_unique<QueryDataSet>(Db);
    q->SetName(name);
    q->SetSQL(sql);
    return q;
  }
  std::shared_ptr<Database> Db;
};

TEST_F(Postgres, WalksMasterAndDetailWithTypedFields) {
  auto customers = query("Customers", "SELECT id, name, vip FROM customers ORDER BY id");
  auto orders = query("Orders", "SELECT id AS order_id, day, amount, scan FROM orders WHERE customer_id = :id ORDER BY id");
  orders->SetMaster(customers.get());
  customers->Open();
  orders->Open();
  std::vector<std::vector<std::int64_t>> walk;
  for (customers->First(); !customers->Eof(); customers->Next()) {
    walk.emplace_back();
    for (orders->First(); !orders->Eof(); orders->Next())
      walk.back().push_back(orders->FieldByName("order_id").Value().asInteger());
  }
  // The middle customer has no orders, so its list is empty.
  EXPECT_EQ(walk, (std::vector<std::vector<std::int64_t>>{{1, 2}, {}, {3, 4}}));

  customers->First();
  EXPECT_EQ(customers->FieldByName("vip").Value(), Variant(true));
  EXPECT_EQ(customers->FieldByName("name").DataType(), FieldType::ftString);
  // A date column comes back as the date-time value of that day.
  EXPECT_EQ(orders->FieldByName("day").Value(), Variant::fromDateTime(encodeDate(2026, 1, 10)));
  // numeric(10,2) arrives as a floating value, 10.5 here.
  EXPECT_EQ(orders->FieldByName("amount").Value(), Variant(10.5));
  EXPECT_EQ(orders->FieldByName("scan").DataType(), FieldType::ftBlob);
  // The stored bytes 42 4D read back as the text BM.
  EXPECT_EQ(orders->FieldByName("scan").AsString(), "BM");
  customers->Last();
  // Last lands on the third customer, whose vip is NULL.
  EXPECT_TRUE(customers->FieldByName("vip").IsNull());
}

TEST_F(Postgres, WalksBeyondItsWindowBothWays) {
  auto numbers = query("Numbers", "SELECT n FROM numbers ORDER BY n");
  numbers->Open();
  EXPECT_EQ(numbers->RecordCount(), 600);
  int expected = 0;
  for (; !numbers->Eof(); numbers->Next()) EXPECT_EQ(numbers->FieldByName("n").Value().asInteger(), ++expected);
  // After the first loop, expected is 600 and the cursor is still on the last row. The backward
  // loop starts there and brings expected down to 0.
  for (; !numbers->Bof(); numbers->Prior()) EXPECT_EQ(numbers->FieldByName("n").Value().asInteger(), expected--);
  EXPECT_EQ(expected, 0);
  numbers->SetRecNo(333);
  EXPECT_EQ(numbers->FieldByName("n").Value().asInteger(), 333);
}

TEST_F(Postgres, RefusesBadSqlAndWritesAndKeepsOtherCursors) {
  auto customers = query("Customers", "SELECT id FROM customers ORDER BY id");
  customers->Open();
  // A syntax error and an INSERT that returns rows must both fail to open.
  for (const char* sql : {"SELEC 1", "INSERT INTO customers VALUES (9, 'x', true) RETURNING id"}) {
    auto bad = query("Bad", sql);
    EXPECT_THROW(bad->Open(), Error) << sql;
  }
  // Only a query can stand in a cursor; a query with a side effect meets the read-only session.
  auto write = query("Bad", "SELECT nextval('counter')");
  try {
    write->Open();
    ADD_FAILURE() << "a writing query ran";
  } catch (const Error& e) {
    // The read-only refusal comes from the server and is carried inside the message.
    EXPECT_NE(std::string(e.what()).find("read-only transaction"), std::string::npos) << e.what();
  }
  customers->Next();  // the failures did not spoil this cursor
  EXPECT_EQ(customers->FieldByName("id").Value().asInteger(), 2);
  auto count = query("Count", "SELECT count(*) AS n FROM customers");
  // A fresh query still runs on the same database after those failures.
  count->Open();
  EXPECT_EQ(count->FieldByName("n").Value().asInteger(), 3);
}

TEST_F(Postgres, DataModuleChoosesTheServerByItsConnectionString) {
  const auto path = (test::databaseFolder() / "postgres.json").string();
  // The connection key makes the module use PostgreSQL, and the file is written with the live
  // server string.
  std::ofstream(path) << R"({ "modules": [ { "name": "Server", "connection": ")" << kServer
                      << "dbname=" << kDatabase << R"(", "datasets": [
    { "name": "Customers", "sql": "SELECT id FROM customers ORDER BY id", "active": true },
    { "name": "Orders", "master": "Customers", "sql": "SELECT id FROM orders WHERE customer_id = :id ORDER BY id" }
  ] } ] })";
  auto modules = loadDataModules(path);
  auto* orders = dynamic_cast<DataSet*>(FindGlobalComponent("Server")->FindComponent("Orders"));
  ASSERT_NE(orders, nullptr);
  orders->Open();
  // Orders follows Customers, which the description opens, so the first customer's two orders are
  // found.
  EXPECT_EQ(orders->RecordCount(), 2);
}

TEST_F(Postgres, TheServersNoticesNeverReachStderr) {
  auto noisy = query("Rumore", "SELECT noisy() AS n");
  // Stderr is captured only around Open, where the warning raised by noisy() would arrive.
  testing::internal::CaptureStderr();
  noisy->Open();
  EXPECT_EQ(noisy->FieldByName("n").Value().asInteger(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Turns a call into the text of its Error, or a marker string when nothing is thrown, so messages
// can be compared with EXPECT_EQ.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// A server that stops answering (its backend paused, as behind a dead link)
// ends the statement after the limit with the dataset's SQL error, and every
// later statement at once.
TEST_F(Postgres, AStalledServerEndsTheStatementWithinItsLimit) {
  // The application_name lets a second connection find this session's backend process in
  // pg_stat_activity.
  const std::string name = "bevaro_stall_" + std::to_string(::getpid());
  auto stalled = std::make_shared<PostgresDatabase>(
      kServer + "dbname=" + kDatabase + " application_name=" + name, PostgresLimits{{}, {}, 2.0});
  PGconn* admin = PQconnectdb((kServer + "dbname=" + kDatabase).c_str());
  PGresult* r = PQexec(admin, ("SELECT pid FROM pg_stat_activity WHERE application_name = '" + name + "'").c_str());
  ASSERT_EQ(PQntuples(r), 1) << PQerrorMessage(admin);
  const pid_t backend = std::atoi(PQgetvalue(r, 0, 0));
  PQclear(r);
  PQfinish(admin);
  // SIGSTOP pauses the backend, so the connection stays open but nothing answers.
  ASSERT_EQ(::kill(backend, SIGSTOP), 0);
  // Resume sends SIGCONT when the test leaves, including after a failed assertion, so the backend
  // is not left paused.
  struct Resume {
    pid_t Pid;
    ~Resume() { ::kill(Pid, SIGCONT); }
  } resume{backend};

  QueryDataSet customers(stalled);
  customers.SetName("Clienti");
  customers.SetSQL("SELECT id FROM customers");
  const auto start = std::chrono::steady_clock::now();
  const std::string message = messageOf([&] { customers.Open(); });
  // The five-second bound leaves room over the 2 s limit while showing that the wait ended.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(message, "Errore SQL nel dataset Clienti: il server non ha risposto entro 2 s");
  QueryDataSet orders(stalled);
  orders.SetName("Ordini");
  orders.SetSQL("SELECT id FROM orders");
  EXPECT_EQ(messageOf([&] { orders.Open(); }), "Errore SQL nel dataset Ordini: il server non ha risposto entro 2 s");
}

TEST(PostgresConnection, FailureNamesTheReasonNotThePassword) {
  try {
    // Nothing is expected to listen on port 1, and connect_timeout bounds the wait to 2 seconds.
    PostgresDatabase db("host=127.0.0.1 port=1 user=bevaro password=segreto connect_timeout=2");
    FAIL();
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("Non è possibile aprire il database PostgreSQL: ", 0), 0u) << message;
    // The password given in the connection string must not appear in the message.
    EXPECT_EQ(message.find("segreto"), std::string::npos);
  }
}

}  // namespace
}  // namespace bevaro
