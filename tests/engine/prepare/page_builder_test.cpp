// The page builder and band output, checked on prepared pages: which texts
// appear on which page, in which order and where.

#include <gtest/gtest.h>

#include "engine/prepare/prepare_support.h"

namespace bevaro {
namespace {

using test::band;
using test::memo;
using test::Prepared;
using test::shopTemplate;

// Shared setup for the page builder tests. Each test owns an engine context through m_context and
// starts with the error flag down, since most tests check engine().ErrorFlag after preparing.
class PageBuilder : public testing::Test {
 protected:
  void SetUp() override { engine().ErrorFlag = false; }
  EngineContextGuard m_context;
};

// One band-sequence case: Name names the generated test and its data, Objects are the template
// objects, and ClientiSql selects the customers the master reads.
struct SequenceCase {
  const char* Name;
  std::vector<std::string> Objects;
  const char* ClientiSql;
  const char* Expected;  // the single page's texts joined by "|"
};

// Parameterised over SequenceCase, with the same setup as the fixture above.
class BandSequence : public PageBuilder, public testing::WithParamInterface<SequenceCase> {};

TEST_P(BandSequence, PrintsTheBandsInTheirOrder) {
  const SequenceCase& c = GetParam();
  // Each case loads its data under a name built from its own Name, so no two cases share data
  // sets.
  auto data = test::loadShop(std::string("sequence-") + c.Name, test::kShopScript, c.ClientiSql);
  Prepared p(shopTemplate(c.Objects));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  // Every case fits on one page, so the whole sequence is checked as one joined line.
  ASSERT_EQ(p.Lines().size(), 1u);
  EXPECT_EQ(p.Lines()[0], c.Expected);
}

// All four default customers by id: Rossi and Bianchi in Milano, Verdi and Neri in Roma, as the
// expected lines show.
const char* const kAll = "SELECT * FROM clienti ORDER BY id";

// Worked numbers: GroupedSummary's group footers sum ids 1+2 = 3 and 3+4 = 7, and its report
// footer counts 4 and sums 10. In LastPixelRow the memo at 149 sits on the last row of the band
// 130..150, so it prints as loose text before the records. Test names come from Name, so every
// Name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandSequence,
    testing::Values(
        // An empty master prints neither its header nor its footer.
        SequenceCase{"EmptyMaster",
                     {band("btReportTitle", 40, 20), memo(40, 41, 100, 18, "T"), band("btPageHeader", 70, 20),
                      memo(40, 71, 100, 18, "PH"), band("btMasterHeader", 100, 20), memo(40, 101, 100, 18, "MH"),
                      band("btMasterData", 130, 20, R"("auxText": "Clienti")"), memo(40, 131, 100, 18, "[nome]"),
                      band("btMasterFooter", 160, 20), memo(40, 161, 100, 18, "MF"), band("btReportFooter", 190, 20),
                      memo(40, 191, 100, 18, "RF")},
                     "SELECT * FROM clienti WHERE 0",
                     "T|PH|RF"},
        // A master without details is dropped; its header waits for the first master that has some.
        SequenceCase{"DetailEmpty",
                     {band("btMasterHeader", 100, 20), memo(40, 101, 100, 18, "MH"),
                      band("btMasterData", 130, 20, R"("auxText": "Clienti")"), memo(40, 131, 100, 18, "[nome]"),
                      band("btDetailData", 160, 20, R"("auxText": "Ordini")"), memo(60, 161, 100, 18, "[importo]"),
                      band("btMasterFooter", 190, 20), memo(40, 191, 100, 18, "MF")},
                     kAll,
                     "MH|Rossi|10|20|Verdi|30|Neri|5|7|MF"},
        SequenceCase{"PrintIfDetailEmpty",
                     {band("btMasterData", 130, 20, R"("auxText": "Clienti", "flags": 4)"),
                      memo(40, 131, 100, 18, "[nome]"), band("btDetailData", 160, 20, R"("auxText": "Ordini")"),
                      memo(60, 161, 100, 18, "[importo]")},
                     kAll,
                     "Rossi|10|20|Bianchi|Verdi|30|Neri|5|7"},
        // A group change prints the master footer, the group footer with the
        // last record of its group, then the new group's header and the master
        // header; LINE# restarts with each group, LINETHROUGH# goes on.
        SequenceCase{"Groups",
                     {band("btGroupHeader", 70, 20, R"("auxText": "[citta]")"), memo(40, 71, 200, 18, "GH [citta]"),
                      band("btMasterHeader", 100, 20), memo(40, 101, 100, 18, "MH"),
                      band("btMasterData", 130, 20, R"("auxText": "Clienti")"),
                      memo(40, 131, 300, 18, "[nome] [LINE#] [LINETHROUGH#]"), band("btMasterFooter", 160, 20),
                      memo(40, 161, 100, 18, "MF"), band("btGroupFooter", 190, 20),
                      memo(40, 191, 200, 18, "GF [nome]")},
                     kAll,
                     "GH Milano|MH|Rossi 1 1|Bianchi 2 2|MF|GF Bianchi|GH Roma|MH|Verdi 1 3|Neri 2 4|MF|GF Neri|MF"},
        // The report footer of a grouped report counts and sums every record.
        SequenceCase{"GroupedSummary",
                     {band("btGroupHeader", 70, 20, R"("auxText": "[citta]")"), memo(40, 71, 200, 18, "GH [citta]"),
                      band("btMasterData", 130, 20, R"("auxText": "Clienti")"), memo(40, 131, 300, 18, "[nome]"),
                      band("btGroupFooter", 190, 20), memo(40, 191, 200, 18, "GF [COUNT()] [SUM([id])]"),
                      band("btReportFooter", 220, 20), memo(40, 221, 200, 18, "RF [COUNT()] [SUM([id])]")},
                     kAll,
                     "GH Milano|Rossi|Bianchi|GF 2 3|GH Roma|Verdi|Neri|GF 2 7|RF 4 10"},
        // Two master bands run one after the other; a third without a data
        // source ends the chain and prints with the band before it.
        SequenceCase{"TwoMasters",
                     {band("btMasterData", 130, 20, R"("auxText": "Clienti")"), memo(40, 131, 100, 18, "A [nome]"),
                      band("btMasterData", 160, 20, R"("auxText": "Ordini")"), memo(40, 161, 100, 18, "B [Dati.Ordini.importo]"),
                      band("btMasterData", 190, 20), memo(40, 191, 100, 18, "C")},
                     "SELECT * FROM clienti WHERE id = 1",
                     "A Rossi|B 10|C|B 20|C"},
        // An object on a band's last pixel row is no part of it: it lies in no band.
        SequenceCase{"LastPixelRow",
                     {band("btMasterData", 130, 20, R"("auxText": "Clienti")"), memo(40, 131, 100, 18, "[nome]"),
                      memo(200, 149, 100, 18, "loose")},
                     "SELECT * FROM clienti WHERE id <= 2",
                     "loose|Rossi|Bianchi"},
        // A hidden band prints nothing and takes no room.
        SequenceCase{"HiddenBand",
                     {band("btMasterHeader", 100, 20, R"("visible": false)"), memo(40, 101, 100, 18, "MH"),
                      band("btMasterData", 130, 20, R"("auxText": "Clienti")"), memo(40, 131, 100, 18, "[nome]")},
                     "SELECT * FROM clienti WHERE id = 1",
                     "Rossi"}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.Name; });

// Prepares the same layout twice, once with the master header shown and once with it hidden, and
// compares where Rossi lands.
TEST_F(PageBuilder, AHiddenBandLeavesThePrintPositionWhereItWas) {
  auto data = test::loadShop("hidden");
  Prepared shown(shopTemplate({band("btMasterHeader", 100, 20), memo(40, 101, 100, 18, "MH"),
                               band("btMasterData", 130, 20, R"("auxText": "Clienti")"),
                               memo(40, 131, 100, 18, "[nome]")}));
  Prepared hidden(shopTemplate({band("btMasterHeader", 100, 20, R"("visible": false)"), memo(40, 101, 100, 18, "MH"),
                                band("btMasterData", 130, 20, R"("auxText": "Clienti")"),
                                memo(40, 131, 100, 18, "[nome]")}));
  const auto a = shown.Texts()[0], b = hidden.Texts()[0];
  // With the header shown, Rossi follows "MH"; with it hidden, Rossi is the first text.
  ASSERT_EQ(a[1].Text, "Rossi");
  ASSERT_EQ(b[0].Text, "Rossi");
  EXPECT_EQ(b[0].Y, a[1].Y - 20);  // printed where the hidden header would have started
}

// Ten customers in three columns of 300-high bands: three bands fit a column (900 of 1028), nine
// fit a page, so C10 opens page two.
TEST_F(PageBuilder, ThreeColumnsFillEachColumnThenOpenANewPage) {
  auto data = test::loadShop("columns", R"(
    CREATE TABLE clienti(id INTEGER PRIMARY KEY, nome TEXT, citta TEXT, note TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)
      INSERT INTO clienti SELECT i, 'C' || i, '', '' FROM n;
    CREATE TABLE ordini(id INTEGER PRIMARY KEY, cliente INTEGER, importo REAL);)");
  // A4 with margins 38: the printable height 38..1066 takes three bands of 300.
  Prepared p(shopTemplate({band("btMasterData", 100, 300, R"("auxText": "Clienti")"), memo(40, 101, 100, 18, "[nome]")},
                          R"("colCount": 3)"));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  const auto pages = p.Texts();
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 9u);
  // (794 - 76) / 3 = 239 px per column.
  const int columnWidth = (794 - 38 - 38) / 3;
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(pages[0][i].Text, "C" + std::to_string(i + 1));
    // Text i sits in column i / 3 and row i % 3. For example, C5 (i = 4) is in column 1, row 1:
    // 239 px right of C1 and 300 px below it.
    EXPECT_EQ(pages[0][i].X - pages[0][0].X, (i / 3) * columnWidth) << i;  // column i / 3
    EXPECT_EQ(pages[0][i].Y - pages[0][0].Y, (i % 3) * 300) << i;          // every column starts at the top
  }
  ASSERT_EQ(pages[1].size(), 1u);
  EXPECT_EQ(pages[1][0].Text, "C10");
  // The new page starts again in the first column.
  EXPECT_EQ(pages[1][0].X, pages[0][0].X);
}

