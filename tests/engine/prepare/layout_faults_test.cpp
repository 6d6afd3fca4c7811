// Layouts that once broke the preparation (a stack overflow, pages without
// end, texts off the sheet), each from its smallest template: they now end by
// themselves with every record printed once and every text on the sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/band_view.h"
#include "engine/drawn_records.h"
#include "engine/pages.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_builder.h"
#include "engine/prepare/page_flow.h"
#include "engine/prepare/page_geometry.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/prepare_support.h"
#include "engine/prepare/report_run.h"

namespace bevaro {
namespace {

using test::band;
using test::memo;
using test::Prepared;
using test::shopTemplate;

/// 200 customers "c1" to "c200", without orders.
const char* const kManyCustomers = R"(
  CREATE TABLE clienti(id INTEGER PRIMARY KEY, nome TEXT, citta TEXT, note TEXT);
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
    INSERT INTO clienti SELECT i, 'c' || i, CASE WHEN i <= 100 THEN 'Milano' ELSE 'Roma' END, '' FROM n;
  CREATE TABLE ordini(id INTEGER PRIMARY KEY, cliente INTEGER, importo REAL);
)";

// Bound for every printed text in these tests: a text's Y must stay under kA4Height - 57, that is
// under 1066, the line the tests treat as the bottom margin of the sheet.
constexpr int kA4Height = 1123;  // pixels at 96 per inch

// Shared setup for the layout tests. Each test owns an engine context for its whole lifetime
// through m_context, and it starts with the error flag down. Its ASSERT_FALSE(engine().ErrorFlag)
// checks then see only its own preparation.
class LayoutFaults : public testing::Test {
 protected:
  // Cleared after m_context is built. The tests read engine().ErrorFlag right after preparing, and
  // a flag left raised would fail them without cause.
  void SetUp() override { engine().ErrorFlag = false; }

  /// Every customer's text printed exactly once, in order, over all pages.
  static void expectEveryCustomerOnce(const Prepared& p, int count = 200) {
    // Walks the customers in page order. A text counts as a customer only when it is "c" followed
    // by a digit, so "piede" or "alto" are skipped. Each customer found must be the next expected
    // name, so a repeat or a gap fails at once. The final check catches a missing tail: 200
    // customers leave next at 201.
    int next = 1;
    for (const auto& page : p.Texts())
      for (const test::PrintedText& t : page) {
        if (t.Text.size() > 1 && t.Text[0] == 'c' && std::isdigit(static_cast<unsigned char>(t.Text[1]))) {
          EXPECT_EQ(t.Text, "c" + std::to_string(next++));
        }
      }
    EXPECT_EQ(next, count + 1);
  }

  // Exact-match count of one text on one page, used to count footers and repeated inner bands.
  static int countOf(const std::vector<test::PrintedText>& page, const std::string& text) {
    return static_cast<int>(
        std::count_if(page.begin(), page.end(), [&](const test::PrintedText& t) { return t.Text == text; }));
  }

