// The letters of a written syllable: tone forms and capitals of the letters the readings use.
#include "romanize_letters.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "utf8.h"
#include "zhuyin.h"

namespace hanscribe {
namespace {

// A tone-marked letter of the readings: its plain letter and its tone.
struct MarkedLetter {
  std::int32_t codePoint;
  std::string_view plain;
  // Stored as the character '1' to '4', so appendSyllable can append it as it stands;
  // toneMarkedLetter subtracts '0' to give a number.
  char tone;
};

// In code point order, for the binary search.
constexpr std::array<MarkedLetter, 34> kMarkedLetters{{
    {0x00E0, "a", '4'}, {0x00E1, "a", '2'}, {0x00E8, "e", '4'}, {0x00E9, "e", '2'},
    {0x00EC, "i", '4'}, {0x00ED, "i", '2'}, {0x00F2, "o", '4'}, {0x00F3, "o", '2'},
    {0x00F9, "u", '4'}, {0x00FA, "u", '2'}, {0x0101, "a", '1'}, {0x0113, "e", '1'},
    {0x011B, "e", '3'}, {0x012B, "i", '1'}, {0x0144, "n", '2'}, {0x0148, "n", '3'},
    {0x014D, "o", '1'}, {0x016B, "u", '1'}, {0x01CE, "a", '3'}, {0x01D0, "i", '3'},
    {0x01D2, "o", '3'}, {0x01D4, "u", '3'}, {0x01D6, "ü", '1'}, {0x01D8, "ü", '2'},
    {0x01DA, "ü", '3'}, {0x01DC, "ü", '4'}, {0x01F9, "n", '4'},
    // Combining marks, as the readings write them over m and ê.
    {0x0300, "", '4'}, {0x0301, "", '2'}, {0x0304, "", '1'}, {0x030C, "", '3'},
    {0x1E3F, "m", '2'}, {0x1EBF, "ê", '2'}, {0x1EC1, "ê", '4'},
}};

// Small letters of the readings and their capitals, in code point order of the small letter. Every
// pair has the same length in UTF-8, so a capital is written over its small letter.
struct CapitalPair {
  std::int32_t small;
  std::int32_t capital;
};
// ASCII letters are absent: capitalizeAt and smallLetterOf handle them by arithmetic before they
// look here.
constexpr std::array<CapitalPair, 32> kCapitals{{
    {0x00E0, 0x00C0}, {0x00E1, 0x00C1}, {0x00E8, 0x00C8}, {0x00E9, 0x00C9}, {0x00EA, 0x00CA},
    {0x00EC, 0x00CC}, {0x00ED, 0x00CD}, {0x00F2, 0x00D2}, {0x00F3, 0x00D3}, {0x00F9, 0x00D9},
    {0x00FA, 0x00DA}, {0x00FC, 0x00DC}, {0x0101, 0x0100}, {0x0113, 0x0112}, {0x011B, 0x011A},
    {0x012B, 0x012A}, {0x0144, 0x0143}, {0x0148, 0x0147}, {0x014D, 0x014C}, {0x016B, 0x016A},
    {0x01CE, 0x01CD}, {0x01D0, 0x01CF}, {0x01D2, 0x01D1}, {0x01D4, 0x01D3}, {0x01D6, 0x01D5},
    {0x01D8, 0x01D7}, {0x01DA, 0x01D9}, {0x01DC, 0x01DB}, {0x01F9, 0x01F8}, {0x1E3F, 0x1E3E},
    {0x1EBF, 0x1EBE}, {0x1EC1, 0x1EC0},
}};

// Iterator forms throughout: the libc++ of the WebAssembly build has no range algorithms.
static_assert(std::is_sorted(kMarkedLetters.begin(), kMarkedLetters.end(),
                             [](const MarkedLetter& a, const MarkedLetter& b) { return a.codePoint < b.codePoint; }));
static_assert(std::is_sorted(kCapitals.begin(), kCapitals.end(),
                             [](const CapitalPair& a, const CapitalPair& b) { return a.small < b.small; }));

constexpr int utf8Length(std::int32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }
// capitalizeAt overwrites bytes in place, so a pair of unequal length would corrupt the text after
// the letter; such a pair stops the build here.
static_assert([] {
  for (const CapitalPair& pair : kCapitals) {
    if (utf8Length(pair.small) != utf8Length(pair.capital)) return false;
  }
  return true;
}());

// Lower-bound search on the member that key points to, so one function serves both tables. The
// table must be ascending in that member. The result points into the table, or is null if no entry
// matches.
template <class Table>
const auto* findByCodePoint(const Table& table, std::int32_t cp, auto key) {
  std::size_t low = 0, high = table.size();
  while (low < high) {
    // Entries before low are smaller than cp and those from high on are not, so the loop ends at
    // the first entry that could match.
    const std::size_t middle = (low + high) / 2;
    if (table[middle].*key < cp) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // low equals the table size when cp is above the last entry, so the bound is tested before the
  // element is read.
  return low < table.size() && table[low].*key == cp ? &table[low] : nullptr;
}

}  // namespace

void appendSyllable(std::string& out, std::string_view reading, ToneForm tones) {
  if (tones == ToneForm::Marks) {
    out += reading;
    return;
  }
  if (tones == ToneForm::Zhuyin) {
    out += zhuyin::ofReading(reading);
    return;
  }
  // Stays 0 if no marked letter turns up, which is how a neutral syllable ends up without a digit.
  char tone = 0;
  for (std::size_t i = 0; i < reading.size();) {
    if (static_cast<unsigned char>(reading[i]) < 0x80) {
      out += reading[i++];
      continue;
    }
    const utf8::Decoded d = utf8::decode(reading, i);
    if (const MarkedLetter* letter = findByCodePoint(kMarkedLetters, d.codePoint, &MarkedLetter::codePoint)) {
      // For lǜ the l is copied, ǜ becomes ü and the tone '4', giving lü4 with Digits and lü with
      // None. A combining mark has an empty plain letter, so m followed by U+0300 adds nothing
      // here but still sets the tone: m4.
      out += letter->plain;
      tone = letter->tone;
    } else {
      // Unmarked ü and ê have no entry in the table and are copied whole, byte for byte.
      out.append(reading, i, d.width);
    }
    i += d.width;
  }
  if (tones == ToneForm::Digits && tone != 0) out += tone;
}

// The index must be that of the first byte of a character inside out. The string never changes
// length, so positions the caller holds stay valid.
void capitalizeAt(std::string& out, std::size_t at) {
  const char first = out[at];
  if (first >= 'a' && first <= 'z') {
    out[at] = static_cast<char>(first - 'a' + 'A');
    return;
  }
  const utf8::Decoded d = utf8::decode(out, at);
  const CapitalPair* pair = findByCodePoint(kCapitals, d.codePoint, &CapitalPair::small);
  if (pair == nullptr) return;
  // Two or three bytes, like the small letter.
  const auto c = static_cast<std::uint32_t>(pair->capital);
  // For ā (U+0101) the capital is U+0100: 0xC0 | 4 gives C4 and the last byte is 80. For ḿ the
  // capital U+1E3E gives E1 B8 BE.
  if (d.width == 2) {
    out[at] = static_cast<char>(0xC0 | (c >> 6));
  } else {
    out[at] = static_cast<char>(0xE0 | (c >> 12));
    out[at + 1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out[at + d.width - 1] = static_cast<char>(0x80 | (c & 0x3F));
}

std::optional<ToneMarkedLetter> toneMarkedLetter(std::int32_t cp) {
  const MarkedLetter* letter = findByCodePoint(kMarkedLetters, cp, &MarkedLetter::codePoint);
  if (letter == nullptr) return std::nullopt;
  return ToneMarkedLetter{letter->plain, letter->tone - '0'};
}

void appendMarkedLetter(std::string& out, std::string_view plain, int tone) {
  const char digit = static_cast<char>('0' + tone);
  // The table is ordered by code point, not by letter and tone, so this is a linear scan.
  for (const MarkedLetter& letter : kMarkedLetters) {
    if (letter.plain == plain && letter.tone == digit) {
      utf8::append(out, letter.codePoint);
      return;
    }
  }
  // No precomposed form exists, as for m with tone 4: the letter goes first because a combining
  // mark follows its base, here U+0300. A tone outside 1 to 4 matches no mark and leaves the plain
  // letter alone.
  out += plain;
  for (const MarkedLetter& letter : kMarkedLetters) {
    if (letter.plain.empty() && letter.tone == digit) {
      utf8::append(out, letter.codePoint);
      return;
    }
  }
}

std::int32_t smallLetterOf(std::int32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp - 'A' + 'a';
  for (const CapitalPair& pair : kCapitals) {
    if (pair.capital == cp) return pair.small;
  }
  return cp;
}

bool beginsWithAOE(std::string_view reading) {
  if (reading.empty()) return false;
  const char first = reading[0];
  if (first == 'a' || first == 'o' || first == 'e') return true;
  // Any other ASCII letter settles the answer without decoding.
  if (static_cast<unsigned char>(first) < 0x80) return false;
  const std::int32_t cp = utf8::decode(reading, 0).codePoint;
  // The table holds ê only with tones 2 and 4. This test covers the bare letter, and also tones 1
  // and 3, which are written as ê and a combining mark.
  if (cp == 0x00EA) return true;  // ê
  const MarkedLetter* letter = findByCodePoint(kMarkedLetters, cp, &MarkedLetter::codePoint);
  // Being in the table is not enough: ān begins with ā, plain a, and passes, while ńg begins with
  // ń, plain n, and does not.
  return letter != nullptr && (letter->plain == "a" || letter->plain == "o" || letter->plain == "e" ||
                                letter->plain == "ê");
}

}  // namespace hanscribe
