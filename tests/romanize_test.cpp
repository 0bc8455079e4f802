// Text in pinyin orthography: the writer on hand-built words, one rule at a time in each tone form,
// the letters it writes, and Romanize end to end through Segment.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pinyin_dict_tables.h"
#include "romanize.h"
#include "romanize_letters.h"
#include "utf8.h"

namespace hanscribe {
namespace {

// A word as Segment would give it: its text and its readings separated by spaces, a reading that
// begins a proper noun's part marked with ^. No readings: a run of other text.
struct Piece {
  std::string_view text;
  std::string_view readings;
};

std::vector<Word> wordsOf(const std::vector<Piece>& pieces) {
  std::vector<Word> words;
  for (const Piece& piece : pieces) {
    Word w{piece.text, {}, {}};
    std::string_view rest = piece.readings;
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find(' '), rest.size());
      std::string_view reading = rest.substr(0, end);
      rest.remove_prefix(std::min(end + 1, rest.size()));
      const bool capital = reading.starts_with('^');
      if (capital) reading.remove_prefix(1);
      w.readings.emplace_back(reading);
      w.capitals.push_back(capital);
    }
    words.push_back(std::move(w));
  }
  return words;
}

std::string written(const std::vector<Piece>& pieces, ToneForm tones, bool capitalize = true) {
  std::string out;
  writeRomanized(wordsOf(pieces), RomanizeOptions{tones, capitalize, false}, out);
  return out;
}

struct Case {
  std::string_view rule;
  std::vector<Piece> words;
  std::string_view marks, digits, none;
};

