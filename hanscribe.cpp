#include "hanscribe.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "hanscribe_internal.h"
#include "phonetic_symbol.h"
#include "utf8.h"

namespace hanscribe {

namespace {

// The package default fallback. It is recognised by its address, so that a conversion need not call
// it (and copy an Args) for every code point without an entry.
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

// The state byte of a cache slot. Slots are plain bytes and their state is read and written
// through std::atomic_ref, so that the slot arrays are zero-filled memory that nothing touches at
// start-up: arrays of a type holding a std::atomic get a loop at start-up that writes every slot.
using SlotState = std::atomic_ref<std::uint8_t>;

// Each dictionary reading is rendered at most once per style and process; later uses copy the
// bytes. A slot is claimed by the first thread that needs it, and the others wait the few
// nanoseconds it takes to fill.
struct RenderedReading {
  static constexpr std::uint8_t kEmpty = 0, kFilling = 1, kReady = 2;
  std::uint8_t state;
  std::uint8_t length;
  char bytes[dict::kMaxReadingBytes];
};
static_assert(sizeof(RenderedReading) == 16);

RenderedReading renderedReadings[kRenderedStyles][dict::kReadingCapacity];

// A rendering never grows a reading (a mark becomes a letter and a digit, at most as many bytes;
// the other steps cut or substitute letters), so every rendered reading fits its slot.
std::string_view fillRenderedReading(RenderedReading& slot, int style, std::uint32_t reading) {
  std::uint8_t state = RenderedReading::kEmpty;
  if (SlotState(slot.state).compare_exchange_strong(state, RenderedReading::kFilling, std::memory_order_acquire)) {
    const std::string rendered = toFixed(dict::readingText(reading), Args{style, false, {}, {}});
    rendered.copy(slot.bytes, sizeof slot.bytes);
    slot.length = static_cast<std::uint8_t>(rendered.size());
    SlotState(slot.state).store(RenderedReading::kReady, std::memory_order_release);
  } else {
    while (SlotState(slot.state).load(std::memory_order_acquire) != RenderedReading::kReady) std::this_thread::yield();
  }
  return {slot.bytes, slot.length};
}

// The check for a filled slot stays on the hot path; the filling, once per slot, stays off it.
inline std::string_view renderedReading(int style, std::uint32_t reading) {
  RenderedReading& slot = renderedReadings[style][reading];
  if (SlotState(slot.state).load(std::memory_order_acquire) == RenderedReading::kReady) [[likely]] {
    return {slot.bytes, slot.length};
  }
  return fillRenderedReading(slot, style, reading);
}

// The line the Transcriber writes, in pieces: for each code point of the dictionary and each style,
// its rendered readings joined by ",", copied from the rendered readings the first time the code
// point is met. A character then costs the tool one lookup and one copy, where the way through the
// entry tables takes four dependent lookups. Slots are claimed and filled like RenderedReading's.
struct LinePiece {
  static constexpr std::uint8_t kEmpty = 0, kFilling = 1, kReady = 2;
  // No entry: only the fallback can give readings.
  static constexpr std::uint8_t kNoEntry = 3;
  // A first reading too long for the slot: the code point goes the general way.
  static constexpr std::uint8_t kGeneral = 4;
  // For allLength: the readings joined do not fit, so in heteronym mode it goes the general way.
  static constexpr std::uint8_t kTooLong = 0xFF;
  std::uint8_t state;
  std::uint8_t firstLength;
  std::uint8_t allLength;
  char bytes[13];
};
static_assert(sizeof(LinePiece) == 16);

// Only the pages of the code points a run meets are ever touched.
LinePiece linePieces[kRenderedStyles][dict::kCodePointLimit];

// Joins the rendered readings of an entry into the piece; false if the first one does not fit.
bool joinReadings(LinePiece& piece, int style, std::uint32_t entry) {
  const std::uint32_t first = dict::entryReadingBegin[entry];
  const std::uint32_t last = dict::entryReadingBegin[entry + 1];
  std::size_t length = 0;
  for (std::uint32_t i = first; i < last; ++i) {
    const std::string_view reading = renderedReading(style, dict::readingOfEntry[i]);
    const std::size_t comma = i == first ? 0 : 1;
    if (length + comma + reading.size() > sizeof piece.bytes) {
      if (i == first) return false;
      piece.allLength = LinePiece::kTooLong;
      return true;
    }
    if (comma != 0) piece.bytes[length++] = ',';
    length += reading.copy(piece.bytes + length, reading.size());
    if (i == first) piece.firstLength = static_cast<std::uint8_t>(length);
  }
  piece.allLength = static_cast<std::uint8_t>(length);
  return true;
}

// Fills the piece, or waits for the thread that fills it; returns the state it ends in. Kept out of
// the hot loop, like every way that a character rarely takes: the loop is fast only while all it
// holds fits in registers.
[[gnu::noinline]] std::uint8_t fillLinePiece(LinePiece& piece, int style, std::int32_t r) {
  std::uint8_t state = LinePiece::kEmpty;
  if (SlotState(piece.state).compare_exchange_strong(state, LinePiece::kFilling, std::memory_order_acquire)) {
    const std::int32_t entry = dict::entryOf(r);
    state = entry < 0                                                           ? LinePiece::kNoEntry
            : joinReadings(piece, style, static_cast<std::uint32_t>(entry)) ? LinePiece::kReady
                                                                            : LinePiece::kGeneral;
    SlotState(piece.state).store(state, std::memory_order_release);
    return state;
  }
  while ((state = SlotState(piece.state).load(std::memory_order_acquire)) == LinePiece::kFilling) {
    std::this_thread::yield();
  }
  return state;
}

// The state of a piece of linePieces[style], once filled.
inline std::uint8_t filledState(LinePiece& piece, int style, std::int32_t r) {
  const std::uint8_t state = SlotState(piece.state).load(std::memory_order_acquire);
  if (state < LinePiece::kReady) [[unlikely]] return fillLinePiece(piece, style, r);
  return state;
}

[[gnu::noinline]] utf8::Decoded decodeOutOfLine(std::string_view s, std::size_t i) { return utf8::decode(s, i); }

// utf8::decode, with the two cases that make up most of a Chinese text inline: ASCII, and three
// bytes whose lead byte allows any continuation byte after it (not E0 or ED).
inline utf8::Decoded decodeAt(std::string_view s, std::size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + i);
  if (p[0] < 0x80) return {p[0], 1};
  if (s.size() - i >= 3 && p[0] >= 0xE1 && p[0] <= 0xEF && p[0] != 0xED && utf8::isContinuation(p[1]) &&
      utf8::isContinuation(p[2])) {
    return {((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F), 3};
  }
  return decodeOutOfLine(s, i);
}

// One conversion's view of its Args: the fallback is the package default when the Args has none.
struct Conversion {
  explicit Conversion(const Args& a)
      : args(a),
        fallback(a.Fallback ? a.Fallback : Fallback),
        style(renderedStyleOf(a.Style)),
        heteronym(a.Heteronym),
        fallbackHasReadings(!isNoReadings(fallback)) {}

