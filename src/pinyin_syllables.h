// The syllables of Mandarin as the dictionary's readings spell them: their letters, their tones,
// and their tone-marked forms. The set of syllables is the dictionary's readings without their
// tones, gathered the first time it is asked for.
#ifndef HANSCRIBE_SRC_PINYIN_SYLLABLES_H
#define HANSCRIBE_SRC_PINYIN_SYLLABLES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hanscribe::pinyin {

// Letters are written a to z, with v for ü and E for ê. Tones are 1 to 4, 0 for the neutral tone.
inline constexpr std::size_t kMaxLetters = 7;

struct Syllable {
  char letters[kMaxLetters];
  std::uint8_t length;
  std::uint8_t tone;
  std::string_view text() const { return {letters, length}; }
};

// The letters and tone of a reading (numbered as in phrase_dict_tables.h).
const Syllable& readingSyllable(std::uint32_t reading);

// The letters and tone of a tone-marked reading; letters past kMaxLetters and what is no letter are
// left out.
Syllable syllableOf(std::string_view reading);

// Whether letters (without a tone) are a syllable of Mandarin.
bool isSyllable(std::string_view letters);

// The number of the reading that is the syllable in a tone, or -1 if the dictionary has none.
int readingNumberOf(std::string_view letters, int tone);

// Appends a syllable in a tone with its tone mark: the dictionary's own form where it has the
// syllable in that tone, otherwise with the mark on a or e, on the o of ou, or else on the last
// vowel. ü and ê are written as such.
void appendMarked(std::string& out, std::string_view letters, int tone);

// Which of a syllable's letters carries its tone mark, as appendMarked writes it.
std::size_t markedLetterIndex(std::string_view letters, int tone);

// Appends a syllable's letters without a tone, ü and ê written as such.
void appendPlain(std::string& out, std::string_view letters);

// A code point of written pinyin as a letter: a to z, v (ü or v), E (ê), any of them in capitals or
// tone-marked; a combining tone mark is letter 0 with its tone.
struct Letter {
  char letter;  // 0: not a letter of pinyin
  std::uint8_t tone;
  bool capital;
};
Letter letterOf(std::int32_t cp);

}  // namespace hanscribe::pinyin

#endif  // HANSCRIBE_SRC_PINYIN_SYLLABLES_H
