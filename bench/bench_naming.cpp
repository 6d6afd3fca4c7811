// Naming objects while a template is built: each new object gets the first
// free name ("Memo12345"), which must not cost a walk over every object placed
// before it. A JSON source of N memos without names, as `template build` reads
// it, and the same template read from its binary file.
//
//   bench_naming [--benchmark_...]
#include <benchmark/benchmark.h>

#include <string>

#include "engine/report.h"
#include "engine/template_json.h"
#include "engine/view.h"
#include "platform/stream.h"

namespace {

using namespace bevaro;

std::string memoSource(int count) {
  std::string json = R"({"pages": [{"objects": [)";
  for (int i = 0; i < count; ++i) {
    if (i) json += ",";
    json += R"({"kind": "memo", "top": )" + std::to_string(i % 1000) + R"(, "width": 80, "height": 16, "memo": ["x"]})";
  }
  return json + "]}]}";
}

void BuildFromSource(benchmark::State& state) {
  const std::string json = memoSource(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TbvReport r;
    templateFromJson(r, json);
    benchmark::DoNotOptimize(r.Pages.Pages(0).Objects.back()->Name);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BuildFromSource)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

void LoadTemplateFile(benchmark::State& state) {
  TbvReport source;
  templateFromJson(source, memoSource(static_cast<int>(state.range(0))));
  MemoryStream file;
  source.SaveToStream(file);
  const std::string bytes = file.TakeBytes();
  for (auto _ : state) {
    TbvReport r;
    MemoryStream s(bytes);
    r.LoadFromStream(s);
    benchmark::DoNotOptimize(r.Pages.Pages(0).Objects.back()->Name);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(LoadTemplateFile)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
