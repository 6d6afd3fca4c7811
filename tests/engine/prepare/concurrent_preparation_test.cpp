// A server prepares many reports at once: each thread has its own engine
// state, so two reports prepared side by side give exactly the pages each
// gives alone, and one loaded template prepared on several threads, each
// with its own data, gives each the pages of a run alone.

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "engine/prepare/prepare_copy.h"
#include "engine/prepare/prepare_support.h"
#include "engine/prepare/run_data.h"
#include "engine/report_messages.h"
#include "platform/errors.h"
#include "platform/stream.h"

namespace bevaro {
namespace {

using test::band;
using test::memo;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> prepareOnce(const std::string& json) {
  EngineContextGuard context;
  test::Prepared p(json);
  if (engine().ErrorFlag) return {engine().ErrorText};
  return p.Lines();
}

TEST(ConcurrentPreparation, TwoReportsOnTwoThreadsGiveThePagesEachGivesAlone) {
  auto first = test::loadShop("threads-a", test::kShopScript, "SELECT * FROM clienti ORDER BY id", "Dati");
  auto second = test::loadShop("threads-b", test::kShopScript, "SELECT * FROM clienti ORDER BY nome", "Altri");
  // Many pages and every counter in play, so interference would show.
  const std::string a = test::shopTemplate(
      {band("btPageHeader", 40, 20), memo(40, 41, 300, 18, "Pagina [PAGE#] di [TOTALPAGES]"),
       band("btMasterData", 100, 20, R"("auxText": "Clienti", "flags": 2)"), memo(40, 101, 300, 18, "[nome] [LINE#]"),
       band("btDetailData", 130, 20, R"("auxText": "Ordini")"), memo(60, 131, 200, 18, "[importo] [CURRENT#]")},
      "", R"("doublePass": true)");
  const std::string b = replaced(test::shopTemplate({band("btMasterData", 100, 600, R"("auxText": "Clienti")"),
                                                     memo(40, 101, 300, 18, "[citta] [nome] [PAGE#]")},
                                                    R"("colCount": 2)"),
                                 "Dati.", "Altri.");
  const auto aloneA = prepareOnce(a), aloneB = prepareOnce(b);
  ASSERT_GT(aloneA.size(), 1u);
  ASSERT_GT(aloneB.size(), 1u);
  for (int round = 0; round < 5; ++round) {
    std::vector<std::string> pagesA, pagesB;
    std::thread ta([&] { pagesA = prepareOnce(a); });
    std::thread tb([&] { pagesB = prepareOnce(b); });
    ta.join();
    tb.join();
    EXPECT_EQ(pagesA, aloneA);
    EXPECT_EQ(pagesB, aloneB);
  }
}

/// A page as its output receives it: every text with its reference point.
std::string pageLine(const std::vector<test::PrintedText>& texts) {
  std::string line;
  for (const test::PrintedText& t : texts)
    line += (line.empty() ? "" : "|") + t.Text + "@" + std::to_string(t.X) + "," + std::to_string(t.Y);
  return line;
}

/// An output that keeps what it is handed.
class CollectedPages : public PageSink {
 public:
  void PageFinished(int, const TbvEMFPage& page) override {
    std::vector<test::PrintedText> texts;
    for (const test::DrawnText& t : test::textsOf(page.Metafile)) texts.push_back({t.Text, t.At.X, t.At.Y});
    Pages.push_back(pageLine(texts));
  }
  void Finish() override { Finished = true; }
  std::vector<std::string> Pages;
  bool Finished = false;
};

/// Customers in random cities with 0 to 4 orders each (the tables of kShopScript).
std::string generatedShop(unsigned seed, int customers) {
  const char* const cities[] = {"Milano", "Roma", "Bari", "Forlì", "Napoli"};
  std::mt19937 random(seed);
  std::string script = "CREATE TABLE clienti(id INTEGER PRIMARY KEY, nome TEXT, citta TEXT, note TEXT);"
                       "CREATE TABLE ordini(id INTEGER PRIMARY KEY, cliente INTEGER, importo REAL);";
  for (int id = 1, order = 1; id <= customers; ++id) {
    script += "INSERT INTO clienti VALUES (" + std::to_string(id) + ", 'Cliente " + std::to_string(id) + "', '" +
              cities[random() % 5] + "', '');";
    for (unsigned n = random() % 5; n > 0; --n)
      script += "INSERT INTO ordini VALUES (" + std::to_string(order++) + ", " + std::to_string(id) + ", " +
                std::to_string(random() % 1000) + ".25);";
  }
  return script;
}

std::string savedBytes(const TbvReport& report) {
  MemoryStream s;
  report.SaveToStream(s);
  return s.TakeBytes();
}

std::vector<std::string> prepareCopyAlone(const TbvReport& loaded, const std::string& description) {
  const auto data = loadDataModules(description, ModuleListing::Unlisted);
  CollectedPages pages;
  const PrepareResult result = prepareCopy(loaded, pages, RunData(*data));
  if (result.Failed()) return {result.ErrorText};
  EXPECT_TRUE(pages.Finished);
  return pages.Pages;
}

TEST(ConcurrentPreparation, OneLoadedTemplateOnTwoThreadsGivesEachThePagesOfARunAlone) {
  const EngineContextGuard context;
  const std::string description =
      test::shopDescription("one-template", generatedShop(18, 60), "SELECT * FROM clienti ORDER BY citta, id");
  // Two passes, groups, master and detail with their counters and sums, and a
  // host function: whatever a run keeps in its objects would show in the other's pages.
  const std::string json = test::shopTemplate(
      {band("btPageHeader", 40, 20), memo(40, 41, 400, 18, "[DITTA] pagina [PAGE#] di [TOTALPAGES]"),
       band("btGroupHeader", 70, 20, R"("auxText": "[citta]")"), memo(40, 71, 200, 18, "Città [citta]"),
       band("btMasterData", 100, 20, R"("auxText": "Clienti", "flags": 4)"), memo(40, 101, 300, 18, "[nome] [LINE#]"),
       band("btDetailData", 130, 20, R"("auxText": "Ordini")"), memo(60, 131, 200, 18, "[importo] [CURRENT#]"),
       band("btDetailFooter", 160, 20), memo(60, 161, 300, 18, "Ordini [SUM([importo])] [COUNT()]"),
       band("btGroupFooter", 190, 20), memo(40, 191, 300, 18, "Totale [citta] [SUM([id])] [COUNT()]")},
      "", R"("doublePass": true)");
  const auto company = [](const std::string& name, const Variant&, const Variant&, const Variant&, Variant& value) {
    if (name == "DITTA") value = Variant(std::string("Bevaro S.r.l."));
  };

  // The same template prepared in place over registered data: what a copy must give.
  std::vector<std::string> inPlace;
  {
    const auto registered = loadDataModules(description);
    test::Prepared p(json, false);
    p.Report->OnUserFunction = company;
    ASSERT_FALSE(p.Report->PrepareReport().Failed()) << engine().ErrorText;
    for (const auto& page : test::pageTexts(*p.Report)) inPlace.push_back(pageLine(page));
  }
  ASSERT_GT(inPlace.size(), 3u);
  ASSERT_NE(inPlace[0].find("Bevaro S.r.l. pagina 1 di " + std::to_string(inPlace.size())), std::string::npos);

  // Loaded once, before any data exists: its data sources stay unbound.
  TbvReport loaded;
  templateFromJson(loaded, json);
  loaded.OnUserFunction = company;
  const std::string before = savedBytes(loaded);
  // Other data under the same name, registered for the whole process: a run
  // that looked there instead of in its own data would print other customers.
  const auto decoy = test::loadShop("one-template-decoy");

  const auto alone = prepareCopyAlone(loaded, description);
  EXPECT_EQ(alone, inPlace);

  for (int round = 0; round < 4; ++round) {
    std::vector<std::string> pagesA, pagesB;
    std::thread ta([&] { pagesA = prepareCopyAlone(loaded, description); });
    std::thread tb([&] { pagesB = prepareCopyAlone(loaded, description); });
    ta.join();
    tb.join();
    EXPECT_EQ(pagesA, alone);
    EXPECT_EQ(pagesB, alone);
  }
  EXPECT_EQ(savedBytes(loaded), before);
}

/// An output whose disk fills up after its first page.
class FullDisk : public CollectedPages {
 public:
  void PageFinished(int index, const TbvEMFPage& page) override {
    if (index > 0) throw Error("Disco pieno");
    CollectedPages::PageFinished(index, page);
  }
};

TEST(ConcurrentPreparation, ACopyRunEndsWithTheFailureOfItsOutputItsDataOrItsCopy) {
  const EngineContextGuard context;
  TbvReport loaded;
  templateFromJson(loaded, test::shopTemplate({band("btMasterData", 100, 20, R"("auxText": "Clienti", "flags": 2)"),
                                               memo(40, 101, 300, 18, "[nome]")}));
  const auto data = loadDataModules(test::shopDescription("copy-failures"), ModuleListing::Unlisted);

  // The output's own message, not a template error; the output is not finished.
  FullDisk disk;
  PrepareResult result = prepareCopy(loaded, disk, RunData(*data));
  EXPECT_TRUE(result.Failed());
  EXPECT_EQ(result.ErrorText, "Disco pieno");
  EXPECT_EQ(disk.Pages.size(), 1u);
  EXPECT_FALSE(disk.Finished);

  // Without data of its own or registered, the template's data source is not found.
  CollectedPages pages;
  result = prepareCopy(loaded, pages, RunData());
  EXPECT_TRUE(result.Failed());
  EXPECT_NE(result.ErrorText.find(msg::datasetNotFound("Clienti")), std::string::npos) << result.ErrorText;
  EXPECT_FALSE(pages.Finished);

  // A source may hold a longer line than the stored form: the copy is refused, not cut.
  TbvReport longLine;
  templateFromJson(longLine, test::shopTemplate({band("btMasterData", 100, 20, R"("auxText": "Clienti")"),
                                                 memo(40, 101, 300, 18, "[nome] " + std::string(1100, 'x'))}));
  result = prepareCopy(longLine, pages, RunData(*data));
  EXPECT_TRUE(result.Failed());
  EXPECT_EQ(result.ErrorText, msg::templateTooLongToCopy);
  EXPECT_TRUE(pages.Pages.empty());

  // The loaded template is as usable as before these failures.
  result = prepareCopy(loaded, pages, RunData(*data));
  EXPECT_FALSE(result.Failed()) << result.ErrorText;
  EXPECT_EQ(pages.Pages, (std::vector<std::string>{"Rossi@42,40", "Bianchi@42,40", "Verdi@42,40", "Neri@42,40"}));
  EXPECT_TRUE(pages.Finished);
}

}  // namespace
}  // namespace bevaro
