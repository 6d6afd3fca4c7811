// Reading and writing report templates: a page of 200 memos and bands, as a
// large real template holds.
//
//   bench_template [--benchmark_...]
#include <benchmark/benchmark.h>

#include "engine/band_view.h"
#include "engine/memo_view.h"
#include "engine/report.h"
#include "engine/template_json.h"
#include "platform/stream.h"

namespace {

using namespace bevaro;

// Builds 200 objects stacked 20 pixels apart. Every tenth one (i = 0, 10, …, 190) is a band,
// giving 20 bands and 180 two-line memos. The result is the template's binary bytes.
std::string largeTemplate() {
  TbvReport r;
  for (int i = 0; i < 200; ++i) {
    std::unique_ptr<TbvView> v;
    if (i % 10 == 0) {
      auto band = std::make_unique<TbvBandView>(&r);
      band->FrameFlags = btMasterData;
      band->AuxText = "Righe";
      v = std::move(band);
    } else {
      auto memo = std::make_unique<TbvMemoView>(&r);
      memo->Memo.Add("Cliente: [Clienti.Nome] [Clienti.Cognome]");
      memo->Memo.Add("Totale [SUM([Ordini.Importo])]");
      v = std::move(memo);
    }
    v->Top = i * 20;
    r.InsertObject(std::move(v), 0, i);
  }
  MemoryStream s;
  r.SaveToStream(s);
  return s.TakeBytes();
}

void LoadTemplate(benchmark::State& state) {
  const std::string bytes = largeTemplate();
  // One report receives every load, so loading into a report that already holds the template is
  // part of what is measured.
  TbvReport r;
  for (auto _ : state) {
    MemoryStream s(bytes);
    r.LoadFromStream(s);
  }
  // Bytes processed is the input template's size, so the rate reads as template bytes loaded per
  // second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(LoadTemplate);

void SaveTemplate(benchmark::State& state) {
  const std::string bytes = largeTemplate();
  TbvReport r;
  MemoryStream in(bytes);
  // The report is read back from the saved bytes, so the saves below write a loaded template, not
  // the one built in memory.
  r.LoadFromStream(in);
  for (auto _ : state) {
    MemoryStream s;
    r.SaveToStream(s);
    benchmark::DoNotOptimize(s.Bytes().data());
  }
  // Uses the size of the original template bytes, not the size of what each save writes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(SaveTemplate);

void TemplateToJson(benchmark::State& state) {
  const std::string bytes = largeTemplate();
  TbvReport r;
  MemoryStream in(bytes);
  r.LoadFromStream(in);
  for (auto _ : state) benchmark::DoNotOptimize(templateToJson(r));
}
BENCHMARK(TemplateToJson);

}  // namespace

BENCHMARK_MAIN();
