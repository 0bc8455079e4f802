// The words of CC-CEDICT that the phrase table was made without (a tenth, chosen by a hash of the
// word): how many of them the conversion in context still reads right as a whole. Linked against
// the library built with that smaller table.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>

#include <hanscribe/hanscribe.h>

namespace hanscribe {
namespace {

TEST(HeldOutWords, MostAreReadRightAsAWhole) {
  // Without CC-CEDICT the build wrote why in place of the words (cmake/generated.cmake).
  if (std::ifstream note(HANSCRIBE_SKIP_NOTE); note) {
    std::string reason;
    std::getline(note, reason);
    GTEST_SKIP() << reason;
  }
  std::ifstream in(HANSCRIBE_HELD_OUT_WORDS);
  ASSERT_TRUE(in) << HANSCRIBE_HELD_OUT_WORDS;
  const Args a{Tone, false, "-", nullptr};
  std::size_t words = 0, right = 0, rightAlone = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string word = line.substr(0, tab);
    const std::string expected = line.substr(tab + 1);
    std::string inContext, alone;
    for (const auto& list : PinyinInContext(word, a)) inContext += (inContext.empty() ? "" : " ") + list.front();
    for (const auto& list : Pinyin(word, a)) alone += (alone.empty() ? "" : " ") + list.front();
    ++words;
    right += inContext == expected;
    rightAlone += alone == expected;
  }
  const double share = static_cast<double>(right) / static_cast<double>(words);
  std::cout << words << " held-out words: " << right << " read right in context (" << 100 * share << "%), "
            << rightAlone << " by the first reading of each character ("
            << 100 * static_cast<double>(rightAlone) / static_cast<double>(words) << "%)\n";
  EXPECT_GT(words, 15000u);
  EXPECT_GE(share, 0.91);
}

}  // namespace
}  // namespace hanscribe