const Case kCases[] = {
    // Words as units, particles and one-character words alone.
    {"words", {{"银行", "yín háng"}, {"工作", "gōng zuò"}}, "Yínháng gōngzuò", "Yin2hang2 gong1zuo4", "Yinhang gongzuo"},
    {"particles", {{"我", "wǒ"}, {"的", "de"}, {"书", "shū"}}, "Wǒ de shū", "Wo3 de shu1", "Wo de shu"},
    {"particle at the end", {{"他", "tā"}, {"来", "lái"}, {"了", "le"}, {"。", ""}}, "Tā lái le.", "Ta1 lai2 le.",
     "Ta lai le."},
    // Apostrophes.
    {"apostrophe", {{"西安", "^xī ān"}}, "Xī'ān", "Xi1an1", "Xi'an"},
    {"apostrophe, three syllables", {{"天安门", "^tiān ān mén"}}, "Tiān'ānmén", "Tian1an1men2", "Tian'anmen"},
    {"apostrophe before o", {{"皮袄", "pí ǎo"}}, "Pí'ǎo", "Pi2ao3", "Pi'ao"},
    {"apostrophe before e", {{"恩爱", "ēn ài"}, {"女儿", "nǚ ér"}}, "Ēn'ài nǚ'ér", "En1ai4 nü3er2", "En'ai nü'er"},
    {"apostrophe after a neutral tone", {{"意思啊", "yì si a"}}, "Yìsi'a", "Yi4si'a", "Yisi'a"},
    {"no apostrophe between words", {{"我", "wǒ"}, {"爱", "ài"}}, "Wǒ ài", "Wo3 ai4", "Wo ai"},
    // Capitals.
    {"proper nouns", {{"我", "wǒ"}, {"爱", "ài"}, {"北京", "^běi jīng"}, {"天安门", "^tiān ān mén"}, {"。", ""}},
     "Wǒ ài Běijīng Tiān'ānmén.", "Wo3 ai4 Bei3jing1 Tian1an1men2.", "Wo ai Beijing Tian'anmen."},
    {"proper noun of several parts", {{"中华人民共和国", "^zhōng huá ^rén mín ^gòng hé guó"}},
     "Zhōnghuá Rénmín Gònghéguó", "Zhong1hua2 Ren2min2 Gong4he2guo2", "Zhonghua Renmin Gongheguo"},
    {"personal name", {{"是", "shì"}, {"毛泽东", "^máo ^zé dōng"}}, "Shì Máo Zédōng", "Shi4 Mao2 Ze2dong1",
     "Shi Mao Zedong"},
    {"sentences", {{"好", "hǎo"}, {"。", ""}, {"你", "nǐ"}, {"呢", "ne"}, {"？", ""}, {"对", "duì"}, {"！", ""}, {"走", "zǒu"}},
     "Hǎo. Nǐ ne? Duì! Zǒu", "Hao3. Ni3 ne? Dui4! Zou3", "Hao. Ni ne? Dui! Zou"},
    {"sentences after ASCII marks", {{"好", "hǎo"}, {"! ", ""}, {"走", "zǒu"}, {"3.5", ""}, {"米", "mǐ"}},
     "Hǎo! Zǒu 3.5 mǐ", "Hao3! Zou3 3.5 mi3", "Hao! Zou 3.5 mi"},
    {"lines", {{"好", "hǎo"}, {"\n", ""}, {"走", "zǒu"}, {"\r\n", ""}, {"行", "xíng"}}, "Hǎo\nZǒu\r\nXíng",
     "Hao3\nZou3\r\nXing2", "Hao\nZou\r\nXing"},
    {"quotation opening a sentence",
     {{"他", "tā"}, {"说", "shuō"}, {"：", ""}, {"“", ""}, {"我", "wǒ"}, {"来", "lái"}, {"了", "le"}, {"。", ""}, {"”", ""}},
     "Tā shuō: \"Wǒ lái le.\"", "Ta1 shuo1: \"Wo3 lai2 le.\"", "Ta shuo: \"Wo lai le.\""},
    {"quotation inside a sentence", {{"叫", "jiào"}, {"“", ""}, {"天才", "tiān cái"}, {"”", ""}, {"吧", "ba"}},
     "Jiào \"tiāncái\" ba", "Jiao4 \"tian1cai2\" ba", "Jiao \"tiancai\" ba"},
    {"narration after a quotation",
     {{"“", ""}, {"走", "zǒu"}, {"！", ""}, {"”", ""}, {"他", "tā"}, {"说", "shuō"}},
     "\"Zǒu!\" tā shuō", "\"Zou3!\" ta1 shuo1", "\"Zou!\" ta shuo"},
    {"quotation after a quotation",
     {{"“", ""}, {"走", "zǒu"}, {"！", ""}, {"”", ""}, {"“", ""}, {"好", "hǎo"}, {"。", ""}, {"”", ""}},
     "\"Zǒu!\" \"Hǎo.\"", "\"Zou3!\" \"Hao3.\"", "\"Zou!\" \"Hao.\""},
    {"capital letters with tone marks", {{"矮", "ǎi"}, {"。", ""}, {"欧洲", "^ōu zhōu"}, {"。", ""}, {"鄂", "è"}, {"。", ""}, {"嗯", "ňg"}},
     "Ǎi. Ōuzhōu. È. Ňg", "Ai3. Ou1zhou1. E4. Ng3", "Ai. Ouzhou. E. Ng"},
    {"text that is not Chinese keeps its case", {{"。", ""}, {"iPhone", ""}, {"好", "hǎo"}}, ". iPhone hǎo",
     ". iPhone hao3", ". iPhone hao"},
    // 第 and the numerals.
    {"ordinal in one word", {{"第一", "dì yī"}}, "Dì-yī", "Di4-yi1", "Di-yi"},
    {"ordinal of two words", {{"第", "dì"}, {"二", "èr"}}, "Dì-èr", "Di4-er4", "Di-er"},
    {"day of the month, no hyphen", {{"初十", "chū shí"}, {"初", "chū"}, {"五", "wǔ"}}, "Chūshí chūwǔ",
     "Chu1shi2 chu1wu3", "Chushi chuwu"},
    {"ordinal and measure word", {{"是", "shì"}, {"第一次", "dì yī cì"}}, "Shì dì-yī cì", "Shi4 di4-yi1 ci4",
     "Shi di-yi ci"},
    {"ordinal of several numerals", {{"第", "dì"}, {"三", "sān"}, {"十", "shí"}, {"五", "wǔ"}, {"名", "míng"}},
     "Dì-sānshíwǔ míng", "Di4-san1shi2wu3 ming2", "Di-sanshiwu ming"},
    {"numbers in characters",
     {{"六", "liù"}, {"万", "wàn"}, {"三", "sān"}, {"千", "qiān"}, {"零", "líng"}, {"五", "wǔ"}, {"十", "shí"},
      {"二", "èr"}, {"个", "gè"}},
     "Liùwàn sānqiān líng wǔshí'èr gè", "Liu4wan4 san1qian1 ling2 wu3shi2er4 ge4",
     "Liuwan sanqian ling wushi'er ge"},
    {"digits read one by one", {{"二", "èr"}, {"〇", "líng"}, {"二", "èr"}, {"四", "sì"}, {"年", "nián"}},
     "Èr líng èr sì nián", "Er4 ling2 er4 si4 nian2", "Er ling er si nian"},
    {"numeral and measure word of one word", {{"一个", "yī gè"}, {"两天", "liǎng tiān"}, {"一块儿", "yī kuài r"}},
     "Yī gè liǎng tiān yīkuàir", "Yi1 ge4 liang3 tian1 yi1kuair4", "Yi ge liang tian yikuair"},
    {"a word of numerals stays one", {{"万一", "wàn yī"}}, "Wànyī", "Wan4yi1", "Wanyi"},
    {"万 after a number of two syllables", {{"三十", "sān shí"}, {"万", "wàn"}, {"十万", "shí wàn"}},
     "Sānshí wàn shíwàn", "San1shi2 wan4 shi2wan4", "Sanshi wan shiwan"},
    {"estimate", {{"三", "sān"}, {"五", "wǔ"}, {"天", "tiān"}, {"七八", "qī bā"}, {"个", "gè"}},
     "Sān-wǔ tiān qī-bā gè", "San1-wu3 tian1 qi1-ba1 ge4", "San-wu tian qi-ba ge"},
    {"no estimate in digits read one by one", {{"二〇一二", "èr líng yī èr"}}, "Èr líng yī èr",
     "Er4 ling2 yi1 er4", "Er ling yi er"},
    {"个 counted has its tone", {{"一", "yī"}, {"个", "ge"}, {"这个", "zhè ge"}}, "Yī gè zhège", "Yi1 ge4 zhe4ge",
     "Yi ge zhege"},
    {"AABB", {{"高高兴兴", "gāo gāo xìng xìng"}, {"看看", "kàn kan"}}, "Gāogāo-xìngxìng kànkan",
     "Gao1gao1-xing4xing4 kan4kan", "Gaogao-xingxing kankan"},
    // Erhua.
    {"erhua", {{"玩儿", "wán r"}}, "Wánr", "Wanr2", "Wanr"},
    {"erhua, three characters", {{"一块儿", "yī kuài r"}}, "Yīkuàir", "Yi1kuair4", "Yikuair"},
    {"erhua without a tone", {{"一点儿", "yī diǎn er"}}, "Yīdiǎnr", "Yi1dianr3", "Yidianr"},
    {"儿 as a word of its own", {{"儿", "ér"}}, "Ér", "Er2", "Er"},
    {"erhua cut off as a word", {{"玩", "wán"}, {"儿", "er"}, {"，", ""}, {"儿", "er"}, {"好", "hǎo"}, {"儿", "ér"}},
     "Wánr, er hǎo ér", "Wanr2, er hao3 er2", "Wanr, er hao er"},
    // Punctuation.
    {"pauses", {{"一", "yī"}, {"、", ""}, {"二", "èr"}, {"，", ""}, {"好", "hǎo"}, {"；", ""}, {"对", "duì"}},
     "Yī, èr, hǎo; duì", "Yi1, er4, hao3; dui4", "Yi, er, hao; dui"},
    {"brackets", {{"好", "hǎo"}, {"（", ""}, {"注", "zhù"}, {"）", ""}, {"走", "zǒu"}}, "Hǎo (zhù) zǒu",
     "Hao3 (zhu4) zou3", "Hao (zhu) zou"},
    {"single quotes", {{"‘", ""}, {"好", "hǎo"}, {"’", ""}}, "'Hǎo'", "'Hao3'", "'Hao'"},
    {"quotation and title inside a quotation",
     {{"“", ""}, {"读", "dú"}, {"《", ""}, {"书", "shū"}, {"》", ""}, {"“", ""}, {"好", "hǎo"}, {"”", ""}, {"”", ""}},
     "\"Dú 'Shū' 'hǎo'\"", "\"Du2 'Shu1' 'hao3'\"", "\"Du 'Shu' 'hao'\""},
    {"corner brackets", {{"「", ""}, {"好", "hǎo"}, {"」", ""}}, "\"Hǎo\"", "\"Hao3\"", "\"Hao\""},
    {"title", {{"读", "dú"}, {"《", ""}, {"红楼梦", "hóng lóu mèng"}, {"》", ""}}, "Dú \"Hónglóumèng\"",
     "Du2 \"Hong2lou2meng4\"", "Du \"Hongloumeng\""},
    {"ellipsis and dash", {{"好", "hǎo"}, {"……", ""}, {"走", "zǒu"}, {"——", ""}, {"快", "kuài"}},
     "Hǎo... zǒu—kuài", "Hao3... zou3—kuai4", "Hao... zou—kuai"},
    {"range", {{"3～5", ""}, {"天", "tiān"}, {"一", "yī"}, {"～", ""}, {"三", "sān"}}, "3~5 tiān yī~sān",
     "3~5 tian1 yi1~san1", "3~5 tian yi~san"},
    {"middle dot in a name", {{"卡尔", "kǎ ěr"}, {"·", ""}, {"马克思", "mǎ kè sī"}}, "Kǎ'ěr Mǎkèsī",
     "Ka3er3 Ma3ke4si1", "Ka'er Makesi"},
    {"middle dot in other text", {{"好", "hǎo"}, {"col·legi", ""}}, "Hǎo col·legi", "Hao3 col·legi",
     "Hao col·legi"},
    {"middle dot before other text", {{"中国", "zhōng guó"}, {"·abc", ""}}, "Zhōngguó·abc", "Zhong1guo2·abc",
     "Zhongguo·abc"},
    {"middle dot at the end", {{"中国", "zhōng guó"}, {"·", ""}}, "Zhōngguó·", "Zhong1guo2·", "Zhongguo·"},
    {"middle dot before a line break", {{"好", "hǎo"}, {"‧\n", ""}, {"好", "hǎo"}}, "Hǎo‧\nHǎo", "Hao3‧\nHao3",
     "Hao‧\nHao"},
    {"ASCII punctuation", {{"好", "hǎo"}, {",", ""}, {"走", "zǒu"}, {"(", ""}, {"快", "kuài"}, {")", ""}},
     "Hǎo, zǒu (kuài)", "Hao3, zou3 (kuai4)", "Hao, zou (kuai)"},
    {"ASCII quotation after a colon",
     {{"他", "tā"}, {"说", "shuō"}, {":\"", ""}, {"我", "wǒ"}, {"来", "lái"}, {"了", "le"}, {".\"", ""}, {"好", "hǎo"}},
     "Tā shuō: \"Wǒ lái le.\" Hǎo", "Ta1 shuo1: \"Wo3 lai2 le.\" Hao3", "Ta shuo: \"Wo lai le.\" Hao"},
    {"ASCII punctuation inside other text", {{"是", "shì"}, {"3.14, HTTP/2 (a)", ""}, {"吧", "ba"}},
     "Shì 3.14, HTTP/2 (a) ba", "Shi4 3.14, HTTP/2 (a) ba", "Shi 3.14, HTTP/2 (a) ba"},
    {"straight quotes", {{"说", "shuō"}, {"\"", ""}, {"好", "hǎo"}, {"\"", ""}, {"吧", "ba"}}, "Shuō \"hǎo\" ba",
     "Shuo1 \"hao3\" ba", "Shuo \"hao\" ba"},
    {"full-width letters, digits and signs", {{"ＡＢＣ", ""}, {"和", "hé"}, {"￥１２％", ""}}, "ABC hé ¥12%",
     "ABC he2 ¥12%", "ABC he ¥12%"},
    // Text that is not Chinese, spaces and lines.
    {"other text", {{"我", "wǒ"}, {"买", "mǎi"}, {"了", "le"}, {"iPhone", ""}, {"手机", "shǒu jī"}},
     "Wǒ mǎi le iPhone shǒujī", "Wo3 mai3 le iPhone shou3ji1", "Wo mai le iPhone shouji"},
    {"digits", {{"2024", ""}, {"年", "nián"}}, "2024 nián", "2024 nian2", "2024 nian"},
    {"spaces next to Chinese", {{"我", "wǒ"}, {"  \t", ""}, {"好", "hǎo"}, {" ， ", ""}, {"OK", ""}},
     "Wǒ hǎo, OK", "Wo3 hao3, OK", "Wo hao, OK"},
    {"spaces in other text stay", {{"好", "hǎo"}, {"a  b\t", ""}, {"\n", ""}, {"x  ", ""}}, "Hǎo a  b\t\nx  ",
     "Hao3 a  b\t\nx  ", "Hao a  b\t\nx  "},
    {"indentation stays", {{"　　", ""}, {"好", "hǎo"}}, "　　Hǎo", "　　Hao3", "　　Hao"},
    {"other spaces", {{"\uFEFF", ""}, {"好", "hǎo"}, {"\u00A0\u200B", ""}, {"对", "duì"}}, "\uFEFFHǎo duì",
     "\uFEFFHao3 dui4", "\uFEFFHao dui"},
    {"no space ends a line or the text", {{"好", "hǎo"}, {"。 ", ""}, {"\n", ""}, {"对", "duì"}, {"  ", ""}},
     "Hǎo.\nDuì", "Hao3.\nDui4", "Hao.\nDui"},
    {"invalid UTF-8", {{"好", "hǎo"}, {"\xFF", ""}, {"对", "duì"}}, "Hǎo \uFFFD duì", "Hao3 \uFFFD dui4",
     "Hao \uFFFD dui"},
};

