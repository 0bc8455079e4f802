// The caller's own words: their entries checked and stored, and where they stand in a text read in
// context.
#include "user_words.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <stdexcept>

#include "context_segment.h"
#include "pinyin_dict_tables.h"
#include "pinyin_syllables.h"
#include "utf8.h"

namespace hanscribe {
namespace {

// Code points that a message shows escaped: controls, which would cut or break its line, and those
// that show nothing (spaces of no width, marks of direction, the byte order mark).
bool isShownEscaped(std::int32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xAD || cp == 0x061C || cp == 0x180E ||
         (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) ||
         cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

void appendHex(std::string& out, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// Text of an entry as a message quotes it, on one line and unmistakable: an invalid byte as \xFF, an
// invisible code point as \u200B, a backslash and a double quote after a backslash.
std::string quoted(std::string_view s) {
  std::string q = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    if (d.codePoint == utf8::kReplacement && s.substr(i, d.width) != "\xEF\xBF\xBD") {
      q += "\\x";
      appendHex(q, static_cast<unsigned char>(s[i]), 2);
    } else if (isShownEscaped(d.codePoint)) {
      q += "\\u";
      appendHex(q, static_cast<unsigned>(d.codePoint), 4);
    } else {
      if (d.codePoint == '\\' || d.codePoint == '"') q += '\\';
      q.append(s, i, d.width);
    }
    i += d.width;
  }
  q += '"';
  return q;
}

[[noreturn]] void fail(std::string_view word, std::string_view reason) {
  throw std::invalid_argument("user word " + quoted(word) + ": " + std::string(reason));
}

// A user word is looked up at every character of a text, to its length at most: the bound keeps
// the lookup linear in the text.
constexpr std::size_t kMaxWordLength = 32;

// The code points of a word, each a character of the dictionary.
std::u32string charactersOf(std::string_view word) {
  if (word.empty()) fail(word, "empty");
  std::u32string characters;
  std::string_view notHan;
  std::size_t han = 0;
  for (std::size_t i = 0; i < word.size();) {
    const utf8::Decoded d = utf8::decode(word, i);
    if (d.codePoint == utf8::kReplacement && word.substr(i, d.width) != "\xEF\xBF\xBD") {
      fail(word, "not valid UTF-8 at byte offset " + std::to_string(i));
    }
    if (dict::entryOf(d.codePoint) >= 0) {
      ++han;
    } else if (notHan.empty()) {
      notHan = word.substr(i, d.width);
    }
    characters += static_cast<char32_t>(d.codePoint);
    i += d.width;
  }
  if (han == 0) fail(word, "no Chinese characters");
  if (!notHan.empty()) fail(word, quoted(notHan) + " is not a Chinese character");
  if (characters.size() > kMaxWordLength) {
    std::size_t shownBytes = 0;  // of its first characters: the message stays short
    for (int k = 0; k < 8; ++k) shownBytes += utf8::decode(word, shownBytes).width;
    fail(std::string(word.substr(0, shownBytes)) + "…",
         std::to_string(characters.size()) + " characters, more than the " + std::to_string(kMaxWordLength) +
             " a word may have");
  }
  return characters;
}

// One written syllable: its letters, tone, erhua and capital.
struct WrittenSyllable {
  std::string letters;
  int tone = 0;
  bool erhua = false;
  bool capital = false;
};

// Reads one syllable as written: letters with at most one tone mark, or a tone digit after them (5
// or 0 for the neutral tone); an r of erhua before or after the digit.
bool readSyllable(std::string_view written, WrittenSyllable& s) {
  bool digit = false, rAfterDigit = false, marked = false;
  for (std::size_t i = 0; i < written.size();) {
    const utf8::Decoded d = utf8::decode(written, i);
    i += d.width;
    if (d.codePoint >= '0' && d.codePoint <= '5') {
      if (digit || marked || s.letters.empty()) return false;
      digit = true;
      s.tone = (d.codePoint - '0') % 5;
      continue;
    }
    const pinyin::Letter letter = pinyin::letterOf(d.codePoint);
    if (letter.letter == 0 && letter.tone == 0) return false;
    if (letter.tone != 0) {
      if (marked || digit) return false;
      marked = true;
      s.tone = letter.tone;
    }
    if (letter.letter == 0) {
      if (s.letters.empty()) return false;
      continue;
    }
    if (digit) {
      if (letter.letter != 'r' || rAfterDigit || letter.tone != 0) return false;
      rAfterDigit = true;
      s.erhua = true;
      continue;
    }
    if (s.letters.empty()) s.capital = letter.capital;
    s.letters += letter.letter;
  }
  if (s.letters.empty()) return false;
  if (!s.erhua && !pinyin::isSyllable(s.letters) && s.letters.size() > 2 && s.letters.back() == 'r') {
    s.letters.pop_back();
    s.erhua = true;
  }
  return pinyin::isSyllable(s.letters);
}

std::vector<std::string_view> splitReadings(std::string_view readings) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (true) {
    i = readings.find_first_not_of(" \t", i);
    if (i == std::string_view::npos) break;
    const std::size_t end = std::min(readings.find_first_of(" \t", i), readings.size());
    parts.push_back(readings.substr(i, end - i));
    i = end;
  }
  return parts;
}

bool isEr(char32_t c) { return c == U'儿' || c == U'兒'; }

// The syllables of the word's characters, one each. A word may be written as spoken, its 儿 the r of
// the syllable before (花儿 huār): that 儿 then reads er, as the built-in words read it.
std::vector<WrittenSyllable> syllablesOf(std::string_view word, const std::u32string& characters,
                                         std::string_view readings) {
  const std::vector<std::string_view> written = splitReadings(readings);
  if (written.empty()) fail(word, "no readings");
  std::vector<WrittenSyllable> syllables;
  for (std::string_view w : written) {
    if (!readSyllable(w, syllables.emplace_back())) fail(word, quoted(w) + " is not a pinyin syllable");
  }
  if (syllables.size() < characters.size()) {
    std::vector<WrittenSyllable> spoken;
    std::size_t next = 0;
    for (std::size_t k = 0; k < characters.size(); ++k) {
      const bool rOfTheOneBefore = isEr(characters[k]) && !spoken.empty() && spoken.back().erhua &&
                                   syllables.size() - next < characters.size() - k;
      if (rOfTheOneBefore) {
        spoken.back().erhua = false;
        spoken.push_back({"er", 0, false, false});
      } else if (next < syllables.size()) {
        spoken.push_back(syllables[next++]);
      } else {
        break;
      }
    }
    if (spoken.size() == characters.size() && next == syllables.size()) return spoken;
  }
  if (syllables.size() != characters.size()) {
    fail(word, std::to_string(characters.size()) + (characters.size() == 1 ? " character, " : " characters, ") +
                   std::to_string(written.size()) + (written.size() == 1 ? " reading" : " readings"));
  }
  return syllables;
}

}  // namespace

UserWords::UserWords() = default;
UserWords::UserWords(UserWords&&) noexcept = default;
UserWords& UserWords::operator=(UserWords&&) noexcept = default;
UserWords::~UserWords() = default;

void UserWords::Add(std::string_view word, std::string_view readings) {
  const std::u32string characters = charactersOf(word);
  // The readings' texts, and their numbers in the tables (-1 for a reading they lack).
  std::vector<std::string> texts;
  std::vector<int> tableNumbers;
  std::vector<bool> capitals;
  for (const WrittenSyllable& s : syllablesOf(word, characters, readings)) {
    std::string& text = texts.emplace_back();
    pinyin::appendMarked(text, s.letters, s.tone);
    if (s.erhua) text += 'r';
    tableNumbers.push_back(s.erhua ? -1 : pinyin::readingNumberOf(s.letters, s.tone));
    capitals.push_back(s.capital);
  }
  if (!data_) data_ = std::make_unique<Data>();
  Data& d = *data_;
  std::vector<std::uint16_t> numbers;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (tableNumbers[k] >= 0) {
      numbers.push_back(static_cast<std::uint16_t>(tableNumbers[k]));
      continue;
    }
    const auto [it, inserted] = d.extraReadingNumbers.try_emplace(
        texts[k], static_cast<std::uint16_t>(kUserReadingBase + d.extraReadings.size()));
    if (inserted) d.extraReadings.push_back(texts[k]);
    numbers.push_back(it->second);
  }
  std::uint32_t node = 0;
  for (const char32_t c : characters) node = d.addChild(node, c);
  if (d.wordOfNode[node] != 0) {
    const Data::Entry& e = d.words[d.wordOfNode[node] - 1];
    std::copy(numbers.begin(), numbers.end(), d.readings.begin() + e.begin);
    std::copy(capitals.begin(), capitals.end(), d.capitals.begin() + e.begin);
    return;
  }
  d.words.push_back({static_cast<std::uint32_t>(d.codePoints.size()), static_cast<std::uint32_t>(characters.size())});
  d.wordOfNode[node] = static_cast<std::uint32_t>(d.words.size());
  d.codePoints += characters;
  d.readings.insert(d.readings.end(), numbers.begin(), numbers.end());
  d.capitals.insert(d.capitals.end(), capitals.begin(), capitals.end());
}

