// A detail dataset follows its master: its parameters come from the master's
// current fields of the same name, and it runs again at every move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "data/query_data_set.h"
#include "data/sqlite_database.h"
#include "data/test_database.h"
#include "platform/errors.h"

namespace bevaro {
namespace {

// Checks that a detail dataset reruns its query from its master's current record. Shop builds both
// datasets on one shared SQLite database, and SetMaster makes Orders take its :id parameter from
// the id field of Customers. Db is declared before the two datasets, so it is constructed first
// and can be handed to them in the initializer list. orderIds walks a detail from First to Eof and
// collects its order_id values. The tests compare those lists after master moves, and also cover a
// parameter with no master field, either side being destroyed first, and a generated workload of
// 1000 customers.
struct Shop {
  explicit Shop(const std::string& path) : Db(std::make_shared<SqliteDatabase>(path)), Customers(Db), Orders(Db) {
    Customers.SetName("Customers");
    Customers.SetSQL("SELECT id, name FROM customers ORDER BY id");
    Orders.SetName("Orders");
    Orders.SetSQL("SELECT id AS order_id, amount FROM orders WHERE customer_id = :id ORDER BY id");
    Orders.SetMaster(&Customers);
  }
  std::shared_ptr<Database> Db;
  QueryDataSet Customers;
  QueryDataSet Orders;
};

// Calling First restarts the walk, so the list shows the detail as it stands after the master's
// last move.
std::vector<int> orderIds(QueryDataSet& orders) {
  std::vector<int> ids;
  for (orders.First(); !orders.Eof(); orders.Next())
    ids.push_back(static_cast<int>(orders.FieldByName("order_id").Value().asInteger()));
  return ids;
}

TEST(MasterDetail, DetailFollowsEveryMoveOfTheMaster) {
  Shop shop(test::makeShopDatabase("shop-md.sqlite"));
  shop.Orders.Open();  // master still closed: no details
  EXPECT_TRUE(shop.Orders.Eof());
  shop.Customers.Open();
  EXPECT_EQ(orderIds(shop.Orders), (std::vector<int>{1, 2}));
  shop.Customers.Next();
  // The second customer has no orders, so the list is empty.
  EXPECT_EQ(orderIds(shop.Orders), (std::vector<int>{}));
  shop.Customers.Next();
  EXPECT_EQ(orderIds(shop.Orders), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(shop.Orders.RecordCount(), 3);
  shop.Customers.Prior();
  shop.Customers.Prior();
  EXPECT_EQ(orderIds(shop.Orders), (std::vector<int>{1, 2}));
  // SetRecNo jumps straight to the third customer, and the detail follows just as it does with
  // Next.
  shop.Customers.SetRecNo(3);
  EXPECT_EQ(orderIds(shop.Orders), (std::vector<int>{3, 4, 5}));
  shop.Customers.Close();
  EXPECT_TRUE(shop.Orders.Eof());
}

TEST(MasterDetail, ParameterWithoutMasterFieldIsRefusedByName) {
  Shop shop(test::makeShopDatabase("shop-md-bad.sqlite"));
  shop.Orders.SetSQL("SELECT * FROM orders WHERE customer_id = :customer");
  shop.Customers.Open();
  try {
    shop.Orders.Open();
    FAIL() << "opened without a value for :customer";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "Il parametro :customer del dataset Orders non ha un valore: manca il campo omonimo nel dataset master");
  }
  // A failed Open leaves the detail closed.
  EXPECT_FALSE(shop.Orders.Active());
}

TEST(MasterDetail, EitherSideMayGoFirst) {
  auto path = test::makeShopDatabase("shop-md-life.sqlite");
  auto db = std::make_shared<SqliteDatabase>(path);
  auto master = std::make_unique<QueryDataSet>(db);
  master->SetSQL("SELECT id FROM customers");
  {
    QueryDataSet detail(db);
    detail.SetSQL("SELECT * FROM orders WHERE customer_id = :id");
    detail.SetMaster(master.get());
    detail.Open();
  }
  master->Open();  // the destroyed detail is not told
  auto detail = std::make_unique<QueryDataSet>(db);
  detail->SetSQL("SELECT * FROM orders WHERE customer_id = :id");
  detail->SetMaster(master.get());
  // Destroying the master clears the link held by the detail, so Master reports null instead of a
  // dangling pointer.
  master.reset();
  EXPECT_EQ(detail->Master(), nullptr);
}

// The benchmark's workload: every customer, then each of its orders; every
// order is read exactly once and in order.
TEST(MasterDetail, BenchmarkWalkReadsEachOrderOnce) {
  const auto path = (test::databaseFolder() / "orders-medium.sqlite").string();
  const std::string command = "python3 " BEVARO_TEST_DATA "/../../../shared/bench/make_orders_db.py " + path;
  // The generator script must succeed before its database is opened.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto db = std::make_shared<SqliteDatabase>(path);
  QueryDataSet customers(db), orders(db);
  customers.SetSQL("SELECT id FROM customers ORDER BY id");
  orders.SetSQL("SELECT id AS order_id, customer_id FROM orders WHERE customer_id = :id ORDER BY id");
  orders.SetMaster(&customers);
  customers.Open();
  orders.Open();
  std::set<std::int64_t> seen;
  // last is not reset between customers, so order ids must rise over the whole walk, not only
  // within one customer.
  std::int64_t last = 0;
  int masters = 0;
  for (customers.First(); !customers.Eof(); customers.Next(), ++masters)
    for (orders.First(); !orders.Eof(); orders.Next()) {
      EXPECT_EQ(orders.FieldByName("customer_id").Value(), customers.FieldByName("id").Value());
      const std::int64_t id = orders.FieldByName("order_id").Value().asInteger();
      EXPECT_GT(id, last);
      last = id;
      seen.insert(id);
    }
  EXPECT_EQ(masters, 1000);
  // Because ids rise strictly, 10000 distinct ids means no order was read twice.
  EXPECT_EQ(seen.size(), 10000u);
}

}  // namespace
}  // namespace bevaro
