/*
 * Turns a byte string into a double-quoted form from which the exact bytes can be recovered. Quote
 * walks the input one decoded sequence at a time, copies what IsPrint finds in the range table and
 * escapes the rest. Quotes and backslashes are handled before that lookup, which could otherwise
 * let them through bare.
 */
#include "quote.h"

#include <algorithm>

#include "utf8.h"

namespace hanscribe::cli {

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";

void appendHex(std::string& out, std::uint32_t value, int digits) {
  // Highest digit first: 0x1f in 2 digits shifts by 4, then 0.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kLowerHex[(value >> shift) & 0xF];
}

void appendUtf8(std::string& out, std::string_view s, std::size_t i, std::size_t width) {
  out.append(s.substr(i, width));
}

}  // namespace

bool IsPrint(std::int32_t r) {
  if (r < 0) return false;
  const auto cp = static_cast<std::uint32_t>(r);
  const PrintableRange* end = printableRanges + printableRangeCount;
  // The first range whose last code point is not below cp.
  const PrintableRange* range =
      std::lower_bound(printableRanges, end, cp, [](const PrintableRange& p, std::uint32_t v) { return p.last < v; });
  // The search needs ranges in ascending order; the one found may still start above cp, when cp
  // lies in a gap.
  return range != end && range->first <= cp;
}

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    const std::int32_t r = d.codePoint;
    // A genuine U+FFFD in the text is three bytes wide, so the width tells it from a bad byte.
    if (d.width == 1 && r == utf8::kReplacement) {
      // A byte that starts no valid sequence.
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(s[i]), 2);
    } else if (r == '"' || r == '\\') {
      out += '\\';
      out += static_cast<char>(r);
    } else if (IsPrint(r)) {
      appendUtf8(out, s, i, d.width);
    } else {
      switch (r) {
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
          // Code points from 0x80 up take the longer forms, so \x80 to \xff stand only for invalid
          // bytes.
          if (r < ' ' || r == 0x7F) {
            out += "\\x";
            appendHex(out, static_cast<std::uint32_t>(r), 2);
          } else if (r < 0x10000) {
            out += "\\u";
            appendHex(out, static_cast<std::uint32_t>(r), 4);
          } else {
            out += "\\U";
            appendHex(out, static_cast<std::uint32_t>(r), 8);
          }
      }
    }
    i += d.width;
  }
  out += '"';
  return out;
}

}  // namespace hanscribe::cli
