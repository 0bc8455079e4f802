// The rendered forms of the dictionary, filled as they are first needed: each reading in each style,
// and each code point's readings joined as the line of the command-line tool writes them. Nothing is
// built at start-up; the tables are zero-filled memory of which a run touches only the pages of the
// readings and code points it meets.
#ifndef HANSCRIBE_SRC_READING_CACHE_H
#define HANSCRIBE_SRC_READING_CACHE_H

#include <cstdint>
#include <string_view>

#include "pinyin_dict_tables.h"

namespace hanscribe {

// Every style code renders like one of these eleven; codes outside 0 to 10 like Tone.
inline constexpr int kRenderedStyles = 11;
int renderedStyleOf(std::int64_t style);

// The state byte of a slot, read and written atomically. Slots are plain bytes, not std::atomic, so
// that the slot arrays are zero-filled memory that nothing touches at start-up (arrays of a type
// holding a std::atomic get a loop at start-up that writes every slot).
inline std::uint8_t loadState(const std::uint8_t& state) { return __atomic_load_n(&state, __ATOMIC_ACQUIRE); }
inline void publishState(std::uint8_t& state, std::uint8_t value) { __atomic_store_n(&state, value, __ATOMIC_RELEASE); }
// Moves an empty slot to `filling`; false if another thread claimed it first.
inline bool claimState(std::uint8_t& state, std::uint8_t empty, std::uint8_t filling) {
  return __atomic_compare_exchange_n(&state, &empty, filling, false, __ATOMIC_ACQUIRE, __ATOMIC_ACQUIRE);
}

// Each dictionary reading is rendered at most once per style and process; later uses copy the
// bytes. A slot is claimed by the first thread that needs it, and the others wait the few
// nanoseconds it takes to fill.
struct RenderedReading {
  static constexpr std::uint8_t kEmpty = 0, kFilling = 1, kReady = 2;
  std::uint8_t state;
  std::uint8_t length;
  char bytes[dict::kMaxReadingBytes];
};
static_assert(sizeof(RenderedReading) == 16);

extern RenderedReading renderedReadings[kRenderedStyles][dict::kReadingCapacity];

// Renders a tone-marked reading into its slot, or waits for the thread that does.
std::string_view fillRenderedReading(RenderedReading& slot, int style, std::string_view toneMarked);

// Reading k of the dictionary rendered in a style (one of the ten). The check for a filled slot stays
// on the hot path; the filling, once per slot, stays off it.
inline std::string_view renderedReading(int style, std::uint32_t reading) {
  RenderedReading& slot = renderedReadings[style][reading];
  if (loadState(slot.state) == RenderedReading::kReady) [[likely]] {
    return {slot.bytes, slot.length};
  }
  return fillRenderedReading(slot, style, dict::readingText(reading));
}

// The line the tool writes, in pieces: for each code point of the dictionary and each style, its
// rendered readings joined by ",", copied from the rendered readings the first time the code point
// is met. A character then costs the tool one lookup and one copy, where the way through the entry
// tables takes four dependent lookups. Slots are claimed and filled like RenderedReading's.
struct LinePiece {
  static constexpr std::uint8_t kEmpty = 0, kFilling = 1, kReady = 2;
  // No entry: only the fallback can give readings.
  static constexpr std::uint8_t kNoEntry = 3;
  // A first reading too long for the slot: the code point goes the general way.
  static constexpr std::uint8_t kGeneral = 4;
  // For allLength: the readings joined do not fit, so in heteronym mode it goes the general way.
  static constexpr std::uint8_t kTooLong = 0xFF;
  std::uint8_t state;
  std::uint8_t firstLength;
  std::uint8_t allLength;
  char bytes[13];
};
static_assert(sizeof(LinePiece) == 16);

extern LinePiece linePieces[kRenderedStyles][dict::kCodePointLimit];

// Fills the piece, or waits for the thread that fills it; returns the state it ends in. Kept out of
// the hot loops, like every way that a character rarely takes: a loop is fast only while all it
// holds fits in registers.
[[gnu::noinline]] std::uint8_t fillLinePiece(LinePiece& piece, int style, std::int32_t r);

// The state of a piece of linePieces[style], once filled.
inline std::uint8_t filledState(LinePiece& piece, int style, std::int32_t r) {
  const std::uint8_t state = loadState(piece.state);
  if (state < LinePiece::kReady) [[unlikely]] return fillLinePiece(piece, style, r);
  return state;
}

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_READING_CACHE_H
