// Conversions on several threads at once, starting from a process in which nothing has been rendered
// or made yet, agree with conversions on a single thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "render.h"
#include "utf8.h"

namespace hanscribe {
namespace {

using Lists = std::vector<std::vector<std::string>>;

std::vector<std::string> split(std::string_view value) {
  std::vector<std::string> readings;
  for (std::size_t start = 0;;) {
    const std::size_t comma = value.find(',', start);
    readings.emplace_back(value.substr(start, comma - start));
    if (comma == std::string_view::npos) return readings;
    start = comma + 1;
  }
}

TEST(Concurrency, ThreadsConvertingTheWholeDictionaryAgree) {
  std::string text;
  for (const auto& entry : PinyinDict) utf8::append(text, static_cast<std::int32_t>(entry.key));
  constexpr int kThreads = 8;
  for (std::int64_t style = Normal; style <= Zhuyin; ++style) {
    const Args a{style, true, "-", {}};
    std::vector<std::vector<std::string>> expected;
    for (const auto& entry : PinyinDict) expected.push_back(applyStyle(split(entry.value), a));

    std::vector<std::vector<std::vector<std::string>>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] { results[t] = Pinyin(text, a); });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) ASSERT_EQ(results[t], expected) << "style " << style << " thread " << t;
  }
}

// The first long text read in context makes the filter of the pairs that begin words; threads that
// get there at once read what each line reads alone (short texts go without the filter).
TEST(Concurrency, ThreadsReadingALongTextInContextAgree) {
  const std::string_view lines[] = {"他在银行工作，每天步行上班。\n", "这条河很长，把书还给他。\n",
                                    "今天下午我们研究生命的起源。\n", "你得去医院看看，他得了第一名。\n"};
  std::string text;
  Lists alone;
  const Args a{Tone, false, "-", {}};
  for (int i = 0; text.size() < (64u << 10); ++i) text += lines[i % 4];
  constexpr int kThreads = 8;
  std::vector<Lists> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] { results[t] = PinyinInContext(text, a); });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    const Lists line = PinyinInContext(std::string_view(text).substr(at, end - at), a);
    alone.insert(alone.end(), line.begin(), line.end());
    at = end;
  }
  for (int t = 0; t < kThreads; ++t) ASSERT_EQ(results[t], alone) << "thread " << t;
}

// Each thread keeps a reading of its own for the sort keys of short texts.
TEST(Concurrency, ThreadsMakingSortKeysAgree) {
  const std::vector<std::string> texts = {"长城", "张三", "曾国藩", "银行", "Li 2号", std::string(6000, 'a') + "长"};
  std::vector<std::string> expected;
  for (const std::string& text : texts) expected.push_back(SortKey(text, {true, nullptr}));
  constexpr int kThreads = 8;
  std::vector<std::vector<std::string>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        results[t].clear();
        for (const std::string& text : texts) results[t].push_back(SortKey(text, {true, nullptr}));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) ASSERT_EQ(results[t], expected) << "thread " << t;
}

}  // namespace
}  // namespace hanscribe
