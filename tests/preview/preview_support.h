#pragma once
// A real multi-page master-detail report for the window tests, prepared from a
// SQLite database, and a QApplication on the offscreen platform.

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <memory>
#include <string>

#include "data/data_module.h"
#include "data/test_database.h"
#include "engine/report.h"
#include "engine/template_json.h"

namespace bevaro::test {

inline void ensureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "preview_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's input devices must outlive every widget of the run.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

/// Customers "Cliente 1" to "Cliente N", each with three orders; customer 20
/// is "Verdi", whose order total reads "Totale generale".
inline std::string shopScript(int customers) {
  std::string s = "CREATE TABLE clienti(id INTEGER PRIMARY KEY, Nome TEXT);"
                  "CREATE TABLE ordini(id INTEGER PRIMARY KEY, cliente INTEGER, Numero TEXT, Importo REAL);";
  for (int c = 1; c <= customers; ++c) {
    s += "INSERT INTO clienti VALUES (" + std::to_string(c) + ", '" +
         (c == 20 ? std::string("Verdi") : "Cliente " + std::to_string(c)) + "');";
    for (int o = 1; o <= 3; ++o)
      s += "INSERT INTO ordini(cliente, Numero, Importo) VALUES (" + std::to_string(c) + ", 'Ordine " +
           std::to_string(c) + "/" + std::to_string(o) + "', " + std::to_string(c * 10 + o) + ");";
  }
  return s;
}

inline const char* const kOrdersTemplate = R"({
  "dataSources": [
    { "name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti" },
    { "name": "Ordini", "kind": "database", "dataSet": "Dati.Ordini" } ],
  "pages": [ { "paperSize": 9, "objects": [
    { "kind": "band", "bandType": "btPageHeader", "top": 40, "height": 30 },
    { "kind": "memo", "left": 40, "top": 45, "width": 500, "height": 24,
      "memo": ["Ordini per cliente - pagina [PAGE#]"], "font": { "name": "Arial", "size": 14, "style": ["bold"] } },
    { "kind": "band", "bandType": "btMasterData", "top": 100, "height": 24, "auxText": "Clienti" },
    { "kind": "memo", "left": 40, "top": 102, "width": 300, "height": 18, "memo": ["[Nome]"], "frameFlags": 15 },
    { "kind": "band", "bandType": "btDetailData", "top": 140, "height": 20, "auxText": "Ordini" },
    { "kind": "memo", "left": 60, "top": 142, "width": 200, "height": 16, "memo": ["[Numero]"] },
    { "kind": "memo", "left": 280, "top": 142, "width": 120, "height": 16, "alignment": 1, "memo": ["[Importo]"] } ] } ] })";

/// A report over `customers` customers, loaded but not prepared; data lives as long as the report.
struct OrdersReport {
  std::unique_ptr<DataModules> Data;
  std::unique_ptr<TbvReport> Report;
};

inline OrdersReport ordersReport(const std::string& name, int customers) {
  OrdersReport r;
  makeDatabase(name + ".sqlite", shopScript(customers));
  const std::string description = (databaseFolder() / (name + ".json")).string();
  writeText(description, R"({ "modules": [ { "name": "Dati", "database": ")" + name + R"(.sqlite",
    "datasets": [ { "name": "Clienti", "sql": "SELECT * FROM clienti ORDER BY id" },
      { "name": "Ordini", "master": "Clienti", "sql": "SELECT * FROM ordini WHERE cliente = :id ORDER BY id" } ] } ] })");
  r.Data = loadDataModules(description);
  r.Report = std::make_unique<TbvReport>();
  templateFromJson(*r.Report, kOrdersTemplate);
  return r;
}

/// Where the test run leaves its screenshots (the build folder, not the repository).
inline std::string screenshotPath(const std::string& name) {
  const auto folder = std::filesystem::path(BEVARO_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}

}  // namespace bevaro::test
