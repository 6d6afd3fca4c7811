// Issue 20: `bevaro template check` finds a template's mistakes without preparing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/run_program.h"
#include "platform/stream.h"

namespace {

namespace fs = std::filesystem;
using bevaro::test::runBevaro;

// Runs `template check` through the shell on the host sample, on a source with one planted mistake
// of each kind, and on the template file built from that source. A source reports each mistake as
// path:line:column; a built template reports it by page and object or by value name. Exit 0 means
// clean, 1 means mistakes were found, and 2 means a wrong command line. sampleData readies the
// folder the tests share.
const fs::path kSamples = fs::path(BEVARO_TEST_DATA) / "../../resources/samples/host";

// The host's sample data: its description beside a database made from its SQL.
fs::path sampleData() {
  const fs::path dir = fs::temp_directory_path() / "bevaro_check";
  fs::create_directories(dir);
  // The folder has a fixed name and survives runs, so the database is made only when absent, while
  // the data description is copied every time.
  if (!fs::exists(dir / "prova.sqlite")) {
    const std::string make = "sqlite3 " + (dir / "prova.sqlite").string() + " < " + (kSamples / "prova.sql").string();
    // A sqlite3 failure is reported through EXPECT, not ASSERT, so the caller still gets the
    // folder.
    EXPECT_EQ(std::system(make.c_str()), 0);
  }
  fs::copy_file(kSamples / "prova.data.json", dir / "prova.data.json", fs::copy_options::overwrite_existing);
  return dir;
}

TEST(TemplateCheck, TheSampleIsClean) {
  const fs::path dir = sampleData();
  auto r = runBevaro("template check " + (kSamples / "prova.json").string() + " --data " + (dir / "prova.data.json").string());
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
  EXPECT_EQ(r.Out, "");
}

// One planted mistake of each kind, each reported at its line and column.
const char* kPlanted = R"({"dataSources": [
  {"name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti"},
  {"name": "Fornitori", "kind": "database", "dataSet": "Dati.Fornitori"}],
 "pages": [{"objects": [
  {"kind": "band", "bandType": "btMasterData", "top": 100, "height": 20, "auxText": "Clienti"},
  {"kind": "memo", "top": 100, "height": 18, "memo": ["[Dati.Clienti.name] [Dati.Clienti.nmoe]"]},
  {"kind": "memo", "top": 100, "height": 18, "memo": ["ok", "[(1 + 2]"]},
  {"kind": "memo", "top": 100, "height": 18, "memo": ["[SOMMA(city)] [UPPERCASE(name)]"]},
  {"kind": "band", "bandType": "btDetailData", "top": 140, "height": 20, "auxText": "Ordini"},
  {"kind": "band", "bandType": "btGroupHeader", "top": 170, "height": 20, "auxText": "Dati.Clienti.citta"},
  {"kind": "memo", "name": "Sotto", "top": 1100, "height": 40}]}],
 "values": [{"name": "Totale", "kind": "field", "dataSet": "Dati.Clienti", "field": "importo"}]}
)";

TEST(TemplateCheck, ReportsEachPlantedMistakeAtItsLine) {
  const fs::path dir = sampleData();
  const std::string source = (dir / "planted.json").string();
  bevaro::writeFileAtomically(source, kPlanted);
  auto r = runBevaro("template check " + source + " --data " + (dir / "prova.data.json").string());
  EXPECT_EQ(r.ExitCode, 1);
  // Lines and columns count from 1 in kPlanted and point at a JSON value. In its third line the
  // opening quote of "Dati.Fornitori" is column 56, and in its seventh the quote of the second
  // memo line is column 61. In its eleventh, column 44 is the top, 1100, whose object ends at 1100
  // + 40 = 1140.
  const std::string expected[] = {
      source + ":3:56: Non è stato trovato il bvDataset: Dati.Fornitori",
      source + ":6:55: Identificatore sconosciuto: Dati.Clienti.nmoe",
      source + ":7:61: Numero errato di parentesi nell'espressione : (1 + 2",
      source + ":8:55: Identificatore sconosciuto: SOMMA(city)",
      source + ":9:85: Non è stato trovato il bvDataset: Ordini",
      source + ":10:86: Identificatore sconosciuto: Dati.Clienti.citta",
      source + ":11:44: l'oggetto scende oltre il fondo della pagina (1140 > 1122)",
      source + ":12:85: Identificatore sconosciuto: Dati.Clienti.\"importo\"",
  };
  for (const auto& line : expected) EXPECT_NE(r.Out.find(line + "\n"), std::string::npos) << line << "\n" << r.Out;
  // One newline per expected line means nothing else, not even a summary, is printed.
  EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), static_cast<long>(std::size(expected))) << r.Out;

  // A template file has no lines: the page and the object say where.
  const std::string file = (dir / "planted.bvf").string();
  // A built template keeps no source positions, so the same mistakes are placed by page number,
  // object name or value name.
  ASSERT_EQ(runBevaro("template build " + source + " -o " + file).ExitCode, 0);
  auto b = runBevaro("template check " + file + " --data " + (dir / "prova.data.json").string());
  EXPECT_EQ(b.ExitCode, 1);
  EXPECT_NE(b.Out.find(file + ": pagina 1, oggetto Sotto: l'oggetto scende oltre il fondo della pagina"), std::string::npos)
      << b.Out;
  EXPECT_NE(b.Out.find(file + ": valore Totale: Identificatore sconosciuto"), std::string::npos) << b.Out;
}

TEST(TemplateCheck, UsageAndUnknownSubcommands) {
  // Without a file the command line is wrong, hence 2 and not the 1 of a template with mistakes.
  EXPECT_EQ(runBevaro("template check").ExitCode, 2);
  auto r = runBevaro("template chek x.json");
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_NE(r.Out.find("bevaro template: sottocomando sconosciuto: chek"), std::string::npos) << r.Out;
}

}  // namespace
