// Personal names in running text, found after the cut.
#ifndef HANSCRIBE_SRC_CONTEXT_NAMES_IN_TEXT_H
#define HANSCRIBE_SRC_CONTEXT_NAMES_IN_TEXT_H

#include <cstdint>
#include <span>
#include <vector>

#include "context_segment.h"
#include "orthography_tables.h"

namespace hanscribe {

// Whether a word of the cut that begins with this character may begin a name (a surname, the first
// character of a two-character one, 老, 小 or 大): the cut lists those words for markNamesInText.
inline bool mayBeginNameInText(std::int32_t codePoint) { return orthography::mayBeginName(codePoint); }

// Marks the personal names among the words of the cut: the surname and the given name each a word
// with a capital, the surname with its surname reading. `starts` are the units, in order, where a
// word of the cut begins with a character that may begin a name; no other word begins one.
void markNamesInText(std::vector<Unit>& units, std::span<const std::size_t> starts);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_CONTEXT_NAMES_IN_TEXT_H
