// `bevaro prepare` as users run it: a real template, a real SQLite database,
// a real PDF read back with pdftotext, and the figures SQL computes over the
// same data.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_program.h"
#include "support/command_output.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;

// BEVARO_TEST_DATA is a build-time path, and these are the acceptance fixtures under it.
const fs::path kFixtures = fs::path(BEVARO_TEST_DATA) / "engine" / "prepare";

// Binary read of the whole file, so comparisons see every byte.
std::string readAll(const fs::path& path) {
  std::ostringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

/// "1234.50" as the report writes amounts: "1.234,50".
std::string italianAmount(const std::string& plain) {
  // Expects a plain decimal with a dot, as printf('%.2f') produces. The part before the dot is
  // grouped, and the part after it becomes the decimals.
  const auto dot = plain.find('.');
  std::string whole = plain.substr(0, dot), grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // Puts a dot before each digit that has a multiple of three digits left. For "1234" that is
    // the '2' (three left), giving "1.234", and the result is "1.234,50".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
    grouped += whole[i];
  }
  return grouped + "," + plain.substr(dot + 1);
}

class PrepareCommand : public testing::Test {
 protected:
  // Builds the acceptance database by piping the fixture SQL into sqlite3, then copies the data
  // description into the same folder.
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("bevaro-prepare-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    test::commandOutput("sqlite3 '" + (m_dir / "acceptance.sqlite").string() + "' < '" +
                        (kFixtures / "acceptance.sql").string() + "'");
    fs::copy_file(kFixtures / "acceptance.data.json", m_dir / "acceptance.data.json",
                  fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  test::ProgramRun prepare(const std::string& templatePath, const std::string& output) {
    // Every run gets the same fixed BEVARO_NOW value in its environment.
    return test::runBevaro("prepare '" + templatePath + "' --data '" + (m_dir / "acceptance.data.json").string() +
                               "' -o '" + (m_dir / output).string() + "'",
                           "BEVARO_NOW=2026-12-15 ");
  }
  std::string sql(const std::string& query) {
    // A space separator lets columns from one row be read as separate tokens by an istringstream.
    // The query is wrapped in double quotes, so it must not contain any.
    return test::commandOutput("sqlite3 -separator ' ' '" + (m_dir / "acceptance.sqlite").string() +
                               "' \"" + query + "\"");
  }

  fs::path m_dir;
};

// A job loads only the libraries it uses: a report on SQLite without an
// embedded document starts without PostgreSQL's client, poppler, Qt's
// widgets, its printing and CUPS; a document in a template brings poppler in.
TEST_F(PrepareCommand, AJobLoadsOnlyTheLibrariesItUses) {
  // LD_DEBUG=files with LD_DEBUG_OUTPUT makes glibc's loader write a log per process, named with
  // the log prefix and a suffix. Each log is read and deleted, so the next call starts with none.
  const auto librariesLoaded = [&](const std::string& args) {
    const std::string log = (m_dir / "loader").string();
    const auto run = test::runBevaro(args, "LD_DEBUG=files LD_DEBUG_OUTPUT='" + log + "' BEVARO_NOW=2026-12-15 ");
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    std::string files;
    for (const auto& entry : fs::directory_iterator(m_dir))
      if (entry.path().filename().string().starts_with("loader.")) {
        std::ifstream in(entry.path());
        files += std::string(std::istreambuf_iterator<char>(in), {});
        fs::remove(entry.path());
      }
    return files;
  };
  // Substring checks. "libpq.so" keeps the PostgreSQL check from matching other library names that
  // only begin with "libpq".
  const char* windowsAndServers[] = {"libQt6Widgets", "libQt6PrintSupport", "libcups", "libpq.so"};
  const std::string plain = librariesLoaded("prepare '" + (kFixtures / "acceptance.json").string() + "' --data '" +
                                            (m_dir / "acceptance.data.json").string() + "' -o '" +
                                            (m_dir / "acc.pdf").string() + "'");
  // Finding cairo proves the log was written at all, so the absences below are not empty passes.
  EXPECT_NE(plain.find("libcairo"), std::string::npos);  // the log is the loader's
  for (const char* library : windowsAndServers) EXPECT_EQ(plain.find(library), std::string::npos) << library;
  EXPECT_EQ(plain.find("libpoppler"), std::string::npos);

  const std::string withDocument = librariesLoaded("template show '" + std::string(BEVARO_TEST_DATA) +
                                                   "/cli/every_object.json' -o '" + (m_dir / "doc.pdf").string() + "'");
  EXPECT_NE(withDocument.find("libpoppler"), std::string::npos);
  for (const char* library : windowsAndServers) EXPECT_EQ(withDocument.find(library), std::string::npos) << library;

  // Data on a PostgreSQL server brings its client in when the report connects.
  ASSERT_EQ(std::system("bash " BEVARO_TEST_DATA "/../../scripts/services/postgres.sh"), 0);
  std::ofstream(m_dir / "server.data.json")
      << R"({"modules": [{"name": "Dati",
           "connection": "host=127.0.0.1 port=54329 user=bevaro dbname=postgres passfile=/tmp/bevaro-postgres.pgpass",
           "datasets": [{"name": "Clienti", "sql": "SELECT 'Stanis\u0142aw W\u00F3jcik' AS nome"}]}]})";
  std::ofstream(m_dir / "server.json")
      << R"({"dataSources": [{"kind": "database", "name": "Clienti", "dataSet": "Dati.Clienti"}],
           "pages": [{"paperSize": 9, "objects": [
             {"kind": "band", "bandType": "btMasterData", "top": 100, "height": 24, "auxText": "Clienti"},
             {"kind": "memo", "left": 40, "top": 102, "width": 300, "height": 18, "memo": ["[Dati.Clienti.nome]"]}]}]})";
  // Text output, so the fetched name can be read back below.
  const std::string server = librariesLoaded("prepare '" + (m_dir / "server.json").string() + "' --data '" +
                                             (m_dir / "server.data.json").string() + "' -o '" +
                                             (m_dir / "server.txt").string() + "'");
  EXPECT_NE(server.find("libpq.so"), std::string::npos);
  std::ifstream texts(m_dir / "server.txt");
  // A name with non-ASCII letters checks that text arrives whole through the client library.
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(texts), {}).find("Stanis\u0142aw W\u00F3jcik"), std::string::npos);
}