TEST(RomanizeWords, EachRuleInEachToneForm) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(written(c.words, ToneForm::Marks), c.marks);
    EXPECT_EQ(written(c.words, ToneForm::Digits), c.digits);
    EXPECT_EQ(written(c.words, ToneForm::None), c.none);
  }
}

TEST(RomanizeWords, WithoutCapitalsNothingIsCapitalized) {
  EXPECT_EQ(written({{"我", "wǒ"}, {"爱", "ài"}, {"北京", "^běi jīng"}, {"。", ""}, {"毛泽东", "^máo ^zé dōng"}},
                    ToneForm::Marks, false),
            "wǒ ài běijīng. máo zédōng");
  EXPECT_EQ(written({{"中华人民共和国", "^zhōng huá ^rén mín ^gòng hé guó"}}, ToneForm::None, false),
            "zhonghua renmin gongheguo");
}

// Words as no Segment gives them, which must still lose nothing: a reading left empty, readings
// for only some code points of a word, fewer capitals than readings.
TEST(RomanizeWords, OddWordsLoseNothing) {
  std::vector<Word> words = wordsOf({{"好看", "hǎo kàn"}, {"卡拉OK", "kǎ lā"}, {"吧", "ba"}});
  words[0].readings[1].clear();
  words[2].capitals.clear();
  std::string out;
  writeRomanized(words, {}, out);
  EXPECT_EQ(out, "Hǎo 看 kǎlā OK ba");
}

