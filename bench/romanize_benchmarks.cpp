// Romanize on the text of BM_Pinyin, so that bench/run can hold the two against each other, and a
// call for each of its lines, as hanscribe-text -r makes them. Items are the code points of the
// text, as for the other text cases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string_view>
#include <vector>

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

std::vector<std::string_view> linesOf(std::string_view s) {
  std::vector<std::string_view> lines;
  for (std::size_t begin = 0; begin < s.size();) {
    const std::size_t end = std::min(s.find('\n', begin), s.size());
    lines.push_back(s.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

void BM_RomanizeByLine(benchmark::State& state) {
  const std::vector<std::string_view> lines = linesOf(text());
  for (auto _ : state) {
    for (const std::string_view line : lines) benchmark::DoNotOptimize(Romanize(line));
  }
  setTextCounters(state);
}
BENCHMARK(BM_RomanizeByLine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hanscribe::bench
