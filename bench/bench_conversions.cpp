// The conversions and operators that run once per printed value: numbers and
// dates to text, text to numbers, and the operators of expressions.
//
//   bench_conversions [--benchmark_...]
#include <benchmark/benchmark.h>

#include "platform/convert.h"
#include "platform/datetime.h"
#include "platform/variant.h"

namespace {

using namespace bevaro;

// The value rises by 0.01 on every pass, so each call formats a different number. DoNotOptimize
// keeps the otherwise unused result from being dropped.
void GeneralNumberForm(benchmark::State& state) {
  double v = 1234.5678;
  for (auto _ : state) benchmark::DoNotOptimize(FloatToStr(v += 0.01));
}
BENCHMARK(GeneralNumberForm);

void NumberPattern(benchmark::State& state) {
  double v = -1234567.891;
  // The pattern has a second section after the semicolon. Starting at -1234567.891 and rising by
  // 0.01 per pass, the value stays negative for about 123 million iterations, so a normal run
  // measures only that section.
  for (auto _ : state) benchmark::DoNotOptimize(FormatFloat("#,##0.00;(#,##0.00)", v += 0.01));
}
BENCHMARK(NumberPattern);

void DateTimePattern(benchmark::State& state) {
  // The date and the time are summed into one double, the value that FormatDateTime takes.
  // Stepping it by 0.001 on each pass keeps successive outputs from being identical.
  double v = encodeDate(1998, 11, 5) + encodeTime(2, 43, 35);
  for (auto _ : state) benchmark::DoNotOptimize(FormatDateTime("dd/mm/yyyy hh:nn:ss", v += 0.001));
}
BENCHMARK(DateTimePattern);

void ReadNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StrToFloat(" -1234,5678E2 "));
}
BENCHMARK(ReadNumber);

void ReadDate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StrToDate("05/11/1998"));
}
BENCHMARK(ReadDate);

void AddIntegers(benchmark::State& state) {
  // The operands are built once, outside the loop, so only the operator itself is timed.
  const Variant a = 1234, b = 5678;
  for (auto _ : state) benchmark::DoNotOptimize(applyOperator(VarOp::Add, a, b));
}
BENCHMARK(AddIntegers);

void CompareStrings(benchmark::State& state) {
  const Variant a = "Rossi Mario", b = "Rossi Maria";
  for (auto _ : state) benchmark::DoNotOptimize(applyOperator(VarOp::Eq, a, b));
}
BENCHMARK(CompareStrings);

void AddStringToNumber(benchmark::State& state) {
  // Mixes a text operand with an integer one, so the operator runs on operands of differing kinds.
  const Variant a = "1234,5", b = 1;
  for (auto _ : state) benchmark::DoNotOptimize(applyOperator(VarOp::Add, a, b));
}
BENCHMARK(AddStringToNumber);

}  // namespace

BENCHMARK_MAIN();