TEST_F(PageBuilder, ABandThatExactlyFillsThePageFits) {
  auto data = test::loadShop("exact-fit", R"(
    CREATE TABLE clienti(id INTEGER PRIMARY KEY, nome TEXT, citta TEXT, note TEXT);
    INSERT INTO clienti VALUES (1, 'A', '', ''), (2, 'B', '', '');
    CREATE TABLE ordini(id INTEGER PRIMARY KEY, cliente INTEGER, importo REAL);)");
  // Two bands of half the printable height share a page; one pixel more and the second moves.
  const auto twoBands = [](int height) {
    return shopTemplate({band("btMasterData", 100, height, R"("auxText": "Clienti")"), memo(40, 101, 100, 18, "[nome]")});
  };
  // Prepared only to read the template page's metrics; it is not run.
  const Prepared probe(twoBands(10), false);
  // Half the printable height: a page height of 1123 gives (1123 - 57 - 38) / 2 = 514.
  const int half = (probe.Report->Pages.Pages(0).PageMetrics.PageHeightPx - 57 - 38) / 2;
  Prepared fits(twoBands(half));
  // At half + 1 the two bands need 1030 px against 1028 printable, so B moves to a second page.
  Prepared moves(twoBands(half + 1));
  EXPECT_EQ(fits.Lines(), (std::vector<std::string>{"A|B"}));
  EXPECT_EQ(moves.Lines(), (std::vector<std::string>{"A", "B"}));
}

