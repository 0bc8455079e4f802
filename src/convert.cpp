// The conversions of the public header: Pinyin, SinglePinyin, ForEachPinyin, and the Transcriber
// with the line writer behind the command-line tool. The hot loop and what it inlines stay in this
// one file.
#include <hanscribe/hanscribe.h>

#include <algorithm>
#include <cstring>

#include "conversion.h"

namespace hanscribe {

namespace {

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

namespace {

// Drops the bytes held back unless the conversion that reads them got to its end: a fallback that
// throws leaves nothing half decoded. A guard rather than a catch, for builds without exceptions.
class DropHeldUnlessDone {
 public:
  explicit DropHeldUnlessDone(std::size_t& heldSize) : heldSize_(heldSize) {}
  DropHeldUnlessDone(const DropHeldUnlessDone&) = delete;
  DropHeldUnlessDone& operator=(const DropHeldUnlessDone&) = delete;
  ~DropHeldUnlessDone() {
    if (!done_) heldSize_ = 0;
  }
  void done() { done_ = true; }

 private:
  std::size_t& heldSize_;
  bool done_ = false;
};

}  // namespace

void Transcriber::Feed(std::string_view piece, std::string& out) {
  DropHeldUnlessDone guard(pendingSize_);
  feedPiece(piece, out);
  guard.done();
}

void Transcriber::feedPiece(std::string_view piece, std::string& out) {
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
  DropHeldUnlessDone guard(pendingSize_);
  decodeHeldBytes(pending_, pendingSize_, conversion, write, true);
  guard.done();
}

}  // namespace hanscribe
