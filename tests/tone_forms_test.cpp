// ConvertTones: runs of pinyin in each tone form rewritten into the three, and the text it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace hanscribe {
namespace {

struct Case {
  std::string_view what;
  std::string_view input;
  std::string_view marks, digits, none;
};

const Case kCases[] = {
    {"digits", "zhong1guo2", "zhōngguó", "zhong1guo2", "zhongguo"},
    {"marks", "Zhōngguó", "Zhōngguó", "Zhong1guo2", "Zhongguo"},
    {"neutral tone as 5, 0 or no digit", "ma5 ma0 ni3men", "ma ma nǐmen", "ma ma ni3men", "ma ma nimen"},
    {"the dictionary's own marks", "lüe4 lve4 nü3", "lüè lüè nǚ", "lüe4 lüe4 nü3", "lüe lüe nü"},
    {"v and ü for ü", "lv4 lü4", "lǜ lǜ", "lü4 lü4", "lü lü"},
    {"the mark on a, e, the o of ou, else the last vowel", "hao3 mei2 gou3 gui4 liu2", "hǎo méi gǒu guì liú",
     "hao3 mei2 gou3 gui4 liu2", "hao mei gou gui liu"},
    {"erhua after the digit, before it, or after the mark", "zhi1r wanr2 nǎr", "zhīr wánr nǎr",
     "zhir1 wanr2 nar3", "zhir wanr nar"},
    {"r that begins the next syllable", "zhi1ran2", "zhīrán", "zhi1ran2", "zhiran"},
    {"capitals kept", "Bei3jing1 ZHONG1 LÜ4 Ōu", "Běijīng ZHŌNG LǛ Ōu", "Bei3jing1 ZHONG1 LÜ4 Ou1",
     "Beijing ZHONG LÜ Ou"},
    {"apostrophes and hyphens kept", "Xī'ān Zhōng-guó xi1'an1", "Xī'ān Zhōng-guó xī'ān", "Xi1'an1 Zhong1-guo2 xi1'an1",
     "Xi'an Zhong-guo xi'an"},
    {"a, o, e begin a syllable only after a digit or an apostrophe", "fāngàn fāng'àn", "fāngàn fāng'àn",
     "fan1gan4 fang1'an4", "fangan fang'an"},
    {"the longest syllable first", "xian1 Xiān", "xiān Xiān", "xian1 Xian1", "xian Xian"},
    {"an apostrophe where nothing else ends the syllable before", "xi1an1 ka5o4 Xī'ān", "xī'ān ka'ò Xī'ān",
     "xi1an1 ka'o4 Xi1'an1", "xi'an ka'o Xi'an"},
    {"m, n, ng only as a run of their own", "n2 ng2 m3en", "ń ńg m3en", "n2 ng2 m3en", "n ng m3en"},
    {"combining marks", "m̄ ê̄", "m̄ ê̄", "m1 ê1", "m ê"},
    {"punctuation around", "(ni3hao3!), \"hao3\"", "(nǐhǎo!), \"hǎo\"", "(ni3hao3!), \"hao3\"", "(nihao!), \"hao\""},
};

TEST(ConvertTones, RewritesEachForm) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ConvertTones(c.input, ToneForm::Marks), c.marks);
    EXPECT_EQ(ConvertTones(c.input, ToneForm::Digits), c.digits);
    EXPECT_EQ(ConvertTones(c.input, ToneForm::None), c.none);
  }
}

// Runs that are not wholly syllables with a tone stay as they are, in every form.
TEST(ConvertTones, KeepsWhatIsNotTonedPinyin) {
  const std::string_view kept[] = {
      "China men hello",     // syllables or not, but no tone
      "mp3 2024 h2o R2D2",   // digits that are no tones
      "xiān1 zhong12 a0\u0300 ma\u0300\u0301",  // two tones for one syllable
      "xīa xīān",            // a mark no syllable carries there; a, o, e after a syllable, no apostrophe
      "café naïve",          // letters beyond pinyin's
      "中文 «ni» ÷",         // not letters at all
      "",
  };
  for (std::string_view text : kept) {
    SCOPED_TRACE(text);
    for (ToneForm to : {ToneForm::Marks, ToneForm::Digits, ToneForm::None}) {
      EXPECT_EQ(ConvertTones(text, to), text);
    }
  }
}

TEST(ConvertTones, InvalidUtf8BecomesReplacement) {
  EXPECT_EQ(ConvertTones("ni3\xFFhao3", ToneForm::Marks), "nǐ\xEF\xBF\xBDhǎo");
}

// The readings other converters write from: each once, all of the dictionary's among them, each
// written by ConvertTones as it stands and brought back to itself from digits.
TEST(ToneMarkedReadings, AreTheFormsConvertTonesWrites) {
  const std::vector<std::string_view> readings = ToneMarkedReadings();
  const std::set<std::string_view> distinct(readings.begin(), readings.end());
  EXPECT_EQ(distinct.size(), readings.size());
  for (const PinyinDictEntry entry : PinyinDict) {
    for (std::size_t begin = 0; begin <= entry.value.size();) {
      const std::size_t end = std::min(entry.value.find(',', begin), entry.value.size());
      EXPECT_TRUE(distinct.contains(entry.value.substr(begin, end - begin))) << entry.key;
      begin = end + 1;
    }
  }
  for (const std::string_view reading : readings) {
    EXPECT_EQ(ConvertTones(reading, ToneForm::Marks), reading);
    EXPECT_EQ(ConvertTones(ConvertTones(reading, ToneForm::Digits), ToneForm::Marks), reading);
  }
}

}  // namespace
}  // namespace hanscribe
