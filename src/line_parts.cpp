// Where a long line may be cut, so that its parts convert as the whole line does.
#include <hanscribe/hanscribe.h>

namespace hanscribe {
namespace {

// Bytes of a cut point's pattern that the search looks at around the place: the character before
// it and the lead byte after it.
constexpr std::size_t kPatternReach = 8;

bool isAsciiAlnum(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// The lead byte of a Han character in U+4000 to U+9FFF.
bool isHanLead(unsigned char b) { return b >= 0xE4 && b <= 0xE9; }

// Whether the three bytes at s are a character that the dictionaries give no reading and no word
// holds: general punctuation, CJK symbols and punctuation but 〇 (U+3007), the full-width forms.
bool isNoReadingSymbol(const unsigned char* s) {
  if (s[0] == 0xE2) return s[1] == 0x80 ? (s[2] >= 0x80 && s[2] <= 0xBF) : (s[1] == 0x81 && s[2] >= 0x80 && s[2] <= 0xAF);
  if (s[0] == 0xE3) return s[1] == 0x80 && s[2] >= 0x80 && s[2] <= 0xBF && s[2] != 0x87;
  if (s[0] == 0xEF) return s[1] == 0xBC ? (s[2] >= 0x80 && s[2] <= 0xBF) : (s[1] == 0xBD && s[2] >= 0x80 && s[2] <= 0xA5);
  return false;
}

// Whether a character without readings ends at s[p - 1].
bool noReadingEndsAt(const unsigned char* s, std::size_t p) {
  return s[p - 1] < 0x80 || (p >= 3 && isNoReadingSymbol(s + p - 3));
}

// Whether 。, ！ or ？ ends at s[p - 1].
bool sentenceEndEndsAt(const unsigned char* s, std::size_t p) {
  if (p < 3) return false;
  const unsigned char* c = s + p - 3;
  return (c[0] == 0xE3 && c[1] == 0x80 && c[2] == 0x82) || (c[0] == 0xEF && c[1] == 0xBC && (c[2] == 0x81 || c[2] == 0x9F));
}

// Whether p (0 < p <= end) is a cut point of s[0, size) for c; end < size leaves the byte at end
// unseen as the start of what follows.
bool isCutPoint(const unsigned char* s, std::size_t p, std::size_t size, LineConversion c) {
  const bool followed = p < size;
  switch (c) {
    case LineConversion::PinyinInContext:
    case LineConversion::Ruby:
      return noReadingEndsAt(s, p);
    case LineConversion::Segment:
      return followed && isHanLead(s[p]) && noReadingEndsAt(s, p);
    case LineConversion::Romanize:
      if (s[p - 1] == '\r') return true;
      if (!followed) return false;
      if (isAsciiAlnum(s[p - 1]) && isAsciiAlnum(s[p])) return true;
      return isHanLead(s[p]) && sentenceEndEndsAt(s, p);
    case LineConversion::Pinyin:
      return true;
  }
  return false;
}

// The start of the last character of line that more bytes may go on: a cut there splits no UTF-8
// sequence.
std::size_t lastCharacterStart(std::string_view line) {
  for (std::size_t back = 1; back <= 4 && back <= line.size(); ++back) {
    const auto b = static_cast<unsigned char>(line[line.size() - back]);
    if (b < 0x80 || b >= 0xC0) return line.size() - back;
  }
  return line.size();
}

// The last cut point of line after searched, or 0.
std::size_t lastCutPoint(std::string_view line, LineConversion c, std::size_t searched) {
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  // A carriage return at the end may be the start of \r\n: the place after it waits.
  const std::size_t size = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
  const std::size_t low = searched > kPatternReach ? searched - kPatternReach : 0;
  for (std::size_t p = size; p > low; --p) {
    if (isCutPoint(s, p, size, c)) return p;
  }
  return 0;
}

}  // namespace

std::size_t LinePartEnd(std::string_view line, LineConversion c, std::size_t searched) {
  if (line.size() < kLinePartBytes) return 0;
  if (c != LineConversion::Pinyin) {
    if (const std::size_t cut = lastCutPoint(line, c, searched)) return cut;
    if (line.size() < kLineCutAnywhereBytes) return 0;
  }
  return lastCharacterStart(line);
}

std::string_view LinePartGap(std::string_view part, LineConversion c) {
  switch (c) {
    case LineConversion::Ruby:
      return "";
    case LineConversion::Romanize:
      return sentenceEndEndsAt(reinterpret_cast<const unsigned char*>(part.data()), part.size()) ? " " : "";
    default:
      return " ";
  }
}

}  // namespace hanscribe
