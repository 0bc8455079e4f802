// Choosing a character's reading by the model: each candidate scores the weights of its character's
// context features for it and the shared weights of its facts; the highest score wins, the earlier
// candidate between equal ones. The candidates are the character dictionary's readings; where a word
// of the cut gives the chosen syllable in the neutral tone (头发 tóufa, 关系 guānxi), that stands, and
// so does the reading a rule of the cut gives a character alone (三行 háng, the erhua of 树叶儿).
#include "polyphone_model.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "phrase_dict_tables.h"
#include "polyphone_features.h"
#include "polyphone_model_tables.h"
#include "utf8.h"

namespace hanscribe::polyphone {

namespace {

// Where the search for a context feature begins in the character's table.
const std::int8_t* firstSlotOf(int character, std::uint32_t count, std::uint32_t feature) {
  const std::uint32_t bytes = 1 + count;
  const std::uint32_t mask = (slotBegin[character + 1] - slotBegin[character]) / bytes - 1;
  return slot + slotBegin[character] + (feature & mask) * bytes;
}

// Adds to each candidate's score its weight for a context feature, from the character's table.
void addWeights(int character, std::uint32_t count, std::uint32_t feature, std::int32_t* scores) {
  const std::int8_t* const table = slot + slotBegin[character];
  const std::uint32_t bytes = 1 + count;
  const std::uint32_t mask = (slotBegin[character + 1] - slotBegin[character]) / bytes - 1;
  const std::int8_t wanted = fingerprint(feature);
  for (std::uint32_t j = feature & mask;; j = (j + 1) & mask) {
    const std::int8_t* const s = table + j * bytes;
    if (*s == wanted) {
      for (std::uint32_t c = 0; c < count; ++c) scores[c] += s[1 + c];
      return;
    }
    if (*s == 0) return;
  }
}

// A vowel with its tone mark as the vowel alone.
char32_t toneless(char32_t c) {
  static constexpr std::u32string_view marked = U"āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜ";
  static constexpr std::u32string_view plain = U"aaaaeeeeiiiioooouuuuüüüü";
  const std::size_t at = marked.find(c);
  return at == std::u32string_view::npos ? c : plain[at];
}

// Whether a reading is another's syllable in the neutral tone.
bool isNeutralOf(std::string_view neutral, std::string_view reading) {
  std::size_t i = 0, j = 0;
  while (i < neutral.size() && j < reading.size()) {
    const utf8::Decoded a = utf8::decode(neutral, i), b = utf8::decode(reading, j);
    if (static_cast<char32_t>(a.codePoint) != toneless(static_cast<char32_t>(b.codePoint))) return false;
    i += a.width;
    j += b.width;
  }
  return i == neutral.size() && j == reading.size();
}

// Whether the word the cut puts the character in gives the chosen syllable in the neutral tone.
bool keepsNeutralTone(const Unit& u, std::uint16_t chosen) {
  return (u.flags & Unit::kInWord) && isNeutralOf(phrase::readingText(u.reading), phrase::readingText(chosen));
}

// Whether a rule of the cut gave a character alone a reading other than its own (a classifier after
// a numeral: 三行 háng; the erhua): the model, which sees few such sentences, keeps it.
bool cutSetsReadingAlone(const Unit& u) {
  return !(u.flags & Unit::kInWord) && u.reading != phrase::defaultReading(static_cast<std::uint32_t>(u.entry));
}

std::uint16_t chosenReading(std::span<const Unit> units, std::size_t i, int character) {
  const std::uint32_t first = candidateBegin[character];
  const std::uint32_t count = candidateBegin[character + 1] - first;
  const std::int16_t* const weights = sharedWeight[(characterFlags[character] & kFewSentences) != 0 ? 1 : 0];
  std::array<std::int32_t, kMaxCandidates> scores{};
  for (std::uint32_t c = 0; c < count; ++c) {
    const std::uint16_t reading = candidateReading[first + c];
    const unsigned facts = candidatePrior[first + c] | cutFeatures(units, i, reading);
    for (unsigned f = 0; f < kSharedFeatureCount; ++f) {
      scores[c] += weights[f] * static_cast<std::int32_t>(facts >> f & 1);
    }
  }
  std::array<std::uint32_t, kMaxContextFeatures> features;
  const std::size_t n = contextFeatures(units, i, features.data());
  // The first slot of each feature is asked of the cache before any is read: they miss it, mostly,
  // and asked for one after another, each would wait for the one before.
  for (std::size_t k = 0; k < n; ++k) __builtin_prefetch(firstSlotOf(character, count, features[k]));
  for (std::size_t k = 0; k < n; ++k) addWeights(character, count, features[k], scores.data());
  const auto best = std::max_element(scores.begin(), scores.begin() + count) - scores.begin();
  return candidateReading[first + static_cast<std::uint32_t>(best)];
}

}  // namespace

void chooseReadings(std::span<Unit> units, std::span<const std::size_t> chosen) {
  for (const std::size_t i : chosen) {
    if (cutSetsReadingAlone(units[i])) continue;
    const int character = knownCharacter(static_cast<std::uint32_t>(units[i].entry));
    const std::uint16_t reading = chosenReading(units, i, character);
    if (reading != units[i].reading && !keepsNeutralTone(units[i], reading)) units[i].reading = reading;
  }
}

}  // namespace hanscribe::polyphone
