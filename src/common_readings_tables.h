// The readings people use of each character, generated into generated/common_readings_tables.cpp by
// tools/gen_common_readings.py from CC-CEDICT: the readings CC-CEDICT gives a character, alone or in
// any word, most used first. Only the characters whose common readings are other than their
// dictionary's first reading alone are listed.
#ifndef HANSCRIBE_SRC_COMMON_READINGS_TABLES_H
#define HANSCRIBE_SRC_COMMON_READINGS_TABLES_H

#include <cstddef>
#include <cstdint>

namespace hanscribe::common {

// A value with this bit is reading k = value & ~kExtraReading of extraReadingText, one the character
// dictionary lacks; any other is a reading number of the dictionary (pinyin_dict_tables.h).
inline constexpr std::uint16_t kExtraReading = 0x8000;

// Sorted code points; the readings of codePoints[i] are readings[readingBegin[i], readingBegin[i + 1]).
extern const std::size_t codePointCount;
extern const std::int32_t codePoints[];
extern const std::uint16_t readingBegin[];
extern const std::uint16_t readings[];

// Extra reading k is extraReadingText[extraReadingBegin[k], extraReadingBegin[k + 1]).
extern const char extraReadingText[];
extern const std::uint16_t extraReadingBegin[];

}  // namespace hanscribe::common

#endif  // HANSCRIBE_SRC_COMMON_READINGS_TABLES_H
