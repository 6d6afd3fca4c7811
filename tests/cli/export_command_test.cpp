// Documents out as users take them: the orders sample and the grouped
// acceptance report written as spreadsheets, CSV, HTML and PDF, read back with
// independent readers (openpyxl, pypdf, pdftotext), and one PDF per customer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli/run_program.h"
#include "support/command_output.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;

// The samples are reached by climbing two folders up from the test data folder into
// resources/samples.
const fs::path kFixtures = fs::path(BEVARO_TEST_DATA);
const fs::path kExports = kFixtures / "cli" / "exports";
const fs::path kSamples = fs::path(BEVARO_TEST_DATA) / ".." / ".." / "resources" / "samples";

// Reads the whole file as bytes, so the CSV's BOM and CR characters are kept for the checks.
std::string readAll(const fs::path& path) {
  std::ostringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// std::getline drops a trailing empty field: "a;b;" gives two fields and an empty line gives none,
// which the CSV loop relies on to skip blank lines.
std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  return fields;
}

/// "1.234,50" as a number.
double italianNumber(std::string text) {
  std::erase(text, '.');
  std::replace(text.begin(), text.end(), ',', '.');
  return std::stod(text);
}

/// A cell as openpyxl reads it.
struct Cell {
  int Row, Column;
  char Kind;  // n number, s text, d date
  std::string Value;
};

