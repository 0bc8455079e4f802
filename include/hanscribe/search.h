// Pinyin search: where a query written in pinyin letters spells a Chinese text.
#ifndef HANSCRIBE_SEARCH_H
#define HANSCRIBE_SEARCH_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hanscribe {

struct MatchOptions {
  bool Initials = true;     // a query part may be the beginning of a reading (z, zh, zho for zhong)
  bool Continuous = false;  // the matched characters must stand next to each other
};

// The code point positions of text that a pinyin query spells, in order, or an empty vector.
//
// A query is letters (case ignored; ü written ü, v, or u in üe; a tone-marked letter counts as its
// letter), tone digits (1 to 4, 5 or 0 for the neutral tone) right after a syllable, and separators
// (a space, an apostrophe, anything else that is neither a letter nor a tone digit). It is cut into
// parts, one per character, each matching a Chinese character of the text (one the dictionary
// holds) by one of its readings, any of them for a polyphone (重庆 matches "cq" and "zq"): the whole
// reading ("zhong"), or, with Initials, a beginning of it ("z", "zh", "zho"). A separator always
// ends a part; a tone digit ends one and asks for a whole reading in that tone ("zhong1" matches 中,
// not 种 zhǒng); without a digit tones are ignored. The cut is whichever makes the query spell the
// text ("xian" is 先 or 西安).
//
// The characters matched stand in the text in the query's order. With Continuous they are
// consecutive code points; without it any code points may stand between them ("bj" finds 北京, and
// also 北 and 京 further on). The match found is the one that begins earliest in the text; after
// each of its characters it ends there if the query can (by any cut of the query up to there), or
// else goes on at the earliest character it can: of all the matches, the one whose positions come
// first in lexicographic order ("zhzh" in 打着灯笼找不着 is 着找, {1, 4}, not 着找着). Text other than
// Chinese characters is never matched: a query without letters matches nothing. Positions count
// code points, an invalid byte as one. Time and memory: the query's length times the length of the
// text read, by stretches of 256 characters and more: the reading ends soon after the match, unless
// a part that may begin an earlier match can still go on.
std::vector<std::size_t> Match(std::string_view text, std::string_view query, MatchOptions o = {});

// Every match of the query in the text, in order and without overlaps: the first as Match finds it,
// each next the one Match finds in the text after the last character of the one before. One pass
// over the whole text: time and memory the text's length times the query's.
std::vector<std::vector<std::size_t>> MatchAll(std::string_view text, std::string_view query, MatchOptions o = {});

// Many strings (names, places, contacts) indexed for pinyin search: Find gives the indexes of the
// entries that Match would match, in ascending order. Built once, then read-only: share it across
// threads. Each entry is kept as its characters' dictionary numbers (2 bytes a character) with
// the masks of the letters its readings use and begin with (12 bytes an entry, with its offset), so
// that a query skips most entries at the cost of two mask tests.
class MatchIndex {
 public:
  explicit MatchIndex(std::span<const std::string> entries);
  explicit MatchIndex(std::span<const std::string_view> entries);

  // The indexes of the entries the query matches (as Match), in ascending order.
  std::vector<std::size_t> Find(std::string_view query, MatchOptions o = {}) const;
  std::size_t size() const { return masks_.size(); }

 private:
  static constexpr std::uint16_t kGap = 0xFFFF;
  void add(std::string_view entry);

  // Entry k's characters are chars_[begin_[k], begin_[k + 1]): dictionary entry numbers, and kGap
  // where code points without readings stand between two characters.
  std::vector<std::uint16_t> chars_;
  std::vector<std::uint32_t> begin_{0};
  // Per entry: the letters of all its readings (bit 0 a ... bit 25 z) and the first letters.
  struct Masks {
    std::uint32_t letters;
    std::uint32_t firsts;
  };
  std::vector<Masks> masks_;
};

}  // namespace hanscribe

#endif  // HANSCRIBE_SEARCH_H
