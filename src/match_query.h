// A pinyin query as Match and MatchIndex read it: its letters, where its parts must end, and which
// parts of it a character matches.
#ifndef HANSCRIBE_SRC_MATCH_QUERY_H
#define HANSCRIBE_SRC_MATCH_QUERY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pinyin_syllables.h"

namespace hanscribe::match {

// A bit for each letter of pinyin: a to z, and ê.
std::uint32_t letterBit(char letter);

// The letters a character's readings use and the letters they begin with (as letterBit gives them).
// ü counts as u and v, and the u of ju, qu, xu, yu as v too, as a query may write them so.
struct CharacterLetters {
  std::uint32_t letters = 0;
  std::uint32_t firsts = 0;
};
CharacterLetters charactersLetters(std::uint32_t entry);

class Query {
 public:
  explicit Query(std::string_view query);

  // The number of its letters; a query without letters matches nothing.
  std::size_t size() const { return letters_.size(); }
  std::uint32_t letterMask() const { return letterMask_; }
  char first() const { return letters_[0]; }

  // Bit l set: the part of length l from letter j on matches the character (a dictionary entry).
  std::uint32_t partLengths(std::uint32_t entry, std::size_t j, bool initials) const;

 private:
  static constexpr std::uint8_t kBreak = 0x80;  // a part does not go on across this position
  std::string letters_;                   // a to z, v for ü, E for ê
  std::vector<std::uint8_t> boundary_;    // per position 0 to size(): kBreak, and a tone digit's tone
  std::vector<std::uint32_t> reach_;      // per letter: where the next break is
  std::uint32_t letterMask_ = 0;
};

// Sets of query positions 0 to size() as runs of 64-bit words.
inline std::size_t positionWords(std::size_t querySize) { return querySize / 64 + 1; }
inline bool hasPosition(const std::uint64_t* set, std::size_t j) { return (set[j >> 6] >> (j & 63)) & 1; }
inline void addPosition(std::uint64_t* set, std::size_t j) { set[j >> 6] |= std::uint64_t{1} << (j & 63); }

// The ends of the parts that begin at j: j + l for each bit l of lengths.
template <class F>
void forEachEnd(std::uint32_t lengths, std::size_t j, const F& f) {
  for (; lengths != 0; lengths &= lengths - 1) f(j + static_cast<std::size_t>(__builtin_ctz(lengths)));
}

}  // namespace hanscribe::match

#endif  // HANSCRIBE_SRC_MATCH_QUERY_H
