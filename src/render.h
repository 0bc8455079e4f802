// The style renderer: toFixed, the steps it is made of and the matchers they use. Internal: for the
// library itself and its tests, benchmarks and fuzzers.
#ifndef HANSCRIBE_SRC_RENDER_H
#define HANSCRIBE_SRC_RENDER_H

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>
#include "phonetic_symbol.h"

namespace hanscribe {

// The initials, "zh", "ch" and "sh" before "z", "c" and "s" so that the longest one wins.
inline constexpr std::array<std::string_view, 21> initialArray{
    "b", "p", "m", "f", "d", "t", "n", "l", "g", "k", "h",
    "j", "q", "x", "r", "zh", "ch", "sh", "z", "c", "s"};

// u after j, q or x is ü; these are its tone-marked forms.
struct FinalException {
  std::string_view u;
  std::string_view v;
};
inline constexpr std::array<FinalException, 4> finalExceptionsMap{
    {{"ū", "ǖ"}, {"ú", "ǘ"}, {"ǔ", "ǚ"}, {"ù", "ǜ"}}};

// Hand-written matchers for the fixed patterns of the renderer. Each carries the pattern it stands
// for, in RE2 syntax, so that tests can hold the two against each other.

// A tone-marked letter: any key of phoneticSymbol.
struct PhoneticSymbolPattern {
  // Replaces every tone-marked letter m of s by replacement(m's table entry).
  template <class Replacement>
  std::string replaceAll(std::string_view s, Replacement&& replacement) const;
};
inline constexpr PhoneticSymbolPattern rePhoneticSymbol{};

// A tone digit after the letter it belongs to, at the end: "([aeoiuvnm])([1-4])$".
struct Tone2Pattern {
  static constexpr std::string_view pattern = "([aeoiuvnm])([1-4])$";
  // s with the pattern replaced by "$1".
  std::string dropTone(std::string_view s) const;
};
inline constexpr Tone2Pattern reTone2{};

// A whole syllable of letters with one tone digit inside: "^([a-z]+)([1-4])([a-z]*)$".
struct Tone3Pattern {
  static constexpr std::string_view pattern = "^([a-z]+)([1-4])([a-z]*)$";
  // s with the pattern replaced by "$1$3$2".
  std::string moveToneToEnd(std::string_view s) const;
};
inline constexpr Tone3Pattern reTone3{};

// j, q or x and a tone-marked u, the whole string: "^(j|q|x)(ū|ú|ǔ|ù)$".
struct FinalExceptionsPattern {
  static constexpr std::string_view pattern = "^(j|q|x)(ū|ú|ǔ|ù)$";
  struct Match {
    std::string_view initial;
    std::string_view u;
  };
  std::optional<Match> match(std::string_view s) const;
};
inline constexpr FinalExceptionsPattern reFinalExceptions{};

// j, q or x, u and at most one digit, the whole string: "^(j|q|x)u(\d?)$".
struct Final2ExceptionsPattern {
  static constexpr std::string_view pattern = "^(j|q|x)u(\\d?)$";
  // s with the pattern replaced by "${1}v$2".
  std::string replaceUWithV(std::string_view s) const;
};
inline constexpr Final2ExceptionsPattern reFinal2Exceptions{};

template <class Replacement>
std::string PhoneticSymbolPattern::replaceAll(std::string_view s, Replacement&& replacement) const {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (const PhoneticSymbol* symbol = phoneticSymbolAt(s, i)) {
      out += replacement(*symbol);
      i += symbol->key.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::string_view initial(std::string_view p);
std::string final(std::string_view p);
std::string handleYW(std::string_view p);
std::string toFixed(std::string_view p, const Args& a);
std::vector<std::string> applyStyle(const std::vector<std::string>& p, const Args& a);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_RENDER_H
