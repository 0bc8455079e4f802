// SortKey: texts ordered as a pinyin index orders them, by the bytes of their keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace hanscribe {
namespace {

// Checks the order of SortKey results, mostly through pairs of texts of which the first must sort
// before the second. Each table hands its pairs to expectOrdered, with options where surnames or a
// caller's words should change the reading. The remaining tests compare keys directly, for
// distinctness, for very long texts and for sorting a whole list.
struct Pair {
  std::string_view what, before, after;
};

// The comparison is strict, so equal keys fail as well. Without options the texts are read neither
// as names nor with a caller's words.
void expectOrdered(const Pair& p, const SortOptions& o = {}) {
  EXPECT_LT(SortKey(p.before, o), SortKey(p.after, o)) << p.what << ": " << p.before << " before " << p.after;
}

// In the first pair both texts begin with chang, so cheng against zhou decides; read as zhǎng, 长城
// would land after 常州.
TEST(SortKey, ReadsEachCharacterInContext) {
  // Pairs a collation that reads characters alone orders the other way.
  const Pair kPairs[] = {
      {"长 of 长城 is cháng", "长城", "常州"},
      {"长 of 长城 is not zhǎng", "长城", "张三"},
      {"涨价 zhǎngjià and 张三 zhāngsān by their second syllables", "涨价", "张三"},
      {"重 of 重庆 is chóng", "成都", "重庆"},
      {"重 of 重要 is zhòng", "中国", "重要"},
      {"行 of 银行 is háng", "银行", "银河"},
  };
  for (const Pair& p : kPairs) expectOrdered(p);
}

TEST(SortKey, ReadsNamesWithTheirSurnames) {
  // With true a leading surname gets its surname reading: 曾先生 becomes zeng xian and follows 增加,
  // zeng jia, where céng would put it first.
  const SortOptions names{true, nullptr};
  const Pair kPairs[] = {
      {"曾 as a surname is zēng", "增加", "曾先生"},
      {"曾 zēng after 曹 cáo, not céng before it", "曹操", "曾国藩"},
      {"单 as a surname is shàn", "沙僧", "单田芳"},
      {"解 as a surname is xiè", "谢安", "解缙"},
      {"仇 as a surname is qiú", "邱少云", "仇英"},
  };
  for (const Pair& p : kPairs) expectOrdered(p, names);
}

// Syllables are compared one at a time, not as joined letters: yin yue precedes ying guo because
// yin ends first, though y comes after g. Tones count only once the letters are equal, and the
// text itself only after that.
TEST(SortKey, OrdersLettersSyllableBySyllableThenTonesThenText) {
  const Pair kPairs[] = {
      {"a syllable before a longer one it begins", "音乐", "英国"},
      {"a shorter text before a longer one", "中", "中国"},
      {"ü after u, before the longer syllables", "路", "绿"},
      {"ü sorts as u", "绿", "乱"},
      {"tones after all the letters", "妈妈", "马上"},
      {"first tone before second", "妈", "麻"},
      {"fourth tone before the neutral", "骂", "吗"},
      {"Latin letters among the syllables", "Apple", "北京"},
      {"Latin letters whatever their case", "apple", "Banana"},
      {"Latin letters equal to a syllable's, then the text", "Li", "李"},
      {"digits before letters", "3D打印", "阿姨"},
      {"digits before Chinese", "2024年", "安全"},
      {"other characters after the letters", "北京", "《北京》"},
      {"other characters in code point order", "!", "、"},
      {"the same letters and tones: by code point", "李", "理"},
  };
  for (const Pair& p : kPairs) expectOrdered(p);
}

TEST(SortKey, DifferentTextsNeverTie) {
  // Includes near ties: case variants, a trailing space, the empty text, and an invalid byte
  // beside the replacement character.
  const std::vector<std::string> texts = {"李", "理", "里", "礼", "li", "Li", "LI", "李 ", "", "\xFF", "\xEF\xBF\xBD"};
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      if (a != b) EXPECT_NE(SortKey(a), SortKey(b)) << a << " " << b;
    }
  }
}

TEST(SortKey, LongTextsAsShortOnes) {
  // Taken before the long text is processed, so that the last check can show the long call left
  // nothing behind.
  const std::string before = SortKey("中国人");
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "中国";
  const std::string key = SortKey(text);
  // The key finishes with the text's own bytes, here 18000 of them (3000 times two 3-byte
  // characters).
  EXPECT_TRUE(key.ends_with(text));
  EXPECT_LT(key, SortKey(text + "人"));
  EXPECT_LT(SortKey("中国"), key);
  EXPECT_EQ(SortKey("中国人"), before);  // a short text after a long one
}

TEST(SortKey, SortsAListAsAnIndex) {
  std::vector<std::string> list = {"重要", "张三", "长城", "中国", "涨价", "常州", "成都", "重庆", "Zoe", "2号"};
  std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) { return SortKey(a) < SortKey(b); });
  // Zoe comes last because its letters are compared with the syllables: zh sorts before zo.
  EXPECT_EQ(list, (std::vector<std::string>{"2号", "长城", "常州", "成都", "重庆", "涨价", "张三", "中国", "重要", "Zoe"}));
}

TEST(SortKey, ReadsTheCallersWords) {
  UserWords words;
  words.Add("长安", "zhǎng ān");
  // The options hold a pointer, so words has to outlive the calls that use them.
  const SortOptions withWords{false, &words};
  expectOrdered({"the caller's reading of 长", "常州", "长安"}, withWords);
  // The same two texts in reverse order: without the options 长安 is chang an again, ahead of chang
  // zhou, so added words affect only calls that receive them.
  expectOrdered({"the built-in one", "长安", "常州"});
}

}  // namespace
}  // namespace hanscribe
