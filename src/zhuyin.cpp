// Syllables in zhuyin, from the generated table of syllables.
#include "zhuyin.h"

#include <algorithm>
#include <array>

#include "pinyin_syllables.h"
#include "utf8.h"
#include "zhuyin_tables.h"

namespace hanscribe::zhuyin {
namespace {

// Finds the zhuyin symbols of a syllable by binary search in a sorted table and sets the tone mark
// before or after them. appendSyllable indexes these marks by tone, 0 to 4. ofReading splits a
// marked reading into plain letters and one tone, tries the whole as a syllable, then again
// without a final r, and returns its input unchanged if neither fits.
constexpr std::array<std::string_view, 5> kToneMarks{"˙", "", "ˊ", "ˇ", "ˋ"};
constexpr std::string_view kErhua = "ㄦ";

}  // namespace

std::string_view symbolsOf(std::string_view letters) {
  const Syllable* end = syllables + syllableCount;
  const Syllable* found = std::lower_bound(syllables, end, letters,
                                           [](const Syllable& s, std::string_view l) { return s.letters < l; });
  return found != end && found->letters == letters ? found->symbols : std::string_view();
}

bool appendSyllable(std::string& out, std::string_view letters, int tone, bool erhua) {
  const std::string_view symbols = symbolsOf(letters);
  // Checked before the first append, so a failed call leaves out as it was; ofReading relies on
  // this when it tries again with the same string.
  if (symbols.empty() || tone < 0 || tone > 4) return false;
  if (tone == 0) out += kToneMarks[0];
  out += symbols;
  if (tone != 0) out += kToneMarks[static_cast<std::size_t>(tone)];
  if (erhua) out += kErhua;
  return true;
}

std::string ofReading(std::string_view toneMarked) {
  // One place more than the longest syllable, for the r of an erhua.
  std::array<char, pinyin::kMaxLetters + 1> letters;
  std::size_t length = 0;
  int tone = 0;
  for (std::size_t i = 0; i < toneMarked.size();) {
    const utf8::Decoded d = utf8::decode(toneMarked, i);
    i += d.width;
    const pinyin::Letter letter = pinyin::letterOf(d.codePoint);
    const bool marksTwice = letter.tone != 0 && tone != 0;
    if ((letter.letter == 0 && letter.tone == 0) || marksTwice || length == letters.size()) return std::string(toneMarked);
    if (letter.tone != 0) tone = letter.tone;
    if (letter.letter != 0) letters[length++] = letter.letter;
  }
  std::string out;
  const std::string_view all(letters.data(), length);
  if (appendSyllable(out, all, tone)) return out;
  // An erhua r after a syllable (huār), but er itself is a syllable.
  if (all.size() > 1 && all.back() == 'r' && appendSyllable(out, all.substr(0, all.size() - 1), tone, true)) return out;
  return std::string(toneMarked);
}

}  // namespace hanscribe::zhuyin
