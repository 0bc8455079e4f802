// The polyphone model: a linear model for each character with several readings that the labelled
// sentences know, choosing its reading from its context after the cut.
#ifndef HANSCRIBE_SRC_POLYPHONE_MODEL_H
#define HANSCRIBE_SRC_POLYPHONE_MODEL_H

#include <cstddef>
#include <span>

#include "context_segment.h"

namespace hanscribe::polyphone {

// Sets the reading of each character from unit `from` on that the model knows.
void chooseReadings(std::span<Unit> units, std::size_t from);

}  // namespace hanscribe::polyphone

#endif  // HANSCRIBE_SRC_POLYPHONE_MODEL_H
