// Text in traditional characters read as the same text in simplified ones: each character of the
// traditional form is given, in the units of a ContextReading, the code point and entry of the
// simplified form it folds to, so that the cut finds its words and the model and the names pass see
// what they learnt from. The text itself, and so every output, keeps the characters as written.
#ifndef HANSCRIBE_SRC_CONTEXT_FOLD_H
#define HANSCRIBE_SRC_CONTEXT_FOLD_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "context_segment.h"

namespace hanscribe {

// Folds each unit of `units` whose character has a simplified form (traditional_tables.h): to the
// form it has in the longest word around it that has it in another form than its first (乾隆,
// 著名), else to its first form (乾淨). `inWords` is the caller's, for the units of several forms.
void foldTraditional(std::vector<Unit>& units, std::vector<std::size_t>& inWords);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_CONTEXT_FOLD_H