  EngineContextGuard m_context;
};

// The column footer is as tall as a row, so a column full of rows must still keep room for it. The
// check runs for one, two and three columns over the same 200 customers.
TEST_F(LayoutFaults, AColumnFooterAsTallAsTheRowsPrintsOncePerColumnEnd) {
  auto data = test::loadShop("colfoot", kManyCustomers);
  for (int columns : {1, 2, 3}) {
    Prepared p(shopTemplate({band("btMasterData", 100, 20, R"("auxText": "Clienti")"), memo(40, 101, 150, 18, "[nome]"),
                             band("btColumnFooter", 200, 20), memo(40, 201, 150, 18, "piede")},
                            R"("colCount": )" + std::to_string(columns)));
    // Stops this column count at once if preparation failed, since the page checks below would
    // only repeat that failure.
    ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
    expectEveryCustomerOnce(p);
    const auto pages = p.Texts();
    ASSERT_GT(pages.size(), 1u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      // Every column of a full page ends with its footer; the last page's used columns too.
      if (i + 1 < pages.size()) EXPECT_EQ(countOf(pages[i], "piede"), columns) << "page " << i + 1;
      else EXPECT_GE(countOf(pages[i], "piede"), 1);
      for (const test::PrintedText& t : pages[i]) EXPECT_LT(t.Y, kA4Height - 57) << t.Text;  // above the bottom margin
    }
  }
}

// Customers 1 and 3 give Rossi with orders 10 and 20 and Verdi with 30. The 1200-high inner band,
// taller than the 1123 sheet, must therefore print exactly three times, and the run must end
// instead of looping over new pages.
TEST_F(LayoutFaults, ASubreportBandTallerThanTheHostPagePrintsOnceAndTheRunEnds) {
  auto data = test::loadShop("tallsub", test::kShopScript, "SELECT * FROM clienti WHERE id IN (1, 3) ORDER BY id");
  // Template page 0 is the host: a 40-high master over Clienti whose subreport at top 120 shows
  // template page 1. There, one master band over Ordini is 1200 high, with a single memo near its
  // top.
  const std::string json = R"({ "dataSources": [
      { "name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti" },
      { "name": "Ordini", "kind": "database", "dataSet": "Dati.Ordini" } ],
    "pages": [ { "paperSize": 9, "objects": [ )" +
                           band("btMasterData", 100, 40, R"("auxText": "Clienti")") + ", " +
                           memo(40, 101, 100, 18, "[nome]") + R"(,
        { "kind": "subreport", "left": 100, "top": 120, "width": 300, "height": 18, "subPage": 1 } ] },
      { "paperSize": 9, "objects": [ )" +
                           band("btMasterData", 20, 1200, R"("auxText": "Ordini")") + ", " +
                           memo(40, 21, 100, 18, "alto") + " ] } ] }";
  Prepared p(json);
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  int tall = 0;
  for (const auto& page : p.Texts()) tall += countOf(page, "alto");
  EXPECT_EQ(tall, 3);  // once per order
  // Each order takes a fresh page of its own, and no page is left empty.
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"Rossi", "alto", "alto|Verdi", "alto"}));
}

/// A master band over the customers whose subreport shows page 2: a band of innerHeight per order.
std::string subreportHost(const std::string& pageExtra, int innerHeight) {
  // pageExtra is spliced between "paperSize" and "objects" with a comma on each side, so it must
  // be one non-empty JSON member such as "colCount": 2. innerHeight sets the height of the Ordini
  // band that the subreport repeats for each order.
  return R"({ "dataSources": [
      { "name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti" },
      { "name": "Ordini", "kind": "database", "dataSet": "Dati.Ordini" } ],
    "pages": [ { "paperSize": 9, )" + pageExtra + R"(, "objects": [ )" +
         band("btMasterData", 100, 40, R"("auxText": "Clienti")") + ", " + memo(40, 101, 100, 18, "[nome]") + R"(,
        { "kind": "subreport", "left": 0, "top": 120, "width": 300, "height": 18, "subPage": 1 } ] },
      { "paperSize": 9, "objects": [ )" +
         band("btMasterData", 20, innerHeight, R"("auxText": "Ordini")") + ", " + memo(40, 21, 100, 18, "[importo]") +
         " ] } ] }";
}

// With two host columns and 600-high inner bands, two orders cannot share a column. The subreport
// must therefore move on to the host's second column before it opens a new page.
TEST_F(LayoutFaults, ASubreportInAHostWithColumnsGoesOnInTheHostsNextColumn) {
  auto data = test::loadShop("subcolumns", test::kShopScript, "SELECT * FROM clienti WHERE id IN (1, 3) ORDER BY id");
  Prepared p(subreportHost(R"("colCount": 2)", 600));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  // Rossi's second order fills the second column; Verdi's order finds no room below it.
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"Rossi|10|20|Verdi", "30"}));
  const auto pages = p.Texts();
  ASSERT_EQ(pages.size(), 2u);
  // Start of the second column: 38 + (794 - 76) / 2 = 38 + 359 = 397 px; any text left of it is in
  // the first column.
  const int secondColumn = 38 + (794 - 2 * 38) / 2;  // A4, 38 px margins
  for (const test::PrintedText& t : pages[0]) {
    // Only Rossi and his first order sit in the first column; his second order and Verdi go in the
    // second.
    if (t.Text == "Rossi" || t.Text == "10") EXPECT_LT(t.X, secondColumn) << t.Text;
    else EXPECT_GE(t.X, secondColumn) << t.Text;
    EXPECT_LT(t.Y, kA4Height - 57) << t.Text;
  }
  // On the new page the remaining order starts again in the first column.
  EXPECT_LT(pages[1][0].X, secondColumn);
}