// Each test gets a folder named after the process id holding both SQLite databases, built from the
// SQL fixtures, and copies of the data files; TearDown removes the folder.
class ExportCommand : public testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("bevaro-export-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    // The database lets each test compute its expected figures in plain SQL, apart from the report
    // engine.
    test::commandOutput("sqlite3 '" + (m_dir / "orders.sqlite").string() + "' < '" + (kExports / "orders.sql").string() + "'");
    // overwrite_existing lets the copy succeed when the folder already holds the file.
    fs::copy_file(kSamples / "orders.data.json", m_dir / "orders.data.json", fs::copy_options::overwrite_existing);
    const fs::path acceptance = kFixtures / "engine" / "prepare";
    test::commandOutput("sqlite3 '" + (m_dir / "acceptance.sqlite").string() + "' < '" +
                        (acceptance / "acceptance.sql").string() + "'");
    fs::copy_file(acceptance / "acceptance.data.json", m_dir / "acceptance.data.json", fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // BEVARO_NOW pins the clock for the printed dates; more is appended unquoted, so it can carry
  // several options.
  test::ProgramRun prepareOrders(const std::string& output, const std::string& more = "") {
    return test::runBevaro("prepare '" + (kSamples / "orders.json").string() + "' --data '" +
                               (m_dir / "orders.data.json").string() + "' -o '" + (m_dir / output).string() + "' " + more,
                           "BEVARO_NOW=2026-12-15 ");
  }
  test::ProgramRun prepareAcceptance(const std::string& output, const std::string& more = "") {
    return test::runBevaro("prepare '" + (kFixtures / "engine" / "prepare" / "acceptance.json").string() +
                               "' --data '" + (m_dir / "acceptance.data.json").string() + "' -o '" +
                               (m_dir / output).string() + "' " + more,
                           "BEVARO_NOW=2026-12-15 ");
  }
  // The query is wrapped in double quotes, so it must not contain any; sqlite3 prints one row per
  // line, with columns joined by '|' as the burst test splits them.
  std::string sql(const std::string& database, const std::string& query) {
    return test::commandOutput("sqlite3 '" + (m_dir / database).string() + "' \"" + query + "\"");
  }
  // read_sheet.py prints one tab-separated line per cell, with row, column, kind and value; split
  // drops an empty last field, so a cell with an empty value has only three fields and is skipped.
  std::vector<Cell> sheet(const std::string& file) {
    std::vector<Cell> cells;
    std::istringstream lines(
        test::commandOutput("/usr/bin/python3 '" + (kExports / "read_sheet.py").string() + "' '" + (m_dir / file).string() + "'"));
    for (std::string line; std::getline(lines, line);) {
      const auto f = split(line, '\t');
      if (f.size() >= 4) cells.push_back({std::stoi(f[0]), std::stoi(f[1]), f[2][0], f[3]});
    }
    return cells;
  }

  fs::path m_dir;
};

/// The numbers in the rows whose text cells hold label, top to bottom.
std::vector<double> numbersBeside(const std::vector<Cell>& cells, const std::string& label) {
  std::set<int> rows;
  for (const Cell& c : cells)
    if (c.Kind == 's' && c.Value.find(label) != std::string::npos) rows.insert(c.Row);
  std::vector<double> numbers;
  for (const Cell& c : cells)
    if (c.Kind == 'n' && rows.count(c.Row)) numbers.push_back(std::stod(c.Value));
  return numbers;
}

// Reads whitespace-separated numbers and stops at the first that does not parse.
std::vector<double> sqlNumbers(const std::string& text) {
  std::vector<double> v;
  std::istringstream in(text);
  for (double d; in >> d;) v.push_back(d);
  return v;
}

TEST_F(ExportCommand, SpreadsheetsHoldEveryAmountAsANumberSummingAsSqlDoes) {
  struct Case {
    std::string Report, Database, CustomerLabel, AmountsSql, TotalSql;
  };
  const Case cases[] = {
      {"orders", "orders.sqlite", "Totale cliente",
       "SELECT SUM(qty * price) FROM orders GROUP BY customer_id ORDER BY customer_id",
       "SELECT SUM(qty * price) FROM orders"},
      // Grouped by region, customers in region order.
      {"acceptance", "acceptance.sqlite", "Totale cliente",
       "SELECT SUM(o.qty * o.price) FROM customers c JOIN orders o ON o.customer_id = c.id GROUP BY c.id "
       "ORDER BY c.region, c.id",
       "SELECT SUM(qty * price) FROM orders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Report);
    const auto run = c.Report == "orders" ? prepareOrders("out.xlsx") : prepareAcceptance("out.xlsx");
    ASSERT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_EQ(run.Out, "");
    const auto cells = sheet("out.xlsx");
    ASSERT_FALSE(cells.empty());
    // at(0) throws when the query printed no number.
    const double total = sqlNumbers(sql(c.Database, c.TotalSql)).at(0);
    const auto grand = numbersBeside(cells, "Totale generale");  // beside a count in one report
    ASSERT_FALSE(grand.empty());
    EXPECT_EQ(grand.back(), total);
    EXPECT_EQ(numbersBeside(cells, c.CustomerLabel), sqlNumbers(sql(c.Database, c.AmountsSql)));

    // The column of the grand total holds every order's amount as a number.
    int amountColumn = 0, totalRow = 0;
    // The amount column is the one of the last number equal to the grand total; rows with a text
    // starting "Total" hold subtotals and totals and are left out, so only the order amounts above
    // the total are added up.
    for (const Cell& cell : cells)
      if (cell.Kind == 'n' && std::stod(cell.Value) == total) amountColumn = cell.Column, totalRow = cell.Row;
    std::set<int> labelled;
    for (const Cell& cell : cells)
      if (cell.Kind == 's' && cell.Value.starts_with("Total")) labelled.insert(cell.Row);
    double orders = 0;
    for (const Cell& cell : cells)
      if (cell.Kind == 'n' && cell.Column == amountColumn && cell.Row < totalRow && !labelled.count(cell.Row))
        orders += std::stod(cell.Value);
    EXPECT_EQ(orders, total);
    // No text cell may look like an Italian amount such as "1.234,50": amounts must be stored as
    // numbers, not as text.
    for (const Cell& cell : cells)
      EXPECT_FALSE(cell.Kind == 's' && std::regex_match(cell.Value, std::regex(R"([0-9.]+,[0-9]{2})"))) << cell.Value;
    // There must be at least one date cell for each order row in the database.
    int dates = 0;
    for (const Cell& cell : cells) dates += cell.Kind == 'd';
    EXPECT_GE(dates, std::stoi(sql(c.Database, "SELECT COUNT(*) FROM orders")));
  }
}

// The CSV starts with a UTF-8 BOM, separates fields with ';' and ends lines with CRLF; a field
// holding ';' or '"' is quoted, with inner quotes doubled, as the customer line shows.
TEST_F(ExportCommand, CsvRowsShowTheTextsWithTotalsAsSqlComputes) {
  const auto run = prepareOrders("out.csv");
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  const std::string csv = readAll(m_dir / "out.csv");
  ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
  EXPECT_NE(csv.find("\n\"Ferramenta \"\"Il Chiodo\"\"; Bari\";;Bari\r\n"), std::string::npos) << csv;
  std::vector<double> customers;
  double grand = 0;
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    // The CR is removed before splitting, or the last field, which holds each total, would end in
    // it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto fields = split(line, ';');
    if (fields.empty()) continue;
    if (line.find("Totale cliente") != std::string::npos) customers.push_back(italianNumber(fields.back()));
    if (line.find("Totale generale") != std::string::npos) grand = italianNumber(fields.back());
  }
  EXPECT_EQ(customers,
            sqlNumbers(sql("orders.sqlite", "SELECT SUM(qty * price) FROM orders GROUP BY customer_id ORDER BY customer_id")));
  EXPECT_EQ(grand, sqlNumbers(sql("orders.sqlite", "SELECT SUM(qty * price) FROM orders")).at(0));
}

TEST_F(ExportCommand, AGroupedReportsPdfHasItsTitleAndAnOutlineEntryPerGroupHeaderOnItsPage) {
  // Without --title the PDF's title is expected to be "acceptance", the report's name.
  for (const std::string title : {"", "Ordini per zona 2026"}) {
    SCOPED_TRACE(title);
    const auto run = prepareAcceptance("acc.pdf", title.empty() ? "" : "--title '" + title + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Out;
    const std::string pdf = (m_dir / "acc.pdf").string();
    // read_pdf.py prints the title, the creator, then one line per outline entry with level, page
    // and text; every entry must be at level 0 and its text must be found on that page by
    // pdftotext.
    std::istringstream lines(test::commandOutput("/usr/bin/python3 '" + (kExports / "read_pdf.py").string() + "' '" + pdf + "'"));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "title\t" + (title.empty() ? std::string("acceptance") : title));
    std::getline(lines, line);
    EXPECT_EQ(line, "creator\tBevaro");
    std::vector<std::string> regions;
    for (; std::getline(lines, line);) {
      const auto f = split(line, '\t');
      ASSERT_EQ(f.size(), 3u) << line;
      EXPECT_EQ(f[0], "0");
      regions.push_back(f[2]);
      const std::string page = test::commandOutput("pdftotext -f " + f[1] + " -l " + f[1] + " '" + pdf + "' -");
      EXPECT_NE(page.find(f[2]), std::string::npos) << f[2] << " on page " << f[1];
    }
    std::vector<std::string> expected;
    // The expected entries are the distinct regions in sorted order, each with "Zona " in front.
    std::istringstream names(sql("acceptance.sqlite", "SELECT DISTINCT 'Zona ' || region FROM customers ORDER BY region"));
    for (std::string name; std::getline(names, name);) expected.push_back(name);
    EXPECT_EQ(regions, expected);
  }
}

// The PDF of the same report gives the page count, and the HTML must hold one sheet div per page.
TEST_F(ExportCommand, HtmlIsOneSelfContainedFileWithEveryPage) {
  ASSERT_EQ(prepareOrders("out.pdf").ExitCode, 0);
  const auto run = prepareOrders("out.html");
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  const std::string html = readAll(m_dir / "out.html");
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_EQ(html.find("<?xml"), std::string::npos);
  EXPECT_EQ(html.find("http://www.example"), std::string::npos);
  // Any src or href that is neither a data: URL nor a bare fragment would point outside the file.
  EXPECT_FALSE(std::regex_search(html, std::regex(R"((src|href)=\"(?!data:)[^\"#])")));
  const int pages = std::stoi(test::commandOutput("pdfinfo '" + (m_dir / "out.pdf").string() + "' | awk '/^Pages:/ {print $2}'"));
  int sheets = 0;
  // ++at moves past each match, so the same div is never counted twice.
  for (std::size_t at = 0; (at = html.find("<div class=\"sheet\"", at)) != std::string::npos; ++at) ++sheets;
  EXPECT_EQ(sheets, pages);
  EXPECT_NE(html.find("Totale generale"), std::string::npos);
}

class BurstCommand : public ExportCommand {
 protected:
  /// The files under a folder of the test, by name, with their texts.
  std::map<std::string, std::string> pdfTexts(const std::string& folder) {
    std::map<std::string, std::string> texts;
    for (const auto& entry : fs::directory_iterator(m_dir / folder))
      texts[entry.path().filename().string()] = test::commandOutput("pdftotext '" + entry.path().string() + "' -");
    return texts;
  }
};

TEST_F(BurstCommand, OnePdfPerCustomerWithItsOwnTotalAndPageNumbers) {
  // The bracketed fields in the output path are filled from each customer record, giving one PDF
  // per customer under fatture.
  const auto run = prepareOrders("fatture/[Dati.Clienti.id]-[Dati.Clienti.name].pdf", "--burst");
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_EQ(run.Out, "");
  const auto texts = pdfTexts("fatture");
  std::istringstream rows(sql("orders.sqlite",
                              "SELECT c.id, printf('%.2f', SUM(o.qty * o.price)), c.name FROM customers c JOIN orders o "
                              "ON o.customer_id = c.id GROUP BY c.id ORDER BY c.id"));
  std::set<std::string> expectedNames;
  for (std::string row; std::getline(rows, row);) {
    const auto f = split(row, '|');
    // A name's '/' and '"' become '_' in its file name, and the expected names are built the same
    // way.
    std::string name = f[2];
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '"', '_');
    const std::string file = f[0] + "-" + name + ".pdf";
    expectedNames.insert(file);
    ASSERT_TRUE(texts.count(file)) << file;
    const std::string& text = texts.at(file);
    // A customer's total is its grand total too.
    std::string amount = f[1];
    // Dots go before each digit that has a multiple of three digits after it: "12345.60" gives
    // whole part "12345", then "12.345", then "12.345,60".
    std::string whole = amount.substr(0, amount.find('.')), grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
      grouped += whole[i];
    }
    const std::string italian = grouped + "," + amount.substr(amount.find('.') + 1);
    EXPECT_NE(text.find("Totale generale"), std::string::npos) << file;
    EXPECT_NE(text.find(italian), std::string::npos) << file << " " << italian;
    const int pages = std::stoi(
        test::commandOutput("pdfinfo '" + (m_dir / "fatture" / file).string() + "' | awk '/^Pages:/ {print $2}'"));
    EXPECT_NE(text.find("Pagina 1 di " + std::to_string(pages)), std::string::npos) << file;
  }
  std::set<std::string> names;
  for (const auto& [name, text] : texts) names.insert(name);
  EXPECT_EQ(names, expectedNames);
  // Customer 5 spans more than one page, so "Pagina 1 di N" is checked at least once with N above
  // 1.
  EXPECT_GT(std::stoi(test::commandOutput("pdfinfo '" + (m_dir / "fatture" / "5-Paolo Ferrari.pdf").string() +
                                          "' | awk '/^Pages:/ {print $2}'")),
            1);

  // Four shards make the same files.
  for (int k = 0; k < 4; ++k) {
    // Each shard K/4 writes its share into the same folder, and together the four must give the
    // same files, with the same texts, as the single run.
    const auto shard = prepareOrders("parti/[Dati.Clienti.id]-[Dati.Clienti.name].pdf",
                                     "--burst --shard " + std::to_string(k) + "/4");
    ASSERT_EQ(shard.ExitCode, 0) << shard.Out;
  }
  EXPECT_EQ(pdfTexts("parti"), texts);
}

