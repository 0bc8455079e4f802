// A pinyin query: its letters, its breaks and tone digits, and the parts a character matches.
#include "match_query.h"

#include <algorithm>

#include "pinyin_dict_tables.h"
#include "utf8.h"

namespace hanscribe::match {
namespace {

bool isJQXY(char letter) { return letter == 'j' || letter == 'q' || letter == 'x' || letter == 'y'; }

// Whether query letter q stands for letter k of a reading's letters: the same letter, u for the ü of
// üe (lüe, nüe: no syllable has ue), v for the u of ju, qu, xu, yu.
bool spells(char q, const pinyin::Syllable& s, std::size_t k) {
  const char r = s.letters[k];
  if (q == r) return true;
  if (q == 'u' && r == 'v') return k + 1 < s.length && s.letters[k + 1] == 'e';
  if (q == 'v' && r == 'u') return k > 0 && isJQXY(s.letters[k - 1]);
  return false;
}

}  // namespace

std::uint32_t letterBit(char letter) {
  if (letter >= 'a' && letter <= 'z') return std::uint32_t{1} << (letter - 'a');
  return letter == 'E' ? std::uint32_t{1} << 26 : 0;
}

CharacterLetters charactersLetters(std::uint32_t entry) {
  CharacterLetters c;
  for (std::uint32_t i = dict::entryReadingBegin[entry]; i < dict::entryReadingBegin[entry + 1]; ++i) {
    const pinyin::Syllable& s = pinyin::readingSyllable(dict::readingOfEntry[i]);
    if (s.length == 0) continue;
    c.firsts |= letterBit(s.letters[0]);
    for (std::size_t k = 0; k < s.length; ++k) {
      c.letters |= letterBit(s.letters[k]);
      if (s.letters[k] == 'v') c.letters |= letterBit('u');
      if (s.letters[k] == 'u' && k > 0 && isJQXY(s.letters[k - 1])) c.letters |= letterBit('v');
    }
  }
  return c;
}

Query::Query(std::string_view query) {
  boundary_.push_back(kBreak);
  for (std::size_t i = 0; i < query.size();) {
    const utf8::Decoded d = utf8::decode(query, i);
    i += d.width;
    const pinyin::Letter letter = pinyin::letterOf(d.codePoint);
    if (letter.letter != 0) {
      letters_ += letter.letter;
      letterMask_ |= letterBit(letter.letter);
      boundary_.push_back(0);
      continue;
    }
    if (letter.tone != 0) continue;  // a combining tone mark: its letter counts, its tone does not
    std::uint8_t& last = boundary_.back();
    const bool toneDigit = d.codePoint >= '0' && d.codePoint <= '5' && !letters_.empty() && (last & 7) == 0 &&
                           (last & kBreak) == 0;
    last |= kBreak;
    if (toneDigit) last |= static_cast<std::uint8_t>(d.codePoint == '0' ? 5 : d.codePoint - '0');
  }
  boundary_.back() |= kBreak;
  reach_.resize(letters_.size());
  std::uint32_t next = static_cast<std::uint32_t>(letters_.size());
  for (std::size_t j = letters_.size(); j-- > 0;) {
    reach_[j] = next;
    if (boundary_[j] & kBreak) next = static_cast<std::uint32_t>(j);
  }
}

std::uint32_t Query::partLengths(std::uint32_t entry, std::size_t j, bool initials) const {
  const char q = letters_[j];
  const std::size_t reach = reach_[j] - j;
  std::uint32_t lengths = 0;
  for (std::uint32_t i = dict::entryReadingBegin[entry]; i < dict::entryReadingBegin[entry + 1]; ++i) {
    const pinyin::Syllable& s = pinyin::readingSyllable(dict::readingOfEntry[i]);
    if (s.length == 0 || s.letters[0] != q) continue;
    const std::size_t most = std::min<std::size_t>(s.length, reach);
    for (std::size_t l = 1; l <= most; ++l) {
      if (l > 1 && !spells(letters_[j + l - 1], s, l - 1)) break;
      const std::uint8_t b = boundary_[j + l];
      const int tone = b & 7;
      const bool whole = l == s.length;
      if (tone != 0 ? whole && tone % 5 == s.tone : whole || initials) lengths |= std::uint32_t{1} << l;
    }
  }
  return lengths;
}

}  // namespace hanscribe::match
