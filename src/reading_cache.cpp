#include "reading_cache.h"

#include <string>
#include <thread>

#include "render.h"

namespace hanscribe {

int renderedStyleOf(std::int64_t style) {
  return style >= 0 && style < kRenderedStyles ? static_cast<int>(style) : static_cast<int>(Tone);
}

RenderedReading renderedReadings[kRenderedStyles][dict::kReadingCapacity];

// Only the pages of the code points a run meets are ever touched.
LinePiece linePieces[kRenderedStyles][dict::kCodePointLimit];

// Every rendered reading fits its slot: a rendering in letters never grows a reading (a mark becomes
// a letter and a digit, at most as many bytes; the other steps cut or substitute letters), and a
// syllable in zhuyin takes at most three symbols and a tone mark, 11 bytes.
std::string_view fillRenderedReading(RenderedReading& slot, int style, std::string_view toneMarked) {
  if (claimState(slot.state, RenderedReading::kEmpty, RenderedReading::kFilling)) {
    const std::string rendered = toFixed(toneMarked, Args{style, false, {}, {}});
    rendered.copy(slot.bytes, sizeof slot.bytes);
    slot.length = static_cast<std::uint8_t>(rendered.size());
    publishState(slot.state, RenderedReading::kReady);
  } else {
    while (loadState(slot.state) != RenderedReading::kReady) std::this_thread::yield();
  }
  return {slot.bytes, slot.length};
}

namespace {

// Joins the rendered readings of an entry into the piece; false if the first one does not fit.
bool joinReadings(LinePiece& piece, int style, std::uint32_t entry) {
  const std::uint32_t first = dict::entryReadingBegin[entry];
  const std::uint32_t last = dict::entryReadingBegin[entry + 1];
  std::size_t length = 0;
  for (std::uint32_t i = first; i < last; ++i) {
    const std::string_view reading = renderedReading(style, dict::readingOfEntry[i]);
    const std::size_t comma = i == first ? 0 : 1;
    if (length + comma + reading.size() > sizeof piece.bytes) {
      if (i == first) return false;
      piece.allLength = LinePiece::kTooLong;
      return true;
    }
    if (comma != 0) piece.bytes[length++] = ',';
    length += reading.copy(piece.bytes + length, reading.size());
    if (i == first) piece.firstLength = static_cast<std::uint8_t>(length);
  }
  piece.allLength = static_cast<std::uint8_t>(length);
  return true;
}

}  // namespace

std::uint8_t fillLinePiece(LinePiece& piece, int style, std::int32_t r) {
  if (claimState(piece.state, LinePiece::kEmpty, LinePiece::kFilling)) {
    const std::int32_t entry = dict::entryOf(r);
    const std::uint8_t state = entry < 0                                                ? LinePiece::kNoEntry
                               : joinReadings(piece, style, static_cast<std::uint32_t>(entry)) ? LinePiece::kReady
                                                                                             : LinePiece::kGeneral;
    publishState(piece.state, state);
    return state;
  }
  std::uint8_t state;
  while ((state = loadState(piece.state)) == LinePiece::kFilling) std::this_thread::yield();
  return state;
}

}  // namespace hanscribe
