// Zhuyin: the style that writes readings in bopomofo, the table it is built from, and zhuyin as a tone
// form of ConvertTones and Ruby.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

#include "phrase_dict_tables.h"
#include "pinyin_syllables.h"
#include "render.h"
#include "zhuyin.h"

namespace hanscribe {
namespace {

const Args kZhuyin{Zhuyin, false, "-", nullptr};

TEST(ZhuyinStyle, WritesEachReadingInSymbolsWithItsTone) {
  const struct {
    std::string_view stored, zhuyin;
  } kCases[] = {
      {"zhōng", "ㄓㄨㄥ"},   // first tone: no mark
      {"wén", "ㄨㄣˊ"},      {"hǎo", "ㄏㄠˇ"}, {"shì", "ㄕˋ"},  // zhi chi shi ri zi ci si: the initial alone
      {"de", "˙ㄉㄜ"},       // neutral tone: the dot before
      {"lǚ", "ㄌㄩˇ"},       {"jué", "ㄐㄩㄝˊ"},  // ü, and the u of j q x that is ü
      {"guì", "ㄍㄨㄟˋ"},    {"liú", "ㄌㄧㄡˊ"}, {"lún", "ㄌㄨㄣˊ"},  // the finals pinyin shortens
      {"yòng", "ㄩㄥˋ"},     {"wǒ", "ㄨㄛˇ"},   {"yī", "ㄧ"},  // y and w
      {"ér", "ㄦˊ"},         {"ê̄", "ㄝ"},        {"ḿ", "ㄇˊ"},  {"ňg", "ㄫˇ"},  // the rare ones
      {"huār", "ㄏㄨㄚㄦ"},  // erhua
      {"b", "b"},            {"ā1", "ā1"},      // no syllable (a fallback's): kept
  };
  for (const auto& c : kCases) EXPECT_EQ(toFixed(c.stored, kZhuyin), c.zhuyin) << c.stored;
}

TEST(ZhuyinStyle, EverySyllableTheDictionaryGivesHasAZhuyinForm) {
  const std::size_t count = phrase::dictReadingCount + phrase::extraReadingCount;
  for (std::uint32_t k = 0; k < count; ++k) {
    EXPECT_FALSE(zhuyin::symbolsOf(pinyin::readingSyllable(k).text()).empty()) << phrase::readingText(k);
  }
}

TEST(ZhuyinStyle, ConversionsInContextAndAloneUseIt) {
  using Lists = std::vector<std::vector<std::string>>;
  EXPECT_EQ(PinyinInContext("中文的银行", kZhuyin),
            (Lists{{"ㄓㄨㄥ"}, {"ㄨㄣˊ"}, {"˙ㄉㄜ"}, {"ㄧㄣˊ"}, {"ㄏㄤˊ"}}));
  EXPECT_EQ(Pinyin("中", Args{Zhuyin, true, "-", nullptr}), (Lists{{"ㄓㄨㄥ", "ㄓㄨㄥˋ"}}));
  // The first code past the styles renders like Tone.
  EXPECT_EQ(Pinyin("中", Args{Zhuyin + 1, false, "-", nullptr}), (Lists{{"zhōng"}}));
}

TEST(ConvertTones, WritesPinyinInZhuyinSyllableBySyllable) {
  const struct {
    std::string_view pinyin, zhuyin;
  } kCases[] = {
      {"zhong1guo2", "ㄓㄨㄥ ㄍㄨㄛˊ"},
      {"Zhōngwén hǎo", "ㄓㄨㄥ ㄨㄣˊ ㄏㄠˇ"},
      {"ma5 ni3men", "˙ㄇㄚ ㄋㄧˇ ˙ㄇㄣ"},
      {"lv4 jue2", "ㄌㄩˋ ㄐㄩㄝˊ"},
      {"huār zhi1r", "ㄏㄨㄚㄦ ㄓㄦ"},
      {"Xī'ān, xi1an1!", "ㄒㄧ'ㄢ, ㄒㄧ ㄢ!"},
      {"mp3 hello zhongguo", "mp3 hello zhongguo"},  // not pinyin, or without tones: kept
  };
  for (const auto& c : kCases) EXPECT_EQ(ConvertTones(c.pinyin, ToneForm::Zhuyin), c.zhuyin) << c.pinyin;
}

TEST(Romanize, TakesZhuyinAsTheMarksOfPinyin) {
  EXPECT_EQ(Romanize("中文", RomanizeOptions{ToneForm::Zhuyin}), Romanize("中文"));
}

}  // namespace
}  // namespace hanscribe
