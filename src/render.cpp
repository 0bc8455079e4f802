// The style renderer: toFixed and the hand-written matchers it is built from.
#include "render.h"

#include "phonetic_symbol.h"
#include "utf8.h"
#include "zhuyin.h"

namespace hanscribe {

namespace {

bool isAsciiLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isToneDigit(char c) { return c >= '1' && c <= '4'; }
bool isJqx(char c) { return c == 'j' || c == 'q' || c == 'x'; }

// These readings carry their mark on an m or n, with no vowel after an initial, so toFixed returns
// them whole instead of passing them to final.
bool startsWithSyllabicLetter(std::string_view p) {
  static constexpr std::string_view syllabic[] = {"ḿ", "ń", "ň", "ǹ"};
  for (std::string_view letter : syllabic) {
    if (p.starts_with(letter)) return true;
  }
  return false;
}

// Cut by code point, not by byte, so a letter of several bytes stays whole; an empty string
// returns before anything is decoded.
std::string_view firstCodePoint(std::string_view s) {
  return s.empty() ? s : s.substr(0, utf8::decode(s, 0).width);
}

// The tone-mark pass: every tone-marked letter rewritten as the style wants it.
std::string replaceToneMarks(std::string_view p, std::int64_t style) {
  switch (style) {
    case Normal:
    case FirstLetter:
    case Finals:
      // Each marked letter first becomes its letter and digit, then loses the digit: ā to a1 to a.
      return rePhoneticSymbol.replaceAll(
          p, [](const PhoneticSymbol& s) { return reTone2.dropTone(s.value); });
    case Tone2:
    case FinalsTone2:
    case Tone3:
    case FinalsTone3:
      return rePhoneticSymbol.replaceAll(p, [](const PhoneticSymbol& s) { return s.value; });
    default:
      return std::string(p);
  }
}

}  // namespace

// Only a tone digit right after one of the listed letters is cut, so v3 gives v; anything else
// comes back as it was.
std::string Tone2Pattern::dropTone(std::string_view s) const {
  const std::size_t n = s.size();
  const bool matches = n >= 2 && isToneDigit(s[n - 1]) &&
                       std::string_view("aeoiuvnm").find(s[n - 2]) != std::string_view::npos;
  return std::string(matches ? s.substr(0, n - 1) : s);
}

// Turns zho1ng into zhong1. The string must be ASCII letters, one digit from 1 to 4, then only
// letters; with no digit, a leading digit or a second one it is returned unchanged.
std::string Tone3Pattern::moveToneToEnd(std::string_view s) const {
  std::size_t digit = 0;
  while (digit < s.size() && isAsciiLetter(s[digit])) ++digit;
  if (digit == 0 || digit == s.size() || !isToneDigit(s[digit])) return std::string(s);
  for (std::size_t i = digit + 1; i < s.size(); ++i) {
    if (!isAsciiLetter(s[i])) return std::string(s);
  }
  std::string out(s.substr(0, digit));
  out += s.substr(digit + 1);
  out += s[digit];
  return out;
}

std::optional<FinalExceptionsPattern::Match> FinalExceptionsPattern::match(std::string_view s) const {
  if (s.empty() || !isJqx(s[0])) return std::nullopt;
  for (const FinalException& e : finalExceptionsMap) {
    if (s.substr(1) == e.u) return Match{s.substr(0, 1), s.substr(1)};
  }
  return std::nullopt;
}

// Covers just the bare syllable, with or without a digit: ju2 becomes jv2, while a longer one such
// as juan is left alone.
std::string Final2ExceptionsPattern::replaceUWithV(std::string_view s) const {
  const bool matches = (s.size() == 2 || (s.size() == 3 && s[2] >= '0' && s[2] <= '9')) &&
                       isJqx(s[0]) && s[1] == 'u';
  if (!matches) return std::string(s);
  std::string out(s);
  out[1] = 'v';
  return out;
}

// The first entry that fits wins, so a two-letter initial must stand in initialArray before its
// own first letter.
std::string_view initial(std::string_view p) {
  for (std::string_view n : initialArray) {
    if (p.starts_with(n)) return n;
  }
  return {};
}

namespace {
// p with its first `count` bytes replaced by `with`.
std::string replacePrefix(std::string_view p, std::size_t count, std::string_view with) {
  std::string out(with);
  out += p.substr(count);
  return out;
}
}  // namespace

// The longer prefixes are tested first: yuan gives van and ying gives ing, where the plain y rule
// would give iuan and iing.
std::string handleYW(std::string_view p) {
  if (p.starts_with("yu")) return replacePrefix(p, 2, "v");
  if (p.starts_with("yi")) return replacePrefix(p, 1, "");
  if (p.starts_with("y")) return replacePrefix(p, 1, "i");
  if (p.starts_with("wu")) return replacePrefix(p, 1, "");
  if (p.starts_with("w")) return replacePrefix(p, 1, "u");
  return std::string(p);
}

std::string final(std::string_view p) {
  const std::string_view n = initial(p);
  if (n.empty()) return handleYW(p);
  if (const auto m = reFinalExceptions.match(p); m && !m->initial.empty() && !m->u.empty()) {
    for (const FinalException& e : finalExceptionsMap) {
      if (e.u == m->u) return std::string(e.v);
    }
  }
  std::string rest = reFinal2Exceptions.replaceUWithV(p);
  // p starts with n and the step above changes at most the second byte of a j, q or x syllable, so
  // the first hit is the initial at the front.
  if (const std::size_t at = rest.find(n); at != std::string::npos) rest.erase(at, n.size());
  return rest;
}

// The digit can move only once the marks are digits, and the final is cut last: for FinalsTone3,
// zhōng goes through zho1ng and zhong1 to ong1.
std::string toFixed(std::string_view p, const Args& a) {
  const std::int64_t style = a.Style;
  if (style == Initials) return std::string(initial(p));
  if (style == Zhuyin) return zhuyin::ofReading(p);
  std::string py = replaceToneMarks(p, style);
  if (style == Tone3 || style == FinalsTone3) py = reTone3.moveToneToEnd(py);
  switch (style) {
    case FirstLetter:
      return std::string(firstCodePoint(py));
    case Finals:
    case FinalsTone:
    case FinalsTone2:
    case FinalsTone3:
      // Tested on p, because in py the mark may already be gone.
      return startsWithSyllabicLetter(p) ? py : final(py);
    default:
      return py;
  }
}

std::vector<std::string> applyStyle(const std::vector<std::string>& p, const Args& a) {
  std::vector<std::string> rendered;
  rendered.reserve(p.size());
  for (const std::string& reading : p) rendered.push_back(toFixed(reading, a));
  return rendered;
}

}  // namespace hanscribe
