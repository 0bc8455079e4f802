// Pinyin rewritten from one tone form into another, run of letters by run of letters.
#include <hanscribe/hanscribe.h>

#include <array>
#include <vector>

#include "phrase_dict_tables.h"
#include "pinyin_syllables.h"
#include "romanize_letters.h"
#include "utf8.h"
#include "zhuyin.h"

namespace hanscribe {
namespace {

constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

bool isCombiningMark(std::int32_t cp) { return cp >= 0x0300 && cp <= 0x036F; }

bool beginsWithAOE(char letter) { return letter == 'a' || letter == 'o' || letter == 'e' || letter == 'E'; }

// A letter or a digit of a run, with its tone (a mark on it) and whether it is a capital.
struct Token {
  char letter;  // 0 for a digit
  std::uint8_t tone;  // a letter's mark, or a digit's value
  bool capital;
};

// How a syllable is read at a token: its letters and what follows them.
struct Reading {
  std::uint8_t letters = 0;  // 0: the rest does not read as syllables
  bool digit = false;
  bool erhua = false;
  bool rBeforeDigit = false;
  std::size_t tokens() const { return letters + digit + erhua; }
};

// Splits a run into syllables, from its end back, each with the longest reading that lets the rest
// read too; readings with a digit, then without an erhua r, come first.
class RunReader {
 public:
  bool read(const std::vector<Token>& run) {
    const std::size_t n = run.size();
    readings_.assign(n + 1, Reading{});
    reads_.assign(n + 1, false);
    reads_[n] = true;
    for (std::size_t p = n; p-- > 0;) {
      for (std::size_t length = std::min(pinyin::kMaxLetters, n - p); length > 0 && !reads_[p]; --length) {
        int tone = 0;
        if (!syllableAt(run, p, length, tone)) continue;
        tryEndings(run, p, length, tone);
      }
    }
    return reads_[0];
  }
  const Reading& at(std::size_t p) const { return readings_[p]; }

 private:
  // Whether the letters at p are a syllable, with at most one tone mark and that on the letter
  // that carries it (xīa is xī a, not xiā).
  bool syllableAt(const std::vector<Token>& run, std::size_t p, std::size_t length, int& tone) const {
    std::array<char, pinyin::kMaxLetters> letters;
    std::size_t marked = 0;
    for (std::size_t k = 0; k < length; ++k) {
      const Token& t = run[p + k];
      if (t.letter == 0) return false;
      if (t.tone != 0) {
        if (tone != 0 || t.tone > 4) return false;
        tone = t.tone;
        marked = k;
      }
      letters[k] = t.letter;
    }
    const std::string_view syllable(letters.data(), length);
    return pinyin::isSyllable(syllable) && (tone == 0 || pinyin::markedLetterIndex(syllable, tone) == marked);
  }

  void tryEndings(const std::vector<Token>& run, std::size_t p, std::size_t length, int tone) {
    const std::size_t end = p + length;
    auto isDigit = [&](std::size_t at) {
      return at < run.size() && run[at].letter == 0 && run[at].tone <= 5 && tone == 0;
    };
    auto isR = [&](std::size_t at) { return at < run.size() && run[at].letter == 'r' && run[at].tone == 0; };
    const Reading candidates[] = {
        {static_cast<std::uint8_t>(length), true, false, false},
        {static_cast<std::uint8_t>(length), true, true, false},
        {static_cast<std::uint8_t>(length), true, true, true},
        {static_cast<std::uint8_t>(length), false, false, false},
        {static_cast<std::uint8_t>(length), false, true, false},
    };
    for (const Reading& r : candidates) {
      const std::size_t digitAt = r.rBeforeDigit ? end + 1 : end;
      const std::size_t rAt = r.rBeforeDigit ? end : end + r.digit;
      if (r.digit && !isDigit(digitAt)) continue;
      if (r.erhua && !isR(rAt)) continue;
      if (!reads_[p + r.tokens()]) continue;
      // m, n, ng, hm, hng only as a run of their own, where a longer syllable cannot be meant.
      if (!hasVowel(run, p, length) && (p != 0 || r.tokens() != run.size())) continue;
      // A syllable that begins with a, o or e follows another only after a digit: pinyin writes an
      // apostrophe there (xī'ān), which ends the run.
      if (p > 0 && run[p - 1].letter != 0 && beginsWithAOE(run[p].letter)) continue;
      readings_[p] = r;
      reads_[p] = true;
      return;
    }
  }

  static bool hasVowel(const std::vector<Token>& run, std::size_t p, std::size_t length) {
    for (std::size_t k = p; k < p + length; ++k) {
      if (std::string_view("aeiouvE").find(run[k].letter) != std::string_view::npos) return true;
    }
    return false;
  }

  std::vector<Reading> readings_;
  std::vector<bool> reads_;
};

class ToneWriter {
 public:
  ToneWriter(ToneForm to, std::string& out) : to_(to), out_(out) {}