// Three levels: host Rossi, then his orders, each with a subreport of its own over Altri. That
// subreport's one band is 1200 high with "fondo" at 1150, so every inner band has to split and
// finish on the following page.
TEST_F(LayoutFaults, ABandTallerThanThePageInASubreportNestedInAnotherGoesOnOverTheNextPages) {
  // The host data under the default name holds only Rossi, and the inner data loaded as "Altri"
  // holds only Verdi, so "alto Verdi" marks the top of each inner band.
  auto data = test::loadShop("nestedtall", test::kShopScript, "SELECT * FROM clienti WHERE id = 1");
  auto inner = test::loadShop("nestedtall-inner", test::kShopScript, "SELECT * FROM clienti WHERE id = 3", "Altri");
  // hostExtra is pasted right before "objects", so it is either empty or ends with ", ".
  const auto source = [](const std::string& hostExtra) {
    return R"({ "dataSources": [
      { "name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti" },
      { "name": "Ordini", "kind": "database", "dataSet": "Dati.Ordini" },
      { "name": "Altri", "kind": "database", "dataSet": "Altri.Clienti" } ],
    "pages": [ { "paperSize": 9, )" +
           hostExtra + R"("objects": [ )" + band("btMasterData", 100, 40, R"("auxText": "Clienti")") + ", " +
           memo(40, 101, 100, 18, "[nome]") + R"(,
        { "kind": "subreport", "left": 0, "top": 120, "width": 300, "height": 18, "subPage": 1 } ] },
      { "paperSize": 9, "objects": [ )" +
           band("btMasterData", 20, 40, R"("auxText": "Ordini")") + ", " + memo(40, 21, 100, 18, "[importo]") + R"(,
        { "kind": "subreport", "left": 0, "top": 40, "width": 300, "height": 18, "subPage": 2 } ] },
      { "paperSize": 9, "objects": [ )" +
           band("btMasterData", 20, 1200, R"("auxText": "Altri")") + ", " + memo(40, 21, 100, 18, "alto [nome]") +
           ", " + memo(40, 1150, 100, 18, "fondo") + " ] } ] }";
  };
  const int secondColumn = 38 + (794 - 2 * 38) / 2;  // A4, 38 px margins
  // One expectation set per host layout: the pages as joined lines, and whether the inner band's
  // top lands in the second column.
  struct Case {
    const char* HostExtra;
    std::vector<std::string> Lines;
    bool TopInSecondColumn;  // where each order's inner band starts, split once, its bottom on the next page
  };
  // Without columns, each inner band opens a new page after its order. With two columns it starts
  // in the host's second column and only its bottom moves on, so the same two splits take three
  // pages instead of five.
  for (const Case& c : {Case{"", {"Rossi|10", "alto Verdi", "fondo|20", "alto Verdi", "fondo"}, false},
                        Case{R"("colCount": 2, )", {"Rossi|10|alto Verdi", "fondo|20|alto Verdi", "fondo"}, true}}) {
    Prepared p(source(c.HostExtra));
    ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
    EXPECT_EQ(p.Lines(), c.Lines) << c.HostExtra;
    for (const auto& page : p.Texts())
      for (const test::PrintedText& t : page) {
        EXPECT_LT(t.Y, kA4Height - 57) << t.Text;
        // Only the inner band's top text may change column between the two cases; every other text
        // must stay in the first column.
        if (t.Text == "alto Verdi") EXPECT_EQ(t.X >= secondColumn, c.TopInSecondColumn) << c.HostExtra;
        else EXPECT_LT(t.X, secondColumn) << t.Text;
      }
  }
}