TEST(RomanizeWords, TextWithoutReadingsIsUnchanged) {
  for (const std::string_view text : {"", "Hello, world.  ", "，。“”\n ", "a·b"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(written({{text, ""}}, ToneForm::Marks), text);
  }
  EXPECT_EQ(written({{"a\xFF", ""}, {"\xE4\xB8", ""}}, ToneForm::Marks), "a\uFFFD\uFFFD\uFFFD");
}

// Every reading of the dictionary, in the forms the writer gives it.
TEST(RomanizeLetters, EveryReadingHasACapitalAndPlainLetters) {
  for (std::uint32_t k = 0; k < dict::readingCount; ++k) {
    const std::string_view reading = dict::readingText(k);
    SCOPED_TRACE(reading);
    std::string capitalized(reading);
    capitalizeAt(capitalized, 0);
    EXPECT_EQ(capitalized.size(), reading.size());
    EXPECT_NE(capitalized.substr(0, 3), reading.substr(0, 3));

    std::string plain, digits;
    appendSyllable(plain, reading, ToneForm::None);
    appendSyllable(digits, reading, ToneForm::Digits);
    for (std::size_t i = 0; i < plain.size();) {
      const utf8::Decoded d = utf8::decode(plain, i);
      EXPECT_TRUE((d.codePoint >= 'a' && d.codePoint <= 'z') || d.codePoint == 0xFC || d.codePoint == 0xEA)
          << "U+" << std::hex << d.codePoint;
      i += d.width;
    }
    EXPECT_TRUE(digits == plain || (digits.size() == plain.size() + 1 && digits.starts_with(plain) &&
                                    digits.back() >= '1' && digits.back() <= '4'));
  }
}

// Through Segment: texts that read the same whether Segment takes each character on its own or
// whole words.
struct TextCase {
  std::string_view text;
  std::string_view romanized;
};

TEST(Romanize, EndToEnd) {
  const TextCase cases[] = {
      {"", ""},
      {"Hello, world.\n", "Hello, world.\n"},
      {"（OK），", "（OK），"},
      {"（注）", "(Zhù)"},
      {"你。我！", "Nǐ. Wǒ!"},
      {"他说：“好。”", "Tā shuō: \"Hǎo.\""},
      {"2024年", "2024 nián"},
      {"第二", "Dì-èr"},
      {"好\xFF", "Hǎo \uFFFD"},
      {"好 \n\n　好", "Hǎo\n\n　Hǎo"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Romanize(c.text), c.romanized);
  }
}

// Through Segment's words: readings and cuts that come from the words of the dictionary.
TEST(Romanize, WordsOfSegment) {
  const TextCase cases[] = {
      {"他来了。", "Tā lái le."},
      {"我的书", "Wǒ de shū"},
      {"在银行工作", "Zài yínháng gōngzuò"},
      {"去玩儿吧。", "Qù wánr ba."},
      {"那儿的女儿", "Nàr de nǚ'ér"},
      {"我爱北京天安门。", "Wǒ ài Běijīng Tiān'ānmén."},
      {"中华人民共和国", "Zhōnghuá Rénmín Gònghéguó"},
      {"毛泽东说", "Máo Zédōng shuō"},
      {"我买了iPhone手机", "Wǒ mǎile iPhone shǒujī"},
      {"卡尔·马克思", "Kǎ'ěr Mǎkèsī"},
      {"中国·abc", "Zhōngguó·abc"},
      {"中国·", "Zhōngguó·"},
      {"卡尔· 马克思", "Kǎ'ěr Mǎkèsī"},
      {"中国· abc", "Zhōngguó· abc"},
      {"我们去西安。", "Wǒmen qù Xī'ān."},
      {"一块儿走", "Yīkuàir zǒu"},
      {"高高兴兴", "Gāogāo-xìngxìng"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Romanize(c.text), c.romanized);
  }
  EXPECT_EQ(Romanize("去玩儿", {ToneForm::Digits}), "Qu4 wanr2");
  EXPECT_EQ(Romanize("在银行", {ToneForm::None}), "Zai yinhang");
  EXPECT_EQ(Romanize("我爱北京天安门。", {ToneForm::Digits}), "Wo3 ai4 Bei3jing1 Tian1an1men2.");
  EXPECT_EQ(Romanize("我爱北京天安门。", {ToneForm::None, false}), "wo ai beijing tian'anmen.");
}

// Romanize reads the words from the units Segment is cut from; it must write what the writer
// writes from Segment's own words.
TEST(Romanize, WritesTheWordsOfSegment) {
  const std::string_view texts[] = {
      "我爱北京天安门。他说：“我们一块儿去玩儿吧！”",
      "中华人民共和国成立于1949年，第一次会议在北京举行……",
      "一个不好，不是一样。卡尔·马克思《资本论》\n\n　　Hello 世界 3.14\xFF",
  };
  for (const std::string_view text : texts) {
    for (const ToneForm tones : {ToneForm::Marks, ToneForm::Digits, ToneForm::None}) {
      for (const bool sandhi : {false, true}) {
        SCOPED_TRACE(text);
        const RomanizeOptions o{tones, true, sandhi};
        std::string expected;
        writeRomanized(Segment(text, ContextOptions{sandhi}), o, expected);
        EXPECT_EQ(Romanize(text, o), expected);
      }
    }
  }
}

// The rules of the orthography on the words of Segment, one group a rule.
TEST(Romanize, WordsOfTheOrthography) {
  const TextCase cases[] = {
      // A verb and its aspect particle are one word; 了 ending a sentence stands apart.
      {"我看了那本书。", "Wǒ kànle nà běn shū."},
      {"他正在唱着歌。", "Tā zhèngzài chàngzhe gē."},
      {"你去过长城吗？", "Nǐ qùguo Chángchéng ma?"},
      {"火车到了。", "Huǒchē dào le."},
      {"你吃了吗？", "Nǐ chī le ma?"},
      // A measure word that nothing counts is a verb; one that is counted is not.
      {"爷爷种了几棵树，我买了三本了。", "Yéye zhòngle jǐ kē shù, wǒ mǎile sān běn le."},
      {"我只用了三天，他给了我一本书。", "Wǒ zhǐ yòngle sān tiān, tā gěile wǒ yī běn shū."},
      {"他看报。", "Tā kàn bào."},
      // An adverb and 是 or 有 are apart; a conjunction stays a word.
      {"他就是老师，我还有书，只是没时间。", "Tā jiù shì lǎoshī, wǒ hái yǒu shū, zhǐshì méi shíjiān."},
      // A neutral tone of the dictionary's word does not stay on a character made a word of its own.
      {"他真是老师。", "Tā zhēn shì lǎoshī."},
      {"这不是我的书。", "Zhè bù shì wǒ de shū."},
      // Not where the list tags a noun a verb, nor where the second character is bound.
      {"他表示敬意，向老师致歉。", "Tā biǎoshì jìngyì, xiàng lǎoshī zhìqiàn."},
      // Verb and complement: joined when both are one syllable, and so is the potential form of three.
      {"他把杯子打破了。", "Tā bǎ bēizi dǎpò le."},
      {"我一个人吃不了。", "Wǒ yī gè rén chībuliǎo."},
      {"他跑得快，我追不上。", "Tā pǎo de kuài, wǒ zhuībushàng."},
      {"你去不去？", "Nǐ qù bù qù?"},
      {"请你抓住绳子。", "Qǐng nǐ zhuāzhù shéngzi."},
      {"他走进来了。", "Tā zǒu jìnlái le."},
      {"请把房间整理好。", "Qǐng bǎ fángjiān zhěnglǐ hǎo."},
      {"站起来", "Zhàn qǐlái"},
      {"燕子回来了。", "Yànzi huílái le."},
      {"我要来。", "Wǒ yào lái."},
      {"他笑着答道：“好。”", "Tā xiàozhe dádào: \"Hǎo.\""},
      // Nouns and locatives.
      {"书在桌子上。", "Shū zài zhuōzi shàng."},
      {"门外有一个人。", "Mén wài yǒu yī gè rén."},
      {"河里有鱼。", "Hé lǐ yǒu yú."},
      // Demonstratives and determiners.
      {"这本书", "Zhè běn shū"},
      {"那次会议", "Nà cì huìyì"},
      {"这些人", "Zhèxiē rén"},
      {"这只船", "Zhè zhī chuán"},
      {"那里的人", "Nàlǐ de rén"},
      // A neutral tone that is optional keeps its full tone, where the dictionary writes it neutral too.
      {"外面很冷，后面的人", "Wàimiàn hěn lěng, hòumiàn de rén"},
      // A word in 儿 that is also the erhua form of the word before it reads as the erhua form.
      {"花儿开了，女儿笑了。", "Huār kāi le, nǚ'ér xiào le."},
      // A measure word with several readings as a classifier keeps its reading alone.
      {"这场比赛和一场大火", "Zhè chǎng bǐsài hé yī chǎng dàhuǒ"},
      {"各国每年本届", "Gè guó měi nián běn jiè"},
      {"本月的雨", "Běn yuè de yǔ"},
      {"我国和他人", "Wǒ guó hé tārén"},
      {"他本来不去", "Tā běnlái bù qù"},
      // Long phrases by their words; 们 joins; doubled words.
      {"国民生产总值", "Guómín shēngchǎn zǒngzhí"},
      {"为人民服务", "Wèi rénmín fúwù"},
      {"北京烤鸭", "Běijīng kǎoyā"},
      // An organisation that the dictionaries lack: from a proper noun, nouns up to a word that ends such
      // names, each capitalised; not a proper noun and a head alone.
      {"他是北京人民医院的医生。", "Tā shì Běijīng Rénmín Yīyuàn de yīshēng."},
      {"北京有很多大学。", "Běijīng yǒu hěn duō dàxué."},
      {"孩子们", "Háizimen"},
      {"年年", "Niánnián"},
      {"说说", "Shuōshuo"},
      {"来来往往", "Láilái-wǎngwǎng"},
      {"清清楚楚", "Qīngqīng-chǔchǔ"},
      {"他们开开心心地走了", "Tāmen kāikāi-xīnxīn de zǒu le"},
      {"大家三三两两地走了", "Dàjiā sānsān-liǎngliǎng de zǒu le"},
      {"二〇二二年", "Èr líng èr èr nián"},
      {"二二三三年", "Èr èr sān sān nián"},
      {"千千万万的人", "Qiānqiān-wànwàn de rén"},
      {"妈妈慢慢走", "Māma mànmàn zǒu"},
      // A verb and a noun object, an adjective and 点儿, a pronoun and the word after it: apart.
      {"打电话", "Dǎ diànhuà"},
      {"快点儿", "Kuài diǎnr"},
      {"最高气温", "Zuì gāo qìwēn"},
      {"最后", "Zuìhòu"},
      {"他从来不看书", "Tā cónglái bù kàn shū"},
      {"我不能去。", "Wǒ bù néng qù."},
      {"这个不错", "Zhège bùcuò"},
      {"你好！", "Nǐ hǎo!"},
      {"啊！真美！", "À! Zhēn měi!"},
      // Idioms: two pairs take a hyphen, the others are joined.
      {"风平浪静", "Fēngpíng-làngjìng"},
      {"一心一意", "Yīxīn-yīyì"},
      {"总而言之", "Zǒng'éryánzhī"},
      // Numbers.
      {"三十万人", "Sānshí wàn rén"},
      {"十万", "Shíwàn"},
      {"初一", "Chūyī"},
      {"第3章", "Dì 3 zhāng"},
      {"三五天", "Sān-wǔ tiān"},
      {"七八个", "Qī-bā gè"},
      {"十五六个人", "Shíwǔ-liù gè rén"},
      {"二十三四岁", "Èrshísān-sì suì"},
      {"一百多个", "Yībǎi duō gè"},
      {"十几个", "Shíjǐ gè"},
      {"几十根", "Jǐshí gēn"},
      {"一个人", "Yī gè rén"},
      {"二〇一二年", "Èr líng yī èr nián"},
      // Names in running text: surname and given name, titles lower case, 老 and 小.
      {"张三丰来了。", "Zhāng Sānfēng lái le."},
      {"单田芳说", "Shàn Tiánfāng shuō"},
      {"王建国来了", "Wáng Jiànguó lái le"},
      {"李先生", "Lǐ xiānsheng"},
      {"赵总理", "Zhào zǒnglǐ"},
      {"曾老师", "Zēng lǎoshī"},
      {"小刘来了", "Xiǎo Liú lái le"},
      {"老张", "Lǎo Zhāng"},
      // Places: the generic term apart and capitalised, unless the name has become one word.
      {"泰山", "Tài Shān"},
      {"洞庭湖", "Dòngtíng Hú"},
      {"黄浦江", "Huángpǔ Jiāng"},
      {"从天津港出发", "Cóng Tiānjīn Gǎng chūfā"},
      {"我去长白山", "Wǒ qù Chángbái Shān"},
      {"广东省", "Guǎngdōng Shěng"},
      {"黑龙江", "Hēilóngjiāng"},
      {"台湾海峡", "Táiwān Hǎixiá"},
      {"中国人", "Zhōngguórén"},
      // Organisations, however the cut divides them: each word capitalised.
      {"他在上海交通大学读书。", "Tā zài Shànghǎi Jiāotōng Dàxué dúshū."},
      {"她去了上海人民出版社。", "Tā qùle Shànghǎi Rénmín Chūbǎnshè."},
      // Quotations and titles inside a quotation take single quotes.
      {"“他说‘好’。”", "\"Tā shuō 'hǎo'.\""},
      {"“你看过《红楼梦》吗？”", "\"Nǐ kànguo 'Hónglóu Mèng' ma?\""},
      {"我读过《红楼梦》。", "Wǒ dúguo \"Hónglóu Mèng\"."},
      {"他说：“妈妈说“好”。”", "Tā shuō: \"Māma shuō 'hǎo'.\""},
      // Words outside the table take no entry of a word whose hash is like theirs (某国, 不是).
      {"他很柔弱，万民敬仰。", "Tā hěn róuruò, wànmín jìngyǎng."},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Romanize(c.text), c.romanized);
  }
}

