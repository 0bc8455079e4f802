// The words of pinyin orthography, made from the words of the cut: some pieces of the cut joined (a
// verb and its aspect particle), some words of the dictionary written as several (long phrases,
// place names), as the rules of the orthography want them.
#ifndef HANSCRIBE_SRC_ROMANIZE_WORDS_H
#define HANSCRIBE_SRC_ROMANIZE_WORDS_H

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "context_segment.h"

namespace hanscribe {

// Sets the word starts, capitals and readings of the units, after ContextReading::read, to the words
// of the orthography.
void cutOrthographicWords(std::vector<Unit>& units);

// Whether a word (its UTF-8 text) is a four-character idiom written as two pairs with a hyphen:
// fēngpíng-làngjìng.
bool isIdiomOfTwoPairs(std::string_view word);
// The same of a word's units, as the cut gives them.
bool isIdiomOfTwoPairs(std::span<const Unit> units);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_ROMANIZE_WORDS_H
