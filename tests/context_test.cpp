// The conversions in context: words, their cut, the character readings alone, the tone changes of
// 一 and 不, surnames, and what they share with Pinyin.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <hanscribe/hanscribe.h>

#include "context_segment.h"
#include "phrase_dict_tables.h"

namespace hanscribe {
namespace {

using Lists = std::vector<std::vector<std::string>>;

Args toneArgs(bool heteronym = false) { return Args{Tone, heteronym, "-", nullptr}; }

// The first reading of each list, joined by spaces.
std::string joined(const Lists& lists) {
  std::string out;
  for (const auto& list : lists) {
    if (!out.empty()) out += ' ';
    out += list.empty() ? "?" : list.front();
  }
  return out;
}

std::string inContext(std::string_view text, ContextOptions o = {}) {
  return joined(PinyinInContext(text, toneArgs(), o));
}

struct Case {
  std::string_view text;
  std::string_view readings;
};

TEST(PinyinInContext, ReadsEachCharacterAsTheWordItStandsIn) {
  const Case cases[] = {
      {"银行", "yín háng"},           {"行走", "xíng zǒu"},         {"长城", "cháng chéng"},
      {"长大", "zhǎng dà"},           {"重庆", "chóng qìng"},       {"重要", "zhòng yào"},
      {"还是", "hái shi"},            {"还款", "huán kuǎn"},        {"睡觉", "shuì jiào"},
      {"觉得", "jué de"},             {"音乐", "yīn yuè"},          {"快乐", "kuài lè"},
      {"教授", "jiào shòu"},          {"空调", "kōng tiáo"},        {"调查", "diào chá"},
      {"西藏", "xī zàng"},            {"宝藏", "bǎo zàng"},         {"背包", "bēi bāo"},
      {"出差", "chū chāi"},           {"差不多", "chà bu duō"},     {"淡薄", "dàn bó"},
      {"便宜", "pián yi"},            {"方便", "fāng biàn"},        {"上当", "shàng dàng"},
      {"银行行长", "yín háng háng zhǎng"},
      {"他发现自己的头发白了", "tā fā xiàn zì jǐ de tóu fa bái le"},
      {"我们一起去长城看看吧", "wǒ men yī qǐ qù cháng chéng kàn kan ba"},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(inContext(text), readings) << text;
}

TEST(PinyinInContext, ReadsACharacterOutsideAnyWordAsMostOftenInRunningText) {
  // 的 and 了 read de and le alone, not the dí and liǎo of 的确 and 了解; 西 alone is xī, though the
  // xi of 东西 is the most counted.
  const Case cases[] = {
      {"我的", "wǒ de"},   {"的确", "dí què"}, {"走了", "zǒu le"}, {"了解", "liǎo jiě"},
      {"西", "xī"},        {"东西", "dōng xi"}, {"都", "dōu"},     {"首都", "shǒu dū"},
      {"着", "zhe"},       {"着急", "zháo jí"}, {"为", "wèi"},     {"认为", "rèn wéi"},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(inContext(text), readings) << text;
}

TEST(PinyinInContext, ReadsAPolyphoneByItsContext) {
  // The polyphone model, where the cut alone reads the character as in another word or alone.
  const Case cases[] = {
      {"这条河很长", "zhè tiáo hé hěn cháng"}, {"他长大了", "tā zhǎng dà le"},
      {"把书还给他", "bǎ shū huán gěi tā"},    {"他还没来", "tā hái méi lái"},
      {"跑得快", "pǎo de kuài"},               {"得到", "dé dào"},
      {"你得去", "nǐ děi qù"},                 {"他得了第一名", "tā dé le dì yī míng"},
      {"我们得赶快", "wǒ men děi gǎn kuài"},   {"你就得听我的", "nǐ jiù děi tīng wǒ de"},
      {"你得了解情况", "nǐ děi liǎo jiě qíng kuàng"},
      {"中国银行", "zhōng guó yín háng"},      {"招商银行", "zhāo shāng yín háng"},
      {"行走", "xíng zǒu"},                    {"他会弹钢琴", "tā huì tán gāng qín"},
      {"这种花", "zhè zhǒng huā"},             {"种树", "zhòng shù"},
      {"背诵课文", "bèi sòng kè wén"},         {"朝代", "cháo dài"},
      {"淹没", "yān mò"},                      {"到处", "dào chù"},
      // The neutral tone of a word stands where the model picks its syllable.
      {"他的头发很长", "tā de tóu fa hěn cháng"}, {"我们的关系很好", "wǒ men de guān xi hěn hǎo"},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(inContext(text), readings) << text;
}

TEST(PinyinInContext, ReadsAMegabyteRunOfCharactersWithoutPunctuation) {
  // The cut is found in one pass from the end of the run back, without recursion; a run this long
  // takes its steps down the trie as it is cut, and reads as a short run of the same words does.
  const std::string period = "银行行长重庆长城还是";
  const Lists short3 = PinyinInContext(period + period + period, toneArgs(), {.ToneSandhi = true});
  const Lists middle(short3.begin() + 10, short3.begin() + 20);
  std::string text;
  while (text.size() < (1u << 20)) text += period;
  const Lists lists = PinyinInContext(text, toneArgs(), {.ToneSandhi = true});
  ASSERT_EQ(lists.size(), text.size() / 3);
  EXPECT_EQ(joined(Lists(lists.begin(), lists.begin() + 10)), "yín háng háng zhǎng chóng qìng cháng chéng hái shi");
  for (std::size_t at = 10; at + 20 <= lists.size(); at += 10) {
    ASSERT_EQ(Lists(lists.begin() + at, lists.begin() + at + 10), middle) << at;
  }
}

TEST(PinyinInContext, ReadsAClassifierAfterANumeral) {
  const Case cases[] = {
      {"一只猫", "yī zhī māo"}, {"三行字", "sān háng zì"}, {"只有", "zhǐ yǒu"}, {"行", "xíng"},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(inContext(text), readings) << text;
}

TEST(PinyinInContext, ReadsTheErhuaAfterACharacter) {
  const Case cases[] = {
      {"饭馆儿", "fàn guǎn er"}, {"树叶儿", "shù yè er"}, {"儿", "ér"}, {"儿子", "ér zi"}, {"女儿", "nǚ ér"},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(inContext(text), readings) << text;
}

TEST(PinyinInContext, CutsARunIntoItsMostProbableWords) {
  // 银行/行长 over 银/行/行长; 头发/白 over 头/发白: 发 in 头发 is neutral, but 头发 and 白 are
  // together more common than 头 and 发白. Common words that read as their characters do hold them
  // against a rarer word that would take one: 发表 against 长发, 见面 against 面的 (miàndī, a
  // minibus), 为了 against 人为, 孩子 against 子长 (a county).
  const Case cases[] = {
      {"银行行长", "yín háng háng zhǎng"},
      {"头发白了", "tóu fa bái le"},
      {"校长长大了", "xiào zhǎng zhǎng dà le"},
      {"校长发表讲话", "xiào zhǎng fā biǎo jiǎng huà"},
      {"第一次见面的时候", "dì yī cì jiàn miàn de shí hou"},
      {"普通人为了梦想", "pǔ tōng rén wèi le mèng xiǎng"},
      {"这孩子长得真快", "zhè hái zi zhǎng de zhēn kuài"},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(inContext(text), readings) << text;
}

TEST(ContextReading, GivesEachPieceItsPartOfSpeechAndWhetherItIsAWord) {
  // 我们 r, 喜欢 v: words of the table; 的 uj alone; x and ， have no entry and no tag.
  ContextReading reading("我们喜欢的x，");
  reading.read();
  const std::vector<Unit>& units = reading.units();
  const struct {
    std::string_view tag;
    std::uint8_t flags;
  } expected[] = {
      {"r", Unit::kWordStart | Unit::kInWord}, {"r", Unit::kInWord}, {"v", Unit::kWordStart | Unit::kInWord},
      {"v", Unit::kInWord}, {"uj", Unit::kWordStart}, {"", 0}, {"", 0},
  };
  ASSERT_EQ(units.size(), std::size(expected));
  for (std::size_t k = 0; k < units.size(); ++k) {
    EXPECT_EQ(phrase::tagName(units[k].tag), expected[k].tag) << k;
    EXPECT_EQ(units[k].flags, expected[k].flags) << k;
  }
}

TEST(PinyinInContext, GivesTheReadingInContextFirstWithHeteronym) {
  const struct {
    std::string_view text;
    std::size_t at;
    std::vector<std::string> readings;
  } cases[] = {
      {"银行", 1, {"háng", "xíng", "xìng", "hàng", "héng"}},
      {"行走", 0, {"xíng", "háng", "xìng", "hàng", "héng"}},
      {"长城", 0, {"cháng", "zhǎng"}},
      {"东西", 1, {"xi", "xī"}},
  };
  for (const auto& c : cases) {
    const Lists lists = PinyinInContext(c.text, toneArgs(true));
    ASSERT_GT(lists.size(), c.at) << c.text;
    EXPECT_EQ(lists[c.at], c.readings) << c.text;
  }
}

TEST(PinyinInContext, RendersEveryStyleLikePinyin) {
  // 行's second reading is háng, the one it has in 银行.
  for (std::int64_t style = -1; style <= 10; ++style) {
    const Lists inWord = PinyinInContext("银行", Args{style, false, "-", nullptr});
    const Lists alone = Pinyin("行", Args{style, true, "-", nullptr});
    ASSERT_EQ(inWord.size(), 2u);
    EXPECT_EQ(inWord[1].front(), alone[0][1]) << style;
  }
  EXPECT_EQ(joined(PinyinInContext("东西", Args{Tone3, false, "-", nullptr})), "dong1 xi");
}

TEST(PinyinInContext, TreatsCodePointsWithoutEntriesAsPinyinDoes) {
  Args withFallback = toneArgs();
  withFallback.Fallback = [](std::int32_t r, Args) { return std::vector<std::string>{"ā" + std::to_string(r), "b"}; };
  Args heteronymFallback = withFallback;
  heteronymFallback.Heteronym = true;
  heteronymFallback.Style = Tone2;
  const std::string texts[] = {"abc", "中国", "a中\xFF国\xE4\xB8", "\xED\xA0\x80 x", std::string("\0中", 4), ""};
  for (const Args& a : {toneArgs(), toneArgs(true), withFallback, heteronymFallback}) {
    for (const std::string& text : texts) {
      // 中 and 国 read alone as their first readings, so only the code points without entries matter.
      EXPECT_EQ(PinyinInContext(text, a), Pinyin(text, a)) << text;
    }
  }
}

TEST(PinyinInContext, ChangesTheTonesOf1And4OnlyWhenAsked) {
  const Case cases[] = {
      {"一样", "yí yàng"},   {"一起", "yì qǐ"},     {"一般", "yì bān"},   {"一年", "yì nián"},
      {"一个", "yí gè"},     {"看一看", "kàn yi kàn"}, {"第一", "dì yī"},  {"一月", "yī yuè"},
      {"十一", "shí yī"},    {"统一", "tǒng yī"},   {"一一", "yī yī"},    {"一", "yī"},
      {"一。", "yī"},        {"不是", "bú shì"},    {"不好", "bù hǎo"},   {"不来", "bù lái"},
      {"不去", "bú qù"},     {"对不起", "duì bu qǐ"}, {"不", "bù"},
      // Dates: the day after a month, and 一号 alone.
      {"十一月一日", "shí yī yuè yī rì"}, {"三月一日", "sān yuè yī rì"}, {"五月一号", "wǔ yuè yī hào"},
      {"一号", "yī hào"},    {"一日", "yí rì"},
  };
  for (const auto& [text, readings] : cases) {
    EXPECT_EQ(inContext(text, {.ToneSandhi = true}), readings) << text;
  }
  EXPECT_EQ(inContext("一样不是"), "yī yàng bù shì");
}

TEST(PinyinOfName, ReadsTheSurnameAsASurname) {
  const Case cases[] = {
      {"曾国藩", "zēng guó fān"}, {"单田芳", "shàn tián fāng"}, {"解缙", "xiè jìn"},
      {"仇英", "qiú yīng"},       {"朴槿惠", "piáo jǐn huì"},   {"查良镛", "zhā liáng yōng"},
      {"乐毅", "yuè yì"},         {"翟志刚", "zhái zhì gāng"},  {"区先生", "ōu xiān sheng"},
      {"任正非", "rén zhèng fēi"}, {"华佗", "huà tuó"},        {"欧阳修", "ōu yáng xiū"},
      {"司马迁", "sī mǎ qiān"},   {"诸葛亮", "zhū gě liàng"},   {"尉迟恭", "yù chí gōng"},
      {"长孙无忌", "zhǎng sūn wú jì"}, {"令狐冲", "líng hú chōng"}, {"万俟卨", "mò qí xiè"},
      {"上官婉儿", "shàng guān wǎn ér"}, {"王行", "wáng xíng"}, {"", ""},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(joined(PinyinOfName(text, toneArgs())), readings) << text;
  EXPECT_EQ(PinyinOfName("单", toneArgs(true))[0], (std::vector<std::string>{"shàn", "dān", "chán"}));
  EXPECT_EQ(PinyinOfName("a单", toneArgs()), PinyinInContext("a单", toneArgs()));
}

TEST(Segment, CutsTheTextIntoWordsThatPutTogetherGiveItBack) {
  const std::string text = "我爱北京天安门。Hello 银行\xFF毛泽东";
  const std::vector<Word> words = Segment(text);
  std::string together;
  std::vector<std::string_view> texts;
  for (const Word& w : words) {
    together += w.text;
    texts.push_back(w.text);
    EXPECT_EQ(w.readings.size(), w.capitals.size()) << w.text;
  }
  EXPECT_EQ(together, text);
  EXPECT_EQ(texts, (std::vector<std::string_view>{"我", "爱", "北京", "天安门", "。Hello ", "银行", "\xFF", "毛泽东"}));
  EXPECT_EQ(words[2].readings, (std::vector<std::string>{"běi", "jīng"}));
  EXPECT_EQ(words[2].capitals, (std::vector<bool>{true, false}));
  EXPECT_EQ(words[7].capitals, (std::vector<bool>{true, true, false}));
  const std::vector<Word> country = Segment("中华人民共和国");
  ASSERT_EQ(country.size(), 1u);
  EXPECT_EQ(country[0].capitals, (std::vector<bool>{true, false, true, false, true, false, false}));
  EXPECT_TRUE(words[4].readings.empty());
  EXPECT_EQ(words[5].readings, (std::vector<std::string>{"yín", "háng"}));
  EXPECT_TRUE(Segment("").empty());
}

TEST(Segment, CutsWhereTheWordsTogetherAreMostCommon) {
  // Each cut beats an overlapping one of rarer words: 天下 in 今天下午, 研究生 in 研究生命, 不知
  // in 不知道, 和尚 in 结婚的和尚未结婚的, 市长 in 南京市长江大桥, 坏了 (a word of the dictionary)
  // against 坏 and the particle 了.
  const Case cases[] = {
      {"我今天下午去图书馆", "我 今天 下午 去 图书馆"},
      {"他们研究生命科学", "他们 研究 生命科学"},
      {"我不知道他是谁", "我 不 知道 他 是 谁"},
      {"结婚的和尚未结婚的", "结婚 的 和 尚未 结婚 的"},
      {"南京市长江大桥", "南京市 长江 大桥"},
      {"这个门把手坏了", "这个 门把手 坏 了"},
      {"人才能够发展", "人才 能够 发展"},
      {"学生会组织活动", "学生会 组织 活动"},
      {"只有一个人", "只有 一个 人"},
  };
  for (const auto& [text, cut] : cases) {
    // The cut itself, before the orthography joins and divides its words for Segment.
    ContextReading reading(text);
    reading.read();
    std::string words;
    for (const Unit& u : reading.units()) {
      if ((u.flags & Unit::kWordStart) && u.begin > 0) words += ' ';
      words += text.substr(u.begin, u.width);
    }
    EXPECT_EQ(words, cut) << text;
  }
}

TEST(Segment, ChangesTonesWithThePinyinInContext) {
  for (std::string_view text : {"一样不是", "他一个人不去", "第一一月"}) {
    for (const bool sandhi : {false, true}) {
      std::string readings;
      for (const Word& w : Segment(text, {sandhi})) {
        for (const std::string& r : w.readings) readings += (readings.empty() ? "" : " ") + r;
      }
      EXPECT_EQ(readings, inContext(text, {sandhi})) << text;
    }
  }
}

// Each reading of Segment's words, a capital marked by ^ after it.
std::string readingsAndCapitals(std::string_view text) {
  std::string out;
  for (const Word& w : Segment(text)) {
    for (std::size_t k = 0; k < w.readings.size(); ++k) {
      out += (out.empty() ? "" : " ") + w.readings[k] + (w.capitals[k] ? "^" : "");
    }
  }
  return out;
}

TEST(Segment, FindsANameAfterATitleAProfessionOrAVerbThatNames) {
  const Case cases[] = {
      // A surname with a reading of its own, and a given name of one character or of two cut apart.
      {"记者曾华报道", "jì zhě zēng^ huá^ bào dào"},
      {"记者李华来了", "jì zhě lǐ^ huá^ lái le"},
      {"工程师单晓敏介绍", "gōng chéng shī shàn^ xiǎo^ mǐn jiè shào"},
      {"副总经理宋雨", "fù zǒng jīng lǐ sòng^ yǔ^"},
      {"研究员仇海波说", "yán jiū yuán qiú^ hǎi^ bō shuō"},
      {"她女儿名叫曾华", "tā nǚ ér míng jiào zēng^ huá^"},
      {"导演曾华", "dǎo yǎn zēng^ huá^"},
      {"秘书单晓敏", "mì shū shàn^ xiǎo^ mǐn"},
      // No given name after the surname: the character is a common word.
      {"记者曾多次报道", "jì zhě céng duō cì bào dào"},
      {"医生常说", "yī shēng cháng shuō"},
      {"国家高度重视", "guó jiā gāo dù zhòng shì"},
      {"胎儿宫内生长", "tāi ér gōng nèi shēng zhǎng"},
      {"我叫车来接你", "wǒ jiào chē lái jiē nǐ"},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(readingsAndCapitals(text), readings) << text;
}

TEST(PinyinInContext, ReadsEverydayWordsAsEverydaySpeechHasThem) {
  // Verbs and nouns of everyday speech whose other reading is the common one in written text, read
  // by the model from the sentences of everyday speech it learns from.
  const Case cases[] = {
      {"他买彩票中了一等奖", "tā mǎi cǎi piào zhòng le yī děng jiǎng"},
      {"医生给我量了血压", "yī shēng gěi wǒ liáng le xuè yā"},
      {"爷爷在地里干活", "yé ye zài dì lǐ gàn huó"},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(inContext(text), readings) << text;
}

TEST(PinyinInContext, ReadsAVerbAndItsObjectWrittenApartAsTheirWord) {
  const Case cases[] = {
      // 请假 qǐngjià, 睡觉 shuìjiào, 照相 zhàoxiàng, 称为 chēngwéi.
      {"我明天想请一天假", "wǒ míng tiān xiǎng qǐng yī tiān jià"},
      {"他请了三天假", "tā qǐng le sān tiān jià"},
      {"周末我想在家睡个懒觉", "zhōu mò wǒ xiǎng zài jiā shuì gè lǎn jiào"},
      {"我给你们照张相", "wǒ gěi nǐ men zhào zhāng xiàng"},
      {"他称他为老师", "tā chēng tā wéi lǎo shī"},
      // A verb repeated, with its complement or after 得 is none (看看 kànkan, 带去 dàiqu, 打更 dǎgēng).
      {"他看了看我", "tā kàn le kàn wǒ"},
      {"带她去医院", "dài tā qù yī yuàn"},
      {"他打得更快", "tā dǎ de gèng kuài"},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(inContext(text), readings) << text;
}

// The readings checked by hand in tests/data/context_sentences.txt: the share of the characters
// with several readings that come out right.
TEST(PinyinInContext, ReadsTheEverydaySentencesFixture) {
  std::ifstream in(HANSCRIBE_CONTEXT_SENTENCES);
  ASSERT_TRUE(in) << HANSCRIBE_CONTEXT_SENTENCES;
  std::size_t polyphones = 0, right = 0, sentences = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string text = line.substr(0, tab);
    std::istringstream expected(line.substr(tab + 1));
    const Lists got = PinyinInContext(text, toneArgs());
    const Lists all = Pinyin(text, toneArgs(true));
    ASSERT_EQ(got.size(), all.size());
    ++sentences;
    std::string reading;
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_TRUE(expected >> reading) << text;
      if (all[i].size() < 2) continue;
      ++polyphones;
      if (got[i].front() == reading) ++right;
    }
    EXPECT_FALSE(expected >> reading) << text;
  }
  const double share = static_cast<double>(right) / static_cast<double>(polyphones);
  RecordProperty("polyphones", static_cast<int>(polyphones));
  RecordProperty("right", static_cast<int>(right));
  std::cout << sentences << " sentences, " << polyphones << " characters of several readings, " << right
            << " read right (" << 100 * share << "%)\n";
  EXPECT_GE(sentences, 300u);
  EXPECT_GE(share, 0.98);
}

// Nothing in context reaches across a line break: a long text of many lines (read a block of lines
// at a time, and cut by the layout of the trie made for long texts) reads as each of its lines alone
// (each cut by the trie's own tables), the sentences at the edges of lines included; and its visits
// are the lists of PinyinInContext.
TEST(PinyinInContext, ReadsEachLineOfALongTextAsItReadsAlone) {
  std::ifstream in(HANSCRIBE_CONTEXT_SENTENCES);
  ASSERT_TRUE(in) << HANSCRIBE_CONTEXT_SENTENCES;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line.substr(0, line.find('\t')));
  }
  std::string text;
  for (std::size_t i = 0; text.size() < (256u << 10); ++i) {
    text += lines[i % lines.size()];
    text += i % 3 == 0 ? "\r\n" : "\n";  // with Windows line ends too
  }
  const ContextOptions sandhi{.ToneSandhi = true};
  Lists alone, aloneWithSandhi;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    for (auto [lists, o] : {std::pair{&alone, ContextOptions{}}, std::pair{&aloneWithSandhi, sandhi}}) {
      const Lists line = PinyinInContext(std::string_view(text).substr(at, end - at), toneArgs(), o);
      lists->insert(lists->end(), line.begin(), line.end());
    }
    at = end;
  }
  EXPECT_EQ(PinyinInContext(text, toneArgs()), alone);
  EXPECT_EQ(PinyinInContext(text, toneArgs(), sandhi), aloneWithSandhi);
  Lists visited;
  ForEachPinyinInContext(text, toneArgs(), [&visited](std::int32_t, std::span<const std::string_view> readings) {
    visited.emplace_back(readings.begin(), readings.end());
  }, sandhi);
  EXPECT_EQ(visited, aloneWithSandhi);
}

// A long text is decoded by a table of its own (the facts of each character of the common blocks):
// text in traditional characters, with characters of several forms (乾, 著), some beyond those blocks
// (𠀀, 〇) and invalid bytes, reads in a long text as each of its lines alone.
TEST(PinyinInContext, ReadsTraditionalLinesOfALongTextAsAlone) {
  const std::string lines[] = {"我們的頭髮乾淨了。", "乾隆皇帝著名的書，於是份子們都來了", "a中\xFF國 𠀀x二〇〇九年，隻"};
  std::string text;
  Lists alone;
  for (std::size_t i = 0; text.size() < (256u << 10); ++i) {
    const std::string line = lines[i % std::size(lines)] + "\n";
    text += line;
    const Lists read = PinyinInContext(line, toneArgs());
    alone.insert(alone.end(), read.begin(), read.end());
  }
  EXPECT_EQ(PinyinInContext(text, toneArgs()), alone);
  EXPECT_EQ(PinyinInContext(lines[0], toneArgs()), PinyinInContext("我们的头发干净了。", toneArgs()));
}

// The caller's words divide the runs the cut reads: no word of the table reaches into one, from
// before or after it, in a short text or in a long one (cut by the trie's layout for long texts).
TEST(PinyinInContext, CutsNoWordOfTheTableAcrossTheCallersWords) {
  UserWords words;
  words.Add("江大", "jiàng dài");  // 长江, 大桥, 重庆 and 大学 are words of the table around them
  words.Add("庆大", "qìng dài");
  const ContextOptions withWords{.Words = &words};
  const Lists line = PinyinInContext("长江大桥，重庆大学", toneArgs(), withWords);
  ASSERT_EQ(line.size(), 8u);
  const Lists fromWords{{"jiàng"}, {"dài"}, {"qìng"}, {"dài"}};
  EXPECT_EQ((Lists{line[1], line[2], line[5], line[6]}), fromWords);
  std::string text;
  Lists lines;
  while (text.size() < (256u << 10)) {
    text += "长江大桥，重庆大学\n";
    lines.insert(lines.end(), line.begin(), line.end());
  }
  EXPECT_EQ(PinyinInContext(text, toneArgs(), withWords), lines);
}

// The visits of the internal interface, collected, are the public conversions' lists.
TEST(ForEachPinyinInContext, VisitsTheListsOfPinyinInContextAndPinyinOfName) {
  Args withFallback = toneArgs(true);
  withFallback.Fallback = [](std::int32_t r, Args) { return std::vector<std::string>{"ā" + std::to_string(r), "b"}; };
  const std::string texts[] = {"银行行长一样不是", "单田芳", "a中\xFF国 x", ""};
  for (const Args& a : {toneArgs(), Args{Tone3, true, "-", nullptr}, withFallback}) {
    for (const std::string& text : texts) {
      Lists visited;
      auto collect = [&visited](std::int32_t, std::span<const std::string_view> readings) {
        visited.emplace_back(readings.begin(), readings.end());
      };
      ForEachPinyinInContext(text, a, collect, {.ToneSandhi = true});
      EXPECT_EQ(visited, PinyinInContext(text, a, {.ToneSandhi = true})) << text;
      visited.clear();
      ForEachPinyinOfName(text, a, collect);
      EXPECT_EQ(visited, PinyinOfName(text, a)) << text;
    }
  }
}

// The buffers a thread keeps from call to call hold no reading over: not after a long text without
// line breaks, and not for a visitor that reads another text in context while it is visited.
TEST(ForEachPinyinInContext, KeepsNothingOfOneCallForTheNext) {
  const std::string inner = "银行行长";
  const Lists innerLists = PinyinInContext(inner, toneArgs());
  std::string longLine;
  for (int i = 0; i < 20000; ++i) longLine += "长城很长";
  for (const std::string& text : {std::string("重庆的重量，一个不是。"), longLine, std::string("行"), std::string()}) {
    Lists visited, innerVisited;
    ForEachPinyinInContext(text, toneArgs(), [&](std::int32_t, std::span<const std::string_view> readings) {
      visited.emplace_back(readings.begin(), readings.end());
      if (visited.size() == 1) {
        ForEachPinyinInContext(inner, toneArgs(), [&](std::int32_t, std::span<const std::string_view> r) {
          innerVisited.emplace_back(r.begin(), r.end());
        });
      }
    });
    EXPECT_EQ(visited, PinyinInContext(text, toneArgs())) << text.substr(0, 30);
    if (!text.empty()) EXPECT_EQ(innerVisited, innerLists);
  }
}

// PinyinInContext keeps its buffers from call to call as well: a fallback that converts another text
// in context, while they are in use, reads that text with buffers of its own.
TEST(PinyinInContext, AFallbackMayConvertInContextInTheMiddleOfACall) {
  Args a = toneArgs();
  a.Fallback = [](std::int32_t, Args) { return std::vector<std::string>{joined(PinyinInContext("重庆", toneArgs()))}; };
  const Lists expected = {{"chóng qìng"}, {"yín"}, {"háng"}, {"chóng qìng"}, {"háng"}, {"zhǎng"}};
  EXPECT_EQ(PinyinInContext("a银行b行长", a), expected);
  EXPECT_EQ(PinyinInContext("银行行长", toneArgs()), (Lists{{"yín"}, {"háng"}, {"háng"}, {"zhǎng"}}));
}

TEST(PhraseTable, NumbersReadingsAfterTheCharacterDictionarys) {
  EXPECT_EQ(phrase::dictReadingCount, dict::readingCount);
  EXPECT_STREQ(phrase::cedictDate, "2026-09-10");
}

}  // namespace
}  // namespace hanscribe
