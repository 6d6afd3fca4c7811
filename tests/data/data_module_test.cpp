// Data modules from a description file: registered by name, datasets on a
// database given relative to the description, masters and parameters; and the
// refusals of broken descriptions.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/data_description.h"
#include "data/data_module.h"
#include "data/query_data_set.h"
#include "data/test_database.h"
#include "platform/errors.h"
#include "platform/registry.h"

namespace bevaro {
namespace {

// Loads data-module descriptions from JSON files and checks what they register and what they
// refuse. writeDescription puts a description in the test database folder, so the relative
// database names in it resolve to files made by makeShopDatabase. loadDataModules returns an owner
// of the modules it built. While that value lives, the modules are found by name through
// FindGlobalComponent; once it is destroyed, they are gone. A parameterized suite feeds broken
// descriptions and checks that the error starts with the file path, names the place and reason,
// and leaves no module M registered. parseDataDescription is checked alone, reading values without
// opening a database or server.
std::string writeDescription(const std::string& name, const std::string& json) {
  const auto path = (test::databaseFolder() / name).string();
  test::writeText(path, json);
  return path;
}

TEST(DataModule, RegistersContainersWhoseDatasetsResolveByName) {
  test::makeShopDatabase("shop-module.sqlite");
  const auto path = writeDescription("shop.json", R"({ "modules": [
    { "name": "DataModule1", "database": "shop-module.sqlite", "datasets": [
      { "name": "Customers", "sql": "SELECT * FROM customers ORDER BY id", "active": true },
      { "name": "Orders", "master": "Customers", "types": { "amount": "CURRENCY" },
        "sql": "SELECT * FROM orders WHERE customer_id = :id AND amount >= :least ORDER BY id",
        "params": { "least": 15 } } ] },
    { "name": "Form2", "kind": "form", "database": "shop-module.sqlite", "datasets": [
      { "name": "Orders", "sql": "SELECT * FROM orders" } ] } ] })");
  {
    // modules owns what was loaded, and the block around it sets how long the registered
    // components live.
    auto modules = loadDataModules(path);
    // Lookups ignore case: datamodule1 finds DataModule1 here, and CUSTOMERS finds Customers
    // below.
    Component* module = FindGlobalComponent("datamodule1");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(registry().IsDataModule(module));
    // Form2 has kind form, so it is found by name but is not counted as a data module.
    EXPECT_FALSE(registry().IsDataModule(FindGlobalComponent("Form2")));
    auto* customers = dynamic_cast<QueryDataSet*>(module->FindComponent("CUSTOMERS"));
    auto* orders = dynamic_cast<QueryDataSet*>(module->FindComponent("Orders"));
    ASSERT_TRUE(customers && orders);
    EXPECT_TRUE(customers->Active());
    EXPECT_EQ(orders->Master(), customers);
    // Opening Orders runs its SQL with :id from the current Customers record and :least from
    // params, which is 15.
    orders->Open();
    EXPECT_EQ(orders->RecordCount(), 1);  // only the order of 20 reaches 15
    // The types entry makes amount a currency, so the value compares equal to
    // Currency::fromUnits(20) rather than to a plain number.
    EXPECT_EQ(orders->FieldByName("amount").Value(), Variant(Currency::fromUnits(20)));
  }
  EXPECT_EQ(FindGlobalComponent("DataModule1"), nullptr);  // gone with the modules
}

struct BadCase {
  const char* Json;
  const char* Reason;
};
class BrokenDescription : public testing::TestWithParam<BadCase> {};

