// One conversion's walk over a text: decoding, the dictionary's readings from the reading cache, and
// the fallback for code points without an entry. Pinyin, ForEachPinyin, the Transcriber and the
// conversions in context all go through it, so that they agree on every code point.
#ifndef HANSCRIBE_SRC_CONVERSION_H
#define HANSCRIBE_SRC_CONVERSION_H

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

#include "pinyin_dict_tables.h"
#include "reading_cache.h"
#include "render.h"
#include "utf8.h"

namespace hanscribe {

// Whether a fallback is the package default that returns no readings: a conversion need not call it
// (and copy an Args) for every code point without an entry.
bool isNoReadings(const FallbackFunc& fallback);

[[gnu::noinline]] inline utf8::Decoded decodeOutOfLine(std::string_view s, std::size_t i) { return utf8::decode(s, i); }

// utf8::decode, with the two cases that make up most of a Chinese text inline: ASCII, and three
// bytes whose lead byte allows any continuation byte after it (not E0 or ED).
inline utf8::Decoded decodeAt(std::string_view s, std::size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + i);
  if (p[0] < 0x80) return {p[0], 1};
  if (s.size() - i >= 3 && p[0] >= 0xE1 && p[0] <= 0xEF && p[0] != 0xED && utf8::isContinuation(p[1]) &&
      utf8::isContinuation(p[2])) {
    return {((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F), 3};
  }
  return decodeOutOfLine(s, i);
}

// One conversion's view of its Args. An Args without a fallback uses the package default as it
// stands when the conversion starts; the conversion calls a copy of it, so that a default which
// replaces hanscribe::Fallback while it runs is not destroyed under its own call.
class Conversion {
 public:
  explicit Conversion(const Args& a)
      : args_(a),
        packageFallback_(a.Fallback || isNoReadings(Fallback) ? FallbackFunc() : Fallback),
        style_(renderedStyleOf(a.Style)),
        heteronym_(a.Heteronym),
        fallbackHasReadings_(a.Fallback ? !isNoReadings(a.Fallback) : static_cast<bool>(packageFallback_)) {}

  // Calls visit(r, readings) if r has readings.
  template <class Visit>
  void visitCodePoint(std::int32_t r, Visit& visit) {
    const std::int32_t entry = dict::entryOf(r);
    if (entry >= 0) {
      visitDictionaryReadings(r, static_cast<std::uint32_t>(entry), visit);
    } else if (fallbackHasReadings_) {
      visitFallbackReadings(r, visit);
    }
  }

  // Calls visit(r, readings) for each code point r of s that has readings. The first reading alone
  // is taken from the line pieces, at the cost of one lookup instead of four.
  template <class Visit>
  void visitText(std::string_view s, Visit& visit) {
    LinePiece* const pieces = linePieces[style_];
    for (std::size_t i = 0; i < s.size();) {
      const utf8::Decoded d = decodeAt(s, i);
      i += d.width;
      if (!heteronym_ && d.codePoint < dict::kCodePointLimit) {
        LinePiece& piece = pieces[d.codePoint];
        const std::uint8_t state = filledState(piece, style_, d.codePoint);
        if (state == LinePiece::kReady) {
          views_[0] = std::string_view(piece.bytes, piece.firstLength);
          visit(d.codePoint, std::span<const std::string_view>(views_.data(), 1));
          continue;
        }
        if (state == LinePiece::kNoEntry && !fallbackHasReadings_) continue;
      }
      visitCodePoint(d.codePoint, visit);
    }
  }

  int renderedStyle() const { return style_; }
  bool heteronymMode() const { return heteronym_; }
  bool fallbackGivesReadings() const { return fallbackHasReadings_; }

 private:
  template <class Visit>
  void visitDictionaryReadings(std::int32_t r, std::uint32_t entry, Visit& visit) {
    const std::uint32_t first = dict::entryReadingBegin[entry];
    const std::uint32_t last = heteronym_ ? dict::entryReadingBegin[entry + 1] : first + 1;
    std::size_t count = 0;
    for (std::uint32_t i = first; i < last; ++i) views_[count++] = renderedReading(style_, dict::readingOfEntry[i]);
    visit(r, std::span<const std::string_view>(views_.data(), count));
  }

  // The fallback's readings are cut and rendered like the dictionary's. The package default is
  // called with the Args filled in with it.
  template <class Visit>
  void visitFallbackReadings(std::int32_t r, Visit& visit) {
    std::vector<std::string> pys = args_.Fallback ? args_.Fallback(r, args_) : packageFallback_(r, withFallback());
    if (pys.empty()) return;
    if (!args_.Heteronym) pys.resize(1);
    const std::vector<std::string> rendered = applyStyle(pys, args_);
    const std::vector<std::string_view> views(rendered.begin(), rendered.end());
    visit(r, std::span<const std::string_view>(views));
  }

  Args withFallback() const {
    Args filled = args_;
    filled.Fallback = packageFallback_;
    return filled;
  }

  const Args& args_;
  // The package default, copied when the Args has no fallback and the default gives readings.
  const FallbackFunc packageFallback_;
  int style_;
  bool heteronym_;
  bool fallbackHasReadings_;
  // The views handed to the visitor, kept here rather than on the stack so that they are not
  // cleared again for every code point.
  std::array<std::string_view, dict::kMaxReadingsPerEntry> views_;
};

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_CONVERSION_H