// Set phrases: sayings by their words; idioms as two pairs or one word, by how they divide; fractions,
// percentages and decimals by their parts; the calendar in lower case; titles.
TEST(Romanize, SayingsIdiomsNumbersMonthsAndTitles) {
  const TextCase cases[] = {
      // Sayings and lines of five syllables or more, whether or not the dictionaries mark them.
      {"有志者事竟成", "Yǒuzhìzhě shì jìng chéng"},
      {"他对这件事心有余而力不足。", "Tā duì zhè jiàn shì xīn yǒuyú ér lì bùzú."},
      {"千里之行，始于足下", "Qiānlǐ zhī xíng, shǐ yú zúxià"},
      {"失败是成功之母", "Shībài shì chénggōng zhī mǔ"},
      {"需求层次理论", "Xūqiú céngcì lǐlùn"},
      {"苯丙酮尿症", "Běnbǐngtóngniàozhèng"},
      // Idioms CC-CEDICT marks, though jieba's list does not: two pairs.
      {"为时未晚", "Wéishí-wèiwǎn"},
      {"半途而废", "Bàntú-érfèi"},
      {"山清水秀", "Shānqīng-shuǐxiù"},
      {"依然如故", "Yīrán-rúgù"},
      {"一语成谶", "Yīyǔ-chéngchèn"},
      // Idioms that do not divide into two pairs: joined.
      {"迫不及待", "Pòbùjídài"},
      {"燃眉之急", "Ránméizhījí"},
      {"不约而同", "Bùyuē'értóng"},
      {"爱莫能助", "Àimònéngzhù"},
      // A suffix third: three and one. Two common words that only jieba's list calls an idiom: apart.
      {"旁观者清", "Pángguānzhě qīng"},
      {"及时处理", "Jíshí chǔlǐ"},
      // Fractions, percentages, decimals.
      {"百分之三十", "Bǎi fēn zhī sānshí"},
      {"三分之一", "Sān fēn zhī yī"},
      {"四分之三的人", "Sì fēn zhī sān de rén"},
      {"零点五", "Líng diǎn wǔ"},
      {"百分比", "Bǎifēnbǐ"},
      {"五分钟", "Wǔ fēnzhōng"},
      // Months and days of the week are common words, which CC-CEDICT capitalises as English does.
      {"他二月来，十二月走。", "Tā èryuè lái, shí'èryuè zǒu."},
      {"我们星期一见", "Wǒmen xīngqīyī jiàn"},
      {"三个月", "Sān gè yuè"},
      // The words of a title are capitalised, its function words not; a name the dictionaries lack
      // only at its start. 了 before a title or a digit does not end its clause.
      {"她买了《新华字典》和《唐诗三百首》。", "Tā mǎile \"Xīnhuá Zìdiǎn\" hé \"Tángshī Sānbǎi Shǒu\"."},
      {"《科学与生活》", "\"Kēxué yǔ Shēnghuó\""},
      {"《老人与海》", "\"Lǎorén yǔ Hǎi\""},
      {"《天工开物》", "\"Tiān gōng kāi wù\""},
      {"他跑了5公里。", "Tā pǎole 5 gōnglǐ."},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Romanize(c.text), c.romanized);
  }
}

