// ContextOptions::CommonReadings: with Heteronym, a character's reading in context and then only the
// readings CC-CEDICT gives it, most used first.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace hanscribe {
namespace {

using Lists = std::vector<std::vector<std::string>>;

ContextOptions common() {
  ContextOptions o;
  o.CommonReadings = true;
  return o;
}

TEST(CommonReadings, FollowTheReadingInContextMostUsedFirst) {
  const Args all{Tone, true, "-", nullptr};
  const struct {
    std::string_view text;
    Lists expected;
  } kCases[] = {
      {"分", {{"fēn", "fèn", "fen"}}},           // not bàn
      {"受", {{"shòu", "shou"}}},                // not dào
      {"银行", {{"yín"}, {"háng", "xíng", "héng", "xing"}}},  // the reading in context first
      {"且", {{"qiě"}}},                         // the one reading CC-CEDICT gives, of qiě jū cú
      {"中a", {{"zhōng", "zhòng"}}},             // the text without readings gives nothing
  };
  for (const auto& c : kCases) EXPECT_EQ(PinyinInContext(c.text, all, common()), c.expected) << c.text;
}

TEST(CommonReadings, AreRenderedInTheStyleAndVisitedAsListed) {
  const Args digits{Tone3, true, "-", nullptr};
  const std::string text = "分受了银行，且";
  const Lists lists = PinyinInContext(text, digits, common());
  EXPECT_EQ(lists.front(), (std::vector<std::string>{"fen1", "fen4", "fen"}));
  Lists visited;
  ForEachPinyinInContext(
      text, digits, [&](std::int32_t, std::span<const std::string_view> r) { visited.emplace_back(r.begin(), r.end()); },
      common());
  EXPECT_EQ(visited, lists);
}

TEST(CommonReadings, ChangeNothingWithoutHeteronym) {
  const Args first{Tone, false, "-", nullptr};
  const std::string text = "分受银行且";
  EXPECT_EQ(PinyinInContext(text, first, common()), PinyinInContext(text, first));
}

}  // namespace
}  // namespace hanscribe
