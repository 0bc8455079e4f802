#include "options.h"

namespace hanscribe::text {
namespace {

LineConversion conversionOf(const Options& o) {
  switch (o.mode) {
    case Mode::Romanize: return LineConversion::Romanize;
    case Mode::Ruby: return LineConversion::Ruby;
    case Mode::Segment: return LineConversion::Segment;
    case Mode::Readings: break;
  }
  return o.context ? LineConversion::PinyinInContext : LineConversion::Pinyin;
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at s[i], or 0 if none starts there.
std::size_t validSequence(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  const std::size_t length = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
  if (length == 0 || s.size() - i < length) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  // The second byte's range rules out overlong forms, surrogates and code points above U+10FFFF.
  const unsigned char low = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
  if (b1 < low || b1 > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!isContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
  }
  return length;
}

// The code point of the valid sequence of n bytes at s.
std::int32_t codePointOf(const char* s, std::size_t n) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (n == 1) return b0;
  std::int32_t c = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
  return c;
}

// Appends s with each byte of invalid UTF-8 written as U+FFFD, as the conversions read it.
void appendReplacingInvalid(std::string_view s, std::string& out) {
  std::size_t valid = 0;  // the start of the valid run not yet appended
  for (std::size_t i = 0; i < s.size();) {
    if (const std::size_t n = validSequence(s, i)) {
      i += n;
      continue;
    }
    out.append(s.substr(valid, i - valid));
    out += "\xEF\xBF\xBD";
    valid = ++i;
  }
  out.append(s.substr(valid));
}

// Appends a character's readings to a line of readings: the first, or with all of them joined by
// commas; a space before them unless they are the line's first.
void appendReadings(std::span<const std::string_view> readings, bool all, bool& first, std::string& out) {
  if (!first) out += ' ';
  first = false;
  out += readings[0];
  if (!all) return;
  for (std::size_t k = 1; k < readings.size(); ++k) {
    out += ',';
    out += readings[k];
  }
}

// Appends converted to out; into an empty out it moves, so that a long line's part is not copied.
void append(std::string&& converted, std::string& out) {
  if (out.empty()) {
    out = std::move(converted);
  } else {
    out += converted;
  }
}

}  // namespace

LineConverter::LineConverter(const Options& options, const UserWords* words)
    : mode_(options.mode),
      conversion_(conversionOf(options)),
      args_(NewArgs()),
      context_(options.context),
      tones_(options.tones.value_or(ToneForm::Marks)),
      toneSandhi_(options.toneSandhi),
      commonReadings_(options.commonReadings),
      words_(words) {
  args_.Style = options.style;
  args_.Heteronym = options.heteronym;
}

std::size_t LineConverter::MostOutputPerByte() const {
  // A character of three bytes: in ruby some 45 bytes of markup; with all its readings several
  // readings; otherwise a reading of up to seven bytes and its space, in brackets for words.
  switch (mode_) {
    case Mode::Ruby: return 16;
    case Mode::Readings: return args_.Heteronym ? 8 : 3;
    case Mode::Segment: return 4;
    case Mode::Romanize: return 3;
  }
  return 16;
}

void LineConverter::Convert(std::string_view text, std::string& out) const {
  switch (mode_) {
    case Mode::Readings:
      convertReadings(text, out);
      return;
    case Mode::Romanize:
      append(Romanize(text, RomanizeOptions{tones_, true, toneSandhi_, words_}), out);
      return;
    case Mode::Ruby:
      append(Ruby(text, RubyOptions{tones_, toneSandhi_, words_}), out);
      return;
    case Mode::Segment:
      convertSegment(text, out);
      return;
  }
}

void LineConverter::ConvertLines(std::string_view text, std::span<const LineSpan> lines, std::string& out,
                                 std::vector<std::size_t>& ends) const {
  const std::size_t outStart = out.size();
  if (mode_ == Mode::Readings && convertReadingsOfLines(text, lines, out, ends)) return;
  out.resize(outStart);
  ends.clear();
  for (const LineSpan& line : lines) {
    Convert(text.substr(line.begin, line.end - line.begin), out);
    ends.push_back(out.size());
  }
}

// The readings of a block's lines in one call of the library, which costs less than a call for each
// line: nothing read in context reaches across a line break, and a code point has readings wherever
// it stands or nowhere, so each visit belongs to the next occurrence of its code point in the text.
// false, with the output unfinished, if a visit is found nowhere in what is left of the text.
bool LineConverter::convertReadingsOfLines(std::string_view text, std::span<const LineSpan> lines, std::string& out,
                                           std::vector<std::size_t>& ends) const {
  std::size_t at = 0;    // the next byte of text not yet passed
  std::size_t line = 0;  // the line of the text at `at`
  bool first = true;     // no reading of that line written yet
  bool lost = false;
  const bool heteronym = args_.Heteronym;
  // Passes the lines that end before `to`.
  auto closeLinesBefore = [&](std::size_t to) {
    while (line < lines.size() && lines[line].end < to) {
      ends.push_back(out.size());
      ++line;
      first = true;
    }
  };
  const ReadingsVisitor visit = [&](std::int32_t r, std::span<const std::string_view> readings) {
    if (lost) return;
    for (;;) {
      if (at >= text.size()) {
        lost = true;
        return;
      }
      const std::size_t n = validSequence(text, at);
      const bool found = n > 0 && codePointOf(text.data() + at, n) == r;
      at += n > 0 ? n : 1;
      if (found) break;
    }
    closeLinesBefore(at);
    appendReadings(readings, heteronym, first, out);
  };
  visitReadings(text, visit);
  if (lost) return false;
  closeLinesBefore(text.size() + 1);
  return true;
}

// The readings of each character, joined by spaces; with -e all of them, joined by commas.
void LineConverter::convertReadings(std::string_view text, std::string& out) const {
  bool first = true;
  const bool heteronym = args_.Heteronym;
  const ReadingsVisitor visit = [&](std::int32_t, std::span<const std::string_view> readings) {
    appendReadings(readings, heteronym, first, out);
  };
  visitReadings(text, visit);
}

void LineConverter::visitReadings(std::string_view text, const ReadingsVisitor& visit) const {
  if (context_) {
    ForEachPinyinInContext(text, args_, visit, ContextOptions{toneSandhi_, words_, commonReadings_});
  } else {
    ForEachPinyin(text, args_, visit);
  }
}

// The words, joined by spaces, each with its readings in brackets: 银行[yín háng]. A run without
// readings is written as it is.
void LineConverter::convertSegment(std::string_view text, std::string& out) const {
  bool first = true;
  for (const Word& word : Segment(text, ContextOptions{toneSandhi_, words_})) {
    if (!first) out += ' ';
    first = false;
    if (word.readings.empty()) {
      appendReplacingInvalid(word.text, out);
      continue;
    }
    out += word.text;
    out += '[';
    for (std::size_t k = 0; k < word.readings.size(); ++k) {
      if (k > 0) out += ' ';
      out += tones_ == ToneForm::Marks ? word.readings[k] : ConvertTones(word.readings[k], tones_);
    }
    out += ']';
  }
}

}  // namespace hanscribe::text
