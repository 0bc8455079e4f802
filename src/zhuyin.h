// Syllables written in zhuyin (bopomofo): the symbols of the syllable, ˊ ˇ ˋ after them for the
// second to fourth tones, ˙ before them for the neutral tone, nothing for the first.
#ifndef HANSCRIBE_SRC_ZHUYIN_H
#define HANSCRIBE_SRC_ZHUYIN_H

#include <string>
#include <string_view>

namespace hanscribe::zhuyin {

// The symbols of a syllable's letters (as pinyin_syllables.h spells them), or empty if the letters
// are no syllable of Mandarin.
std::string_view symbolsOf(std::string_view letters);

// Appends a syllable in a tone (0 to 4, 0 neutral) in zhuyin, with ㄦ after it for an erhua; false,
// appending nothing, if the letters are no syllable.
bool appendSyllable(std::string& out, std::string_view letters, int tone, bool erhua = false);

// A tone-marked reading in zhuyin; a reading that is no syllable of Mandarin (a fallback's) as it is.
// A syllable with an erhua r (huār) takes ㄦ.
std::string ofReading(std::string_view toneMarked);

}  // namespace hanscribe::zhuyin

#endif  // HANSCRIBE_SRC_ZHUYIN_H