std::uint32_t UserWords::Data::addChild(std::uint32_t parent, char32_t cp) {
  if (const std::uint32_t child = childOf(parent, cp)) return child;
  if (2 * wordOfNode.size() > edges.size()) {
    // Twice as many slots, each edge placed again.
    const std::vector<Edge> old = std::move(edges);
    const std::size_t size = std::max<std::size_t>(16, 2 * old.size());
    shift = 32 - static_cast<unsigned>(std::countr_zero(size));
    edges.assign(size, Edge{0, 0, 0});
    for (const Edge& e : old) {
      if (e.child != 0) place(e);
    }
  }
  const auto child = static_cast<std::uint32_t>(wordOfNode.size());
  wordOfNode.push_back(0);
  place(Edge{parent, cp, child});
  return child;
}

void UserWords::Data::place(const Edge& e) {
  std::size_t k = slotOf(e.parent, e.codePoint);
  while (edges[k].child != 0) k = (k + 1) & (edges.size() - 1);
  edges[k] = e;
}

UserWords UserWords::FromText(std::string_view text) {
  UserWords words;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
  std::size_t lineNumber = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = text.find('\n', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(i, end - i);
    i = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t wordBegin = line.find_first_not_of(" \t");
    if (wordBegin == std::string_view::npos || line[wordBegin] == '#') continue;
    // The word ends at the first tab or space: no Chinese character is one.
    const std::size_t wordEnd = std::min(line.find_first_of(" \t", wordBegin), line.size());
    try {
      words.Add(line.substr(wordBegin, wordEnd - wordBegin), line.substr(wordEnd));
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("line " + std::to_string(lineNumber) + ": " + e.what());
    }
  }
  return words;
}

