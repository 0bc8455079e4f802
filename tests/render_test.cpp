// Stored readings rendered in every style.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render.h"

namespace hanscribe {
namespace {

// The order is a contract: position s here picks rendered[s] in each case, and the test of unknown
// codes relies on Tone standing at index 1. Moving a style means moving that column in every row.
constexpr std::array<std::int64_t, 10> kStyles{Normal,   Tone,   Tone2,      Tone3,       Initials,
                                                FirstLetter, Finals, FinalsTone, FinalsTone2, FinalsTone3};

// One stored reading with its ten expected forms. A row with fewer than ten strings still compiles
// and expects "" for the styles left out, so count the entries when adding one.
struct RenderCase {
  std::string stored;
  std::array<std::string, 10> rendered;  // in the order of kStyles
};

// Tone2 puts the digit right after the marked vowel and Tone3 at the end: zhào gives zha4o and
// zhao4, while guó gives guo2 for both because its marked vowel is last. Readings that begin with
// y, w or a vowel have an empty initial but still a first letter, as yī gives "" and y.
const RenderCase kCases[] = {
    {"zhōng", {"zhong", "zhōng", "zho1ng", "zhong1", "zh", "z", "ong", "ōng", "o1ng", "ong1"}},
    {"zhào", {"zhao", "zhào", "zha4o", "zhao4", "zh", "z", "ao", "ào", "a4o", "ao4"}},
    {"guó", {"guo", "guó", "guo2", "guo2", "g", "g", "uo", "uó", "uo2", "uo2"}},
    {"xuě", {"xue", "xuě", "xue3", "xue3", "x", "x", "ue", "uě", "ue3", "ue3"}},
    {"ruǎn", {"ruan", "ruǎn", "rua3n", "ruan3", "r", "r", "uan", "uǎn", "ua3n", "uan3"}},
    {"lǜ", {"lv", "lǜ", "lv4", "lv4", "l", "l", "v", "ǜ", "v4", "v4"}},
    {"lüè", {"lve", "lüè", "lve4", "lve4", "l", "l", "ve", "üè", "ve4", "ve4"}},
    {"jū", {"ju", "jū", "ju1", "ju1", "j", "j", "v", "ǖ", "v1", "v1"}},
    {"qù", {"qu", "qù", "qu4", "qu4", "q", "q", "v", "ǜ", "v4", "v4"}},
    {"yú", {"yu", "yú", "yu2", "yu2", "", "y", "v", "iú", "v2", "v2"}},
    {"yuán", {"yuan", "yuán", "yua2n", "yuan2", "", "y", "van", "ván", "va2n", "van2"}},
    {"yī", {"yi", "yī", "yi1", "yi1", "", "y", "i", "iī", "i1", "i1"}},
    {"wǔ", {"wu", "wǔ", "wu3", "wu3", "", "w", "u", "uǔ", "u3", "u3"}},
    {"wǒ", {"wo", "wǒ", "wo3", "wo3", "", "w", "uo", "uǒ", "uo3", "uo3"}},
    {"ān", {"an", "ān", "a1n", "an1", "", "a", "an", "ān", "a1n", "an1"}},
    {"ér", {"er", "ér", "e2r", "er2", "", "e", "er", "ér", "e2r", "er2"}},
    {"ń", {"n", "ń", "n2", "n2", "", "n", "n", "ń", "n2", "n2"}},
    {"ňg", {"ng", "ňg", "n3g", "ng3", "", "n", "ng", "ňg", "n3g", "ng3"}},
    {"ḿ", {"m", "ḿ", "m2", "m2", "", "m", "m", "ḿ", "m2", "m2"}},
    {"m̀", {"m̀", "m̀", "m̀", "m̀", "m", "m", "\u0300", "\u0300", "\u0300", "\u0300"}},
    {"hng", {"hng", "hng", "hng", "hng", "h", "h", "ng", "ng", "ng", "ng"}},
    {"ng", {"ng", "ng", "ng", "ng", "n", "n", "g", "g", "g", "g"}},
    {"n", {"n", "n", "n", "n", "n", "n", "", "", "", ""}},
    // FirstLetter gives the first letter whole, never a lone lead byte.
    {"ế", {"ế", "ế", "ế", "ế", "", "ế", "ế", "ế", "ế", "ế"}},
    {"ê̄", {"ê̄", "ê̄", "ê̄", "ê̄", "", "ê", "ê̄", "ê̄", "ê̄", "ê̄"}},
    // A fallback may hand over an empty reading; it stays empty.
    {"", {"", "", "", "", "", "", "", "", "", ""}},
};

TEST(ToFixed, RendersStoredReadingsInEveryStyle) {
  for (const RenderCase& c : kCases) {
    for (std::size_t s = 0; s < kStyles.size(); ++s) {
      // EXPECT_EQ does not stop the loops, so one run reports every failing pair of reading and
      // style.
      EXPECT_EQ(toFixed(c.stored, Args{kStyles[s], false, {}, {}}), c.rendered[s])
          << c.stored << " in style " << kStyles[s];
    }
  }
}

TEST(ToFixed, CodesOutsideTheStylesRenderLikeTone) {
  for (const RenderCase& c : kCases) {
    // The last code has only zeros in its low 32 bits, so it would turn into 0 if the style were
    // ever narrowed to 32 bits. The shift needs the 64-bit operand, as shifting a plain int by 40
    // is undefined.
    for (std::int64_t code : {std::int64_t{11}, std::int64_t{-1}, std::int64_t{1} << 40}) {
      EXPECT_EQ(toFixed(c.stored, Args{code, false, {}, {}}), c.rendered[1]) << c.stored << " " << code;
    }
  }
}

TEST(ApplyStyle, RendersEachReadingInOrder) {
  EXPECT_EQ(applyStyle({"zhōng", "zhòng"}, Args{Tone2, false, {}, {}}),
            (std::vector<std::string>{"zho1ng", "zho4ng"}));
  // No readings must give an empty list, not a list holding one empty string.
  EXPECT_TRUE(applyStyle({}, Args{Tone2, false, {}, {}}).empty());
}

}  // namespace
}  // namespace hanscribe
