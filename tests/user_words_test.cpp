// The user's own words: the entries they take and refuse, and the conversions in context that give
// them their place before the built-in words.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace hanscribe {
namespace {

std::string errorOf(std::string_view word, std::string_view readings) {
  try {
    UserWords words;
    words.Add(word, readings);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

// The readings of the words Segment cuts the text into, space separated.
std::string segmentedReadings(std::string_view text, const UserWords& words) {
  std::string joined;
  for (const Word& w : Segment(text, {false, &words})) {
    for (const std::string& r : w.readings) joined += (joined.empty() ? "" : " ") + r;
  }
  return joined;
}

TEST(UserWords, RefusesBadEntriesWithTheirReason) {
  const struct {
    std::string_view word, readings, error;
  } kCases[] = {
      {"重庆", "chong2", "user word \"重庆\": 2 characters, 1 reading"},
      {"重", "zhong4 qing4", "user word \"重\": 1 character, 2 readings"},
      {"重庆", "chong2 qqq4", "user word \"重庆\": \"qqq4\" is not a pinyin syllable"},
      {"重庆", "chóng2 qìng", "user word \"重庆\": \"chóng2\" is not a pinyin syllable"},  // mark and digit
      {"重庆", "chong7 qing", "user word \"重庆\": \"chong7\" is not a pinyin syllable"},
      {"重庆", "chǒ́ng qìng", "user word \"重庆\": \"chǒ́ng\" is not a pinyin syllable"},  // two marks
      {"重庆", "r qing4", "user word \"重庆\": \"r\" is not a pinyin syllable"},
      {"abc", "a b c", "user word \"abc\": no Chinese characters"},
      {"T恤", "T xu4", "user word \"T恤\": \"T\" is not a Chinese character"},
      {"", "", "user word \"\": empty"},
      {"重庆", " ", "user word \"重庆\": no readings"},
      {"花儿", "huā", "user word \"花儿\": 2 characters, 1 reading"},  // erhua as spoken needs the r
      {"重\xFF", "zhong4 qing4", "user word \"重\\xFF\": not valid UTF-8 at byte offset 3"},
      // Controls and invisible code points are shown escaped, so that the message is one clear line.
      {std::string_view("重\0庆", 7), "chong2 qing4",
       "user word \"重\\u0000庆\": \"\\u0000\" is not a Chinese character"},
      {"重庆\n", "chong2 qing4", "user word \"重庆\\u000A\": \"\\u000A\" is not a Chinese character"},
      {"\uFEFF重庆", "chong2 qing4", "user word \"\\uFEFF重庆\": \"\\uFEFF\" is not a Chinese character"},
      {"重庆", "chong2 qing4\x01", "user word \"重庆\": \"qing4\\u0001\" is not a pinyin syllable"},
      {"重庆", "chong2 \"qing4\\", "user word \"重庆\": \"\\\"qing4\\\\\" is not a pinyin syllable"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(errorOf(c.word, c.readings), c.error);
  }
}

TEST(UserWords, TakesEveryWayOfWritingAReading) {
  const struct {
    std::string_view readings, segmented;
  } kCases[] = {
      {"chóng qìng", "chóng qìng"},
      {"chong2 qing4", "chóng qìng"},
      {"CHONG2   qing4", "chóng qìng"},       // capitals and any spaces
      {"chong qing5", "chong qing"},           // the neutral tone
      {"chong2r qing4", "chóngr qìng"},        // erhua
      {"chóngr qing4r", "chóngr qìngr"},
      {"lv4 nü3", "lǜ nǚ"},                   // ü as v or ü
      {"ê2 m̄", "ế m̄"},                       // readings the dictionary writes with combining marks
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.readings);
    UserWords words;
    words.Add("重庆", c.readings);
    ASSERT_EQ(Segment("重庆", {false, &words}).size(), 1u);
    EXPECT_EQ(segmentedReadings("重庆", words), c.segmented);
  }
}

TEST(UserWords, FromTextNamesTheBadLine) {
  const UserWords words = UserWords::FromText("# places\n\n重庆\tChóng qìng\r\n长江大桥\tcháng jiāng dà qiáo\n");
  EXPECT_EQ(words.size(), 2u);
  const struct {
    std::string_view text, error;
  } kCases[] = {
      {"重庆\tchong2 qing4\n北京\n", "line 2: user word \"北京\": no readings"},
      {"重庆\tchong2 qing4\n北京\tbei3 jing1\n北\xFF京\tbei3 jing1\n",
       "line 3: user word \"北\\xFF京\": not valid UTF-8 at byte offset 3"},
      {"# a\n\n重庆\tchong2 qing4\n北京\tbei3 jingg1\n", "line 4: user word \"北京\": \"jingg1\" is not a pinyin syllable"},
  };
  for (const auto& c : kCases) {
    try {
      UserWords::FromText(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string_view(e.what()), c.error);
    }
  }
}

// A words file may start with a byte order mark, indent its lines, put spaces in place of the tab,
// and write erhua as spoken (花儿 huār, the 儿 then read er as the built-in words read it).
TEST(UserWords, FromTextForgivesWhatCostsNothing) {
  const struct {
    std::string_view text, word, segmented;
  } kCases[] = {
      {"\xEF\xBB\xBF重庆\tchong2 qing4\n", "重庆", "chóng qìng"},
      {"重庆 chong2 qing4\n", "重庆", "chóng qìng"},
      {"  重庆 \t chong2 qing4 \r\n", "重庆", "chóng qìng"},
      {"\xEF\xBB\xBF# a comment\n重庆\tchong2 qing4\n", "重庆", "chóng qìng"},
      {"花儿\thuār\n", "花儿", "huā er"},
      {"花儿 hua1r\n", "花儿", "huā er"},
      {"一块儿\tyí kuàir\n", "一块儿", "yí kuài er"},
      {"花儿\thuā er\n", "花儿", "huā er"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const UserWords words = UserWords::FromText(c.text);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(segmentedReadings(c.word, words), c.segmented);
  }
  const UserWords erhua = UserWords::FromText("花儿 huār");
  EXPECT_EQ(Romanize("一朵花儿", {ToneForm::Marks, true, false, &erhua}), "Yī duǒ huār");
}

// A word is looked up at each character of a text up to its length, so its length is bounded: a
// lookup stays linear in the text whatever the words.
TEST(UserWords, RefusesAWordLongerThanTheBound) {
  std::string longest, tooLong;
  for (int k = 0; k < 32; ++k) longest += "一";
  tooLong = longest + "二";
  std::string readings;
  for (int k = 0; k < 32; ++k) readings += "yi1 ";
  UserWords words;
  words.Add(longest, readings);
  EXPECT_EQ(words.size(), 1u);
  EXPECT_EQ(errorOf(tooLong, readings + "er4"),
            "user word \"一一一一一一一一…\": 33 characters, more than the 32 a word may have");
}

TEST(UserWords, AddingAgainReplacesTheReadings) {
  UserWords words;
  words.Add("银行", "yin2 xing2");
  words.Add("银行", "yín háng");
  EXPECT_EQ(words.size(), 1u);
  EXPECT_EQ(Romanize("银行", {ToneForm::Marks, true, false, &words}), "Yínháng");
}

// In the conversions in context, a user word always wins where it matches, the longest first.
TEST(UserWords, ComeBeforeTheBuiltInWords) {
  UserWords words = UserWords::FromText(
      "银行\tyin2 xing2\n"          // against a word of the table
      "长江\tCháng jiāng\n"
      "长江大桥\tCháng jiāng Dà qiáo\n"  // the longer of two user words
      "大桥很\tda4 qiao2 hen3\n"       // overlaps the one before: the leftmost wins
      "一会\tyi1 hui4\n"
      "花儿\thuā er\n");
  const RomanizeOptions withWords{ToneForm::Marks, true, false, &words};
  const struct {
    std::string_view text, romanized;
  } kCases[] = {
      {"他去银行。", "Tā qù yínxíng."},
      {"长江大桥很好", "Chángjiāng Dàqiáo hěn hǎo"},  // a capital begins each part
      {"长江很好", "Chángjiāng hěn hǎo"},
      {"他一会就来", "Tā yīhuì jiù lái"},
      {"一朵花儿", "Yī duǒ huār"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Romanize(c.text, withWords), c.romanized);
  }
  EXPECT_EQ(Romanize("他去银行。"), "Tā qù yínháng.");

  Args a = NewArgs();
  a.Style = Tone3;
  const std::vector<std::vector<std::string>> expected{{"yin2"}, {"xing2"}, {"de"}, {"huar1"}};
  UserWords erhua;
  erhua.Add("银行", "yin2 xing2");
  erhua.Add("花", "huar1");  // a reading no table has
  EXPECT_EQ(PinyinInContext("银行的花", a, {false, &erhua}), expected);
  EXPECT_EQ(Romanize("花", {ToneForm::Digits, true, false, &erhua}), "Huar1");
}

// The rules after the cut (doubled pairs, names) may join a user word to its neighbours or give it a
// name's capital, but never read it otherwise: Romanize, Segment and
// the readings in context all keep its reading.
TEST(UserWords, NoRuleReadsThemAgain) {
  const struct {
    std::string_view words, text, readings, romanized;
  } kCases[] = {
      {"往\twáng\n", "来来往往", "lái lái wáng wáng", "Láilái-wángwáng"},
      {"单\tdān\n", "小单说", "xiǎo dān shuō", "Xiǎo Dān shuō"},
      {"朴\tpǔ\n", "他叫小朴。", "tā jiào xiǎo pǔ", "Tā jiào Xiǎo Pǔ."},
  };
  Args a = NewArgs();
  a.Style = Tone;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const UserWords words = UserWords::FromText(c.words);
    std::string inContext;
    for (const std::vector<std::string>& r : PinyinInContext(c.text, a, {false, &words})) {
      inContext += (inContext.empty() ? "" : " ") + r[0];
    }
    EXPECT_EQ(inContext, c.readings);
    EXPECT_EQ(segmentedReadings(c.text, words), c.readings);
    EXPECT_EQ(Romanize(c.text, {ToneForm::Marks, true, false, &words}), c.romanized);
  }
}

TEST(UserWords, ToneSandhiStillApplies) {
  UserWords words;
  words.Add("一样", "yī yàng");
  EXPECT_EQ(Romanize("一样", {ToneForm::Marks, false, true, &words}), "yíyàng");
}

TEST(UserWords, SharedAcrossThreads) {
  UserWords words;
  words.Add("银行", "yin2 xing2");
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (std::size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] { results[t] = Romanize("银行银行", {ToneForm::Marks, false, false, &words}); });
  }
  for (std::thread& t : threads) t.join();
  for (const std::string& r : results) EXPECT_EQ(r, "yínxíng yínxíng");
}

}  // namespace
}  // namespace hanscribe
