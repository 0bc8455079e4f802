// The arrays of the polyphone model, generated into generated/polyphone_model_tables.cpp by
// tools/gen_polyphone_model.py from the labelled sentences in data/polyphones. The model knows
// the characters of those sentences that have several readings; each has its candidate readings
// and a hash table of its features' weights.
#ifndef HANSCRIBE_SRC_POLYPHONE_MODEL_TABLES_H
#define HANSCRIBE_SRC_POLYPHONE_MODEL_TABLES_H

#include <cstddef>
#include <cstdint>

#include "phrase_dict_tables.h"
#include "polyphone_features.h"

namespace hanscribe::polyphone {

inline constexpr std::size_t kMaxCandidates = 8;

// The number of dictionary entries the model was made with: knownBits covers them.
extern const std::size_t modelEntryCount;
// Bit e: the model knows entry e, as character knownRank[e >> 6] + the known bits below it.
extern const std::uint64_t knownBits[];
extern const std::uint16_t knownRank[];
// Character k's candidates are candidateReading[candidateBegin[k], candidateBegin[k + 1]), each
// with its prior bits (SharedFeature k for the bits below kCutAlone).
extern const std::uint16_t candidateBegin[];
extern const std::uint16_t candidateReading[];
extern const std::uint8_t candidatePrior[];
// Character k skips the model where characterFlags[k] has kSkipAlone (alone) or kSkipInWord (in a
// word of the cut): there the model reads the training sentences hardly better than the cut. With
// kFewSentences, few training sentences have it: its shared features take the second set of weights,
// which lean more on the dictionary than the weights of characters the sentences teach well.
extern const std::uint8_t characterFlags[];
inline constexpr std::uint8_t kSkipAlone = 1, kSkipInWord = 2, kFewSentences = 4;
// Character k's context features: a hash table over slot[slotBegin[k], slotBegin[k + 1]), a power of
// two slots of 1 + candidates bytes each, probed linearly from the feature's low bits. A slot is the
// feature's fingerprint (0: empty), then its weight for each candidate. A feature takes the weights of
// the first slot of its fingerprint it meets: now and then another feature's.
extern const std::uint32_t slotBegin[];
extern const std::int8_t slot[];
// What a slot keeps of a feature: the high byte of its hash, which the low bits do not place.
inline constexpr std::int8_t fingerprint(std::uint32_t feature) {
  return static_cast<std::int8_t>(feature >> 24 != 0 ? feature >> 24 : 1);
}
// The weights of the shared features, in the same unit: for most characters, and for those of few
// sentences.
extern const std::int16_t sharedWeight[2][kSharedFeatureCount];

// The character number of entry e in the model, or -1.
inline int knownCharacter(std::uint32_t e) {
  if (e >= modelEntryCount) return -1;
  const std::uint64_t bits = knownBits[e >> 6];
  const std::uint64_t bit = std::uint64_t{1} << (e & 63);
  if ((bits & bit) == 0) return -1;
  return knownRank[e >> 6] + static_cast<int>(phrase::bitCount(bits & (bit - 1)));
}

}  // namespace hanscribe::polyphone

#endif  // HANSCRIBE_SRC_POLYPHONE_MODEL_TABLES_H