  // Calls visit(r, readings) if r has readings.
  template <class Visit>
  void visitCodePoint(std::int32_t r, Visit& visit) {
    const std::int32_t entry = dict::entryOf(r);
    if (entry >= 0) {
      visitDictionaryReadings(r, static_cast<std::uint32_t>(entry), visit);
    } else if (fallbackHasReadings) {
      visitFallbackReadings(r, visit);
    }
  }

  // Calls visit(r, readings) for each code point r of s that has readings. The first reading alone
  // is taken from the line pieces, at the cost of one lookup instead of four.
  template <class Visit>
  void visitText(std::string_view s, Visit& visit) {
    LinePiece* const pieces = linePieces[style];
    for (std::size_t i = 0; i < s.size();) {
      const utf8::Decoded d = decodeAt(s, i);
      i += d.width;
      if (!heteronym && d.codePoint < dict::kCodePointLimit) {
        LinePiece& piece = pieces[d.codePoint];
        const std::uint8_t state = filledState(piece, style, d.codePoint);
        if (state == LinePiece::kReady) {
          views[0] = std::string_view(piece.bytes, piece.firstLength);
          visit(d.codePoint, std::span<const std::string_view>(views.data(), 1));
          continue;
        }
        if (state == LinePiece::kNoEntry && !fallbackHasReadings) continue;
      }
      visitCodePoint(d.codePoint, visit);
    }
  }

  int renderedStyle() const { return style; }
  bool heteronymMode() const { return heteronym; }
  bool fallbackGivesReadings() const { return fallbackHasReadings; }

 private:
  template <class Visit>
  void visitDictionaryReadings(std::int32_t r, std::uint32_t entry, Visit& visit) {
    const std::uint32_t first = dict::entryReadingBegin[entry];
    const std::uint32_t last = heteronym ? dict::entryReadingBegin[entry + 1] : first + 1;
    std::size_t count = 0;
    for (std::uint32_t i = first; i < last; ++i) views[count++] = renderedReading(style, dict::readingOfEntry[i]);
    visit(r, std::span<const std::string_view>(views.data(), count));
  }

  // The fallback's readings are cut and rendered like the dictionary's.
  template <class Visit>
  void visitFallbackReadings(std::int32_t r, Visit& visit) {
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
  bool heteronym;
  bool fallbackHasReadings;
  // The views handed to the visitor, kept here rather than on the stack so that they are not
  // cleared again for every code point.
  std::array<std::string_view, dict::kMaxReadingsPerEntry> views;
};

// The length of the start of a UTF-8 sequence that ends s and that the next bytes may complete.
std::size_t incompleteTailLength(std::string_view s) {
  for (std::size_t k = 1; k <= 3 && k <= s.size(); ++k) {
    if (utf8::isIncompleteSequence(s.substr(s.size() - k))) return k;
  }
  return 0;
}

// Writes the line the tool prints: for each code point with readings, its readings joined by ",",
// then a space. The line is gathered in a buffer of its own and goes to out a few kilobytes at a
// time: growing a string reading by reading costs more than finding the readings.
class LineWriter {
 public:
  LineWriter(std::string& out, bool& wroteAny) : out_(out), wroteAny_(wroteAny) {}
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  ~LineWriter() { flush(); }

