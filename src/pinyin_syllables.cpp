// The syllables of Mandarin, gathered from the dictionary's readings.
#include "pinyin_syllables.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "phrase_dict_tables.h"
#include "romanize_letters.h"
#include "utf8.h"

namespace hanscribe::pinyin {
namespace {

constexpr std::int32_t kSmallUmlaut = 0x00FC;      // ü
constexpr std::int32_t kSmallCircumflex = 0x00EA;  // ê

// Gives 0 for text that is neither ü, ê nor a single byte; letterOf may then still carry a tone,
// as for a combining mark.
char internalLetter(std::string_view plain) {
  if (plain == "ü") return 'v';
  if (plain == "ê") return 'E';
  return plain.size() == 1 ? plain[0] : 0;
}

std::string_view writtenLetter(char letter) {
  if (letter == 'v') return "ü";
  if (letter == 'E') return "ê";
  return {};
}

// The syllable and tone of each reading, the readings by syllable and tone, and the syllables.
struct Tables {
  // Indexed by reading number, so the constructor must push one syllable for each k, in order,
  // even an empty one.
  std::vector<Syllable> readings;
  std::vector<std::pair<std::string, std::uint16_t>> byKey;  // letters and the tone digit
  std::vector<std::string> syllables;

  Tables() {
    const std::size_t count = phrase::dictReadingCount + phrase::extraReadingCount;
    readings.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
      const Syllable s = syllableOf(phrase::readingText(k));
      readings.push_back(s);
      // The number fits 16 bits: there are at most 2048 readings of the dictionary and 256 extra
      // ones.
      byKey.emplace_back(key(s.text(), s.tone), static_cast<std::uint16_t>(k));
      syllables.emplace_back(s.text());
    }
    // The first of equal keys is the dictionary's own reading.
    std::stable_sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Sorted for the binary search of isSyllable, and so that unique finds equal syllables side by
    // side: mā and mǎ leave one "ma".
    std::sort(syllables.begin(), syllables.end());
    syllables.erase(std::unique(syllables.begin(), syllables.end()), syllables.end());
  }

  // The tone must be a single digit, as readingNumberOf cuts exactly one character off the end:
  // lüè has the key "lve4".
  static std::string key(std::string_view letters, int tone) {
    std::string k(letters);
    k += static_cast<char>('0' + tone);
    return k;
  }
};

const Tables& tables() {
  // Built once, on the first call, even if several threads make it; references into it hold until
  // the program ends.
  static const Tables t;
  return t;
}

// Where the tone mark goes in a syllable the dictionary lacks in that tone.
std::size_t markedLetterAt(std::string_view letters) {
  // a, e and ê take the mark before any other vowel, wherever they stand: "jiao" gives 2.
  for (const char vowel : {'a', 'e', 'E'}) {
    if (const std::size_t at = letters.find(vowel); at != std::string_view::npos) return at;
  }
  // Must come before the rule of the last vowel, which would mark the u: "zhou" gives 2, its o.
  if (const std::size_t at = letters.find("ou"); at != std::string_view::npos) return at;
  // The last vowel takes the mark: "liu" gives 2 for its u, "gui" 2 for its i.
  if (const std::size_t at = letters.find_last_of("iouv"); at != std::string_view::npos) return at;
  // Syllables without a vowel: "hm" gives 1, "ng" 0.
  const std::size_t at = letters.find_first_of("mn");
  return at != std::string_view::npos ? at : 0;
}

}  // namespace

Syllable syllableOf(std::string_view reading) {
  Syllable s{};
  for (std::size_t i = 0; i < reading.size();) {
    const utf8::Decoded d = utf8::decode(reading, i);
    i += d.width;
    const Letter letter = letterOf(d.codePoint);
    if (letter.tone != 0) s.tone = letter.tone;
    // Letters beyond kMaxLetters are dropped, while a tone on them still counts.
    if (letter.letter != 0 && s.length < kMaxLetters) s.letters[s.length++] = letter.letter;
  }
  return s;
}