// One case: page options spliced into the template page, and the expected pages as joined lines.
struct PageEndCase {
  const char* Name;
  const char* PageOptions;
  std::vector<std::string> Expected;
};

class PageStartAndEnd : public PageBuilder, public testing::WithParamInterface<PageEndCase> {};

// Each customer on its own page (ForceNewPage): title, headers, footers and
// the objects in no band show where they belong.
TEST_P(PageStartAndEnd, HeadersAndFootersOnTheirPages) {
  const PageEndCase& c = GetParam();
  auto data = test::loadShop(std::string("page-ends-") + c.Name, test::kShopScript,
                             "SELECT * FROM clienti WHERE id <= 3 ORDER BY id");
  // The "loose" memo is listed ahead of every band, the overlay band sits at 1000 and the page
  // footer at 900. Flags 2 on the master puts each customer on a page of its own.
  Prepared p(shopTemplate({memo(600, 40, 100, 18, "loose"), band("btOverlay", 1000, 30), memo(40, 1001, 100, 18, "OV"),
                           band("btReportTitle", 40, 20), memo(40, 41, 100, 18, "T"), band("btPageHeader", 70, 20),
                           memo(40, 71, 100, 18, "PH"), band("btMasterData", 130, 20, R"("auxText": "Clienti", "flags": 2)"),
                           memo(40, 131, 100, 18, "[nome]"), band("btPageFooter", 900, 20),
                           memo(40, 901, 100, 18, "PF [PAGE#]")},
                          c.PageOptions));
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  EXPECT_EQ(p.Lines(), c.Expected);
}