  // As a visitor of Conversion: one code point's readings.
  void operator()(std::int32_t, std::span<const std::string_view> readings) {
    for (std::size_t i = 0; i < readings.size(); ++i) {
      const char after = i + 1 < readings.size() ? ',' : ' ';
      write(readings[i], after);
    }
  }

  // Writes the line for the code points of s: a code point whose line piece is ready is copied
  // whole, the others go the general way, through conversion.
  void writeText(std::string_view s, Conversion& conversion) {
    if (conversion.heteronymMode()) {
      writePieces<true>(s, conversion);
    } else {
      writePieces<false>(s, conversion);
    }
  }

 private:
  static constexpr std::size_t kBufferSize = 4096;
  // A line piece is copied whole, whatever its length: a copy of fixed size is two moves, where one
  // of the piece's own length is a call. So this much room must be left, with its space.
  static constexpr std::size_t kPieceRoom = sizeof LinePiece::bytes + 1;

  // Every code point with readings writes at least its space, so the line has had some once bytes
  // have gone out.
  [[gnu::noinline]] void flush() {
    if (used_ == 0) return;
    out_.append(buffer_, used_);
    used_ = 0;
    wroteAny_ = true;
  }

  void write(std::string_view reading, char after) {
    if (reading.size() >= kBufferSize - used_) {
      flush();
      if (reading.size() >= kBufferSize) {
        out_ += reading;
        out_ += after;
        wroteAny_ = true;
        return;
      }
    }
    std::memcpy(buffer_ + used_, reading.data(), reading.size());
    used_ += reading.size();
    buffer_[used_++] = after;
  }

  // The hot loop of the tool. What it needs is held in locals, where the compiler can keep it in
  // registers (the bytes it stores might alias any member); what it rarely does is a call; and it is
  // a function of its own, not inlined into Feed, so that its locals get the registers.
  template <bool kHeteronym>
  [[gnu::noinline]] void writePieces(std::string_view s, Conversion& conversion) {
    const int style = conversion.renderedStyle();
    const bool fallbackGivesReadings = conversion.fallbackGivesReadings();
    LinePiece* const pieces = linePieces[style];
    char* at = buffer_ + used_;
    for (std::size_t i = 0; i < s.size();) {
      const utf8::Decoded d = decodeAt(s, i);
      i += d.width;
      if (d.codePoint < dict::kCodePointLimit) {
        LinePiece& piece = pieces[d.codePoint];
        const std::uint8_t state = filledState(piece, style, d.codePoint);
        const std::uint8_t length = kHeteronym ? piece.allLength : piece.firstLength;
        if (state == LinePiece::kReady && length != LinePiece::kTooLong) {
          if (static_cast<std::size_t>(buffer_ + kBufferSize - at) < kPieceRoom) {
            used_ = static_cast<std::size_t>(at - buffer_);
            flush();
            at = buffer_;
          }
          std::memcpy(at, piece.bytes, sizeof piece.bytes);
          at += length;
          *at++ = ' ';
          continue;
        }
        if (state == LinePiece::kNoEntry && !fallbackGivesReadings) continue;
      }
      used_ = static_cast<std::size_t>(at - buffer_);
      writeGeneral(d.codePoint, conversion);
      at = buffer_ + used_;
    }
    used_ = static_cast<std::size_t>(at - buffer_);
  }

  [[gnu::noinline]] void writeGeneral(std::int32_t r, Conversion& conversion) { conversion.visitCodePoint(r, *this); }

  std::string& out_;
  bool& wroteAny_;
  std::size_t used_ = 0;
  char buffer_[kBufferSize];
};

// Decodes the bytes held back from the end of the previous piece, as far as they go; at the end of
// the text they go all the way, an incomplete sequence giving U+FFFD for each byte.
void decodeHeldBytes(char* held, std::size_t& size, Conversion& conversion, LineWriter& write,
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
  Conversion conversion(args_);
  LineWriter write(out, wroteAny_);
  while (pendingSize_ > 0 && !piece.empty()) {
    pending_[pendingSize_++] = piece.front();
    piece.remove_prefix(1);
    decodeHeldBytes(pending_, pendingSize_, conversion, write, false);
  }
  if (piece.empty()) return;
  const std::size_t tail = incompleteTailLength(piece);
  write.writeText(piece.substr(0, piece.size() - tail), conversion);
  piece.substr(piece.size() - tail).copy(pending_, tail);
  pendingSize_ = tail;
}

void Transcriber::Finish(std::string& out) {
  Conversion conversion(args_);
  LineWriter write(out, wroteAny_);
  decodeHeldBytes(pending_, pendingSize_, conversion, write, true);
}

}  // namespace hanscribe
