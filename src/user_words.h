// The caller's own words as the conversions in context look them up.
#ifndef HANSCRIBE_SRC_USER_WORDS_H
#define HANSCRIBE_SRC_USER_WORDS_H

#include <hanscribe/user_words.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hanscribe {

// Readings from here on are the user words' own, not in the tables: user reading kUserReadingBase + k
// is Data::extraReadings[k].
inline constexpr std::uint16_t kUserReadingBase = 0x8000;

struct UserWords::Data {
  struct Entry {
    std::uint32_t begin;   // into codePoints, readings and capitals
    std::uint32_t length;  // in code points
  };
  std::u32string codePoints;
  std::vector<std::uint16_t> readings;  // phrase_dict_tables.h numbering, or a user reading
  std::vector<bool> capitals;
  std::vector<Entry> words;
  // The words that begin with a code point, longest first.
  std::unordered_map<char32_t, std::vector<std::uint32_t>> byFirst;
  // Bit (cp mod 4096): some word may begin with cp. Most characters of a text are turned away by it.
  std::uint64_t firstFilter[64] = {};
  std::vector<std::string> extraReadings;
  std::unordered_map<std::string, std::uint16_t> extraReadingNumbers;

  std::u32string_view word(const Entry& e) const { return std::u32string_view(codePoints).substr(e.begin, e.length); }
  std::string_view readingText(std::uint16_t reading) const { return extraReadings[reading - kUserReadingBase]; }

  // The longest word that the code points from codePointAt(0) on begin with, or nullptr. count is
  // how many code points there are.
  template <class CodePointAt>
  const Entry* longestAt(std::size_t count, const CodePointAt& codePointAt) const {
    const auto first = static_cast<char32_t>(codePointAt(0));
    if ((firstFilter[(first >> 6) & 63] & (std::uint64_t{1} << (first & 63))) == 0) return nullptr;
    const auto found = byFirst.find(first);
    if (found == byFirst.end()) return nullptr;
    for (const std::uint32_t w : found->second) {
      const Entry& e = words[w];
      if (e.length > count) continue;
      std::size_t k = 1;
      while (k < e.length && static_cast<char32_t>(codePointAt(k)) == codePoints[e.begin + k]) ++k;
      if (k == e.length) return &e;
    }
    return nullptr;
  }
};

struct UserWordsAccess {
  static const UserWords::Data* data(const UserWords* words) { return words != nullptr ? words->data_.get() : nullptr; }
};

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_USER_WORDS_H