// OV starts every page, and loose shows only on page 1, right after it. printHeaderOnFirstPage
// false drops PH from page 1 only, and printFooterOnLastPage false drops PF from page 3 only.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageStartAndEnd,
    testing::Values(PageEndCase{"Defaults", "", {"OV|loose|T|PH|Rossi|PF 1", "OV|PH|Bianchi|PF 2", "OV|PH|Verdi|PF 3"}},
                    PageEndCase{"NoHeaderOnFirstPage",
                                R"("printHeaderOnFirstPage": false)",
                                {"OV|loose|T|Rossi|PF 1", "OV|PH|Bianchi|PF 2", "OV|PH|Verdi|PF 3"}},
                    PageEndCase{"NoFooterOnLastPage",
                                R"("printFooterOnLastPage": false)",
                                {"OV|loose|T|PH|Rossi|PF 1", "OV|PH|Bianchi|PF 2", "OV|PH|Verdi"}}),
    [](const testing::TestParamInfo<PageEndCase>& info) { return info.param.Name; });

// With two passes, TOTALPAGES already reads 4 on the first page; flags 2 puts one customer on each
// page.
TEST_F(PageBuilder, TwoPassesKnowTheTotalPages) {
  auto data = test::loadShop("two-pass");
  Prepared p(shopTemplate({band("btMasterData", 130, 20, R"("auxText": "Clienti", "flags": 2)"),
                           memo(40, 131, 300, 18, "[nome] [PAGE#] di [TOTALPAGES]")},
                          "", R"("doublePass": true)"));
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"Rossi 1 di 4", "Bianchi 2 di 4", "Verdi 3 di 4", "Neri 4 di 4"}));
}

