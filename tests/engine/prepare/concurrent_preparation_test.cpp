// A server prepares many reports at once: each thread has its own engine
// state, so two reports prepared side by side give exactly the pages each
// gives alone.

#include <gtest/gtest.h>

#include <thread>

#include "engine/prepare/prepare_support.h"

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

}  // namespace
}  // namespace bevaro