// The inner Ordini band is marked to complete its list, and its memo gets a fill. The copies
// printed to fill a column carry no text, but they still leave filled rectangles that can be
// counted per column.
TEST_F(LayoutFaults, EmptyCopiesOfASubreportInTheHostsSecondColumnFillThatColumn) {
  auto data = test::loadShop("subfillcolumn", test::kShopScript, "SELECT * FROM clienti WHERE id IN (1, 3) ORDER BY id");
  std::string json = subreportHost(R"("colCount": 2)", 200);
  const std::string completeList = R"("auxText": "Ordini", "flags": 16)";
  // std::string::replace throws std::out_of_range when find returns npos. These edits therefore
  // depend on the exact text that band and memo write for the Ordini band and the [importo] memo.
  json.replace(json.find(R"("auxText": "Ordini")"), std::string(R"("auxText": "Ordini")").size(), completeList);
  json.replace(json.find(R"("memo": ["[importo]"])"), std::string(R"("memo": ["[importo]"])").size(),
               R"("memo": ["[importo]"], "fillColor": 12632256)");
  Prepared p(json);
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  // Rossi's orders and their empty copies fill the first column; Verdi's the second.
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"Rossi|10|20|Verdi|30"}));
  const int secondColumn = 38 + (794 - 2 * 38) / 2;
  int inSecond = 0;
  // Reads the filled rectangles drawn on the first output page; each record's box tells which
  // column it was drawn in.
  for (const EmfRecord& r : test::recordsOf(p.Report->EMFPages.Pages(0).Metafile, emf::Rectangle)) {
    const Rect box = r.RectAt(8);
    // 794 - 38 = 756 is the right edge of the printable width, and no rectangle may run past it.
    EXPECT_LE(box.Right, 794 - 38) << box.Left;  // inside the printable width
    if (box.Left >= secondColumn) ++inSecond;
  }
  EXPECT_GT(inSecond, 1);  // Verdi's order and at least one empty copy
}

// The inner page is template page 0 and its host is template page 1. A single output page shows
// that page 0 printed only through the subreport, never on its own.
TEST_F(LayoutFaults, AnInnerPageListedBeforeItsHostDoesNotPrintAsAPageOfItsOwn) {
  auto data = test::loadShop("innerfirst", test::kShopScript, "SELECT * FROM clienti WHERE id IN (1, 3) ORDER BY id");
  const std::string json = R"({ "dataSources": [
      { "name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti" },
      { "name": "Ordini", "kind": "database", "dataSet": "Dati.Ordini" } ],
    "pages": [ { "objects": [ )" + band("btMasterData", 100, 20, R"("auxText": "Ordini")") + ", " +
                           memo(40, 101, 100, 18, "[importo]") + R"( ] },
      { "objects": [ )" + band("btMasterData", 100, 40, R"("auxText": "Clienti")") + ", " +
                           memo(40, 101, 100, 18, "[nome]") + R"(,
        { "kind": "subreport", "left": 100, "top": 120, "width": 300, "height": 18, "subPage": 0 } ] } ] })";
  Prepared p(json);
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"Rossi|10|20|Verdi|30"}));
}

// Drives the page run by hand instead of through PrepareReport, so NewPage can be called again and
// again on a page where nothing is printed.
TEST_F(LayoutFaults, PagesAddedWithNothingOnThemStopTheRunWithAnErrorNamingTheBand) {
  auto data = test::loadShop("runaway");
  // Built without preparing, so nothing has run before the test sets up its own run.
  Prepared p(shopTemplate({band("btMasterData", 100, 20, R"("auxText": "Clienti")"), memo(40, 101, 150, 18, "[nome]")}),
             false);
  // A layout that asks for page after page without printing: the guard ends it.
  ReportRun run(*p.Report);
  // Set by hand, because no PrepareReport call is there to set them before the page code runs.
  engine().PreparingReport = p.Report.get();
  engine().CurReport = p.Report.get();
  PageRun page(p.Report->Pages.Pages(0));
  // SetUpPage must come before any NewPage, and the RestorePage call at the end pairs with it.
  SetUpPage(page);
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  // Gives the run a current output page before new ones are asked for.
  p.Report->EMFPages.AddPage(page.Template);
  // At most 50 requests, stopping at the first error, so a guard that never trips shows as 50
  // calls rather than a hang.
  for (int i = 0; i < 50 && !engine().ErrorFlag; ++i) NewPage(page, page.Bands[btMasterData]);
  ASSERT_TRUE(engine().ErrorFlag);
  // The guard must trip well before the loop's bound, with fewer than 10 output pages.
  EXPECT_LT(p.Report->EMFPages.Count(), 10);
  // The error names the band that asked for the pages by its display name, then the template page.
  EXPECT_NE(engine().ErrorText.find("Banda: Dati principali"), std::string::npos) << engine().ErrorText;
  EXPECT_NE(engine().ErrorText.find("Pagina: 1"), std::string::npos) << engine().ErrorText;
  // Besides raising the error, the guard marks the run as terminated.
  EXPECT_TRUE(run.Terminated);
  RestorePage(page);
}