// Template page 0 prints one customer per page, and template page 1 carries a title and a report
// footer. Interleaved, the output pages alternate between them, so B1 and B2 fall between the
// customers.
TEST_F(PageBuilder, InterleavedPagesTakeEachTemplatePageInTurn) {
  auto data = test::loadShop("interleave", test::kShopScript, "SELECT * FROM clienti WHERE id <= 3 ORDER BY id");
  const std::string json = R"({ "dataSources": [ { "name": "Clienti", "kind": "database", "dataSet": "Dati.Clienti" } ],
    "interleavePages": true, "pages": [
    { "objects": [ )" + band("btMasterData", 130, 20, R"("auxText": "Clienti", "flags": 2)") + ", " +
                           memo(40, 131, 100, 18, "A[nome]") + R"( ] },
    { "objects": [ )" + band("btReportTitle", 40, 20, R"("flags": 2)") + ", " + memo(40, 41, 100, 18, "B1") + ", " +
                           band("btReportFooter", 100, 20) + ", " + memo(40, 101, 100, 18, "B2") + " ] } ] }";
  Prepared p(json);
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"ARossi", "B1", "ABianchi", "B2", "AVerdi"}));
}

// The second template page prints onto the first one's output page, so only one page comes out and
// its footer prints once.
TEST_F(PageBuilder, APageMarkedToContinueSharesThePreviousPage) {
  auto data = test::loadShop("continue");
  const std::string page1 = R"({ "objects": [ )" + band("btReportTitle", 40, 20) + ", " + memo(40, 41, 100, 18, "first") +
                            ", " + band("btPageFooter", 900, 20) + ", " + memo(40, 901, 100, 18, "PF") + " ] }";
  const std::string page2 = R"({ "printToPrevPage": true, "objects": [ )" + band("btReportTitle", 40, 20) + ", " +
                            memo(40, 41, 100, 18, "second") + ", " + band("btPageFooter", 900, 20) + ", " +
                            memo(40, 901, 100, 18, "PF") + " ] }";
  // No data sources here: only the title bands and the page footers print.
  Prepared p(R"({ "pages": [ )" + page1 + ", " + page2 + " ] }");
  ASSERT_FALSE(engine().ErrorFlag) << engine().ErrorText;
  const auto pages = p.Texts();
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(p.Lines()[0], "first|PF|second");  // one footer on the shared page
  // The second title starts 20 px below the first, the height of one title band.
  EXPECT_EQ(pages[0][2].Y - pages[0][0].Y, 20);   // the second continues below the first
}

// No data is loaded and the master names the source "Nessuno". Preparation stops on the first
// page, with the error's lines joined by "\r".
TEST_F(PageBuilder, AnUnknownDataSourceStopsWithTheErrorLines) {
  Prepared p(shopTemplate({band("btMasterData", 130, 20, R"("auxText": "Nessuno")"), memo(40, 131, 100, 18, "x")}));
  EXPECT_TRUE(engine().ErrorFlag);
  EXPECT_EQ(engine().ErrorText,
            "Si è verificato un errore durante la fase di preparazione\r"
            "Non è stato trovato il bvDataset: Nessuno\r"
            "Banda: Dati principali\r"
            "Pagina: 1");
}

// The master footer's memo names an unknown field. The error carries the object, then the band by
// its display name, then the page.
TEST_F(PageBuilder, AnExpressionThatFailsStopsThePreparationWithItsObject) {
  auto data = test::loadShop("failing");
  Prepared p(shopTemplate({band("btMasterData", 130, 20, R"("auxText": "Clienti")"), memo(40, 131, 100, 18, "[nome]"),
                           band("btMasterFooter", 160, 20), memo(40, 161, 100, 18, "[nessuno]")}));
  EXPECT_TRUE(engine().ErrorFlag);
  EXPECT_NE(engine().ErrorText.find("\rErrore. Identificatore sconosciuto: nessuno\rOggetto: Memo"), std::string::npos)
      << engine().ErrorText;
  EXPECT_NE(engine().ErrorText.find("\rBanda: Piè di pagina principale\rPagina: 1"), std::string::npos);
}

}  // namespace
}  // namespace bevaro