// The caller's own words stay as given, also where a fraction or an AABB around them would divide
// them.
TEST(Romanize, RulesLeaveUserWordsWhole) {
  const UserWords words = UserWords::FromText("之一\tzhi1 yi1\n心地\txin1 di4\n");
  const RomanizeOptions withWords{ToneForm::Marks, true, false, &words};
  EXPECT_EQ(Romanize("三分之一", withWords), "Sān fēn zhīyī");
  EXPECT_EQ(Romanize("三分之一"), "Sān fēn zhī yī");
  EXPECT_EQ(Romanize("开开心心地", withWords), "Kāikāi xīn xīndì");
  EXPECT_EQ(Romanize("开开心心地"), "Kāikāi-xīnxīn de");
}

// Where the tone form changes what the rules write: hyphens, apostrophes, neutral tones, capitals.
TEST(Romanize, WordsOfTheOrthographyInEachToneForm) {
  struct FormCase {
    std::string_view text, marks, digits, none;
  };
  const FormCase cases[] = {
      {"风平浪静", "Fēngpíng-làngjìng", "Feng1ping2-lang4jing4", "Fengping-langjing"},
      {"总而言之", "Zǒng'éryánzhī", "Zong3er2yan2zhi1", "Zong'eryanzhi"},
      {"三五天", "Sān-wǔ tiān", "San1-wu3 tian1", "San-wu tian"},
      {"你去过吗", "Nǐ qùguo ma", "Ni3 qu4guo ma", "Ni quguo ma"},
      {"单田芳说", "Shàn Tiánfāng shuō", "Shan4 Tian2fang1 shuo1", "Shan Tianfang shuo"},
      {"初十", "Chūshí", "Chu1shi2", "Chushi"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Romanize(c.text), c.marks);
    EXPECT_EQ(Romanize(c.text, {ToneForm::Digits}), c.digits);
    EXPECT_EQ(Romanize(c.text, {ToneForm::None}), c.none);
  }
}

