// Personal names in running text, found after the cut.
#ifndef HANSCRIBE_SRC_CONTEXT_NAMES_IN_TEXT_H
#define HANSCRIBE_SRC_CONTEXT_NAMES_IN_TEXT_H

#include <vector>

#include "context_segment.h"

namespace hanscribe {

// Marks the personal names among the words of the cut: the surname and the given name each a word
// with a capital, the surname with its surname reading.
void markNamesInText(std::vector<Unit>& units);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_CONTEXT_NAMES_IN_TEXT_H
