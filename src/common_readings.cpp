// The readings people use of a character: a binary search of the generated table.
#include "common_readings.h"

#include <algorithm>

namespace hanscribe::common {

std::span<const std::uint16_t> readingsOf(std::int32_t codePoint) {
  const std::int32_t* end = codePoints + codePointCount;
  const std::int32_t* found = std::lower_bound(codePoints, end, codePoint);
  if (found == end || *found != codePoint) return {};
  const std::size_t i = static_cast<std::size_t>(found - codePoints);
  return {readings + readingBegin[i], readings + readingBegin[i + 1]};
}

}  // namespace hanscribe::common
