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
  std::vector<std::string> extraReadings;
  std::unordered_map<std::string, std::uint16_t> extraReadingNumbers;

  // The words as a trie of code points: node 0 is the root, and wordOfNode[n] is the word that ends
  // at node n plus one, or 0. Its edges are an open-addressing table, at most half full, of
  // (parent, code point) -> child; a child of 0 marks an empty slot.
  struct Edge {
    std::uint32_t parent;
    char32_t codePoint;
    std::uint32_t child;
  };
  std::vector<Edge> edges;
  unsigned shift = 32;
  std::vector<std::uint32_t> wordOfNode{0};

  std::string_view readingText(std::uint16_t reading) const { return extraReadings[reading - kUserReadingBase]; }

  std::size_t slotOf(std::uint32_t parent, char32_t cp) const {
    const std::uint32_t h = (parent * 0x9E3779B1u ^ static_cast<std::uint32_t>(cp)) * 0x85EBCA6Bu;
    return shift >= 32 ? 0 : h >> shift;
  }
  // The child of a node by a code point, or 0.
  std::uint32_t childOf(std::uint32_t parent, char32_t cp) const {
    if (edges.empty()) return 0;
    for (std::size_t k = slotOf(parent, cp);; k = (k + 1) & (edges.size() - 1)) {
      const Edge& e = edges[k];
      if (e.child == 0) return 0;
      if (e.parent == parent && e.codePoint == cp) return e.child;
    }
  }
  // The child, added if there was none.
  std::uint32_t addChild(std::uint32_t parent, char32_t cp);
  void place(const Edge& e);

  // The longest word that the code points from codePointAt(0) on begin with, or nullptr. count is
  // how many code points there are.
  template <class CodePointAt>
  const Entry* longestAt(std::size_t count, const CodePointAt& codePointAt) const {
    const Entry* longest = nullptr;
    std::uint32_t node = 0;
    for (std::size_t k = 0; k < count; ++k) {
      node = childOf(node, static_cast<char32_t>(codePointAt(k)));
      if (node == 0) break;
      if (wordOfNode[node] != 0) longest = &words[wordOfNode[node] - 1];
    }
    return longest;
  }
};

struct UserWordsAccess {
  static const UserWords::Data* data(const UserWords* words) { return words != nullptr ? words->data_.get() : nullptr; }
};

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_USER_WORDS_H