const Syllable& readingSyllable(std::uint32_t reading) { return tables().readings[reading]; }

// Expects the internal letters, without a tone: "lve", not "lüe".
bool isSyllable(std::string_view letters) {
  const std::vector<std::string>& s = tables().syllables;
  return std::binary_search(s.begin(), s.end(), letters, std::less<>());
}

int readingNumberOf(std::string_view letters, int tone) {
  const auto& byKey = tables().byKey;
  const auto found = std::lower_bound(byKey.begin(), byKey.end(), std::pair(letters, tone),
                                      [](const auto& entry, const std::pair<std::string_view, int>& k) {
                                        const std::string_view e(entry.first);
                                        const std::string_view letters = e.substr(0, e.size() - 1);
                                        // The table was sorted by whole keys, but this compares
                                        // letters, then tone. Both orders agree because digits
                                        // sort below letters: "ma4" comes before "man1" either
                                        // way.
                                        if (letters != k.first) return letters < k.first;
                                        return e.back() - '0' < k.second;
                                      });
  if (found == byKey.end()) return -1;
  const std::string_view e(found->first);
  // lower_bound stops at the next greater key when the one sought is not there, so the match has
  // to be confirmed.
  return e.substr(0, e.size() - 1) == letters && e.back() - '0' == tone ? found->second : -1;
}

// Prefers the dictionary's own spelling and builds one only for a syllable it lacks in that tone:
// "lve" with tone 2 would become "lü", then é. To build with a tone, letters must not be empty.
void appendMarked(std::string& out, std::string_view letters, int tone) {
  if (const int reading = readingNumberOf(letters, tone); reading >= 0) {
    out += phrase::readingText(static_cast<std::uint32_t>(reading));
    return;
  }
  if (tone == 0) return appendPlain(out, letters);
  const std::size_t at = markedLetterAt(letters);
  appendPlain(out, letters.substr(0, at));
  const std::string_view written = writtenLetter(letters[at]);
  appendMarkedLetter(out, written.empty() ? letters.substr(at, 1) : written, tone);
  appendPlain(out, letters.substr(at + 1));
}

// The result counts letters, not bytes: in lüè the ü takes two bytes, yet the marked è is letter
// 2.
std::size_t markedLetterIndex(std::string_view letters, int tone) {
  const int reading = readingNumberOf(letters, tone);
  if (reading < 0) return markedLetterAt(letters);
  const std::string_view text = phrase::readingText(static_cast<std::uint32_t>(reading));
  std::size_t letter = 0;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::decode(text, i);
    i += d.width;
    const Letter l = letterOf(d.codePoint);
    if (l.letter == 0) {
      if (l.tone != 0 && letter > 0) return letter - 1;  // a combining mark on the letter before it
      continue;
    }
    if (l.tone != 0) return letter;
    ++letter;
  }
  // A reading without a mark, such as one of tone 0, gets the place where a mark would go.
  return markedLetterAt(letters);
}

void appendPlain(std::string& out, std::string_view letters) {
  for (const char letter : letters) {
    const std::string_view written = writtenLetter(letter);
    if (written.empty()) {
      out += letter;
    } else {
      out += written;
    }
  }
}

// Folds case first, so that the tests below need only small letters and capital records whether
// folding changed anything.
Letter letterOf(std::int32_t cp) {
  const std::int32_t small = smallLetterOf(cp);
  const bool capital = small != cp;
  if (small >= 'a' && small <= 'z') return {static_cast<char>(small), 0, capital};
  if (small == kSmallUmlaut) return {'v', 0, capital};
  if (small == kSmallCircumflex) return {'E', 0, capital};
  if (const auto marked = toneMarkedLetter(small)) {
    return {internalLetter(marked->plain), static_cast<std::uint8_t>(marked->tone), capital};
  }
  // Neither letter nor tone, as for a digit or an apostrophe: syllableOf and markedLetterIndex
  // pass over it.
  return {0, 0, false};
}

}  // namespace hanscribe::pinyin