// An exception from the handler between pages, outside any band, must still end the run with its
// message and leave the report able to prepare again.
TEST_F(LayoutFaults, AProgressHandlerThatThrowsBetweenPagesStopsTheRunWithItsError) {
  auto data = test::loadShop("progressthrows");
  Prepared p(shopTemplate({band("btMasterData", 100, 20, R"("auxText": "Clienti")"), memo(40, 101, 150, 18, "[nome]")}),
             false);
  // The second call comes once the page is built, outside any band.
  int calls = 0;
  // Counts calls: the first passes and the second throws, which falls after the first page is
  // built.
  p.Report->OnProgress = [&](int) {
    if (++calls == 2) throw std::runtime_error("avanzamento rotto");
  };
  p.Result = p.Report->PrepareReport();
  ASSERT_TRUE(p.Result.Failed());
  // The exception's message reaches the result behind the "Errore. " prefix.
  EXPECT_NE(p.Result.ErrorText.find("Errore. avanzamento rotto"), std::string::npos) << p.Result.ErrorText;
  // The run restored its page: it prepares again, whole.
  p.Report->OnProgress = nullptr;
  // Both the handler and the raised flag are cleared so the second PrepareReport starts clean; all
  // four customers must then come out on one page.
  engine().ErrorFlag = false;
  p.Result = p.Report->PrepareReport();
  EXPECT_FALSE(p.Result.Failed()) << p.Result.ErrorText;
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"Rossi|Bianchi|Verdi|Neri"}));
}

/// A title band whose subreport shows page 2: groups by city over the customers.
std::string groupedSubreport(const std::string& masterExtra) {
  // Template page 0 runs a 60-high master over Altri, with a subreport at top 80 showing template
  // page 1. That page groups Clienti by city with a group header, a master band and a group
  // footer.
  return R"({ "dataSources": [
      { "name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti" },
      { "name": "Altri", "kind": "database", "dataSet": "Altri.Clienti" } ],
    "pages": [ { "objects": [ )" +
         band("btMasterData", 60, 60, R"("auxText": "Altri")") + ", " + memo(40, 61, 100, 18, "H [nome]") + R"(,
        { "kind": "subreport", "left": 0, "top": 80, "width": 300, "height": 18, "subPage": 1 } ] },
      { "objects": [ )" +
         band("btGroupHeader", 70, 20, R"("auxText": "[citta]")") + ", " + memo(40, 71, 200, 18, "GH [citta]") + ", " +
         band("btMasterData", 130, 20, R"("auxText": "Clienti")" + masterExtra) + ", " +
         memo(40, 131, 300, 18, "[nome] [LINE#]") + ", " + band("btGroupFooter", 190, 20) + ", " +
         memo(40, 191, 200, 18, "GF [nome] [SUM([id])] [COUNT()]") + " ] } ] }";
}

// The host data holds only Rossi, so the subreport runs once over the four default customers, and
// its groups must restart on their own records.
TEST_F(LayoutFaults, GroupsInASubreportReplayWithTheirOwnRecordsAndRestartTheirSums) {
  auto data = test::loadShop("subgroups");
  auto host = test::loadShop("subgroups-host", test::kShopScript, "SELECT * FROM clienti WHERE id = 1", "Altri");
  Prepared p(groupedSubreport(""));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  // Worked numbers: Milano holds ids 1 and 2, so its footer shows Bianchi, SUM 3 and COUNT 2. Roma
  // holds 3 and 4, giving SUM 7 and COUNT 2. LINE# restarts at 1 in each group.
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"H Rossi|GH Milano|Rossi 1|Bianchi 2|GF Bianchi 3 2|GH Roma|Verdi 1|"
                                                 "Neri 2|GF Neri 7 2"}));
}

// With two host records and flags 16 on the inner master, each subreport run must end so the host
// can move on. Each host line printing once shows that neither run repeats it.
TEST_F(LayoutFaults, ASubreportWithGroupsAndCompleteListEndsEachTimeItsHostBandPrints) {
  auto data = test::loadShop("subfill");
  auto host = test::loadShop("subfill-host", test::kShopScript, "SELECT * FROM clienti WHERE id <= 2", "Altri");
  Prepared p(groupedSubreport(R"(, "flags": 16)"));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  int hosts = 0;
  for (const auto& page : p.Texts()) hosts += countOf(page, "H Rossi") + countOf(page, "H Bianchi");
  // One "H Rossi" plus one "H Bianchi".
  EXPECT_EQ(hosts, 2);
}

