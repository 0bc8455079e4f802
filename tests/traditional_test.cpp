// Text in traditional characters is cut, read, capitalised and written as the same text in
// simplified characters, in every conversion in context, the output keeping the characters as written.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>
#include <hanscribe/user_words.h>

namespace hanscribe {
namespace {

struct Twin {
  std::string_view traditional, simplified;
};

// Words, readings and capitals that the characters of the traditional form change when read as
// written, and characters whose folded form means something else (乾 干, 著 着, 後 后, 髮 发, 於 于).
constexpr Twin kTwins[] = {
    {"我們是中國人。", "我们是中国人。"},
    {"這條河很長", "这条河很长"},
    {"乾隆年間，這裡發生過一場大水。", "乾隆年间，这里发生过一场大水。"},
    {"她的頭髮長了。", "她的头发长了。"},
    {"後來他們再也沒見過面。", "后来他们再也没见过面。"},
    {"這位著名的作家寫了很多書。", "这位著名的作家写了很多书。"},
    {"他睡著了，屋裡很乾淨。", "他睡着了，屋里很干净。"},
    {"關於這件事，我們以後再說。", "关于这件事，我们以后再说。"},
    {"張先生在臺灣工作了十年。", "张先生在台湾工作了十年。"},
    {"「你們為什麼還不回來？」他問。", "「你们为什么还不回来？」他问。"},
    {"蚌埠位於淮河中游。", "蚌埠位于淮河中游。"},  // 於 alone tells the traditional form
    {"這些知識份子來自臺灣。", "这些知识分子来自台湾。"},  // 份 is 分 in 份子 alone
};

// The code points of a text, as the visitors give them.
std::vector<std::int32_t> codePointsOf(std::string_view text) {
  std::vector<std::int32_t> out;
  ForEachPinyin(text, Args{Tone, false, "", nullptr},
                [&out](std::int32_t cp, std::span<const std::string_view>) { out.push_back(cp); });
  return out;
}

TEST(Traditional, ReadInContextAsTheSimplifiedTwin) {
  const Args a{Tone, true, "-", nullptr};
  for (const Twin& t : kTwins) {
    EXPECT_EQ(PinyinInContext(t.traditional, a), PinyinInContext(t.simplified, a)) << t.traditional;
    EXPECT_EQ(PinyinInContext(t.traditional, a, {.ToneSandhi = true}), PinyinInContext(t.simplified, a, {.ToneSandhi = true}))
        << t.traditional;
  }
}

TEST(Traditional, VisitedWithTheCharactersAsWritten) {
  const Args a{Tone, false, "", nullptr};
  for (const Twin& t : kTwins) {
    std::vector<std::int32_t> codePoints;
    std::vector<std::vector<std::string>> readings;
    ForEachPinyinInContext(t.traditional, a, [&](std::int32_t cp, std::span<const std::string_view> r) {
      codePoints.push_back(cp);
      readings.emplace_back(r.begin(), r.end());
    });
    EXPECT_EQ(codePoints, codePointsOf(t.traditional)) << t.traditional;
    EXPECT_EQ(readings, PinyinInContext(t.simplified, a)) << t.traditional;
  }
}

TEST(Traditional, SegmentedAsTheSimplifiedTwin) {
  for (const Twin& t : kTwins) {
    const std::vector<Word> traditional = Segment(t.traditional), simplified = Segment(t.simplified);
    ASSERT_EQ(traditional.size(), simplified.size()) << t.traditional;
    std::string text;
    for (std::size_t k = 0; k < traditional.size(); ++k) {
      EXPECT_EQ(codePointsOf(traditional[k].text).size(), codePointsOf(simplified[k].text).size()) << t.traditional;
      EXPECT_EQ(traditional[k].readings, simplified[k].readings) << traditional[k].text;
      EXPECT_EQ(traditional[k].capitals, simplified[k].capitals) << traditional[k].text;
      text += traditional[k].text;
    }
    EXPECT_EQ(text, t.traditional);
  }
}

TEST(Traditional, RomanizedAsTheSimplifiedTwin) {
  for (const Twin& t : kTwins) {
    EXPECT_EQ(Romanize(t.traditional), Romanize(t.simplified)) << t.traditional;
    EXPECT_EQ(Romanize(t.traditional, {.Tones = ToneForm::Digits, .ToneSandhi = true}),
              Romanize(t.simplified, {.Tones = ToneForm::Digits, .ToneSandhi = true}))
        << t.traditional;
  }
}

// Ruby's markup without the characters it annotates, and those characters alone.
std::string markupOf(std::string_view ruby, bool characters) {
  std::string out;
  for (std::size_t at = 0; at < ruby.size();) {
    const std::size_t open = ruby.find("<ruby>", at);
    const std::size_t close = open == std::string_view::npos ? open : ruby.find("<rp>", open);
    if (close == std::string_view::npos) {
      if (!characters) out += ruby.substr(at);
      break;
    }
    out += characters ? ruby.substr(open + 6, close - open - 6) : ruby.substr(at, open + 6 - at);
    at = close;
  }
  return out;
}

TEST(Traditional, AnnotatedAsTheSimplifiedTwinWithItsOwnCharacters) {
  for (const Twin& t : kTwins) {
    const std::string traditional = Ruby(t.traditional);
    EXPECT_EQ(markupOf(traditional, false), markupOf(Ruby(t.simplified), false)) << t.traditional;
    std::string characters;
    for (const Word& w : Segment(t.traditional)) {
      if (!w.readings.empty()) characters += w.text;
    }
    EXPECT_EQ(markupOf(traditional, true), characters);
  }
}

// The characters whose simplified form reads otherwise alone take the reading of the traditional
// word: 乾隆 qián, not the gān of 干; 頭髮 fa, not the fā of 發; 著名 zhù, not the zhe of 着.
TEST(Traditional, ReadingsOfTheTraditionalWords) {
  const struct {
    std::string_view text, readings;
  } cases[] = {
      {"乾隆", "qián lóng"}, {"乾淨", "gān jìng"}, {"頭髮", "tóu fa"},      {"發現", "fā xiàn"},
      {"後來", "hòu lái"},   {"皇后", "huáng hòu"}, {"著名", "zhù míng"},   {"看著", "kàn zhe"},
      {"於是", "yú shì"},     {"瞭望", "liào wàng"}, {"瞭解", "liǎo jiě"},   {"反覆", "fǎn fù"},
  };
  const Args a{Tone, false, "", nullptr};
  for (const auto& c : cases) {
    std::string got;
    for (const auto& r : PinyinInContext(c.text, a)) got += (got.empty() ? "" : " ") + r.front();
    EXPECT_EQ(got, c.readings) << c.text;
  }
}

// Simplified text that holds a character of the traditional form reads it as written: 閤 gé of a
// place's name, not the hé of 合 it folds to in traditional text.
TEST(Traditional, SimplifiedTextKeepsItsFewTraditionalCharacters) {
  const Args a{Tone, false, "", nullptr};
  EXPECT_EQ(PinyinInContext("北閤景区则是南閤以北的仙溪流域", a)[1].front(), "gé");
}

// The caller's words match the text as written: a word in traditional characters the same text.
TEST(Traditional, TheCallersWordsMatchTheCharactersAsWritten) {
  UserWords words;
  words.Add("長髮", "zhǎng fā");
  const Args a{Tone, false, "", nullptr};
  const auto lists = PinyinInContext("她留著長髮", a, {.Words = &words});
  ASSERT_EQ(lists.size(), 5u);
  EXPECT_EQ(lists[3].front(), "zhǎng");
  EXPECT_EQ(lists[4].front(), "fā");
}

}  // namespace
}  // namespace hanscribe
