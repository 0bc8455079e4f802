// Readings in context: PinyinInContext, PinyinOfName and Segment, views of a ContextReading.
#include <hanscribe/hanscribe.h>

#include <array>

#include "context_names.h"
#include "context_segment.h"
#include "conversion.h"
#include "phrase_dict_tables.h"
#include "romanize_words.h"

namespace hanscribe {

namespace {

// The readings the character dictionary lacks, rendered once per style and process like its own.
RenderedReading extraRenderedReadings[kRenderedStyles][phrase::kExtraReadingCapacity];

std::string_view renderedContextReading(int style, std::uint32_t reading) {
  if (reading < phrase::dictReadingCount) return renderedReading(style, reading);
  RenderedReading& slot = extraRenderedReadings[style][reading - phrase::dictReadingCount];
  if (loadState(slot.state) == RenderedReading::kReady) return {slot.bytes, slot.length};
  return fillRenderedReading(slot, style, phrase::readingText(reading));
}

// One list per code point with readings, as Pinyin gives them: a character its reading in context
// (then, with Heteronym, its other readings in dictionary order), any other code point what the
// conversion's fallback gives.
std::vector<std::vector<std::string>> readingLists(const std::vector<Unit>& units, const Args& a) {
  Conversion conversion(a);
  const int style = conversion.renderedStyle();
  std::vector<std::vector<std::string>> result;
  result.reserve(units.size());
  auto collect = [&result](std::int32_t, std::span<const std::string_view> readings) {
    result.emplace_back(readings.begin(), readings.end());
  };
  std::array<std::string_view, dict::kMaxReadingsPerEntry + 1> views;
  for (const Unit& u : units) {
    if (u.entry < 0) {
      conversion.visitCodePoint(u.codePoint, collect);
      continue;
    }
    std::size_t count = 0;
    views[count++] = renderedContextReading(style, u.reading);
    if (a.Heteronym) {
      const auto entry = static_cast<std::uint32_t>(u.entry);
      for (std::uint32_t i = dict::entryReadingBegin[entry]; i < dict::entryReadingBegin[entry + 1]; ++i) {
        if (dict::readingOfEntry[i] != u.reading) views[count++] = renderedReading(style, dict::readingOfEntry[i]);
      }
    }
    collect(u.codePoint, std::span<const std::string_view>(views.data(), count));
  }
  return result;
}

}  // namespace

std::vector<std::vector<std::string>> PinyinInContext(std::string_view s, Args a, ContextOptions o) {
  ContextReading reading(s);
  reading.read();
  if (o.ToneSandhi) reading.applyToneSandhi();
  return readingLists(reading.units(), a);
}

std::vector<std::vector<std::string>> PinyinOfName(std::string_view name, Args a) {
  ContextReading reading(name);
  reading.read(setSurnameReadings(reading.units()), true);
  return readingLists(reading.units(), a);
}

std::vector<Word> Segment(std::string_view text, ContextOptions o) {
  ContextReading reading(text);
  reading.read();
  cutOrthographicWords(reading.units());
  if (o.ToneSandhi) reading.applyToneSandhi();
  const std::vector<Unit>& units = reading.units();
  std::vector<Word> words;
  for (std::size_t i = 0; i < units.size();) {
    std::size_t j = i + 1;
    Word w;
    if (units[i].entry < 0) {
      while (j < units.size() && units[j].entry < 0) ++j;
    } else {
      while (j < units.size() && units[j].entry >= 0 && !(units[j].flags & Unit::kWordStart)) ++j;
      for (std::size_t k = i; k < j; ++k) {
        w.readings.emplace_back(phrase::readingText(units[k].reading));
        w.capitals.push_back((units[k].flags & Unit::kCapital) != 0);
      }
    }
    const std::size_t end = j < units.size() ? units[j].begin : text.size();
    w.text = text.substr(units[i].begin, end - units[i].begin);
    words.push_back(std::move(w));
    i = j;
  }
  return words;
}

}  // namespace hanscribe
