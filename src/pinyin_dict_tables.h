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
inline constexpr int kBlockBits = 8;
// Readings are at most this many bytes long, and there are at most kReadingCapacity distinct ones.
inline constexpr std::size_t kMaxReadingBytes = 14;
inline constexpr std::size_t kReadingCapacity = 2048;
inline constexpr std::size_t kMaxReadingsPerEntry = 16;

// The version of the Unicode Han database the tables come from.
extern const char unihanVersion[];
extern const std::size_t entryCount;
extern const std::size_t readingCount;
// Block of 256 code points -> block number in entryOfCodePoint (0: a block with no entry).
extern const std::uint16_t blockOfCodePoint[kCodePointLimit >> kBlockBits];
// (block number << 8 | low byte of the code point) -> entry number + 1, or 0 for no entry.
extern const std::uint16_t entryOfCodePoint[];
extern const std::int32_t entryKey[];
// Entry e's stored value is valueText[entryValueBegin[e], entryValueBegin[e + 1]).
extern const std::uint32_t entryValueBegin[];
extern const char valueText[];
// Entry e's readings are readingOfEntry[entryReadingBegin[e], entryReadingBegin[e + 1]).
extern const std::uint32_t entryReadingBegin[];
extern const std::uint16_t readingOfEntry[];
// Reading k is valueText[readingBegin[k], readingBegin[k] + readingLength[k]).
extern const std::uint32_t readingBegin[];
extern const std::uint8_t readingLength[];

// The entry number of a code point, or -1.
inline std::int32_t entryOf(std::int64_t cp) {
  if (cp < 0 || cp >= kCodePointLimit) return -1;
  const auto c = static_cast<std::uint32_t>(cp);
  const std::uint32_t block = blockOfCodePoint[c >> kBlockBits];
  return static_cast<std::int32_t>(entryOfCodePoint[(block << kBlockBits) | (c & 0xFF)]) - 1;
}

inline std::string_view readingText(std::uint32_t k) {
  return {valueText + readingBegin[k], readingLength[k]};
}

inline std::string_view entryValue(std::uint32_t e) {
  return {valueText + entryValueBegin[e], entryValueBegin[e + 1] - entryValueBegin[e]};
}

}  // namespace hanscribe::dict

#endif  // HANSCRIBE_SRC_PINYIN_DICT_TABLES_H
