// Romanize on the text of BM_Pinyin, so that bench/run can hold the two against each other. Items
// are the code points of the text, as for the other text cases.
#include <benchmark/benchmark.h>

#include <hanscribe/hanscribe.h>
#include "bench_text.h"

namespace hanscribe::bench {
namespace {

void BM_Romanize(benchmark::State& state) {
  const std::string& s = text();
  for (auto _ : state) benchmark::DoNotOptimize(Romanize(s));
  setTextCounters(state);
}
BENCHMARK(BM_Romanize)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hanscribe::bench
