// The letters of a written syllable: its tone carried as a mark, as a digit or not at all, and the
// capital form of its first letter.
#ifndef HANSCRIBE_SRC_ROMANIZE_LETTERS_H
#define HANSCRIBE_SRC_ROMANIZE_LETTERS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <hanscribe/hanscribe.h>

namespace hanscribe {

// Appends a tone-marked reading in the given tone form: as it is, with its plain letters and the
// tone digit at the end (none for the neutral tone), with its plain letters only, or in zhuyin. ü
// stays ü.
void appendSyllable(std::string& out, std::string_view reading, ToneForm tones);

// Replaces the letter that starts at out[at] by its capital, which has the same length in UTF-8.
// Letters without a capital (and anything that is not a letter) are left alone.
void capitalizeAt(std::string& out, std::size_t at);

// A tone-marked letter of the readings (or a combining tone mark, whose plain letter is empty):
// its plain letter and its tone, 1 to 4.
struct ToneMarkedLetter {
  std::string_view plain;
  int tone;
};
std::optional<ToneMarkedLetter> toneMarkedLetter(std::int32_t cp);

// Appends a plain letter of the readings (a e i o u ü ê m n) carrying tone 1 to 4: its precomposed
// form where there is one, else the letter and the combining mark.
void appendMarkedLetter(std::string& out, std::string_view plain, int tone);

// The small letter of a capital of the readings' letters (Ā → ā, Z → z); cp itself otherwise.
std::int32_t smallLetterOf(std::int32_t cp);

// Whether a reading begins with a, o or e, marked or not: such a syllable after another one of the
// same word takes an apostrophe.
bool beginsWithAOE(std::string_view reading);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_ROMANIZE_LETTERS_H
