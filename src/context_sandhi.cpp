// The tone changes of 一 and 不 before the syllable that follows them.
#include <array>
#include <string_view>

#include "context_segment.h"
#include "phrase_dict_tables.h"

namespace hanscribe {

namespace {

constexpr std::int32_t kYi = 0x4E00;  // 一
constexpr std::int32_t kBu = 0x4E0D;  // 不

// The tone of a tone-marked reading, 0 for the neutral tone: the mark is the combining mark or the
// precomposed letter that carries it.
int toneOf(std::string_view reading) {
  static constexpr std::array<std::string_view, 4> marks[] = {
      {"ā", "ē", "ī", "ō"}, {"á", "é", "í", "ó"}, {"ǎ", "ě", "ǐ", "ǒ"}, {"à", "è", "ì", "ò"}};
  static constexpr std::array<std::string_view, 4> more[] = {
      {"ū", "ǖ", "\u0304", "ê̄"}, {"ú", "ǘ", "\u0301", "ń"}, {"ǔ", "ǚ", "\u030C", "ň"}, {"ù", "ǜ", "\u0300", "ǹ"}};
  for (int tone = 0; tone < 4; ++tone) {
    for (std::string_view m : marks[tone]) {
      if (reading.find(m) != std::string_view::npos) return tone + 1;
    }
    for (std::string_view m : more[tone]) {
      if (reading.find(m) != std::string_view::npos) return tone + 1;
    }
  }
  return 0;
}

// The number of a reading given by its text: one of the code point's readings in the character
// dictionary, or one the phrase table adds.
std::uint16_t readingNumber(std::int32_t codePoint, std::string_view text) {
  const auto entry = static_cast<std::uint32_t>(dict::entryOf(codePoint));
  for (std::uint32_t i = dict::entryReadingBegin[entry]; i < dict::entryReadingBegin[entry + 1]; ++i) {
    if (dict::readingText(dict::readingOfEntry[i]) == text) return dict::readingOfEntry[i];
  }
  for (std::uint32_t k = 0; k < phrase::extraReadingCount; ++k) {
    const auto reading = static_cast<std::uint32_t>(phrase::dictReadingCount) + k;
    if (phrase::readingText(reading) == text) return static_cast<std::uint16_t>(reading);
  }
  return 0;
}

// The tone a syllable lends the one before it: a neutral tone lends the tone of the character's
// first reading (一个 yí ge).
int followingTone(const Unit& next) {
  const int tone = toneOf(phrase::readingText(next.reading));
  if (tone != 0) return tone;
  const auto entry = static_cast<std::uint32_t>(next.entry);
  return toneOf(dict::readingText(dict::readingOfEntry[dict::entryReadingBegin[entry]]));
}

}  // namespace

// 一 keeps yī where it counts or orders (第一, 一月, 十一) and at the end of a word or of the text
// (统一, 万一), and is neutral between a verb and its repetition (看一看); 不 and 一 change only
// where they have their first tone and fourth tone, so that a word's neutral tone (对不起 duìbuqǐ)
// stays.
void ContextReading::applyToneSandhi() {
  static const std::uint16_t yi1 = readingNumber(kYi, "yī"), yi2 = readingNumber(kYi, "yí"),
                             yi4 = readingNumber(kYi, "yì"), yi = readingNumber(kYi, "yi"), bu4 = readingNumber(kBu, "bù"),
                             bu2 = readingNumber(kBu, "bú");
  for (std::size_t i = 0; i + 1 < units_.size(); ++i) {
    Unit& u = units_[i];
    const Unit& next = units_[i + 1];
    if (next.entry < 0 || (u.codePoint != kYi && u.codePoint != kBu)) continue;
    if (u.codePoint == kBu) {
      if (u.reading == bu4 && followingTone(next) == 4) u.reading = bu2;
      continue;
    }
    if (u.reading != yi1) continue;
    const bool endsItsWord = !(u.flags & Unit::kWordStart) && (next.flags & Unit::kWordStart);
    const bool counts = isNumeral(next.codePoint) || next.codePoint == U'月' ||
                        (i > 0 && units_[i - 1].entry >= 0 &&
                         (isNumeral(units_[i - 1].codePoint) || units_[i - 1].codePoint == U'第'));
    if (endsItsWord || counts) continue;
    if (i > 0 && units_[i - 1].codePoint == next.codePoint && yi != 0) {
      u.reading = yi;
      continue;
    }
    u.reading = followingTone(next) == 4 ? yi2 : yi4;
  }
}

}  // namespace hanscribe
