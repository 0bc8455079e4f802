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

[[noreturn]] void fail(std::string_view word, std::string_view reason) {
  std::string message = "user word \"";
  message += word;
  message += "\": ";
  message += reason;
  throw std::invalid_argument(message);
}

std::string quoted(std::string_view s) {
  std::string q = "\"";
  q += s;
  q += '"';
  return q;
}

// The code points of a word, each a character of the dictionary.
std::u32string charactersOf(std::string_view word) {
  if (word.empty()) throw std::invalid_argument("user word \"\": empty");
  std::u32string characters;
  std::string_view notHan;
  std::size_t han = 0;
  for (std::size_t i = 0; i < word.size();) {
    const utf8::Decoded d = utf8::decode(word, i);
    if (d.codePoint == utf8::kReplacement && word.substr(i, d.width) != "\xEF\xBF\xBD") {
      throw std::invalid_argument("user word: not valid UTF-8");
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

}  // namespace

UserWords::UserWords() = default;
UserWords::UserWords(UserWords&&) noexcept = default;
UserWords& UserWords::operator=(UserWords&&) noexcept = default;
UserWords::~UserWords() = default;

void UserWords::Add(std::string_view word, std::string_view readings) {
  const std::u32string characters = charactersOf(word);
  const std::vector<std::string_view> written = splitReadings(readings);
  if (written.size() != characters.size()) {
    fail(word, std::to_string(characters.size()) + (characters.size() == 1 ? " character, " : " characters, ") +
                   std::to_string(written.size()) + (written.size() == 1 ? " reading" : " readings"));
  }
  // The readings' texts, and their numbers in the tables (-1 for a reading they lack).
  std::vector<std::string> texts;
  std::vector<int> tableNumbers;
  std::vector<bool> capitals;
  for (std::string_view w : written) {
    WrittenSyllable s;
    if (!readSyllable(w, s)) fail(word, quoted(w) + " is not a pinyin syllable");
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
  std::size_t lineNumber = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = text.find('\n', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(i, end - i);
    i = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
    const std::string prefix = "line " + std::to_string(lineNumber) + ": ";
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) throw std::invalid_argument(prefix + "no tab between the word and its readings");
    try {
      words.Add(line.substr(0, tab), line.substr(tab + 1));
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(prefix + e.what());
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
