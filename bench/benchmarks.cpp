// The library's costs, case by case: the renderer per style, one code point, and a whole text through
// Pinyin, ForEachPinyin and the Transcriber the tool streams through.
//
//   hanscribe_benchmarks [--text=FILE] [Google Benchmark flags]
//
// The text cases convert FILE, or else a 4 MiB text of the kind bench/run generates. Their items are
// the code points of the text. bench/run measures them on its generated text and on real prose (the
// labelled polyphone sentences, one a line).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>
#include "pinyin_dict_tables.h"
#include "render.h"
#include "bench_text.h"
#include "mixed_text.h"
#include "utf8.h"

namespace hanscribe::bench {
namespace {

constexpr std::size_t kDefaultTextBytes = 4 << 20;
constexpr std::string_view kStyleNames[] = {"Normal",  "Tone",       "Tone2",       "Initials", "FirstLetter",
                                            "Finals",  "FinalsTone", "FinalsTone2", "Tone3",    "FinalsTone3"};

}  // namespace

std::string textFile;  // from --text=FILE

const std::string& text() {
  static const std::string loaded = [] {
    if (textFile.empty()) return mixedText(kDefaultTextBytes);
    std::ifstream in(textFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return loaded;
}

std::size_t textCodePoints() {
  static const std::size_t count = codePointCount(text());
  return count;
}

void setTextCounters(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * textCodePoints()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

namespace {

// Code points of the text that the dictionary holds, in text order.
const std::vector<std::int32_t>& textHanCodePoints() {
  static const std::vector<std::int32_t> codePoints = [] {
    std::vector<std::int32_t> found;
    const std::string_view s = text();
    for (std::size_t i = 0; i < s.size() && found.size() < 65536;) {
      const utf8::Decoded d = utf8::decode(s, i);
      i += d.width;
      if (dict::entryOf(d.codePoint) >= 0) found.push_back(d.codePoint);
    }
    return found;
  }();
  return codePoints;
}

Args argsFor(std::int64_t style, bool heteronym) {
  Args a = NewArgs();
  a.Style = style;
  a.Heteronym = heteronym;
  return a;
}

// Renders every distinct reading of the dictionary, uncached.
void BM_ToFixed(benchmark::State& state) {
  const Args a = argsFor(state.range(0), false);
  std::vector<std::string_view> readings;
  for (std::uint32_t k = 0; k < dict::readingCount; ++k) readings.push_back(dict::readingText(k));
  for (auto _ : state) {
    for (std::string_view reading : readings) benchmark::DoNotOptimize(toFixed(reading, a));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * readings.size()));
  state.SetLabel(std::string(kStyleNames[state.range(0)]));
}
BENCHMARK(BM_ToFixed)->DenseRange(0, 9)->ArgName("style");

void BM_SinglePinyin(benchmark::State& state) {
  const Args a = argsFor(Tone, state.range(0) != 0);
  const std::vector<std::int32_t>& codePoints = textHanCodePoints();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SinglePinyin(codePoints[next], a));
    if (++next == codePoints.size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SinglePinyin)->Arg(0)->Arg(1)->ArgName("heteronym");

void BM_Pinyin(benchmark::State& state) {
  const Args a = NewArgs();
  const std::string& s = text();
  for (auto _ : state) benchmark::DoNotOptimize(Pinyin(s, a));
  setTextCounters(state);
}
BENCHMARK(BM_Pinyin)->Unit(benchmark::kMillisecond);

// The same text as BM_Pinyin, each character read in the word it stands in.
void BM_PinyinInContext(benchmark::State& state) {
  const Args a = NewArgs();
  const std::string& s = text();
  for (auto _ : state) benchmark::DoNotOptimize(PinyinInContext(s, a));
  setTextCounters(state);
}
BENCHMARK(BM_PinyinInContext)->Unit(benchmark::kMillisecond);

// A visitor form over the text, the bytes of the readings it hands out counted so that nothing is
// left out.
template <class ForEach>
void visitText(benchmark::State& state, ForEach forEach) {
  const Args a = NewArgs();
  const std::string& s = text();
  for (auto _ : state) {
    std::size_t bytes = 0;
    forEach(s, a, [&bytes](std::int32_t, std::span<const std::string_view> readings) {
      for (std::string_view reading : readings) bytes += reading.size();
    });
    benchmark::DoNotOptimize(bytes);
  }
  setTextCounters(state);
}

void BM_ForEachPinyin(benchmark::State& state) {
  visitText(state, [](std::string_view s, const Args& a, const ReadingsVisitor& visit) { ForEachPinyin(s, a, visit); });
}
BENCHMARK(BM_ForEachPinyin)->Unit(benchmark::kMillisecond);

// The readings of BM_PinyinInContext handed to a visitor, as BM_ForEachPinyin is to BM_Pinyin.
void BM_ForEachPinyinInContext(benchmark::State& state) {
  visitText(state, [](std::string_view s, const Args& a, const ReadingsVisitor& visit) {
    ForEachPinyinInContext(s, a, visit);
  });
}
BENCHMARK(BM_ForEachPinyinInContext)->Unit(benchmark::kMillisecond);

// Both conversions in context on several threads at once, each thread converting the whole text:
// their items per second of wall-clock time add up, and bench/run divides them by the rate on one.
BENCHMARK(BM_PinyinInContext)->Name("BM_PinyinInContextThreads")->Threads(1)->Threads(8)->Threads(14)
    ->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForEachPinyinInContext)->Name("BM_ForEachPinyinInContextThreads")->Threads(1)->Threads(8)
    ->Threads(14)->UseRealTime()->Unit(benchmark::kMillisecond);

// As the tool feeds it: pieces of 16 KiB, the line sent out (here: dropped) once it reaches 1 MiB.
void BM_TranscriberFeed(benchmark::State& state) {
  const Args a = argsFor(state.range(0), state.range(1) != 0);
  constexpr std::size_t kPiece = 16 << 10, kFlushAt = 1 << 20;
  const std::string_view s = text();
  std::string line;
  line.reserve(2 * kFlushAt);
  for (auto _ : state) {
    Transcriber transcriber(a);
    for (std::size_t at = 0; at < s.size(); at += kPiece) {
      transcriber.Feed(s.substr(at, kPiece), line);
      if (line.size() >= kFlushAt) line.clear();
    }
    transcriber.Finish(line);
    benchmark::DoNotOptimize(line.data());
    line.clear();
  }
  setTextCounters(state);
  state.SetLabel(std::string(kStyleNames[state.range(0)]) + (state.range(1) != 0 ? " -e" : ""));
}
BENCHMARK(BM_TranscriberFeed)
    ->Args({Tone, 0})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {1}})
    ->ArgNames({"style", "heteronym"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hanscribe::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--text=")) {
      hanscribe::bench::textFile = argument.substr(7);
    } else {
      argv[kept++] = argv[i];
    }
  }
  if (benchmark::ReportUnrecognizedArguments(kept, argv)) return 1;
  if (!hanscribe::bench::textFile.empty() && !std::ifstream(hanscribe::bench::textFile)) {
    std::fprintf(stderr, "cannot read %s\n", hanscribe::bench::textFile.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
