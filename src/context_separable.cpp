// Verbs of a verb and its object written apart, read as the word they make.
#include "context_separable.h"

#include <array>
#include <string_view>

#include "phrase_dict_tables.h"

namespace hanscribe {

namespace {

// The most characters between the verb and its object.
constexpr std::size_t kMostBetween = 3;

// Asked of every unit, these two evaluate all their terms: a branch on each would follow no pattern
// the processor could learn.
bool isAlone(const Unit& u) { return (u.entry >= 0) & ((u.flags & (Unit::kInWord | kUserWordUnit)) == 0); }

// The parts of speech readSeparatedVerbs asks about, by tag number: asked of nearly every unit, so
// worked out once from the tags' names. What may stand between a verb and its object: a numeral, a
// classifier, 了, an adjective or a pronoun (睡了一觉, 照张相, 睡个懒觉, 请他一天假); not the
// particles of a complement (打得更快 is no 打更).
struct TagKinds {
  std::array<bool, 256> verb{}, between{};
};

const TagKinds& tagKinds() {
  static const TagKinds kinds = [] {
    TagKinds k;
    for (std::size_t t = 0; t < phrase::tagCount && t < k.verb.size(); ++t) {
      const std::string_view tag = phrase::tagName(static_cast<std::uint8_t>(t));
      k.verb[t] = tag.starts_with('v');
      k.between[t] = !tag.empty() && (tag == "ul" || std::string_view("mqar").find(tag[0]) != std::string_view::npos);
    }
    return k;
  }();
  return kinds;
}

bool mayStandBetween(const Unit& u, const TagKinds& kinds) {
  return (u.entry >= 0) & ((u.flags & kUserWordUnit) == 0) & kinds.between[u.tag];
}

// Whether a reading is in the neutral tone: the second syllable of a verb and its complement or its
// repetition (带去 dàiqu, 看看 kànkan), not of a verb and its object.
bool isNeutral(std::uint16_t reading) {
  for (const char c : phrase::readingText(reading)) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The reading that the verb of the phrase table spelt by the characters of units verb and object
// gives the second, or -1 if they spell no verb or it reads the second as alone.
int objectReading(const Unit& verb, const Unit& object) {
  const std::uint32_t start = phrase::startNode(static_cast<std::uint32_t>(verb.entry));
  if (start == 0) return -1;
  const std::uint32_t node = phrase::childOf(start, static_cast<std::uint16_t>(object.entry));
  if (node == 0 || !phrase::endsWord(node) || !phrase::tagName(phrase::nodeTag[node]).starts_with('v')) return -1;
  for (std::uint32_t s = phrase::settingBegin(node); s < phrase::settingBegin(node + 1); ++s) {
    const std::uint16_t value = phrase::setting[s];
    const auto reading = static_cast<std::uint16_t>(value & phrase::kSettingReadingMask);
    if (value >> phrase::kSettingPositionShift == 1) return isNeutral(reading) ? -1 : reading;
  }
  return -1;
}

}  // namespace

void readSeparatedVerbs(std::span<Unit> units) {
  const TagKinds& kinds = tagKinds();
  for (std::size_t j = 2; j < units.size(); ++j) {
    if (!(isAlone(units[j]) & mayStandBetween(units[j - 1], kinds))) continue;
    // Back over what may stand between, to a verb cut alone.
    for (std::size_t i = j - 1; i > 0 && j - i <= kMostBetween + 1 && mayStandBetween(units[i], kinds); --i) {
      const Unit& verb = units[i - 1];
      if (!isAlone(verb) || verb.codePoint == units[j].codePoint || !kinds.verb[verb.tag]) continue;
      if (const int reading = objectReading(verb, units[j]); reading >= 0) {
        units[j].reading = static_cast<std::uint16_t>(reading);
        break;
      }
    }
  }
}

}  // namespace hanscribe