// Name clashes (two customers in Milano, or a name with no fields) exit with 1 and bad --shard
// requests with 2; in each case the folder citta must not exist afterwards.
TEST_F(BurstCommand, RefusesBadRequestsBeforeWritingAnything) {
  struct Case {
    std::string Output, Options;
    int ExitCode;
    std::string Message;
  };
  const Case cases[] = {
      {"citta/[Dati.Clienti.city].pdf", "--burst", 1,
       "citta/Milano.pdf\": nessun documento scritto.\n"},
      // A bracket that never closes is literal text: every record gives the same name.
      {"citta/[x.pdf", "--burst", 1, "I record 1 e 2 danno lo stesso nome"},
      {"citta/[id].pdf", "--burst --shard 4/4", 2, "--shard vuole K/N con 0 <= K < N, non '4/4'\n"},
      {"citta/[id].pdf", "--burst --shard 1/0", 2, "--shard vuole K/N con 0 <= K < N, non '1/0'\n"},
      {"citta/[id].pdf", "--burst --shard -1/2", 2, "--shard vuole K/N con 0 <= K < N, non '-1/2'\n"},
      {"citta/[id].pdf", "--burst --shard due", 2, "--shard vuole K/N con 0 <= K < N, non 'due'\n"},
      {"citta/x.pdf", "--shard 0/2", 2, "--shard vale solo con --burst\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Output + " " + c.Options);
    const auto run = prepareOrders(c.Output, c.Options);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Out;
    EXPECT_NE(run.Out.find(c.Message), std::string::npos) << run.Out;
    EXPECT_FALSE(fs::exists(m_dir / "citta"));
  }
}

// A folder named 3.pdf makes writing customer 3 fail; the batch is all or nothing, so 1.pdf still
// reads "vecchio" and no other customer's file appears.
TEST_F(BurstCommand, ABatchFailingPartwayLeavesEveryOldDocumentAndNoNewOne) {
  fs::create_directories(m_dir / "fatture");
  std::ofstream(m_dir / "fatture" / "1.pdf") << "vecchio";
  fs::create_directories(m_dir / "fatture" / "3.pdf");
  const auto run = prepareOrders("fatture/[Dati.Clienti.id].pdf", "--burst");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Out.find("3.pdf"), std::string::npos) << run.Out;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_dir / "fatture")) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"1.pdf", "3.pdf"}));
  std::ifstream old(m_dir / "fatture" / "1.pdf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "vecchio");
}

}  // namespace
}  // namespace bevaro
