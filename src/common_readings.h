// The readings people use of a character (ContextOptions::CommonReadings), from the generated table.
#ifndef HANSCRIBE_SRC_COMMON_READINGS_H
#define HANSCRIBE_SRC_COMMON_READINGS_H

#include <cstdint>
#include <span>
#include <string_view>

#include "common_readings_tables.h"

namespace hanscribe::common {

// The common readings of a code point, most used first (values as in common_readings_tables.h);
// empty for one the table does not list, which keeps its dictionary's first reading.
std::span<const std::uint16_t> readingsOf(std::int32_t codePoint);

inline bool isExtra(std::uint16_t value) { return (value & kExtraReading) != 0; }

// The tone-marked text of an extra reading.
inline std::string_view extraText(std::uint16_t value) {
  const std::uint16_t k = value & static_cast<std::uint16_t>(~kExtraReading);
  return {extraReadingText + extraReadingBegin[k], static_cast<std::size_t>(extraReadingBegin[k + 1] - extraReadingBegin[k])};
}

}  // namespace hanscribe::common

#endif  // HANSCRIBE_SRC_COMMON_READINGS_H
