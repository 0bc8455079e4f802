// The checks the fuzz targets share. A failed check says what failed, then traps, so that libFuzzer
// keeps the input that caused it.
#ifndef HANSCRIBE_FUZZ_CHECKS_H
#define HANSCRIBE_FUZZ_CHECKS_H

#include <cstdio>
#include <string_view>

#include "utf8.h"

namespace hanscribe::fuzz {

inline void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    __builtin_trap();
  }
}

// Whether s is valid UTF-8: nothing in it decodes as an invalid byte.
inline bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    if (d.width == 1 && d.codePoint == utf8::kReplacement) return false;
    i += d.width;
  }
  return true;
}

}  // namespace hanscribe::fuzz

#endif  // HANSCRIBE_FUZZ_CHECKS_H
