#pragma once
// Helpers of the preparation tests: a report built from a JSON template source
// over a real SQLite database, prepared, and its pages read back as the texts
// drawn on each, with their positions.

#include <memory>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/test_database.h"
#include "engine/context.h"
#include "engine/drawn_records.h"
#include "engine/report.h"
#include "engine/template_json.h"

namespace bevaro::test {

/// Customers in two cities, and their orders (customer 2 has none).
inline const char* const kShopScript = R"(
  CREATE TABLE clienti(id INTEGER PRIMARY KEY, nome TEXT, citta TEXT, note TEXT);
  INSERT INTO clienti VALUES (1, 'Rossi', 'Milano', 'primo'), (2, 'Bianchi', 'Milano', ''),
                             (3, 'Verdi', 'Roma', 'terzo'), (4, 'Neri', 'Roma', 'quarto');
  CREATE TABLE ordini(id INTEGER PRIMARY KEY, cliente INTEGER, importo REAL);
  INSERT INTO ordini VALUES (1, 1, 10), (2, 1, 20), (3, 3, 30), (4, 4, 5), (5, 4, 7);
)";

/// The description of a data module (named "Dati" unless module says otherwise)
/// with "Clienti" and, as its detail, "Ordini", over a new database; its path.
inline std::string shopDescription(const std::string& name, const std::string& script = kShopScript,
                                   const std::string& clientiSql = "SELECT * FROM clienti ORDER BY id",
                                   const std::string& module = "Dati") {
  const std::string db = makeDatabase(name + ".sqlite", script);
  const std::string description = (databaseFolder() / (name + ".json")).string();
  writeText(description, R"({ "modules": [ { "name": ")" + module + R"(", "database": ")" + name + R"(.sqlite",
    "datasets": [ { "name": "Clienti", "sql": ")" + clientiSql + R"(" },
      { "name": "Ordini", "master": "Clienti",
        "sql": "SELECT * FROM ordini WHERE cliente = :id ORDER BY id" } ] } ] })");
  return description;
}

/// The data module of shopDescription, registered for every report of the process.
inline std::unique_ptr<DataModules> loadShop(const std::string& name, const std::string& script = kShopScript,
                                             const std::string& clientiSql = "SELECT * FROM clienti ORDER BY id",
                                             const std::string& module = "Dati") {
  return loadDataModules(shopDescription(name, script, clientiSql, module));
}

/// One text as a prepared page shows it.
struct PrintedText {
  std::string Text;
  int X = 0, Y = 0;  // reference point, page pixels
};

inline std::vector<std::vector<PrintedText>> pageTexts(const TbvReport& report) {
  std::vector<std::vector<PrintedText>> pages;
  for (int i = 0; i < report.EMFPages.Count(); ++i) {
    std::vector<PrintedText> texts;
    for (const DrawnText& t : textsOf(report.EMFPages.Pages(i).Metafile)) texts.push_back({t.Text, t.At.X, t.At.Y});
    pages.push_back(std::move(texts));
  }
  return pages;
}

/// The texts of every page, one string per page, texts joined by "|".
inline std::vector<std::string> pageLines(const TbvReport& report) {
  std::vector<std::string> out;
  for (const auto& page : pageTexts(report)) {
    std::string line;
    for (const auto& t : page) line += (line.empty() ? "" : "|") + t.Text;
    out.push_back(line);
  }
  return out;
}

/// A report from a template source, prepared with the headless services and no progress dialog.
struct Prepared {
  std::unique_ptr<TbvReport> Report = std::make_unique<TbvReport>();
  PrepareResult Result;

  explicit Prepared(const std::string& json, bool prepare = true) {
    templateFromJson(*Report, json);
    Report->ShowProgress = false;
    if (prepare) Result = Report->PrepareReport();
  }
  std::vector<std::string> Lines() const { return pageLines(*Report); }
  std::vector<std::vector<PrintedText>> Texts() const { return pageTexts(*Report); }
};

/// A memo object in a template source.
inline std::string memo(int left, int top, int width, int height, const std::string& text,
                        const std::string& extra = "") {
  return R"({ "kind": "memo", "left": )" + std::to_string(left) + R"(, "top": )" + std::to_string(top) +
         R"(, "width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) + R"(, "memo": [")" +
         text + "\"]" + (extra.empty() ? "" : ", " + extra) + " }";
}

/// A band object in a template source.
inline std::string band(const std::string& type, int top, int height, const std::string& extra = "") {
  return R"({ "kind": "band", "bandType": ")" + type + R"(", "top": )" + std::to_string(top) +
         R"(, "height": )" + std::to_string(height) + (extra.empty() ? "" : ", " + extra) + " }";
}

/// A one-page template source over the shop's data sources.
inline std::string shopTemplate(const std::vector<std::string>& objects, const std::string& pageExtra = "",
                                const std::string& reportExtra = "") {
  std::string list;
  for (const auto& o : objects) list += (list.empty() ? "" : ",\n") + o;
  return R"({ "dataSources": [
      { "name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti" },
      { "name": "Ordini", "kind": "database", "dataSet": "Dati.Ordini" } ],
    "pages": [ { "paperSize": 9)" +
         (pageExtra.empty() ? "" : ", " + pageExtra) + R"(, "objects": [
)" + list + "] } ]" + (reportExtra.empty() ? "" : ", " + reportExtra) + " }";
}

}  // namespace bevaro::test
