// The surnames of personal names.
#ifndef HANSCRIBE_SRC_CONTEXT_NAMES_H
#define HANSCRIBE_SRC_CONTEXT_NAMES_H

#include <cstddef>
#include <vector>

#include "context_segment.h"

namespace hanscribe {

// Gives the surname at the start of a name its readings: a two-character surname, or else the first
// character with its surname reading (or its reading alone, if it has no other as a surname).
// Returns the number of units it set: 2, 1, or 0 if the name does not begin with a character.
std::size_t setSurnameReadings(std::vector<Unit>& units);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_CONTEXT_NAMES_H