// Words that a surname begins are common words unless the text shows a name: a title, a verb of
// speech, 老 or 小, or a name the word list knows.
TEST(Romanize, FalseNamesStayCommonWords) {
  const TextCase cases[] = {
      {"他很高兴。", "Tā hěn gāoxìng."},
      {"这是王国。", "Zhè shì wángguó."},
      {"这个方法很好", "Zhège fāngfǎ hěn hǎo"},
      {"我常常去", "Wǒ chángcháng qù"},
      {"他常说", "Tā cháng shuō"},
      {"写了一封信", "Xiěle yī fēng xìn"},
      {"黄色的花", "Huángsè de huā"},
      {"方向错了", "Fāngxiàng cuò le"},
      {"由于他说", "Yóuyú tā shuō"},
      {"他曾回忆说", "Tā céng huíyì shuō"},
      {"他长得很高", "Tā zhǎng de hěn gāo"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Romanize(c.text), c.romanized);
  }
}

// A name found in running text is marked in Segment's words, and read with its surname reading in
// context too.
TEST(Romanize, NamesInTextReachSegmentAndTheReadingInContext) {
  const std::vector<Word> words = Segment("单田芳说");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].text, "单");
  EXPECT_EQ(words[0].readings, std::vector<std::string>{"shàn"});
  EXPECT_EQ(words[0].capitals, std::vector<bool>{true});
  EXPECT_EQ(words[1].text, "田芳");
  EXPECT_EQ(words[1].capitals, (std::vector<bool>{true, false}));
  const auto readings = PinyinInContext("单田芳说", Args{Tone, false, "-", nullptr});
  ASSERT_FALSE(readings.empty());
  EXPECT_EQ(readings[0].front(), "shàn");
}

