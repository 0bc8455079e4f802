// Pinyin, SinglePinyin, NewArgs and the package defaults.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <hanscribe/hanscribe.h>
#include "pinyin_line.h"

namespace hanscribe {
namespace {

using Lists = std::vector<std::vector<std::string>>;
using List = std::vector<std::string>;

// Starting from NewArgs keeps the package's separator and fallback, so a code point without an
// entry gives no reading unless a test sets its own fallback.
Args argsWith(std::int64_t style, bool heteronym) {
  Args a = NewArgs();
  a.Style = style;
  a.Heteronym = heteronym;
  return a;
}

// Restores the package defaults that a test changes.
class DefaultsTest : public ::testing::Test {
 protected:
  // The defaults are globals shared by all tests in the process. The teardown runs even when an
  // assertion ends the test early, so a changed default doesn't reach the next test.
  void TearDown() override {
    Style = Normal;
    Heteronym = false;
    Separator = "-";
    Fallback = saved_;
  }
  // Copied when the fixture is constructed, before the test body can replace the default.
  FallbackFunc saved_ = Fallback;
};

TEST(NewArgs, CopiesTheStartDefaults) {
  const Args a = NewArgs();
  EXPECT_EQ(a.Style, Normal);
  EXPECT_FALSE(a.Heteronym);
  EXPECT_EQ(a.Separator, "-");
  ASSERT_TRUE(a.Fallback);
  // 0x4E2D has a dictionary entry, yet the default fallback gives nothing for it: it doesn't
  // consult the dictionary itself.
  EXPECT_TRUE(a.Fallback(0x4E2D, a).empty());
}

// The numbers are fixed because callers may pass a style as a plain integer, as the loop over
// styles below does. Tone3 is 8, after the finals, and not next to Tone2.
TEST(StyleCodes, HaveTheirValuesAndAliases) {
  EXPECT_EQ((std::vector<std::int64_t>{Normal, Tone, Tone2, Initials, FirstLetter, Finals, FinalsTone,
                                       FinalsTone2, Tone3, FinalsTone3}),
            (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ((std::vector<std::int64_t>{NORMAL, TONE, TONE2, INITIALS, FIRST_LETTER, FINALS, FINALS_TONE,
                                       FINALS_TONE2}),
            (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// A code point without readings adds no list at all, so the result can be shorter than the text. A
// reading that renders as empty still counts: 一 has three readings without an initial, and
// Initials gives three empty strings, not merged into one.
TEST(Pinyin, ConvertsTexts) {
  struct Case {
    std::string text;
    std::int64_t style;
    bool heteronym;
    Lists expected;
  };
  const Case cases[] = {
      {"中国", Normal, false, {{"zhong"}, {"guo"}}},
      {"中", Tone, true, {{"zhōng", "zhòng"}}},
      {"〇", Tone, true, {{"líng", "yuán", "xīng"}}},
      {"中", Tone, false, {{"zhōng"}}},
      {"〇", Tone, false, {{"líng"}}},
      {"", Tone, false, {}},
      {"abc 123", Tone, true, {}},
      {"中文 abc，国", Tone, false, {{"zhōng"}, {"wén"}, {"guó"}}},
      {"兙", Tone, true, {}},
      {"一", Initials, true, {{"", "", ""}}},
      {"\xE4\xB8", Tone, false, {}},                   // a truncated sequence
      {"\xE4\xB8\xE5\x9B\xBD", Tone2, false, {{"guo2"}}},  // truncated, then 国
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pinyin(c.text, argsWith(c.style, c.heteronym)), c.expected) << c.text;
  }
}

// The last three calls show that a code point without an entry, a negative number and one past
// U+10FFFF each give an empty list and raise no error.
TEST(SinglePinyin, GivesFirstOrAllReadings) {
  EXPECT_EQ(SinglePinyin(0x4E2D, argsWith(Tone, true)), (List{"zhōng", "zhòng"}));
  EXPECT_EQ(SinglePinyin(0x4E2D, argsWith(Tone3, false)), (List{"zhong1"}));
  EXPECT_EQ(SinglePinyin(0x5159, argsWith(Tone, true)), List{});
  EXPECT_EQ(SinglePinyin(-1, argsWith(Tone, true)), List{});
  EXPECT_EQ(SinglePinyin(0x110000, argsWith(Tone, true)), List{});
}

// Without Heteronym only the first reading of the fallback is kept; the style then applies as
// usual, so ā becomes a1 in Tone2, while b has no tone mark and gets no number.
TEST(Fallback, ReadingsAreCutAndRenderedLikeTheDictionarys) {
  Args a = argsWith(Tone2, false);
  a.Fallback = [](std::int32_t, Args) { return List{"ā", "b"}; };
  EXPECT_EQ(Pinyin("x", a), (Lists{{"a1"}}));
  a.Heteronym = true;
  EXPECT_EQ(Pinyin("x", a), (Lists{{"a1", "b"}}));
  EXPECT_EQ(Pinyin("中x", a), (Lists{{"zho1ng", "zho4ng"}, {"a1", "b"}}));
}

TEST(Fallback, IsAskedForEveryCodePointWithoutEntry) {
  std::vector<std::int32_t> asked;
  Args a = argsWith(Tone, false);
  a.Fallback = [&asked](std::int32_t r, Args) {
    asked.push_back(r);
    return List{};
  };
  EXPECT_EQ(Pinyin("a\xFF中兙", a), Lists{{"zhōng"}});
  // The invalid byte reaches the fallback as U+FFFD, and 中 is missing because its entry answers
  // first. The order is that of the text.
  EXPECT_EQ(asked, (std::vector<std::int32_t>{'a', 0xFFFD, 0x5159}));
}

// A null fallback in Args is looked up at each conversion, not when the Args are made: the same a
// gives nothing first and é once the default is set.
TEST_F(DefaultsTest, NullFallbackUsesThePackageDefaultAtCallTime) {
  Args a = argsWith(Tone, false);
  a.Fallback = nullptr;
  EXPECT_EQ(Pinyin("x", a), Lists{});
  bool calledWithFilledArgs = false;
  Fallback = [&calledWithFilledArgs](std::int32_t, Args passed) {
    // The caller's Args hold no fallback, but the ones handed to the function do, so it can pass
    // them on to another conversion.
    calledWithFilledArgs = static_cast<bool>(passed.Fallback);
    return List{"é"};
  };
  EXPECT_EQ(Pinyin("x", a), Lists{{"é"}});
  EXPECT_EQ(SinglePinyin('x', a), List{"é"});
  EXPECT_TRUE(calledWithFilledArgs);
}

// A default that replaces itself while it runs must not be destroyed under its own call: the
// conversion calls its own copy. The captured string lives on the heap, so a call through the
// destroyed default reads freed memory (caught by the AddressSanitizer build).
TEST_F(DefaultsTest, DefaultThatReplacesItselfDuringItsCall) {
  Args a = argsWith(Tone, false);
  a.Fallback = nullptr;
  const std::string reading(64, 'a');
  Fallback = [reading](std::int32_t r, Args) {
    Fallback = [](std::int32_t, Args) { return List{"ó"}; };
    return List{reading + std::to_string(r)};
  };
  // 120 is the code of x. The first call finishes with the reading it captured although the
  // default has been replaced meanwhile; only the second call sees the replacement.
  EXPECT_EQ(Pinyin("x", a), Lists{{reading + "120"}});
  EXPECT_EQ(Pinyin("x", a), Lists{{"ó"}});
  Fallback = [reading](std::int32_t, Args) {
    Fallback = nullptr;
    return List{reading};
  };
  EXPECT_EQ(SinglePinyin('x', a), List{reading});
  // The default is null by now, which counts as having no readings and isn't called.
  EXPECT_EQ(SinglePinyin('x', a), List{});
}

TEST_F(DefaultsTest, NewArgsCopiesTheDefaultsAsTheyStand) {
  Style = Tone3;
  Heteronym = true;
  Separator = " ";
  const Args a = NewArgs();
  EXPECT_EQ(a.Style, Tone3);
  EXPECT_TRUE(a.Heteronym);
  EXPECT_EQ(a.Separator, " ");
  Style = Normal;
  // Args are a snapshot, so a later change of the package default doesn't reach those already
  // made.
  EXPECT_EQ(a.Style, Tone3);
}

TEST(ForEachPinyin, VisitsWhatPinyinReturns) {
  const std::string text = "中文 abc，国\xFF〇兙行";
  // The range runs one past the defined codes 0 to 9 at each end, so unknown styles must agree as
  // well.
  for (std::int64_t style = -1; style <= 10; ++style) {
    for (bool heteronym : {false, true}) {
      const Args a = argsWith(style, heteronym);
      Lists visited;
      ForEachPinyin(text, a, [&visited](std::int32_t, std::span<const std::string_view> readings) {
        // The views are copied into strings here, so the comparison doesn't depend on how long
        // they stay valid after the visit.
        visited.emplace_back(readings.begin(), readings.end());
      });
      EXPECT_EQ(visited, Pinyin(text, a)) << style << heteronym;
    }
  }
}

TEST(Transcriber, PiecesAreOneText) {
  // The literal is split before a because a hex escape takes in every hex digit that follows it.
  const std::string text = "中国\xE4\xB8\xAD\xFF\xE4\xB8" "a兙〇\xF0\xA0\x80\x80" "略\xE5";
  const Args a = argsWith(Tone, true);
  // Every pair of cuts is tried, empty pieces included: 27 bytes give 28 positions and 406 pairs,
  // so each multibyte sequence is divided at each of its bytes, some of them twice.
  for (std::size_t cut1 = 0; cut1 <= text.size(); ++cut1) {
    for (std::size_t cut2 = cut1; cut2 <= text.size(); ++cut2) {
      Transcriber t(a);
      std::string out;
      t.Feed(text.substr(0, cut1), out);
      t.Feed(text.substr(cut1, cut2 - cut1), out);
      t.Feed(text.substr(cut2), out);
      t.Finish(out);
      ASSERT_EQ(out, testing::PinyinReadings(text, a)) << cut1 << " " << cut2;
      EXPECT_TRUE(t.WroteAny());
    }
  }
}

// F0 A0 may begin a four-byte character, so Feed holds both bytes and writes nothing. Finish knows
// that no more will come and decodes each as U+FFFD, 65533 in decimal.
TEST(Transcriber, HeldBytesDecodeAsTheTextsEndWithAFallback) {
  Args a = argsWith(Tone, false);
  a.Fallback = [](std::int32_t r, Args) { return List{std::to_string(r)}; };
  Transcriber t(a);
  std::string out;
  t.Feed("\xF0\xA0", out);
  EXPECT_EQ(out, "");
  t.Finish(out);
  EXPECT_EQ(out, "65533 65533 ");
}

// A fallback that throws for one code point, and gives the number of any other.
struct ThrowingFallback {
  std::int32_t throwsFor = 0x1F600;  // 😀
  Args args() {
    Args a = argsWith(Tone, false);
    // The lambda keeps a pointer to this object, which must outlive the Args and any Transcriber
    // made from them. In return, changing throwsFor later affects a Transcriber that already
    // exists.
    a.Fallback = [this](std::int32_t r, Args) {
      if (r == throwsFor) throw std::runtime_error("no reading");
      return List{std::to_string(r)};
    };
    return a;
  }
};

// The code point whose fallback threw and the rest of its piece are dropped, the held bytes too, and
// the next Feed starts afresh: nothing written twice, no byte decoded with the dropped ones.
TEST(Transcriber, StartsAfreshAfterTheFallbackThrows) {
  struct Case {
    std::vector<std::string> pieces;  // the last one's fallback throws
    std::string written;              // by then
  };
  const Case cases[] = {
      {{"\xF0\x9F\x98", "\x80"}, ""},                  // while decoding held bytes
      {{"a中\xF0\x9F\x98\x80" "b\xE4"}, "97 zhōng "},   // in the piece, which ends in a cut sequence
      {{"中\xF0\x9F", "\x98\x80\xE4\xB8"}, "zhōng "},  // held bytes, then more of the piece
  };
  for (const Case& c : cases) {
    ThrowingFallback fallback;
    Transcriber t(fallback.args());
    std::string out;
    for (std::size_t i = 0; i + 1 < c.pieces.size(); ++i) t.Feed(c.pieces[i], out);
    EXPECT_THROW(t.Feed(c.pieces.back(), out), std::runtime_error);
    // Readings written before the throw stay in the output; the caller gets them along with the
    // exception.
    EXPECT_EQ(out, c.written);
    // No decoded code point is -1, so from here the fallback answers everything.
    fallback.throwsFor = -1;
    out.clear();
    t.Feed("\xF0", out);
    t.Feed("\x9F\x98\x80\xAD", out);
    t.Finish(out);
    // F0 and the next three bytes join across the pieces into U+1F600, which is 128512; the stray
    // AD gives 65533. A byte left over from the failed piece would change these numbers.
    EXPECT_EQ(out, "128512 65533 ") << c.written;
  }
}

// The bytes held from Feed decode to U+FFFD only in Finish, so that is where the fallback throws.
// The second Finish must find nothing to decode, and the same object then takes new text.
TEST(Transcriber, HoldsNothingAfterTheFallbackThrowsInFinish) {
  ThrowingFallback fallback{0xFFFD};
  Transcriber t(fallback.args());
  std::string out;
  t.Feed("\xF0\x9F", out);
  EXPECT_THROW(t.Finish(out), std::runtime_error);
  fallback.throwsFor = -1;
  t.Finish(out);
  t.Feed("中", out);
  EXPECT_EQ(out, "zhōng ");
}

// WroteAny tells whether any reading was written, not whether any text was fed; spaces and line
// breaks aren't passed through to the output.
TEST(Transcriber, WritesNothingForTextWithoutReadings) {
  Transcriber t(NewArgs());
  std::string out;
  t.Feed("abc \n", out);
  t.Finish(out);
  EXPECT_EQ(out, "");
  EXPECT_FALSE(t.WroteAny());
}

}  // namespace
}  // namespace hanscribe