TEST_F(PrepareCommand, TheAcceptanceReportShowsWhatSqlComputes) {
  const auto run = prepare((kFixtures / "acceptance.json").string(), "acc.pdf");
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_EQ(run.Out, "");
  const std::string pdf = (m_dir / "acc.pdf").string();
  const std::string text = test::commandOutput("pdftotext -layout '" + pdf + "' -");
  // Reads the page count from pdfinfo's "Pages:" line.
  const int pages =
      std::stoi(test::commandOutput("pdfinfo '" + pdf + "' | awk '/^Pages:/ {print $2}'"));
  // More than one page is required, so the first-page and last-page footer checks look at
  // different pages.
  ASSERT_GT(pages, 1);
  EXPECT_NE(test::commandOutput("pdftotext -f 1 -l 1 '" + pdf + "' -")
                .find("Pagina 1 di " + std::to_string(pages)),
            std::string::npos);
  const std::string last = std::to_string(pages);
  EXPECT_NE(test::commandOutput("pdftotext -f " + last + " -l " + last + " '" + pdf + "' -")
                .find("Pagina " + last + " di " + last),
            std::string::npos);

  // Every customer's total, every region's sum, least and greatest, and the grand total.
  std::istringstream customers(sql("SELECT printf('%.2f', SUM(qty * price)) FROM orders GROUP BY customer_id"));
  // Each customer total, formatted like the report, must appear somewhere in the PDF text.
  for (std::string amount; customers >> amount;) EXPECT_NE(text.find(italianAmount(amount)), std::string::npos) << amount;
  // Four figures per region: sum, average, least and greatest of its customer totals. Reading with
  // >> splits them at the separator spaces.
  std::istringstream regions(sql(
      "WITH t AS (SELECT c.region r, SUM(o.qty * o.price) v FROM customers c JOIN orders o ON o.customer_id = c.id "
      "GROUP BY c.id) SELECT printf('%.2f %.2f %.2f %.2f', SUM(v), AVG(v), MIN(v), MAX(v)) FROM t GROUP BY r"));
  for (std::string amount; regions >> amount;) EXPECT_NE(text.find(italianAmount(amount)), std::string::npos) << amount;
  std::string plainTotal;
  std::istringstream(sql("SELECT printf('%.2f', SUM(qty * price)) FROM orders")) >> plainTotal;
  const std::string total = italianAmount(plainTotal);
  EXPECT_NE(text.find("Totale generale"), std::string::npos);
  EXPECT_NE(text.find(total), std::string::npos) << total;
}

TEST_F(PrepareCommand, AFailedPreparationPrintsTheErrorAndLeavesTheOutputAlone) {
  // The band names a data source, "Nessuno", that the template never declares. This triggers the
  // four-line error checked below.
  std::ofstream(m_dir / "broken.json") << R"({ "pages": [ { "objects": [
      { "kind": "band", "bandType": "btMasterData", "top": 100, "height": 20, "auxText": "Nessuno" },
      { "kind": "memo", "left": 40, "top": 101, "width": 100, "height": 18, "memo": ["x"] } ] } ] })";
  // The same failure is checked for each of three output formats, and each must leave the earlier
  // file untouched.
  for (const std::string output : {"old.pdf", "old.bvp", "old.txt"}) {
    std::ofstream(m_dir / output) << "the good file";
    const auto run = prepare((m_dir / "broken.json").string(), output);
    EXPECT_EQ(run.ExitCode, 1) << output;
    EXPECT_EQ(run.Out,
              "Si è verificato un errore durante la fase di preparazione\n"
              "Non è stato trovato il bvDataset: Nessuno\n"
              "Banda: Dati principali\n"
              "Pagina: 1\n");
    EXPECT_EQ(readAll(m_dir / output), "the good file") << output;
  }
}

TEST_F(PrepareCommand, APreparedReportSavesAndRendersAgain) {
  // The prepared .bvp is then read back by two other commands.
  ASSERT_EQ(prepare((kFixtures / "acceptance.json").string(), "acc.bvp").ExitCode, 0);
  const auto text = test::runBevaro("text '" + (m_dir / "acc.bvp").string() + "'");
  ASSERT_EQ(text.ExitCode, 0);
  EXPECT_NE(text.Out.find("\tOrdini per zona e cliente\n"), std::string::npos);
  const auto render = test::runBevaro("render '" + (m_dir / "acc.bvp").string() + "' -o '" + (m_dir / "p.png").string() + "'");
  ASSERT_EQ(render.ExitCode, 0) << render.Out;
  // The render writes numbered page files, so p.png yields p-0001.png.
  EXPECT_TRUE(fs::exists(m_dir / "p-0001.png"));
}

}  // namespace
}  // namespace bevaro
