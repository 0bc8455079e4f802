// UTF-8 decoding shared by the library and the tool, and encoding for the tests and tools. An invalid, overlong or truncated sequence, a
// surrogate or anything above U+10FFFF decodes as U+FFFD and advances one byte.
#ifndef HANSCRIBE_SRC_UTF8_H
#define HANSCRIBE_SRC_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hanscribe::utf8 {

inline constexpr std::int32_t kReplacement = 0xFFFD;

struct Decoded {
  std::int32_t codePoint;
  std::uint8_t width;  // bytes consumed; an invalid byte is width 1 with kReplacement
};

inline bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The bytes of s that are not continuation bytes: its code points if it is valid UTF-8 (a stray
// continuation byte decodes to one more), so a size to reserve for them.
inline std::size_t leadByteCount(std::string_view s) {
  std::size_t count = 0;
  for (const char c : s) count += !isContinuation(static_cast<unsigned char>(c));
  return count;
}

// The range the second byte of a sequence must fall in, given its lead byte; this is what rules out
// overlong forms, surrogates and code points above U+10FFFF.
inline bool secondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return isContinuation(second);
  }
}

// The length of the sequence a lead byte starts, or 0 if it cannot start one.
inline int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// Decodes the code point that starts at s[i] (i < s.size()).
inline Decoded decode(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return {lead, 1};
  const int length = sequenceLength(lead);
  const Decoded invalid{kReplacement, 1};
  if (length == 0 || s.size() - i < static_cast<std::size_t>(length)) return invalid;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  if (!secondByteFits(lead, b1)) return invalid;
  if (length == 2) return {((lead & 0x1F) << 6) | (b1 & 0x3F), 2};
  const auto b2 = static_cast<unsigned char>(s[i + 2]);
  if (!isContinuation(b2)) return invalid;
  if (length == 3) return {((lead & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F), 3};
  const auto b3 = static_cast<unsigned char>(s[i + 3]);
  if (!isContinuation(b3)) return invalid;
  return {((lead & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F), 4};
}

// Whether s (shorter than 4 bytes) is the start of a valid sequence that more bytes could complete.
inline bool isIncompleteSequence(std::string_view s) {
  if (s.empty()) return false;
  const auto lead = static_cast<unsigned char>(s[0]);
  const int length = sequenceLength(lead);
  if (length < 2 || s.size() >= static_cast<std::size_t>(length)) return false;
  if (s.size() >= 2 && !secondByteFits(lead, static_cast<unsigned char>(s[1]))) return false;
  if (s.size() >= 3 && !isContinuation(static_cast<unsigned char>(s[2]))) return false;
  return true;
}

// Appends the UTF-8 form of code point cp (below U+110000).
inline void append(std::string& out, std::int32_t cp) {
  const auto c = static_cast<std::uint32_t>(cp);
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else {
    if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    }
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace hanscribe::utf8

#endif  // HANSCRIBE_SRC_UTF8_H
