// The polyphone model: a linear model for each character with several readings that the labelled
// sentences know, choosing its reading from its context after the cut.
#ifndef HANSCRIBE_SRC_POLYPHONE_MODEL_H
#define HANSCRIBE_SRC_POLYPHONE_MODEL_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "context_segment.h"
#include "polyphone_model_tables.h"

namespace hanscribe::polyphone {

// Whether the model chooses the reading of a character of the cut: it knows the character, and reads
// it better than the cut where the cut leaves it (alone or in a word).
inline bool choosesReadingOf(std::int32_t entry, bool inWord) {
  const int character = knownCharacter(static_cast<std::uint32_t>(entry));
  return character >= 0 && (characterFlags[character] & (inWord ? kSkipInWord : kSkipAlone)) == 0;
}

// Sets the reading of each unit listed (in order) that the model chooses a reading for.
void chooseReadings(std::span<Unit> units, std::span<const std::size_t> chosen);

}  // namespace hanscribe::polyphone

#endif  // HANSCRIBE_SRC_POLYPHONE_MODEL_H
