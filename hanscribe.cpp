#include "hanscribe.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "hanscribe_internal.h"
#include "phonetic_symbol.h"
#include "utf8.h"

namespace hanscribe {

namespace {

std::vector<std::string> noReadings(std::int32_t, Args) { return {}; }

using FallbackPointer = std::vector<std::string> (*)(std::int32_t, Args);

bool isNoReadings(const FallbackFunc& fallback) {
  const auto* target = fallback.target<FallbackPointer>();
  return target != nullptr && *target == &noReadings;
}

bool isAsciiLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isToneDigit(char c) { return c >= '1' && c <= '4'; }
bool isJqx(char c) { return c == 'j' || c == 'q' || c == 'x'; }

bool startsWithSyllabicLetter(std::string_view p) {
  static constexpr std::string_view syllabic[] = {"ḿ", "ń", "ň", "ǹ"};
  for (std::string_view letter : syllabic) {
    if (p.starts_with(letter)) return true;
  }
  return false;
}

std::string_view firstCodePoint(std::string_view s) {
  return s.empty() ? s : s.substr(0, utf8::decode(s, 0).width);
}

// The tone-mark pass: every tone-marked letter rewritten as the style wants it.
std::string replaceToneMarks(std::string_view p, std::int64_t style) {
  switch (style) {
    case Normal:
    case FirstLetter:
    case Finals:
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

std::string Tone2Pattern::dropTone(std::string_view s) const {
  const std::size_t n = s.size();
  const bool matches = n >= 2 && isToneDigit(s[n - 1]) &&
                       std::string_view("aeoiuvnm").find(s[n - 2]) != std::string_view::npos;
  return std::string(matches ? s.substr(0, n - 1) : s);
}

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

std::string Final2ExceptionsPattern::replaceUWithV(std::string_view s) const {
  const bool matches = (s.size() == 2 || (s.size() == 3 && s[2] >= '0' && s[2] <= '9')) &&
                       isJqx(s[0]) && s[1] == 'u';
  if (!matches) return std::string(s);
  std::string out(s);
  out[1] = 'v';
  return out;
}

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
  if (const std::size_t at = rest.find(n); at != std::string::npos) rest.erase(at, n.size());
  return rest;
}

std::string toFixed(std::string_view p, const Args& a) {
  const std::int64_t style = a.Style;
  if (style == Initials) return std::string(initial(p));
  std::string py = replaceToneMarks(p, style);
  if (style == Tone3 || style == FinalsTone3) py = reTone3.moveToneToEnd(py);
  switch (style) {
    case FirstLetter:
      return std::string(firstCodePoint(py));
    case Finals:
    case FinalsTone:
    case FinalsTone2:
    case FinalsTone3:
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

namespace {

// Every style code renders like one of these ten; codes outside 0 to 9 like Tone.
constexpr int kRenderedStyles = 10;
int renderedStyleOf(std::int64_t style) {
  return style >= 0 && style < kRenderedStyles ? static_cast<int>(style) : static_cast<int>(Tone);
}

// Each dictionary reading is rendered at most once per style and process; later uses copy the
// bytes. A slot is claimed by the first thread that needs it, and the others wait the few
// nanoseconds it takes to fill.
struct RenderedReading {
  static constexpr std::uint8_t kEmpty = 0, kFilling = 1, kReady = 2;
  std::atomic<std::uint8_t> state{kEmpty};
  std::uint8_t length = 0;
  char bytes[dict::kMaxReadingBytes];
};
static_assert(sizeof(RenderedReading) == 16);

RenderedReading renderedReadings[kRenderedStyles][dict::kReadingCapacity];

// A rendering never grows a reading (a mark becomes a letter and a digit, at most as many bytes;
// the other steps cut or substitute letters), so every rendered reading fits its slot.
std::string_view renderedReading(int style, std::uint32_t reading) {
  RenderedReading& slot = renderedReadings[style][reading];
  std::uint8_t state = slot.state.load(std::memory_order_acquire);
  if (state != RenderedReading::kReady) {
    if (state == RenderedReading::kEmpty &&
        slot.state.compare_exchange_strong(state, RenderedReading::kFilling, std::memory_order_acquire)) {
      const std::string rendered = toFixed(dict::readingText(reading), Args{style, false, {}, {}});
      rendered.copy(slot.bytes, sizeof slot.bytes);
      slot.length = static_cast<std::uint8_t>(rendered.size());
      slot.state.store(RenderedReading::kReady, std::memory_order_release);
    } else {
      while (slot.state.load(std::memory_order_acquire) != RenderedReading::kReady) std::this_thread::yield();
    }
  }
  return {slot.bytes, slot.length};
}

// One conversion's view of its Args: the fallback is the package default when the Args has none.
struct Conversion {
  explicit Conversion(const Args& a)
      : args(a),
        fallback(a.Fallback ? a.Fallback : Fallback),
        style(renderedStyleOf(a.Style)),
        fallbackHasReadings(!isNoReadings(fallback)) {}

  // Calls visit(r, readings) if r has readings.
  template <class Visit>
  void visitCodePoint(std::int32_t r, Visit& visit) const {
    const std::int32_t entry = dict::entryOf(r);
    if (entry >= 0) {
      visitDictionaryReadings(r, static_cast<std::uint32_t>(entry), visit);
    } else if (fallbackHasReadings) {
      visitFallbackReadings(r, visit);
    }
  }

  template <class Visit>
  void visitText(std::string_view s, Visit& visit) const {
    for (std::size_t i = 0; i < s.size();) {
      const utf8::Decoded d = utf8::decode(s, i);
      i += d.width;
      visitCodePoint(d.codePoint, visit);
    }
  }

 private:
  template <class Visit>
  void visitDictionaryReadings(std::int32_t r, std::uint32_t entry, Visit& visit) const {
    const std::uint32_t first = dict::entryReadingBegin[entry];
    const std::uint32_t last = args.Heteronym ? dict::entryReadingBegin[entry + 1] : first + 1;
    std::string_view views[dict::kMaxReadingsPerEntry];
    std::size_t count = 0;
    for (std::uint32_t i = first; i < last; ++i) views[count++] = renderedReading(style, dict::readingOfEntry[i]);
    visit(r, std::span<const std::string_view>(views, count));
  }

  // The fallback's readings are cut and rendered like the dictionary's.
  template <class Visit>
  void visitFallbackReadings(std::int32_t r, Visit& visit) const {
    std::vector<std::string> pys = args.Fallback ? fallback(r, args) : fallback(r, withFallback());
    if (pys.empty()) return;
    if (!args.Heteronym) pys.resize(1);
    const std::vector<std::string> rendered = applyStyle(pys, args);
    const std::vector<std::string_view> views(rendered.begin(), rendered.end());
    visit(r, std::span<const std::string_view>(views));
  }

  Args withFallback() const {
    Args filled = args;
    filled.Fallback = fallback;
    return filled;
  }

  const Args& args;
  const FallbackFunc& fallback;
  int style;
  bool fallbackHasReadings;
};

// The length of the start of a UTF-8 sequence that ends s and that the next bytes may complete.
std::size_t incompleteTailLength(std::string_view s) {
  for (std::size_t k = 1; k <= 3 && k <= s.size(); ++k) {
    if (utf8::isIncompleteSequence(s.substr(s.size() - k))) return k;
  }
  return 0;
}

// Writes each reading list as the tool prints it: the readings joined by ",", then a space.
struct LineWriter {
  void operator()(std::int32_t, std::span<const std::string_view> readings) {
    for (std::size_t i = 0; i < readings.size(); ++i) {
      if (i > 0) out += ',';
      out += readings[i];
    }
    out += ' ';
    wroteAny = true;
  }
  std::string& out;
  bool& wroteAny;
};

// Decodes the bytes held back from the end of the previous piece, as far as they go; at the end of
// the text they go all the way, an incomplete sequence giving U+FFFD for each byte.
void decodeHeldBytes(char* held, std::size_t& size, const Conversion& conversion, LineWriter& write,
                     bool atEnd) {
  while (size > 0) {
    const std::string_view bytes(held, size);
    if (!atEnd && utf8::isIncompleteSequence(bytes)) return;
    const utf8::Decoded d = utf8::decode(bytes, 0);
    conversion.visitCodePoint(d.codePoint, write);
    std::copy(held + d.width, held + size, held);
    size -= d.width;
  }
}

}  // namespace

std::int64_t Style = Normal;
bool Heteronym = false;
std::string Separator = "-";
FallbackFunc Fallback = &noReadings;

Args NewArgs() { return Args{Style, Heteronym, Separator, Fallback}; }

std::vector<std::string> SinglePinyin(std::int32_t r, Args a) {
  std::vector<std::string> result;
  auto collect = [&result](std::int32_t, std::span<const std::string_view> readings) {
    result.assign(readings.begin(), readings.end());
  };
  Conversion(a).visitCodePoint(r, collect);
  return result;
}

std::vector<std::vector<std::string>> Pinyin(std::string_view s, Args a) {
  std::vector<std::vector<std::string>> result;
  auto collect = [&result](std::int32_t, std::span<const std::string_view> readings) {
    result.emplace_back(readings.begin(), readings.end());
  };
  Conversion(a).visitText(s, collect);
  return result;
}

void ForEachPinyin(std::string_view s, const Args& a, const ReadingsVisitor& visit) {
  Conversion(a).visitText(s, visit);
}

Transcriber::Transcriber(const Args& a) : args_(a) {
  if (!args_.Fallback) args_.Fallback = Fallback;
}

void Transcriber::Feed(std::string_view piece, std::string& out) {
  const Conversion conversion(args_);
  LineWriter write{out, wroteAny_};
  while (pendingSize_ > 0 && !piece.empty()) {
    pending_[pendingSize_++] = piece.front();
    piece.remove_prefix(1);
    decodeHeldBytes(pending_, pendingSize_, conversion, write, false);
  }
  if (piece.empty()) return;
  const std::size_t tail = incompleteTailLength(piece);
  conversion.visitText(piece.substr(0, piece.size() - tail), write);
  piece.substr(piece.size() - tail).copy(pending_, tail);
  pendingSize_ = tail;
}

void Transcriber::Finish(std::string& out) {
  LineWriter write{out, wroteAny_};
  decodeHeldBytes(pending_, pendingSize_, Conversion(args_), write, true);
}

}  // namespace hanscribe