TEST_P(BrokenDescription, IsRefusedWithFileAndReasonAndRegistersNothing) {
  test::makeShopDatabase("shop-broken.sqlite");
  const auto path = writeDescription("broken.json", GetParam().Json);
  try {
    loadDataModules(path);
    // FAIL is reached only when loading did not throw.
    FAIL() << "loaded " << GetParam().Json;
  } catch (const Error& e) {
    const std::string message = e.what();
    // find(')') + 3 keeps the closing parenthesis and the colon and space after it. The whole
    // prefix before the reason is therefore compared, including the full path.
    EXPECT_EQ(message.substr(0, message.find(')') + 3), "Descrizione dei dati non valida (" + path + "): ");
    EXPECT_NE(message.find(GetParam().Reason), std::string::npos) << message;
  }
  // Several cases name a module M, so a partly built module left registered after the refusal
  // would be found here.
  EXPECT_EQ(FindGlobalComponent("M"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(DataModule, BrokenDescription, testing::Values(
    BadCase{R"({ "modules": [ )", "testo JSON malformato alla riga 1, colonna 16"},
    BadCase{"{ \"modules\": [\n  { \"name\": \"M\",, } ] }", "testo JSON malformato alla riga 2, colonna 17"},
    BadCase{"99999e9999", "numero fuori dai limiti nel testo JSON"},  // found by fuzzing
    // A module given as a string, and keys nobody reads, are refused with their place.
    BadCase{R"({ "modules": [ "DataModule1" ] })", "modules[0]: serve un oggetto"},
    BadCase{R"({ "modules": [ { "name": "M", "database": "shop-broken.sqlite", "datasets": [
               { "name": "A", "sql": "SELECT 1", "mastre": "B" } ] } ] })",
            "modules[0].datasets[0].mastre: chiave sconosciuta"},
    BadCase{R"({ "modules": [ { "name": "M", "databse": "shop-broken.sqlite", "datasets": [] } ] })",
            "modules[0].databse: chiave sconosciuta"},
    BadCase{R"({ "modules": [], "version": 2 })", "documento.version: chiave sconosciuta"},
    // Waiting limits are for a server and in seconds.
    BadCase{R"({ "modules": [ { "name": "M", "database": "x", "statementTimeout": 5, "datasets": [] } ] })",
            "modules[0].statementTimeout: vale solo con \"connection\""},
    BadCase{R"({ "modules": [ { "name": "M", "connection": "", "connectTimeout": "10", "datasets": [] } ] })",
            "modules[0].connectTimeout: serve un numero di secondi da 0,1 a 86400"},
    BadCase{R"({ "modules": [ { "name": "M", "kind": 3, "database": "x", "datasets": [] } ] })",
            "modules[0].kind: serve un testo"},
    BadCase{R"({ "modules": [ { "name": "M", "database": "shop-broken.sqlite", "datasets": [
               { "name": "A", "sql": "SELECT 1" }, { "name": "a", "sql": "SELECT 2" } ] } ] })",
            "modules[0].datasets[1]: il nome a è già usato"},
    BadCase{R"({})", "documento: manca \"modules\""},
    BadCase{R"({ "moduli": [] })", "documento.moduli: chiave sconosciuta"},
    BadCase{R"({ "modules": [ { "name": "M", "database": "shop-broken.sqlite" } ] })",
            "modules[0]: manca \"datasets\""},
    BadCase{R"({ "modules": [ { "name": "M", "database": "shop-broken.sqlite",
               "datasets": [ { "name": "A" } ] } ] })", "modules[0].datasets[0]: manca \"sql\""},
    BadCase{R"({ "modules": [ { "name": "M", "database": "shop-broken.sqlite",
               "datasets": [ { "name": "A", "sql": "SELECT 1", "master": "B" } ] } ] })",
            "Il dataset A indica un master che non esiste: B"},
    BadCase{R"({ "modules": [ { "name": "M", "database": "shop-broken.sqlite", "datasets": [
               { "name": "A", "sql": "SELECT 1", "master": "B" },
               { "name": "B", "sql": "SELECT 1", "master": "A" } ] } ] })",
            "Il dataset A è master di se stesso"},
    BadCase{R"({ "modules": [ { "name": "M", "database": "shop-broken.sqlite",
               "datasets": [ { "name": "A", "sql": "SELECT 1", "types": { "x": "QUATERNION" } } ] } ] })",
            "modules[0].datasets[0].types.x: tipo sconosciuto"},
    BadCase{R"({ "modules": [ { "name": "M", "database": "shop-broken.sqlite",
               "datasets": [ { "name": "A b", "sql": "SELECT 1" } ] } ] })",
            "modules[0].datasets[0].name: \"A b\" non è un nome valido"},
    BadCase{R"({ "modules": [ { "name": "M", "database": "shop-broken.sqlite", "datasets": [] },
                              { "name": "m", "database": "shop-broken.sqlite", "datasets": [] } ] })",
            "modules[1]: il nome m è già usato"}));

TEST(DataDescription, IsCheckedWithoutOpeningAnything) {
  // Neither the file nor the server exists: reading the description does not reach them.
  const DataDescription d = parseDataDescription(R"({ "modules": [
    { "name": "M", "database": "no-such-file.sqlite", "datasets": [
      { "name": "A", "sql": "SELECT 1", "params": { "n": 9223372036854775807, "u": 18446744073709551615 } },
      { "name": "B", "sql": "SELECT 2", "master": "a", "active": true } ] },
    { "name": "F", "kind": "form", "connection": "host=127.0.0.1 port=1 dbname=x", "datasets": [] } ] })",
                                                 "in-memoria.json");
  ASSERT_EQ(d.Modules.size(), 2u);
  EXPECT_EQ(d.Modules[0].Database, "no-such-file.sqlite");
  // Master is kept as written, lower-case a, rather than rewritten to the dataset's name A.
  EXPECT_EQ(d.Modules[0].DataSets[1].Master, "a");
  EXPECT_TRUE(d.Modules[0].DataSets[1].Active);
  // 9223372036854775807 is the largest int64, so it stays an exact integer.
  EXPECT_EQ(d.Modules[0].DataSets[0].Params[0].second, Variant::fromInt64(9223372036854775807));
  // 18446744073709551615 does not fit in an int64, so it comes back as a double.
  EXPECT_EQ(d.Modules[0].DataSets[0].Params[1].second, Variant(18446744073709551615.0));
  // kind form sets Form, and the connection string is kept as written without being opened.
  EXPECT_TRUE(d.Modules[1].Form);
  EXPECT_EQ(d.Modules[1].Connection, "host=127.0.0.1 port=1 dbname=x");
}

TEST(DataModule, MissingDatabaseOrBadSqlSaysWhich) {
  const auto missing = writeDescription("missing-db.json", R"({ "modules": [
    { "name": "M", "database": "no-such-file.sqlite", "datasets": [] } ] })");
  try {
    loadDataModules(missing);
    FAIL();
  } catch (const Error& e) {
    // SQLite's own reason follows the database name in the message.
    EXPECT_NE(std::string(e.what()).find("no-such-file.sqlite: unable to open database file"), std::string::npos)
        << e.what();
  }
  test::makeShopDatabase("shop-badsql.sqlite");
  const auto badSql = writeDescription("bad-sql.json", R"({ "modules": [
    { "name": "M", "database": "shop-badsql.sqlite", "datasets": [
      { "name": "A", "sql": "SELECT * FROM nowhere", "active": true } ] } ] })");
  try {
    loadDataModules(badSql);
    FAIL();
  } catch (const Error& e) {
    // The failure comes from opening the active dataset during loading. The message names the
    // dataset, A, not the module.
    EXPECT_STREQ(e.what(), "Errore SQL nel dataset A: no such table: nowhere");
  }
  // Neither failure leaves module M registered.
  EXPECT_EQ(FindGlobalComponent("M"), nullptr);
}

}  // namespace
}  // namespace bevaro
