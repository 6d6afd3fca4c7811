// Laying out and drawing a page of memos into a metafile: 60 word-wrapped,
// justified memos of a few sentences each, as a text-heavy report page has.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/memo_layout.h"
#include "engine/memo_view.h"
#include "engine/report.h"
#include "graphics/metafile.h"
#include "graphics/metafile_canvas.h"

namespace {

using namespace bevaro;

const std::string kParagraph =
    "Il presente documento riassume le vendite del trimestre, suddivise per cliente, "
    "articolo e zona, con i totali e le variazioni rispetto allo stesso periodo dell'anno precedente.";

/// 60 memos in three columns of twenty, each holding two sentences.
std::vector<std::unique_ptr<TbvMemoView>> makePage(TbvReport& report) {
  std::vector<std::unique_ptr<TbvMemoView>> memos;
  for (int i = 0; i < 60; ++i) {
    auto memo = std::make_unique<TbvMemoView>(&report);
    memo->Left = 20 + (i % 3) * 250;
    memo->Top = 20 + (i / 3) * 54;
    memo->Width = 240;
    memo->Height = 52;
    memo->Flags = mfWordWrap;
    memo->Alignment = maJustify;
    memo->Memo.Add(kParagraph);
    memo->Memo.Add("Riga " + std::to_string(i + 1) + ".");
    memos.push_back(std::move(memo));
  }
  return memos;
}

void BM_PageOfJustifiedMemos(benchmark::State& state) {
  TbvReport report;
  auto memos = makePage(report);
  engine().OutputMode = kDesignOutput;  // the lines as written: no expressions to evaluate
  std::size_t bytes = 0;
  for (auto _ : state) {
    Metafile page;
    page.SetSize(794, 1123);
    MetafileCanvas canvas(page);
    for (auto& memo : memos) {
      memo->DrawMode = dmDraw;
      memo->Draw(canvas);
    }
    canvas.Close();
    bytes = page.Bytes().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["memos"] = static_cast<double>(memos.size());
  state.counters["metafile_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PageOfJustifiedMemos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
