// Ruby on the text of BM_Pinyin, for bench/run to hold the two against each other; Romanize with
// words of the caller's own; Match over the same long text; MatchIndex over 1,000,000 names; the
// sort keys of those names, and sorting them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <hanscribe/hanscribe.h>
#include "bench_text.h"

namespace hanscribe::bench {
namespace {

void BM_Ruby(benchmark::State& state) {
  const std::string& s = text();
  for (auto _ : state) benchmark::DoNotOptimize(Ruby(s));
  setTextCounters(state);
}
BENCHMARK(BM_Ruby)->Unit(benchmark::kMillisecond);

// Romanize with 10,000 words of the caller's own, against BM_Romanize: the words of two characters
// or more that Segment finds in the text, so that they match often, and then pairs and triples of
// the text's characters drawn at random.
void BM_RomanizeUserWords(benchmark::State& state) {
  const std::string& s = text();
  UserWords words;
  std::vector<const Word*> characters;
  const std::vector<Word> cut = Segment(s);
  for (const Word& w : cut) {
    if (w.readings.size() == 1 && w.readings[0] != "r") characters.push_back(&w);
    if (w.readings.size() < 2) continue;
    std::string readings;
    for (const std::string& r : w.readings) readings += r + " ";
    words.Add(w.text, readings);
  }
  std::uint64_t random = 1;
  while (words.size() < 10'000 && !characters.empty()) {
    std::string word, readings;
    const std::size_t length = 2 + random % 2;
    for (std::size_t k = 0; k < length; ++k) {
      random = random * 6364136223846793005 + 1442695040888963407;
      const Word& c = *characters[(random >> 33) % characters.size()];
      word += c.text;
      readings += c.readings[0] + " ";
    }
    words.Add(word, readings);
  }
  const RomanizeOptions o{ToneForm::Marks, true, false, &words};
  for (auto _ : state) benchmark::DoNotOptimize(Romanize(s, o));
  setTextCounters(state);
  state.SetLabel(std::to_string(words.size()) + " user words");
}
BENCHMARK(BM_RomanizeUserWords)->Unit(benchmark::kMillisecond);

// Every match of a query of first letters and of one of whole readings, with and without Continuous:
// MatchAll reads the whole text, where Match stops soon after its match. Items: the code points of
// the text.
void BM_MatchLongText(benchmark::State& state) {
  const std::string& s = text();
  const char* const query = state.range(0) == 0 ? "zhrmghg" : "zhongguo";
  const MatchOptions o{true, state.range(1) != 0};
  for (auto _ : state) benchmark::DoNotOptimize(MatchAll(s, query, o));
  setTextCounters(state);
}
BENCHMARK(BM_MatchLongText)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// Names of two to four characters drawn from common surnames and given-name characters, the same
// on every run.
std::vector<std::string> names(std::size_t count) {
  static constexpr std::u32string_view kSurnames = U"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤";
  static constexpr std::u32string_view kGiven = U"伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超霞平刚桂兰玉萍红玲华飞鹏建国峰辉宇浩然子涵梓轩欣怡佳琪雨晨思源博文嘉豪俊杰晓东海燕春梅志强永福德胜天宝金龙凤云";
  std::vector<std::string> out;
  out.reserve(count);
  std::uint64_t state = 0x9E3779B97F4A7C15;
  auto next = [&state](std::size_t n) {
    state = state * 6364136223846793005 + 1442695040888963407;
    return static_cast<std::size_t>((state >> 33) % n);
  };
  auto append = [](std::string& s, char32_t c) {
    const auto u = static_cast<std::uint32_t>(c);
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  };
  for (std::size_t k = 0; k < count; ++k) {
    std::string name;
    append(name, kSurnames[next(kSurnames.size())]);
    const std::size_t given = 1 + next(3);
    for (std::size_t g = 0; g < given; ++g) append(name, kGiven[next(kGiven.size())]);
    out.push_back(std::move(name));
  }
  return out;
}

const MatchIndex& millionNames() {
  static const MatchIndex index(names(1'000'000));
  return index;
}

// The query time at 1,000,000 entries: a single letter, two first letters, a whole name, and a
// query that nothing matches. Items: entries scanned.
void BM_MatchIndexFind(benchmark::State& state) {
  static constexpr const char* kQueries[] = {"z", "zw", "zhangwei", "xyzq"};
  const MatchIndex& index = millionNames();
  const char* const query = kQueries[state.range(0)];
  std::size_t found = 0;
  for (auto _ : state) {
    const std::vector<std::size_t> entries = index.Find(query);
    found = entries.size();
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetLabel(std::string(query) + ": " + std::to_string(found) + " found");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * index.size()));
}
BENCHMARK(BM_MatchIndexFind)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The build over as many entries as the argument, once: run alone in a process (bench/run does), it
// is the cold build, its tables and its memory met for the first time.
void BM_MatchIndexBuild(benchmark::State& state) {
  const std::vector<std::string> entries = names(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(MatchIndex(entries).size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries.size()));
}
BENCHMARK(BM_MatchIndexBuild)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sort keys of 1,000,000 names, read as text (0) or as names (1). Items: names.
void BM_SortKeys(benchmark::State& state) {
  const std::vector<std::string> entries = names(1'000'000);
  const SortOptions o{state.range(0) == 1, nullptr};
  for (auto _ : state) {
    for (const std::string& name : entries) benchmark::DoNotOptimize(SortKey(name, o).size());
  }
  state.SetLabel(o.Names ? "as names" : "as text");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries.size()));
}
BENCHMARK(BM_SortKeys)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// 1,000,000 names sorted as names: their keys made, then the names ordered by them. Items: names.
void BM_SortNames(benchmark::State& state) {
  const std::vector<std::string> entries = names(1'000'000);
  const SortOptions o{true, nullptr};
  for (auto _ : state) {
    std::vector<std::pair<std::string, const std::string*>> keyed;
    keyed.reserve(entries.size());
    for (const std::string& name : entries) keyed.emplace_back(SortKey(name, o), &name);
    std::sort(keyed.begin(), keyed.end());
    benchmark::DoNotOptimize(keyed.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries.size()));
}
BENCHMARK(BM_SortNames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hanscribe::bench