// A line break ends every quotation: each line reads as it reads alone, whatever quotes the line
// before left open.
TEST(Romanize, QuotationsEndWithTheirLine) {
  const TextCase cases[] = {
      {"他说：“第一段。\n“第二段。”\n她问：“真的吗？”",
       "Tā shuō: \"Dì-yī duàn.\n\"Dì-èr duàn.\"\nTā wèn: \"Zhēnde ma?\""},
      {"他说\"你好\n我说\"好\"。", "Tā shuō \"nǐ hǎo\nWǒ shuō \"hǎo\"."},
      {"“《书\r\n“好”", "\"'Shū\r\n\"Hǎo\""},
      {"他说\"你好\r我说\"好\"。", "Tā shuō \"nǐ hǎo\rWǒ shuō \"hǎo\"."},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Romanize(c.text), c.romanized);
  }
}

// The places where a long line may be cut and its parts converted apart: after a carriage return
// (the parts joined with nothing), between two ASCII letters or digits (nothing), and after 。, ！ or
// ？ before a Chinese character outside a quotation (a space). Each gives what the whole line gives,
// whatever quotations stand before the cut.
TEST(Romanize, PartsOfALongLineConvertAsTheWholeLine) {
  struct CutCase {
    std::string_view before, after, gap;
  };
  const CutCase cases[] = {
      {"他说：“第一段。\r", "“第二段。”她问：“真的吗？”", ""},
      {"他说\"你好\r", "我说\"好\"。", ""},
      {"“他说‘好\r", "‘好’”", ""},
      {"他说：“你好。”\r", "好", ""},
      {"他说：“你好。”她问：“真的吗？”他买了iPh", "one手机", ""},
      {"他说\"你好\"。我买了iPh", "one手机。", ""},
      {"我有3", "4个", ""},
      {"他说：“你好。”", "她问：“真的吗？”", " "},
      {"他说\"你好\"。", "我说\"好\"。", " "},
      {"第一！", "第二？", " "},
  };
  for (const CutCase& c : cases) {
    const std::string whole = std::string(c.before) + std::string(c.after);
    SCOPED_TRACE(whole);
    EXPECT_EQ(Romanize(c.before) + std::string(c.gap) + Romanize(c.after), Romanize(whole));
  }
}

TEST(Romanize, ToneForms) {
  EXPECT_EQ(Romanize("好。", {ToneForm::Digits}), "Hao3.");
  EXPECT_EQ(Romanize("好。", {ToneForm::None}), "Hao.");
  EXPECT_EQ(Romanize("好。", {ToneForm::Marks, false}), "hǎo.");
}

// Spaces, and letters and digits inside other text, next to Chinese, to a name's dot and to marks.
TEST(Romanize, RunsOfSpacesLettersAndDigits) {
  const TextCase cases[] = {
      {"好 \t abc123  好", "Hǎo abc123 hǎo"},
      {"王·abc", "Wáng·abc"},
      {"王· \t小明", "Wáng Xiǎo míng"},
      {"Tom  Smith 好", "Tom  Smith hǎo"},
      {"好abc。", "Hǎo abc."},
      {"“好”  OK  ，好", "\"Hǎo\" OK, hǎo"},
      {"好\tHTTP/2  ok.\n  好", "Hǎo HTTP/2  ok.\n  Hǎo"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Romanize(c.text), c.romanized);
  }
}

// Short texts reuse the buffers of the call before them, which a long text without line breaks
// makes large: nothing of what it read reaches the texts after it.
TEST(Romanize, TextsAfterALongLineReadAsAlone) {
  const std::string alone = Romanize("他说：“好。”");
  std::string longLine;
  while (longLine.size() < (100 << 10)) longLine += "银行行长说：“好。”";
  EXPECT_TRUE(Romanize(longLine).starts_with("Yínháng hángzhǎng shuō: \"Hǎo.\" Yínháng hángzhǎng"));
  EXPECT_EQ(Romanize("他说：“好。”"), alone);
  EXPECT_EQ(Romanize("Hello."), "Hello.");
}

}  // namespace
}  // namespace hanscribe