// One memo of 150 lines sits in a 60-high band. The band stretches past the sheet and must break
// between lines, never cutting or repeating one.
TEST_F(LayoutFaults, AStretchedBandTallerThanThePageGoesOnOverTheNextPagesByWholeLines) {
  auto data = test::loadShop("tallband", test::kShopScript, "SELECT * FROM clienti WHERE id = 1");
  std::string lines;
  // Lines are joined by a closing quote, a comma and an opening quote. Once memo wraps the text in
  // quotes, each "riga n" becomes its own list entry.
  for (int i = 1; i <= 150; ++i) lines += std::string(lines.empty() ? "" : "\", \"") + "riga " + std::to_string(i);
  Prepared p(shopTemplate({band("btMasterData", 100, 60, R"("auxText": "Clienti", "flags": 1)"),
                           memo(40, 101, 200, 18, lines, R"("flags": 3)")}));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  // Every printed text must be the next "riga" in order; reaching 151 means all 150 printed
  // exactly once.
  int next = 1;
  const auto pages = p.Texts();
  for (const auto& page : pages)
    for (const test::PrintedText& t : page) {
      EXPECT_EQ(t.Text, "riga " + std::to_string(next++));
      EXPECT_LT(t.Y, kA4Height - 57) << t.Text;  // above the bottom margin
    }
  EXPECT_EQ(next, 151);
  // The 150 lines take exactly three pages.
  EXPECT_EQ(pages.size(), 3u);
}

// A 1300-high band of fixed height must split once per record, its top on one page and its bottom
// on the next.
TEST_F(LayoutFaults, ABandOfFixedHeightTallerThanThePageGoesOnOverTheNextPage) {
  auto data = test::loadShop("tallfixed", test::kShopScript, "SELECT * FROM clienti WHERE id <= 2");
  Prepared p(shopTemplate({band("btMasterData", 40, 1300, R"("auxText": "Clienti")"), memo(40, 41, 200, 18, "in alto"),
                           memo(40, 1250, 200, 18, "in fondo [nome]")}));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  // Unlike the cut picture in the next test, a split band gives no warning.
  EXPECT_TRUE(p.Result.Warnings.empty());
  // Each record breaks once: the second starts on a page of its own.
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"in alto", "in fondo Rossi", "in alto", "in fondo Bianchi"}));
  for (const auto& page : p.Texts())
    for (const test::PrintedText& t : page) EXPECT_LT(t.Y, kA4Height - 57) << t.Text;
}

// The 1250-high picture is not split like the text bands above. It is clipped at the page footer's
// top, and the run reports a warning naming the band and the template page.
TEST_F(LayoutFaults, APictureTallerThanThePageIsCutAtTheBottomMarginAndSaysSo) {
  auto data = test::loadShop("cutpicture", test::kShopScript, "SELECT * FROM clienti WHERE id = 1");
  Prepared p(shopTemplate({band("btMasterData", 40, 1330, R"("auxText": "Clienti")"), memo(40, 41, 200, 18, "prima"),
                           R"({ "kind": "picture", "left": 40, "top": 60, "width": 300, "height": 1250,
                                "fillColor": 12632256 })",
                           memo(40, 1320, 200, 18, "dopo"), band("btPageFooter", 1400, 30),
                           memo(40, 1401, 200, 18, "piede")}));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  EXPECT_EQ(p.Result.Warnings, (std::vector<std::string>{"La banda \"Dati principali\" (pagina 1) non entra nel foglio "
                                                         "ed è stata tagliata al margine inferiore"}));
  // The picture takes the first page, cut above its footer; what lies under it goes on.
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"prima|piede", "dopo|piede"}));
  // The footer band is 30 high, so the cut line is the sheet bottom minus 30.
  const int margin = SheetBottomY(p.Report->Pages.Pages(0)) - 30;  // the page footer's top
  // At least one clip rectangle on the first output page must end exactly at that line.
  const auto clips = test::recordsOf(p.Report->EMFPages.Pages(0).Metafile, emf::IntersectClipRect);
  EXPECT_TRUE(std::any_of(clips.begin(), clips.end(), [&](const EmfRecord& r) { return r.RectAt(8).Bottom == margin; }))
      << margin;
}

}  // namespace
}  // namespace bevaro
