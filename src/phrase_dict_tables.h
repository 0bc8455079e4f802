// The arrays of the word readings, generated into generated/phrase_dict_tables.cpp by
// tools/gen_phrase_dict.py from CC-CEDICT, and the lookups over them.
//
// Readings are numbered as in the character dictionary (pinyin_dict_tables.h), and the few that it
// lacks (neutral tones such as the xi of 东西) after those. Characters are dictionary entry numbers.
// The words form a trie numbered breadth first: node 0 is the root, its children are the "starts"
// (the characters that begin a word, read alone other than their first reading, or have a count of
// their own in jieba's word list), numbered from 1 in entry order; the children of every node are
// consecutive nodes, in entry order.
#ifndef HANSCRIBE_SRC_PHRASE_DICT_TABLES_H
#define HANSCRIBE_SRC_PHRASE_DICT_TABLES_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pinyin_dict_tables.h"

namespace hanscribe::phrase {

inline constexpr std::size_t kMaxWordLength = 8;
// At most this many readings beyond the character dictionary's.
inline constexpr std::size_t kExtraReadingCapacity = 256;

extern const char cedictDate[];
// The number of readings of the character dictionary the table was made with.
extern const std::size_t dictReadingCount;
extern const std::size_t nodeCount;
extern const std::size_t extraReadingCount;
// Reading dictReadingCount + k is extraReadingText[extraReadingBegin[k], extraReadingBegin[k + 1]).
extern const char extraReadingText[];
extern const std::uint16_t extraReadingBegin[];
// Bit e: entry e is a start. startRank[w]: the starts below entry 64 * w.
extern const std::uint64_t startBits[];
extern const std::uint16_t startRank[];
// The reading of start k (node k + 1) on its own, with kStartClassifier if it reads otherwise as a
// classifier and kStartFinalNeutral if it reads otherwise after another character.
extern const std::uint16_t startDefault[];
inline constexpr std::uint16_t kStartClassifier = 1 << 15, kStartFinalNeutral = 1 << 14;
inline constexpr std::uint16_t kStartReadingMask = (1 << 12) - 1;
// The entry number of the character leading into each node.
extern const std::uint16_t nodeChar[];
// The cost of the word ending at each node, and for a start that of its character alone: -log2 of
// how often jieba's list counts it among all its words, in whole bits (see tools/gen_phrase_dict.py).
// The cut of a run is the one of least cost.
extern const std::uint8_t nodeCost[];
// The cost of a character alone that is not a start.
extern const std::uint8_t unknownCost;
// The parts of speech of jieba's word list, by number; 0 is none. The tag of the word ending at a node
// (for a start: of its character alone), with kIdiomTag where CC-CEDICT calls the word an idiom.
inline constexpr std::size_t kTagNameSize = 8;
extern const std::size_t tagCount;
extern const char tagNames[][kTagNameSize];
extern const std::uint8_t nodeTag[];
inline constexpr std::uint8_t kIdiomTag = 1 << 7, kTagMask = kIdiomTag - 1;
inline std::uint8_t tagOfNode(std::uint32_t node) { return nodeTag[node] & kTagMask; }
inline bool isIdiom(std::uint32_t node) { return (nodeTag[node] & kIdiomTag) != 0; }
// Node n's children begin at childBeginBase[n >> 8] + childBeginRest[n]; its settings likewise.
extern const std::uint32_t childBeginBase[];
extern const std::uint16_t childBeginRest[];
extern const std::uint32_t settingBeginBase[];
extern const std::uint16_t settingBeginRest[];
// The settings of the word ending at a node: each sets the reading (and capital) of one of its
// characters, the others read as they do alone (most words have none).
extern const std::uint16_t setting[];
inline constexpr int kSettingPositionShift = 13;
inline constexpr std::uint16_t kSettingCapital = 1 << 12;
inline constexpr std::uint16_t kSettingReadingMask = kSettingCapital - 1;

// Characters that read otherwise after a numeral, as classifiers (一只 zhī), in order of code point.
extern const std::size_t classifierCount;
extern const std::uint32_t classifierCodePoint[];
extern const std::uint16_t classifierReading[];

// Characters that read otherwise after another character, with the neutral tone they have at the
// end of most words (儿 er), in order of code point.
extern const std::size_t finalNeutralCount;
extern const std::uint32_t finalNeutralCodePoint[];
extern const std::uint16_t finalNeutralReading[];

// Surnames that read otherwise than alone, in order of code point; two-character ones as
// (first << 32 | second), with two readings each.
extern const std::size_t surnameCount;
extern const std::uint32_t surnameCodePoint[];
extern const std::uint16_t surnameReading[];
extern const std::size_t compoundSurnameCount;
extern const std::uint64_t compoundSurnameKey[];
extern const std::uint16_t compoundSurnameReading[];

inline std::uint32_t childBegin(std::uint32_t node) { return childBeginBase[node >> 8] + childBeginRest[node]; }
inline std::uint32_t settingBegin(std::uint32_t node) {
  return settingBeginBase[node >> 8] + settingBeginRest[node];
}

using dict::bitCount;

// The node of the start that is entry e, or 0 if e starts nothing.
inline std::uint32_t startNode(std::uint32_t e) {
  const std::uint64_t bits = startBits[e >> 6];
  const std::uint64_t bit = std::uint64_t{1} << (e & 63);
  if ((bits & bit) == 0) return 0;
  return 1u + startRank[e >> 6] + bitCount(bits & (bit - 1));
}

// The child of node leading by entry e, or 0. The search halves the children without branches, which
// the processor could not foresee.
inline std::uint32_t childOf(std::uint32_t node, std::uint16_t e) {
  const std::uint32_t low = childBegin(node);
  std::uint32_t count = childBegin(node + 1) - low;
  if (count == 0) return 0;
  const std::uint16_t* at = nodeChar + low;
  while (count > 1) {
    const std::uint32_t half = count / 2;
    at = at[half] <= e ? at + half : at;
    count -= half;
  }
  return *at == e ? low + static_cast<std::uint32_t>(at - (nodeChar + low)) : 0;
}

// Whether a word of two characters or more ends at a node below the starts: such a word costs
// something, the nodes between words nothing.
inline bool endsWord(std::uint32_t node) { return nodeCost[node] != 0; }

// The reading of entry e alone (whose start node, or 0, is start).
inline std::uint16_t defaultReading(std::uint32_t e, std::uint32_t start) {
  if (start != 0) return startDefault[start - 1] & kStartReadingMask;
  return dict::readingOfEntry[dict::entryReadingBegin[e]];
}
inline std::uint16_t defaultReading(std::uint32_t e) { return defaultReading(e, startNode(e)); }

// The name of a part of speech ("n", "v", "nr" ...); "" for 0, none.
inline std::string_view tagName(std::uint8_t tag) { return std::string_view(tagNames[tag]); }

// The tone-marked text of a reading number.
inline std::string_view readingText(std::uint32_t reading) {
  if (reading < dictReadingCount) return dict::readingText(reading);
  const std::uint32_t k = reading - static_cast<std::uint32_t>(dictReadingCount);
  return {extraReadingText + extraReadingBegin[k], static_cast<std::size_t>(extraReadingBegin[k + 1] - extraReadingBegin[k])};
}

}  // namespace hanscribe::phrase

#endif  // HANSCRIBE_SRC_PHRASE_DICT_TABLES_H