  // A run of letters and digits: its bytes and its tokens.
  void run(std::string_view bytes, const std::vector<Token>& tokens) {
    bool toned = false;
    for (const Token& t : tokens) toned = toned || t.tone != 0 || t.letter == 0;
    if (!toned || !reader_.read(tokens)) {
      out_ += bytes;
      return;
    }
    int tone = -1;  // of the syllable before
    for (std::size_t p = 0; p < tokens.size();) {
      const Reading& r = reader_.at(p);
      tone = syllable(tokens, p, r, tone);
      p += r.tokens();
    }
  }

 private:
  // Writes a syllable after one in the given tone (-1: none before it in the run); returns its own.
  int syllable(const std::vector<Token>& tokens, std::size_t p, const Reading& r, int toneBefore) {
    std::array<char, pinyin::kMaxLetters> letters;
    std::array<bool, pinyin::kMaxLetters + 1> capitals{};
    int tone = 0;
    for (std::size_t k = 0; k < r.letters; ++k) {
      letters[k] = tokens[p + k].letter;
      capitals[k] = tokens[p + k].capital;
      if (tokens[p + k].tone != 0) tone = tokens[p + k].tone;
    }
    if (r.digit) tone = tokens[p + r.letters + (r.rBeforeDigit ? 1 : 0)].tone % 5;
    if (r.erhua) capitals[r.letters] = tokens[p + r.letters + (r.rBeforeDigit ? 0 : r.digit)].capital;
    const std::string_view syllable(letters.data(), r.letters);
    if (to_ == ToneForm::Zhuyin) {
      // Zhuyin writes no first tone, so its syllables stand apart.
      if (toneBefore >= 0) out_ += ' ';
      if (!zhuyin::appendSyllable(out_, syllable, tone, r.erhua)) pinyin::appendMarked(out_, syllable, tone);
      return tone;
    }
    // As pinyin writes it (xī'ān), but a digit already ends the syllable before (xi1an1).
    if (beginsWithAOE(letters[0]) && toneBefore >= 0 && !(to_ == ToneForm::Digits && toneBefore != 0)) out_ += '\'';
    const std::size_t at = out_.size();
    if (to_ == ToneForm::Marks) {
      pinyin::appendMarked(out_, syllable, tone);
    } else {
      pinyin::appendPlain(out_, syllable);
    }
    if (r.erhua) out_ += 'r';
    if (to_ == ToneForm::Digits && tone != 0) out_ += static_cast<char>('0' + tone);
    capitalize(at, capitals);
    return tone;
  }

  // Gives the letters written from out_[at] on the capitals of the letters they were read from.
  void capitalize(std::size_t at, const std::array<bool, pinyin::kMaxLetters + 1>& capitals) {
    std::size_t letter = 0;
    for (std::size_t i = at; i < out_.size() && letter < capitals.size();) {
      const utf8::Decoded d = utf8::decode(out_, i);
      if (isCombiningMark(d.codePoint)) {
        i += d.width;
        continue;
      }
      if (capitals[letter]) hanscribe::capitalizeAt(out_, i);
      ++letter;
      i += d.width;
    }
  }

  ToneForm to_;
  std::string& out_;
  RunReader reader_;
};

}  // namespace

std::vector<std::string_view> ToneMarkedReadings() {
  std::vector<std::string_view> readings;
  const std::size_t count = phrase::dictReadingCount + phrase::extraReadingCount;
  readings.reserve(count);
  for (std::uint32_t k = 0; k < count; ++k) readings.push_back(phrase::readingText(k));
  return readings;
}

std::string ConvertTones(std::string_view pinyin, ToneForm to) {
  std::string out;
  out.reserve(pinyin.size() + pinyin.size() / 4);
  ToneWriter writer(to, out);
  std::vector<Token> tokens;
  std::size_t runBegin = 0;
  auto endRun = [&](std::size_t end) {
    if (!tokens.empty()) writer.run(pinyin.substr(runBegin, end - runBegin), tokens);
    tokens.clear();
  };
  for (std::size_t i = 0; i < pinyin.size();) {
    const utf8::Decoded d = utf8::decode(pinyin, i);
    const pinyin::Letter letter = pinyin::letterOf(d.codePoint);
    const bool digit = d.codePoint >= '0' && d.codePoint <= '9';
    if (letter.letter == 0 && letter.tone != 0 && !tokens.empty()) {
      // A combining mark on a letter of the run; a second one, or one on a digit, is not pinyin.
      Token& last = tokens.back();
      last.tone = last.letter != 0 && last.tone == 0 ? letter.tone : 0xFF;
    } else if (letter.letter != 0 || digit) {
      if (tokens.empty()) runBegin = i;
      tokens.push_back(digit ? Token{0, static_cast<std::uint8_t>(d.codePoint - '0'), false}
                             : Token{letter.letter, letter.tone, letter.capital});
    } else {
      endRun(i);
      if (d.codePoint == utf8::kReplacement) {
        out += kReplacementBytes;
      } else {
        out.append(pinyin, i, d.width);
      }
    }
    i += d.width;
  }
  endRun(pinyin.size());
  return out;
}

}  // namespace hanscribe
