// Conversions on several threads at once, starting from a process in which nothing has been rendered
// yet, agree with readings rendered one by one on a single thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "render.h"
#include "utf8.h"

namespace hanscribe {
namespace {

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
  for (std::int64_t style = Normal; style <= FinalsTone3; ++style) {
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

}  // namespace
}  // namespace hanscribe
