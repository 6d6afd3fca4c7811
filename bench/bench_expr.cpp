// Expressions evaluated per second, for a mix typical of report text: a field
// answered by the report's name handler, arithmetic, function calls and a
// comparison inside IF.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "expr/expr.h"
#include "expr/standalone_names.h"
#include "platform/text.h"

namespace {

using namespace bevaro;

// Field values as a data band would supply them; other names go to the standalone names.
class FieldNames {
 public:
  // The constructor installs the handler that EvaluateExpression calls to resolve names, and the
  // destructor clears it. A FieldNames must therefore be alive for every evaluation that needs the
  // fields.
  FieldNames() {
    SetExpressionHandler([this](const std::string& name, const StringList* params, Variant& value) {
      // Only bare names, which have no parameter list, are tried as fields. The requested name is
      // trimmed and upper-cased first, so "Ordini.Qta" finds the key "ORDINI.QTA".
      if (!params) {
        const auto it = m_fields.find(upperAscii(trim(name)));
        if (it != m_fields.end()) {
          value = it->second;
          return;
        }
      }
      // Unknown names and every call with parameters, such as FORMATFLOAT or STR, go to the
      // standalone names.
      m_names.Resolve(name, params, value);
    });
  }
  ~FieldNames() { SetExpressionHandler(nullptr); }

 private:
  StandaloneNames m_names;
  // Keys must already be upper-case and untrimmed of nothing, because lookups normalise only the
  // requested name.
  std::unordered_map<std::string, Variant> m_fields{{"IMPORTO", Variant(1234.5)},
                                                    {"ORDINI.QTA", Variant(12)},
                                                    {"ORDINI.PREZZO", Variant(Currency{99900})},
                                                    {"CLIENTE", Variant("mario rossi")}};
};

// The single-expression benchmarks below pick their text by index, so reordering this array
// changes what each of them measures.
constexpr std::array<std::string_view, 5> kMix = {
    "[Importo] * 1.22",
    "Ordini.Qta * Ordini.Prezzo - 5",
    "FORMATFLOAT('#,##0.00', [Importo])",
    "IF([Importo] > 1000, 'alto', 'basso')",
    "PHRASECASE(Cliente) + ' (' + STR(Ordini.Qta) + ')'",
};

// Each pass parses and evaluates the text again into the same Variant. Items processed equals
// iterations, so the reported rate is expressions per second.
void evaluate(benchmark::State& state, std::string_view text) {
  FieldNames names;
  Variant v;
  for (auto _ : state) {
    EvaluateExpression(text, v);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
}

void TypicalMix(benchmark::State& state) {
  FieldNames names;
  Variant v;
  for (auto _ : state)
    for (std::string_view text : kMix) {
      EvaluateExpression(text, v);
      benchmark::DoNotOptimize(v);
    }
  // Each of the five expressions counts as one item, so this rate compares directly with the
  // single-expression benchmarks.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kMix.size()));
}
BENCHMARK(TypicalMix);

void FieldTimesRate(benchmark::State& state) { evaluate(state, kMix[0]); }
BENCHMARK(FieldTimesRate);
void QualifiedFieldArithmetic(benchmark::State& state) { evaluate(state, kMix[1]); }
BENCHMARK(QualifiedFieldArithmetic);
void NumberPattern(benchmark::State& state) { evaluate(state, kMix[2]); }
BENCHMARK(NumberPattern);
void ComparisonInIf(benchmark::State& state) { evaluate(state, kMix[3]); }
BENCHMARK(ComparisonInIf);
void TextFunctions(benchmark::State& state) { evaluate(state, kMix[4]); }
BENCHMARK(TextFunctions);

}  // namespace

BENCHMARK_MAIN();
