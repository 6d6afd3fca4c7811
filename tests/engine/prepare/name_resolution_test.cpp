// Names in a preparation's expressions are looked up once and then taken
// again, record after record: what they find must still be what a fresh
// lookup would find in every band and after every reopening of a detail.

#include <gtest/gtest.h>

#include "engine/prepare/prepare_support.h"

namespace bevaro {
namespace {

using test::band;
using test::memo;

TEST(NamesInAPreparation, ABareNameReadsItsOwnBandsDataAndEveryNameFollowsTheDetailsReopenings) {
  EngineContextGuard context;
  auto shop = test::loadShop("resolved-names");
  // "id" is a field of both data sources: each band reads its own. Bianchi has
  // no orders: the detail reopens empty, then with rows again.
  test::Prepared p(test::shopTemplate(
      {band("btMasterData", 100, 20, R"("auxText": "Clienti", "flags": 4)"), memo(40, 101, 300, 18, "C [id] [ nome ]"),
       band("btDetailData", 130, 20, R"("auxText": "Ordini")"),
       memo(60, 131, 300, 18, "O [id] [Dati.Ordini.importo] [Dati.Clienti.nome] [cliente]")}));
  ASSERT_FALSE(p.Result.Failed()) << p.Result.ErrorText;
  ASSERT_EQ(p.Lines().size(), 1u);
  EXPECT_EQ(p.Lines()[0],
            "C 1 Rossi|O 1 10 Rossi 1|O 2 20 Rossi 1|C 2 Bianchi|C 3 Verdi|O 3 30 Verdi 3|"
            "C 4 Neri|O 4 5 Neri 4|O 5 7 Neri 4");
}

}  // namespace
}  // namespace bevaro
