// The renderer's hand-written matchers against the patterns they stand for, compiled by RE2, on every
// short string over the letters, digits and marks that readings and fallbacks bring.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "render.h"

namespace hanscribe {
namespace {

std::vector<std::string> alphabet() {
  // Lone bytes stand among the whole letters so that joined symbols also give broken UTF-8: \xE1
  // then \xB8 is a three-byte letter without its last byte, and \xC3 alone is the lead byte of ü
  // and ê.
  std::vector<std::string> symbols = {"a", "e", "g", "i", "j", "m", "n", "o", "q", "r", "u", "v", "x", "y",
                                      "z", "A", "0", "1", "2", "4", "5", "9", " ", ",", "ü", "ê", "ǖ",
                                      "\u0300", "\u0304", "\xFF", "\xC3", "\xE1", "\xB8", "中"};
  for (const PhoneticSymbol& s : phoneticSymbol) symbols.emplace_back(s.key);
  return symbols;
}

// Every string of up to three symbols, then random ones of up to eight.
void forEachSample(const std::function<void(const std::string&)>& check) {
  const std::vector<std::string> symbols = alphabet();
  // The triples grow with the cube of n: the 34 symbols spelled out in alphabet() alone give
  // 39,304, before the table's keys are counted.
  const std::size_t n = symbols.size();
  check("");
  for (std::size_t a = 0; a < n; ++a) {
    check(symbols[a]);
    for (std::size_t b = 0; b < n; ++b) {
      check(symbols[a] + symbols[b]);
      for (std::size_t c = 0; c < n; ++c) check(symbols[a] + symbols[b] + symbols[c]);
    }
  }
  // A fixed seed and a plain remainder repeat the same samples on each run; a standard
  // distribution may differ between libraries.
  std::mt19937 random(20261220);
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    for (std::size_t len = random() % 9; len > 0; --len) s += symbols[random() % n];
    check(s);
  }
}

std::string re2Replace(const RE2& re, std::string s, std::string_view rewrite) {
  // Edits the by-value copy in place; without a match s comes back unchanged, so the matchers must
  // leave such strings alone too.
  RE2::GlobalReplace(&s, re, re2::StringPiece(rewrite.data(), rewrite.size()));
  return s;
}

RE2 compile(std::string_view pattern) {
  // RE2 can be neither copied nor moved, so this has to stay a directly returned temporary.
  return RE2(re2::StringPiece(pattern.data(), pattern.size()));
}

TEST(Patterns, Tone2MatchesItsPattern) {
  const RE2 re = compile(Tone2Pattern::pattern);
  ASSERT_TRUE(re.ok());
  // A failed ASSERT_EQ leaves only the lambda, so the remaining samples are still checked.
  forEachSample([&](const std::string& s) { ASSERT_EQ(reTone2.dropTone(s), re2Replace(re, s, "\\1")) << s; });
}

TEST(Patterns, Tone3MatchesItsPattern) {
  const RE2 re = compile(Tone3Pattern::pattern);
  ASSERT_TRUE(re.ok());
  forEachSample([&](const std::string& s) {
    ASSERT_EQ(reTone3.moveToneToEnd(s), re2Replace(re, s, "\\1\\3\\2")) << s;
  });
}

TEST(Patterns, Final2ExceptionsMatchesItsPattern) {
  const RE2 re = compile(Final2ExceptionsPattern::pattern);
  ASSERT_TRUE(re.ok());
  forEachSample([&](const std::string& s) {
    ASSERT_EQ(reFinal2Exceptions.replaceUWithV(s), re2Replace(re, s, "\\1v\\2")) << s;
  });
}

TEST(Patterns, FinalExceptionsMatchesItsPattern) {
  const RE2 re = compile(FinalExceptionsPattern::pattern);
  ASSERT_TRUE(re.ok());
  forEachSample([&](const std::string& s) {
    std::string initial, u;
    const bool matched = RE2::PartialMatch(s, re, &initial, &u);
    const auto m = reFinalExceptions.match(s);
    // Stops this sample on a disagreement, so the captures below are compared only when RE2 has
    // filled them.
    ASSERT_EQ(m.has_value(), matched) << s;
    if (m) {
      EXPECT_EQ(m->initial, initial) << s;
      EXPECT_EQ(m->u, u) << s;
    }
  });
}

// Replaces every match by <its table value>, the way the tone-mark pass uses it.
std::string re2ReplaceToneMarks(const RE2& re, const std::string& s) {
  // rest and letter are views into s, so pointer differences are byte offsets. With a two-byte
  // match at offset 1 of a four-byte string, byte 0 is copied, the value written, copied moves to
  // offset 3, and the last append adds byte 3.
  re2::StringPiece rest(s);
  re2::StringPiece letter;
  std::string out;
  const char* copied = s.data();
  while (RE2::FindAndConsume(&rest, re, &letter)) {
    out.append(copied, letter.data());
    const PhoneticSymbol* symbol = phoneticSymbolAt(s, static_cast<std::size_t>(letter.data() - s.data()));
    // A match without a table entry shows as <?> in the comparison instead of dereferencing null.
    out += "<" + std::string(symbol ? symbol->value : "?") + ">";
    copied = letter.data() + letter.size();
  }
  out.append(copied, s.data() + s.size());
  return out;
}

TEST(Patterns, PhoneticSymbolMatchesItsCharacterClass) {
  // The class as a whole, captured so that each match can be located.
  const RE2 re("([" + rePhoneticSymbolSource() + "])");
  ASSERT_TRUE(re.ok());
  forEachSample([&](const std::string& s) {
    // The brackets mark where each replacement starts and ends, so differently divided matches do
    // not pass as equal text.
    const std::string mine =
        rePhoneticSymbol.replaceAll(s, [](const PhoneticSymbol& m) { return "<" + std::string(m.value) + ">"; });
    ASSERT_EQ(mine, re2ReplaceToneMarks(re, s)) << s;
  });
}

}  // namespace
}  // namespace hanscribe
