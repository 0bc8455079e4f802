// Readings in context: PinyinInContext, PinyinOfName and Segment, views of a ContextReading.
#include <hanscribe/hanscribe.h>

#include <array>

#include "common_readings.h"
#include "context_names.h"
#include "context_segment.h"
#include "conversion.h"
#include "phrase_dict_tables.h"
#include "render.h"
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

// The other readings of a character after its reading in context: all of its dictionary's, in their
// order, or its common readings, most used first.
class OtherReadings {
 public:
  OtherReadings(const Args& a, int style, bool common) : args_(a), style_(style), common_(common) {}

  // Appends the readings of u other than its reading in context (`first`, tone-marked) to views.
  template <std::size_t N>
  void append(const Unit& u, std::string_view first, std::array<std::string_view, N>& views, std::size_t& count) {
    const auto entry = static_cast<std::uint32_t>(u.entry);
    const std::span<const std::uint16_t> common = common_ ? common::readingsOf(u.codePoint) : std::span<const std::uint16_t>();
    if (common_ && common.empty()) {
      const std::uint16_t only = dict::readingOfEntry[dict::entryReadingBegin[entry]];
      if (dict::readingText(only) != first) views[count++] = renderedReading(style_, only);
      return;
    }
    if (common_) {
      std::size_t extras = 0;
      for (const std::uint16_t value : common) {
        if (!common::isExtra(value)) {
          if (dict::readingText(value) != first) views[count++] = renderedReading(style_, value);
        } else if (common::extraText(value) != first) {
          extraRendered_[extras] = toFixed(common::extraText(value), args_);
          views[count++] = extraRendered_[extras++];
        }
      }
      return;
    }
    for (std::uint32_t i = dict::entryReadingBegin[entry]; i < dict::entryReadingBegin[entry + 1]; ++i) {
      if (dict::readingOfEntry[i] != u.reading) views[count++] = renderedReading(style_, dict::readingOfEntry[i]);
    }
  }

 private:
  const Args& args_;
  int style_;
  bool common_;
  // The common readings the dictionary lacks, rendered for the visit.
  std::array<std::string, dict::kMaxReadingsPerEntry> extraRendered_;
};

// Visits each code point with readings, as Pinyin gives them: a character its reading in context
// (then, with Heteronym, its other readings: OtherReadings), any other code point what the
// conversion's fallback gives.
template <class Visit>
void visitReadings(ContextReading& reading, const Args& a, Visit& visit, bool commonReadings = false) {
  const std::vector<Unit>& units = reading.units();
  Conversion conversion(a);
  const int style = conversion.renderedStyle();
  std::array<std::string_view, dict::kMaxReadingsPerEntry + 1> views;
  std::string userReading;
  OtherReadings others(a, style, commonReadings);
  const bool fallbackGivesReadings = conversion.fallbackGivesReadings();
  for (const Unit& u : units) {
    if (u.entry < 0) {
      if (fallbackGivesReadings) conversion.visitCodePoint(u.codePoint, visit);
      continue;
    }
    std::size_t count = 0;
    if (u.reading >= kUserReadingBase) {
      userReading = toFixed(reading.readingText(u.reading), a);
      views[count++] = userReading;
    } else {
      views[count++] = renderedContextReading(style, u.reading);
    }
    if (a.Heteronym) others.append(u, reading.readingText(u.reading), views, count);
    visit(writtenCodePoint(u), std::span<const std::string_view>(views.data(), count));
  }
}

// Appends the lists of each code point with readings, as Pinyin gives them.
void appendReadingLists(ContextReading& reading, const Args& a, std::vector<std::vector<std::string>>& lists,
                        bool commonReadings = false) {
  auto collect = [&lists](std::int32_t, std::span<const std::string_view> readings) {
    lists.emplace_back(readings.begin(), readings.end());
  };
  visitReadings(reading, a, collect, commonReadings);
}

ContextReading& readInContext(ContextReading& reading, ContextOptions o) {
  reading.read();
  if (o.ToneSandhi) reading.applyToneSandhi();
  return reading;
}

// Reads s in context block by block (each ends with a line break once it holds kContextBlockBytes,
// the last holds the rest), calling use on the reading of each.
template <class Use>
void readInContextByBlocks(ContextReading& reading, std::string_view s, ContextOptions o, Use&& use) {
  const std::size_t wholeText = s.size();
  while (s.size() > kContextBlockBytes) {
    const std::size_t lineBreak = s.find('\n', kContextBlockBytes - 1);
    if (lineBreak == std::string_view::npos) break;
    reading.reset(s.substr(0, lineBreak + 1), wholeText);
    use(readInContext(reading, o));
    s.remove_prefix(lineBreak + 1);
  }
  reading.reset(s, wholeText);
  use(readInContext(reading, o));
}

// readInContextByBlocks with the reading's buffers kept from call to call: a caller that converts
// many short texts would otherwise pay for them on each. Without words of the caller's they are the
// thread's own, unless a visitor converts another text in context while they are in use, or a text
// without line breaks made them large.
template <class Use>
void readInContextByBlocksKept(std::string_view s, ContextOptions o, Use&& use) {
  thread_local ContextReading kept;
  thread_local bool keptInUse = false;
  if (o.Words != nullptr || keptInUse) {
    ContextReading reading({}, o.Words);
    readInContextByBlocks(reading, s, o, use);
    return;
  }
  keptInUse = true;
  struct Release {
    ~Release() {
      kept.releaseIfLarge();
      keptInUse = false;
    }
  } release;
  readInContextByBlocks(kept, s, o, use);
}

ContextReading& readAsName(ContextReading& reading) {
  reading.read(setSurnameReadings(reading.units()), true);
  return reading;
}

}  // namespace

std::vector<std::vector<std::string>> PinyinInContext(std::string_view s, Args a, ContextOptions o) {
  std::vector<std::vector<std::string>> lists;
  lists.reserve(utf8::leadByteCount(s));
  readInContextByBlocksKept(s, o, [&](ContextReading& read) { appendReadingLists(read, a, lists, o.CommonReadings); });
  return lists;
}

void ForEachPinyinInContext(std::string_view s, const Args& a, const ReadingsVisitor& visit, ContextOptions o) {
  readInContextByBlocksKept(s, o, [&](ContextReading& read) { visitReadings(read, a, visit, o.CommonReadings); });
}

std::vector<std::vector<std::string>> PinyinOfName(std::string_view name, Args a) {
  ContextReading reading(name);
  std::vector<std::vector<std::string>> lists;
  lists.reserve(reading.units().size());
  appendReadingLists(readAsName(reading), a, lists);
  return lists;
}

void ForEachPinyinOfName(std::string_view name, const Args& a, const ReadingsVisitor& visit) {
  ContextReading reading(name);
  visitReadings(readAsName(reading), a, visit);
}

std::vector<Word> Segment(std::string_view text, ContextOptions o) {
  ContextReading reading(text, o.Words);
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
      w.readings.reserve(j - i);
      w.capitals.reserve(j - i);
      for (std::size_t k = i; k < j; ++k) {
        w.readings.emplace_back(reading.readingText(units[k].reading));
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