std::size_t UserWords::size() const { return data_ ? data_->words.size() : 0; }

// The run's user words, leftmost and longest first, take their own readings; the pieces between
// them are cut as usual.
void ContextReading::readRunAroundUserWords(std::size_t begin, std::size_t end, bool name) {
  if (words_ == nullptr) return readRun(begin, end, name);
  std::size_t piece = begin;
  for (std::size_t k = begin; k < end;) {
    const auto codePointAt = [this, k](std::size_t j) { return writtenCodePoint(units_[k + j]); };
    const UserWords::Data::Entry* word = words_->longestAt(end - k, codePointAt);
    if (word == nullptr) {
      ++k;
      continue;
    }
    if (piece < k) readRun(piece, k, name);
    for (std::size_t j = 0; j < word->length; ++j) {
      Unit& u = units_[k + j];
      u.reading = words_->readings[word->begin + j];
      u.flags = static_cast<std::uint8_t>(kUserWordUnit | (j == 0 ? Unit::kWordStart : 0) |
                                          (words_->capitals[word->begin + j] ? Unit::kCapital : 0));
    }
    k += word->length;
    piece = k;
  }
  if (piece < end) readRun(piece, end, name);
}

std::string_view ContextReading::userReadingText(std::uint16_t reading) const { return words_->readingText(reading); }

}  // namespace hanscribe
