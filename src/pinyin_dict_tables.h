// The arrays of the reading dictionary, generated into generated/pinyin_dict_tables.cpp by
// tools/gen_pinyin_dict.py. Entries are numbered in ascending order of code point; readings are
// numbered in order of first appearance and each distinct reading is stored once.
#ifndef HANSCRIBE_SRC_PINYIN_DICT_TABLES_H
#define HANSCRIBE_SRC_PINYIN_DICT_TABLES_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hanscribe::dict {

// Code points at or above this have no entry.
inline constexpr std::int32_t kCodePointLimit = 0x2CF00;
// Readings are at most this many bytes long, and there are at most kReadingCapacity distinct ones.
inline constexpr std::size_t kMaxReadingBytes = 14;
inline constexpr std::size_t kReadingCapacity = 2048;
inline constexpr std::size_t kMaxReadingsPerEntry = 16;

// The version of the Unicode Han database the tables come from.
extern const char unihanVersion[];
extern const std::size_t entryCount;
extern const std::size_t readingCount;
// Bit c & 63 of entryBits[c >> 6]: code point c has an entry. entryRank[w]: the entries below code
// point 64 * w. (A bit a code point and a rank every 64 take a tenth of the bytes, compressed, that a
// table of entry numbers does.)
extern const std::uint64_t entryBits[kCodePointLimit >> 6];
extern const std::uint16_t entryRank[kCodePointLimit >> 6];
extern const std::int32_t entryKey[];
// Entry e's stored value is valueText[entryValueBegin[e], entryValueBegin[e + 1]).
extern const std::uint32_t entryValueBegin[];
extern const char valueText[];
// Entry e's readings are readingOfEntry[entryReadingBegin[e], entryReadingBegin[e + 1]), for e up to
// entryCount. Where they begin is kept as where those of every 16th entry do and, for each entry, a
// byte for how far beyond that: a fifth of the bytes, compressed, of a number an entry.
inline constexpr int kReadingBaseBits = 4;
extern const std::uint32_t entryReadingBase[];
extern const std::uint8_t entryReadingRest[];
struct EntryReadingBegin {
  std::uint32_t operator[](std::uint32_t e) const {
    return entryReadingBase[e >> kReadingBaseBits] + entryReadingRest[e];
  }
};
inline constexpr EntryReadingBegin entryReadingBegin{};
extern const std::uint16_t readingOfEntry[];
// Reading k is valueText[readingBegin[k], readingBegin[k] + readingLength[k]).
extern const std::uint32_t readingBegin[];
extern const std::uint8_t readingLength[];

// The bits set in a word, without the library call that std::popcount becomes where the target
// has no instruction for it.
inline std::uint32_t bitCount(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<std::uint32_t>((x * 0x0101010101010101u) >> 56);
}

// The entry number of a code point, or -1.
inline std::int32_t entryOf(std::int64_t cp) {
  if (cp < 0 || cp >= kCodePointLimit) return -1;
  const auto c = static_cast<std::uint32_t>(cp);
  const std::uint64_t bits = entryBits[c >> 6];
  const std::uint64_t bit = std::uint64_t{1} << (c & 63);
  if ((bits & bit) == 0) return -1;
  return static_cast<std::int32_t>(entryRank[c >> 6] + bitCount(bits & (bit - 1)));
}

inline std::string_view readingText(std::uint32_t k) {
  return {valueText + readingBegin[k], readingLength[k]};
}

inline std::string_view entryValue(std::uint32_t e) {
  return {valueText + entryValueBegin[e], entryValueBegin[e + 1] - entryValueBegin[e]};
}

}  // namespace hanscribe::dict

#endif  // HANSCRIBE_SRC_PINYIN_DICT_TABLES_H
