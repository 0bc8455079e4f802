// The features the polyphone model (polyphone_model.cpp) reads a character's context by, computed
// the same way for the trainer (tools/polyphone_features_main.cpp) and at conversion time.
#ifndef HANSCRIBE_SRC_POLYPHONE_FEATURES_H
#define HANSCRIBE_SRC_POLYPHONE_FEATURES_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "context_segment.h"

namespace hanscribe::polyphone {

// Context features: hashed ids of what stands around a character, weighed per character and candidate.
inline constexpr std::size_t kMaxContextFeatures = 16;

// Shared features: facts about a candidate reading, with one weight for all characters.
enum SharedFeature : std::uint8_t {
  kWordRank1,        // the reading CC-CEDICT's words use most for the character
  kWordRank2,        // the second
  kWordRank3,        // the third
  kWordUnused,       // a reading none of its words use
  kFirstReading,     // the character dictionary's first reading
  kCutAlone,         // the reading of the character alone, where the cut leaves it alone
  kCutWordSet,       // the reading the word of the cut gives it, other than its reading alone
  kCutWordKept,      // the reading of a word of the cut that reads it as alone
  kSharedFeatureCount
};
// A candidate's prior bits (bit k: SharedFeature k, for k below kCutAlone) come with the model.
inline constexpr std::uint8_t kPriorMask = (1u << kCutAlone) - 1;

// Where the cut put a character: the word it stands in.
struct WordOf {
  std::size_t begin, end;  // units
};
WordOf wordOf(std::span<const Unit> units, std::size_t i);

// The context features of unit i of a text read by ContextReading, before the model changes any
// reading; returns their number, writing them to out.
std::size_t contextFeatures(std::span<const Unit> units, std::size_t i, std::uint32_t* out);

// The shared features a candidate reading of unit i has besides its prior bits, as bits.
std::uint8_t cutFeatures(std::span<const Unit> units, std::size_t i, std::uint16_t candidate);

}  // namespace hanscribe::polyphone

#endif  // HANSCRIBE_SRC_POLYPHONE_FEATURES_H
