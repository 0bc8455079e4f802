// Text in pinyin orthography: the words of Segment written as units, with apostrophes, hyphens,
// erhua, capitals, the ASCII forms of Chinese punctuation and the spaces between all of them.
#include "romanize.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "context_segment.h"
#include "phrase_dict_tables.h"
#include "pinyin_dict_tables.h"
#include "romanize_letters.h"
#include "romanize_marks.h"
#include "romanize_words.h"
#include "utf8.h"

namespace hanscribe {
namespace {

constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

// 第 takes a hyphen before the numeral that follows: dì-yī; 初 joins it: chūshí.
bool isOrdinalPrefix(std::int32_t cp) { return cp == 0x7B2C; }
constexpr std::int32_t kChu = 0x521D;  // 初

// The value of a one-digit numeral, 0 for any other.
int digitValue(std::int32_t cp) {
  constexpr std::u32string_view digits = U"一二三四五六七八九";
  const std::size_t at = digits.find(static_cast<char32_t>(cp));
  if (at != std::u32string_view::npos) return static_cast<int>(at) + 1;
  return cp == 0x4E24 || cp == 0x5169 ? 2 : 0;  // 两 兩
}

// Two neighbouring numerals of an estimate, written with a hyphen: sān-wǔ tiān, qī-bā gè.
bool isEstimate(std::int32_t first, std::int32_t second) {
  const int a = digitValue(first), b = digitValue(second);
  return a != 0 && b != 0 && (b - a == 1 || (a == 3 && b == 5));
}

// 儿 written as the r of the syllable before it, when it has no tone of its own (女儿 nǚ'ér keeps its
// syllable).
bool isErhua(std::int32_t cp, std::string_view reading) {
  return (cp == 0x513F || cp == 0x5152) && (reading == "r" || reading == "er");
}

// What a character is in a number written in Chinese characters.
enum class Numeral : std::uint8_t { None, Zero, Digit, Ten, Hundred, Myriad };

Numeral numeralOf(std::int32_t cp) {
  if (!isNumeral(cp)) return Numeral::None;  // a bit test, where most characters end
  switch (cp) {
    case 0x96F6: case 0x3007:  // 零 〇
      return Numeral::Zero;
    case 0x4E00: case 0x4E8C: case 0x4E09: case 0x56DB: case 0x4E94:  // 一 二 三 四 五
    case 0x516D: case 0x4E03: case 0x516B: case 0x4E5D:              // 六 七 八 九
    case 0x4E24: case 0x5169: case 0x51E0:                           // 两 兩 几
      return Numeral::Digit;
    case 0x5341:  // 十
      return Numeral::Ten;
    case 0x767E: case 0x5343:  // 百 千
      return Numeral::Hundred;
    case 0x4E07: case 0x842C: case 0x4EBF: case 0x5104:  // 万 萬 亿 億
      return Numeral::Myriad;
    default:
      return Numeral::None;
  }
}

// Whether two numeral words are written as one: a digit with the ten, hundred, thousand or myriad
// after it, the tens with their units, a multiple of ten with the myriad after it. So 六万三千七百二十八
// is liùwàn sānqiān qībǎi èrshíbā, and 零 and digits read one by one (二〇二四) stand alone.
bool joinsNumerals(Numeral before, Numeral after) {
  switch (before) {
    case Numeral::Digit: return after == Numeral::Ten || after == Numeral::Hundred || after == Numeral::Myriad;
    case Numeral::Ten: return after == Numeral::Digit || after == Numeral::Myriad;
    case Numeral::Hundred: return after == Numeral::Myriad;
    default: return false;
  }
}

// Measure words that a dictionary word may join to a numeral (一个, 三天), where the two are written
// apart: yī gè, sān tiān. Not those that make words of their own with it (一块儿 yīkuàir, 一点 yīdiǎn,
// 一下 yīxià).
bool isMeasureWord(std::int32_t cp) {
  switch (cp) {
    case 0x4E2A: case 0x500B:  // 个 個
    case 0x6B21: case 0x5929: case 0x5E74: case 0x4F4D: case 0x672C:  // 次 天 年 位 本
    case 0x5F20: case 0x5F35: case 0x4EF6: case 0x6761: case 0x689D:  // 张 張 件 条 條
    case 0x53EA: case 0x96BB: case 0x79CD: case 0x7A2E: case 0x5C81:  // 只 隻 种 種 岁
    case 0x6B72: case 0x540D: case 0x53E5: case 0x53CC: case 0x96D9:  // 歲 名 句 双 雙
    case 0x4EFD: case 0x5C42: case 0x5C64: case 0x904D: case 0x8F86:  // 份 层 層 遍 辆
    case 0x8F1B: case 0x7BC7: case 0x5957:                            // 輛 篇 套
      return true;
    default:
      return false;
  }
}

bool isAsciiSpace(std::int32_t cp) { return cp == ' ' || cp == '\t' || cp == '\v' || cp == '\f'; }

// Spaces of every width, the zero-width space and the byte order mark: whitespace, which next to
// Chinese gives way to the gap the rules want and elsewhere stays.
bool isWhitespace(std::int32_t cp) {
  if (cp < 0x80) return isAsciiSpace(cp);
  return cp == 0x00A0 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x202F || cp == 0x205F || cp == 0x3000 ||
         cp == 0xFEFF;
}

bool isAsciiAlnum(std::int32_t cp) {
  return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
}

// ASCII punctuation that, at the start of a run of other text after Chinese, takes no space before.
bool pausesBefore(std::int32_t cp) {
  return cp == ',' || cp == '.' || cp == ';' || cp == ':' || cp == '!' || cp == '?' || cp == ')' || cp == ']' ||
         cp == '}' || cp == '%';
}

bool opensAfter(std::int32_t cp) { return cp == '(' || cp == '[' || cp == '{'; }

// A word of Segment seen in the units it is cut from, so that Romanize builds no Word.
struct UnitReadings {
  std::span<const Unit> units;
  const ContextReading& reading;
  std::size_t size() const { return units.size(); }
  std::string_view operator[](std::size_t k) const { return reading.readingText(units[k].reading); }
};
struct UnitCapitals {
  std::span<const Unit> units;
  std::size_t size() const { return units.size(); }
  bool operator[](std::size_t k) const { return (units[k].flags & Unit::kCapital) != 0; }
};

// Calls visit(code point, its first byte in the word, its bytes) for each code point of a word with
// readings: from its units, decoded already, if it has them.
template <class Readings, class Visit>
void eachCodePoint(std::string_view text, const Readings&, Visit visit) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::decode(text, i);
    visit(d.codePoint, i, d.width);
    i += d.width;
  }
}
template <class Visit>
void eachCodePoint(std::string_view, const UnitReadings& readings, Visit visit) {
  const std::size_t base = readings.units.front().begin;
  for (const Unit& u : readings.units) visit(u.codePoint, u.begin - base, u.width);
}

bool isIdiomOfTwoPairs(std::string_view text, const auto&) { return hanscribe::isIdiomOfTwoPairs(text); }
bool isIdiomOfTwoPairs(std::string_view, const UnitReadings& readings) {
  return hanscribe::isIdiomOfTwoPairs(readings.units);
}

class Writer {
 public:
  // Pinyin orthography has no zhuyin form: Zhuyin writes tone marks.
  Writer(const RomanizeOptions& o, std::string& out) : o_(withPinyinTones(o)), out_(out) {}

  // A word: its text, its readings and capitals indexable as string views and bools.
  template <class Readings, class Capitals>
  void word(std::string_view text, const Readings& readings, const Capitals& capitals);
  void finish();

 private:
  enum class Last : std::uint8_t { LineStart, Syllable, Plain, Mark };
  // How a syllable joins the one before it.
  enum class Join : std::uint8_t { Space, Together, Hyphen };

  // Text without readings, and a code point of it.
  void other(std::string_view text);
  void raw(std::int32_t cp, std::string_view bytes);
  // A syllable and its place in its word.
  struct Syllable {
    std::int32_t cp;
    Numeral numeral;
    std::string_view reading;
    bool wordStart;           // the first of its word
    bool partStart;           // begins a part of a proper noun
    bool numeralWord;         // its word is all numerals
    bool singleSyllableWord;
    // How it joins the syllable before it in its word, as the word says: apart after a proper noun's
    // part or for the measure word after the numerals (一个: yī gè), a hyphen in the middle of AABB
    // (高高兴兴: gāogāo-xìngxìng), together otherwise.
    Join inWord;
  };
  void syllable(const Syllable& s);
  Join joinAfterSyllable(const Syllable& s) const;
  void appendErhua(std::int32_t cp);
  void mark(const Mark& m, std::int32_t cp, std::string_view bytes);
  void joinNameParts();
  void keepHeldDot();
  char openQuote();
  char closeQuote();
  void plain(std::int32_t cp, std::string_view bytes);
  // Letters and digits of ASCII that go on the run of other text being written.
  void plainLettersAndDigits(std::string_view run);
  void endPlain();
  void whitespace(std::string_view bytes);
  void lineBreak(std::string_view bytes);
  void settleGap(bool chinese, bool spaceBefore);
  bool endsWithToneDigit() const { return !out_.empty() && out_.back() >= '1' && out_.back() <= '4'; }
  void setLast(Last last, bool spaceAfter);

  static RomanizeOptions withPinyinTones(RomanizeOptions o) {
    if (o.Tones == ToneForm::Zhuyin) o.Tones = ToneForm::Marks;
    return o;
  }

  const RomanizeOptions o_;
  std::string& out_;

  // What was written last, and whether a space may follow it.
  Last last_ = Last::LineStart;
  bool lastSpaceAfter_ = false;
  // Whitespace of the text written since then, at out_[pendingAt_]: the gap it stands in is settled
  // by the token after it.
  bool pending_ = false;
  std::size_t pendingAt_ = 0;

  bool sentenceStart_ = true;  // the next word starts with a capital (when capitalizing)
  bool afterColon_ = false;    // a quotation opened now starts a sentence
  // A quotation that ended a sentence has closed now: the narration after it goes on in lower case
  // ("Hǎo!" dàjiā shuō), but a quotation opened right after it starts a sentence of its own. Not after
  // a quotation that a colon brought in, which ends the sentence it closes (Tā shuō: "Hǎo." Tā zǒu le).
  bool afterQuotation_ = false;
  bool quotedAfterColon_ = false;  // the outermost quotation open was brought in by a colon
  bool quoteOpen_ = false;     // straight double quotes so far: an odd count

  // The run of other text being written.
  bool inPlain_ = false;
  std::int32_t lastPlain_ = 0;

  // The last syllable.
  std::int32_t lastCp_ = 0;
  Numeral lastNumeral_ = Numeral::None;
  bool lastInNumber_ = false;      // in a word of numerals, or in the numeral after 第
  bool lastAfterNumeral_ = false;  // right after another numeral syllable
  bool lastAfterTen_ = false;      // a digit right after 十: the 五 of 十五
  int numberSyllables_ = 0;        // the numeral syllables written together up to the last
  bool lastSingleSyllable_ = false;
  bool inOrdinal_ = false;         // in the numeral after 第 within one word
  std::size_t writtenWordAt_ = 0;  // where the written word it ends begins

  const Mark* lastMark_ = nullptr;

  // A name's dot right after a syllable, and the whitespace after it, waiting for the next token.
  struct HeldDot {
    const Mark* mark = nullptr;
    std::int32_t cp = 0;
    std::string_view bytes;
    std::string_view spaces;  // the text's bytes right after the dot
  };
  HeldDot heldDot_;

  // The double quotation marks and titles open: a quotation or title inside a quotation takes single
  // quotes.
  std::size_t openQuotes_ = 0;
};

template <class Readings, class Capitals>
void Writer::word(std::string_view text, const Readings& readings, const Capitals& capitals) {
  const std::size_t count = readings.size();
  if (count == 0) return other(text);
  if (count == 1) {
    // One character, the commonest word.
    const utf8::Decoded d = utf8::decode(text, 0);
    const std::string_view reading = readings[0];
    if (d.width == text.size() && !reading.empty()) {
      const Numeral numeral = numeralOf(d.codePoint);
      const bool partStart = capitals.size() != 0 && capitals[0];
      return syllable({d.codePoint, numeral, reading, true, partStart, numeral != Numeral::None, true, Join::Space});
    }
  }
  // Which code points carry the readings: all of them in a word of Han characters; otherwise those
  // the dictionary holds, in order.
  std::size_t codePoints = 0, numerals = 0;
  std::int32_t lastCp = 0;
  std::array<std::int32_t, 4> firstFour{};
  eachCodePoint(text, readings, [&](std::int32_t cp, std::size_t, std::size_t) {
    if (numerals == codePoints && numeralOf(cp) != Numeral::None) ++numerals;
    if (codePoints < firstFour.size()) firstFour[codePoints] = cp;
    lastCp = cp;
    ++codePoints;
  });
  const bool allRead = codePoints == count;
  const bool numeralWord = allRead && numerals == codePoints;
  const bool numeralsThenMeasure = allRead && codePoints >= 2 && numerals == codePoints - 1 && isMeasureWord(lastCp);
  const bool aabb = allRead && codePoints == 4 && firstFour[0] == firstFour[1] && firstFour[2] == firstFour[3] &&
                    firstFour[0] != firstFour[2];
  const bool pairs = aabb || (allRead && codePoints == 4 && isIdiomOfTwoPairs(text, readings));
  std::size_t k = 0;
  eachCodePoint(text, readings, [&](std::int32_t cp, std::size_t at, std::size_t width) {
    std::string_view reading;
    bool partStart = false;
    if (k < count && (allRead || dict::entryOf(cp) >= 0)) {
      reading = readings[k];
      partStart = k < capitals.size() && capitals[k];
      ++k;
    }
    // An empty reading leaves its character as it is.
    if (!reading.empty()) {
      Join inWord = Join::Together;
      if (partStart || (numeralsThenMeasure && k == count)) inWord = Join::Space;
      if (pairs && k == 3) inWord = Join::Hyphen;
      syllable({cp, numeralOf(cp), reading, k == 1, partStart, numeralWord, count == 1, inWord});
    } else {
      raw(cp, cp == utf8::kReplacement ? kReplacementBytes : text.substr(at, width));
    }
  });
}

void Writer::other(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Runs of ASCII spaces, and of letters and digits inside other text, are written whole: each of
    // their code points would change nothing but the last one written.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (heldDot_.mark == nullptr && (isAsciiSpace(byte) || (inPlain_ && isAsciiAlnum(byte)))) {
      const bool space = isAsciiSpace(byte);
      std::size_t end = i + 1;
      while (end < text.size() && (space ? isAsciiSpace(text[end]) : isAsciiAlnum(text[end]))) ++end;
      if (space) {
        whitespace(text.substr(i, end - i));
      } else {
        plainLettersAndDigits(text.substr(i, end - i));
      }
      i = end;
      continue;
    }
    const utf8::Decoded d = utf8::decode(text, i);
    raw(d.codePoint, d.codePoint == utf8::kReplacement ? kReplacementBytes : text.substr(i, d.width));
    i += d.width;
  }
}

void Writer::raw(std::int32_t cp, std::string_view bytes) {
  if (heldDot_.mark != nullptr) {
    std::string_view& spaces = heldDot_.spaces;
    if (isWhitespace(cp) && spaces.data() + spaces.size() == bytes.data()) {
      spaces = {spaces.data(), spaces.size() + bytes.size()};
      return;
    }
    keepHeldDot();
  }
  if (cp == '\n' || cp == '\r') return lineBreak(bytes);
  if (isWhitespace(cp)) return whitespace(bytes);
  if (cp < 0x80) {
    // Right after Chinese, ASCII punctuation is spaced like the Chinese marks; inside other text
    // (3.14, HTTP/2, "quoted") it is that text's own.
    const bool afterChinese = last_ == Last::Syllable || last_ == Last::Mark;
    const Mark* m = afterChinese ? markOf(cp) : nullptr;
    return m != nullptr ? mark(*m, cp, bytes) : plain(cp, bytes);
  }
  if (const Mark* m = markOf(cp)) return mark(*m, cp, bytes);
  if (const std::int32_t narrow = narrowFormOf(cp)) {
    std::string encoded;  // at most three bytes: no allocation
    utf8::append(encoded, narrow);
    return plain(narrow, encoded);
  }
  plain(cp, bytes);
}

// 个 after a numeral or a word that counts is written with its tone, though spoken neutral: yī gè.
bool countsGe(std::int32_t before, std::int32_t cp) {
  static constexpr std::u32string_view counting = U"〇零一二三四五六七八九十百千万萬亿億两兩几幾每各多整半某";
  return cp == 0x4E2A && counting.find(static_cast<char32_t>(before)) != std::u32string_view::npos;
}

void Writer::syllable(const Syllable& s) {
  if (heldDot_.mark != nullptr) joinNameParts();
  // Read field by field, not copied whole: the caller has just written it.
  std::string_view reading = s.reading;
  if (last_ == Last::Syllable && !pending_ && countsGe(lastCp_, s.cp) && reading == "ge") reading = "gè";
  endPlain();
  const bool afterSyllable = last_ == Last::Syllable && !pending_;
  // Its toneless reading tells an erhua 儿, whether Segment keeps it in the word or cuts it off.
  const bool erhua = afterSyllable && (!s.wordStart || s.singleSyllableWord) && isErhua(s.cp, reading);
  if (erhua) return appendErhua(s.cp);
  const Join join = afterSyllable ? joinAfterSyllable(s) : Join::Space;
  // The numeral after 第 or the second of an estimate, not the half of an idiom (一心一意).
  const bool numberHyphen = join == Join::Hyphen && s.numeral != Numeral::None && s.inWord != Join::Hyphen;
  inOrdinal_ = numberHyphen || (inOrdinal_ && join != Join::Space);
  if (join == Join::Hyphen) {
    out_ += '-';
  } else if (join == Join::Together) {
    // Digits keep syllables apart by themselves, except after a neutral tone.
    if (beginsWithAOE(reading) && !endsWithToneDigit()) out_ += '\'';
  } else {
    settleGap(true, true);
    writtenWordAt_ = out_.size();
  }
  const std::size_t at = out_.size();
  appendSyllable(out_, reading, o_.Tones);
  if (o_.Capitalize && (s.partStart || (sentenceStart_ && join == Join::Space))) capitalizeAt(out_, at);
  sentenceStart_ = false;
  afterColon_ = false;
  afterQuotation_ = false;
  lastAfterNumeral_ = afterSyllable && lastNumeral_ != Numeral::None && s.numeral != Numeral::None;
  lastAfterTen_ = lastAfterNumeral_ && lastNumeral_ == Numeral::Ten && s.numeral == Numeral::Digit;
  lastCp_ = s.cp;
  lastNumeral_ = s.numeral;
  const bool wasInNumber = lastInNumber_;
  lastInNumber_ = s.numeralWord || (inOrdinal_ && s.numeral != Numeral::None);
  if (s.numeral == Numeral::None) {
    numberSyllables_ = 0;
  } else {
    numberSyllables_ = join == Join::Together && wasInNumber ? numberSyllables_ + 1 : 1;
  }
  lastSingleSyllable_ = s.singleSyllableWord;
  lastMark_ = nullptr;
  setLast(Last::Syllable, true);
}

Writer::Join Writer::joinAfterSyllable(const Syllable& s) const {
  // The hyphen between the pairs of an AABB or an idiom, numerals too: sānsān-liǎngliǎng.
  if (!s.wordStart && s.inWord == Join::Hyphen) return Join::Hyphen;
  const bool numeral = s.numeral != Numeral::None;
  const bool inNumber = !s.wordStart || (s.numeralWord && lastInNumber_);
  // Two neighbouring digits of an estimate, alone or as the units after 十: sān-wǔ, shíwǔ-liù.
  if (inNumber && numeral && (!lastAfterNumeral_ || lastAfterTen_) && lastNumeral_ == Numeral::Digit &&
      s.numeral == Numeral::Digit && isEstimate(lastCp_, s.cp)) {
    return Join::Hyphen;
  }
  // Digits read one by one stand apart, whatever word holds them: èr líng yī èr (not 一一 yīyī).
  const auto isDigit = [](Numeral n) { return n == Numeral::Digit || n == Numeral::Zero; };
  if (inNumber && isDigit(lastNumeral_) && isDigit(s.numeral) && lastCp_ != s.cp) return Join::Space;
  // 万 and 亿 stand apart from a number of two syllables or more: sānshí wàn, but shíwàn, wǔwàn.
  if (inNumber && s.numeral == Numeral::Myriad && lastNumeral_ != Numeral::None && numberSyllables_ >= 2) {
    return Join::Space;
  }
  if (!s.wordStart) {
    if (numeral && isOrdinalPrefix(lastCp_)) return Join::Hyphen;
    // A measure word after the ordinal or the numerals of the same word stands apart: dì-yī cì,
    // yī gè.
    if (inOrdinal_) return numeral ? Join::Together : Join::Space;
    return s.inWord;
  }
  if (s.numeralWord && isOrdinalPrefix(lastCp_) && lastSingleSyllable_) return Join::Hyphen;
  if (s.numeralWord && lastCp_ == kChu && lastSingleSyllable_ && digitValue(s.cp) + (s.numeral == Numeral::Ten) > 0) {
    return Join::Together;
  }
  if (s.numeralWord && lastInNumber_ && joinsNumerals(lastNumeral_, s.numeral)) return Join::Together;
  return Join::Space;
}

void Writer::appendErhua(std::int32_t cp) {
  // The r belongs to the syllable, before its tone digit: wanr2.
  const bool toneDigitLast = o_.Tones == ToneForm::Digits && endsWithToneDigit();
  out_.insert(out_.end() - (toneDigitLast ? 1 : 0), 'r');
  lastCp_ = cp;
  lastNumeral_ = Numeral::None;
  lastInNumber_ = false;
}

void Writer::mark(const Mark& m, std::int32_t cp, std::string_view bytes) {
  endPlain();
  if (m.kind == MarkKind::NameDot) {
    // Between the parts of a name, the two parts are words with capitals; elsewhere (Catalan l·l,
    // say, or after a syllable that no other follows) the dot is other text. After a syllable, the
    // next token but whitespace tells which.
    if (last_ != Last::Syllable) return plain(cp, bytes);
    heldDot_ = {&m, cp, bytes, bytes.substr(bytes.size())};
    return;
  }
  const bool repeated = (m.kind == MarkKind::Ellipsis || m.kind == MarkKind::Dash) && last_ == Last::Mark &&
                        !pending_ && lastMark_ != nullptr && lastMark_->ascii == m.ascii;
  if (repeated) return;
  bool opening = m.kind == MarkKind::Opening || m.kind == MarkKind::Title;
  if (m.kind == MarkKind::StraightQuote) {
    opening = !quoteOpen_;
    quoteOpen_ = !quoteOpen_;
  }
  settleGap(true, opening);
  const bool opensQuotation = opening && (m.ascii == "\"" || m.ascii == "'");
  if ((afterColon_ || afterQuotation_) && opensQuotation) sentenceStart_ = true;
  const bool afterColon = std::exchange(afterColon_, m.kind == MarkKind::Colon);
  afterQuotation_ = false;
  if (m.kind == MarkKind::SentenceEnd || m.kind == MarkKind::Title) sentenceStart_ = true;
  const char quote = m.ascii != "\"" ? '\0' : m.kind == MarkKind::StraightQuote ? '"' : opening ? openQuote() : closeQuote();
  if (quote != '\0') {
    out_ += quote;
  } else {
    out_ += m.ascii;
  }
  if (quote == '"' && opening) quotedAfterColon_ = afterColon;
  if (quote == '"' && !opening && sentenceStart_ && !quotedAfterColon_) {
    sentenceStart_ = false;
    afterQuotation_ = true;
  }
  lastMark_ = &m;
  setLast(Last::Mark, !opening && m.kind != MarkKind::Dash);
}

void Writer::joinNameParts() {
  const HeldDot dot = std::exchange(heldDot_, {});
  settleGap(true, false);
  if (o_.Capitalize) capitalizeAt(out_, writtenWordAt_);
  sentenceStart_ = true;
  lastMark_ = dot.mark;
  setLast(Last::Mark, true);
}

void Writer::keepHeldDot() {
  const HeldDot dot = std::exchange(heldDot_, {});
  lastSpaceAfter_ = false;  // the dot stays against the syllable before it
  plain(dot.cp, dot.bytes);
  if (!dot.spaces.empty()) whitespace(dot.spaces);
}

char Writer::openQuote() { return openQuotes_++ == 0 ? '"' : '\''; }

char Writer::closeQuote() {
  if (openQuotes_ > 0) --openQuotes_;
  return openQuotes_ == 0 ? '"' : '\'';
}

void Writer::plain(std::int32_t cp, std::string_view bytes) {
  bool opening = false;
  if (cp == '"') {
    opening = !quoteOpen_;
    quoteOpen_ = !quoteOpen_;
  }
  if (!inPlain_) {
    settleGap(false, !(pausesBefore(cp) || (cp == '"' && !opening)));
    if ((afterColon_ || afterQuotation_) && opening) sentenceStart_ = true;
    afterColon_ = false;
    afterQuotation_ = false;
    inPlain_ = true;
    lastMark_ = nullptr;
  }
  if (cp >= 0x80 || isAsciiAlnum(cp)) sentenceStart_ = false;
  out_ += bytes;
  lastPlain_ = cp;
  setLast(Last::Plain, !(opensAfter(cp) || opening));
}

void Writer::plainLettersAndDigits(std::string_view run) {
  sentenceStart_ = false;
  out_ += run;
  lastPlain_ = static_cast<unsigned char>(run.back());
  setLast(Last::Plain, true);
}

void Writer::endPlain() {
  if (!inPlain_) return;
  inPlain_ = false;
  if (lastPlain_ == '.' || lastPlain_ == '?' || lastPlain_ == '!') sentenceStart_ = true;
  if (lastPlain_ == ':') afterColon_ = true;
}

void Writer::whitespace(std::string_view bytes) {
  endPlain();
  // Indentation is kept as it is.
  if (last_ != Last::LineStart && !pending_) {
    pending_ = true;
    pendingAt_ = out_.size();
  }
  out_ += bytes;
}

void Writer::lineBreak(std::string_view bytes) {
  endPlain();
  if (pending_ && last_ != Last::Plain) out_.resize(pendingAt_);
  pending_ = false;
  out_ += bytes;
  sentenceStart_ = true;
  afterColon_ = false;
  afterQuotation_ = false;
  lastMark_ = nullptr;
  // A line break ends a paragraph and every quotation in it: a long quotation opens again on each of
  // its paragraphs, and a stray quote of one line leaves the next as it is.
  openQuotes_ = 0;
  quoteOpen_ = false;
  setLast(Last::LineStart, false);
}

void Writer::finish() {
  if (heldDot_.mark != nullptr) keepHeldDot();
  endPlain();
  if (pending_ && last_ != Last::Plain) out_.resize(pendingAt_);
  pending_ = false;
}

// Before a token: next to Chinese (a syllable or a mark), the gap is one space where both sides
// allow it and none otherwise, whatever whitespace the text had there. Between other text the
// text's own whitespace stays.
void Writer::settleGap(bool chinese, bool spaceBefore) {
  if (last_ == Last::LineStart) return;
  const bool settled = chinese || last_ != Last::Plain;
  if (pending_) {
    pending_ = false;
    if (!settled) return;
    out_.resize(pendingAt_);
  }
  if (settled && lastSpaceAfter_ && spaceBefore) out_ += ' ';
}

void Writer::setLast(Last last, bool spaceAfter) {
  last_ = last;
  lastSpaceAfter_ = spaceAfter;
}

bool hasReadings(std::span<const Word> words) {
  for (const Word& w : words) {
    if (!w.readings.empty()) return true;
  }
  return false;
}

void appendValidated(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::decode(text, i);
    if (d.codePoint == utf8::kReplacement) {
      out += kReplacementBytes;
    } else {
      out.append(text, i, d.width);
    }
    i += d.width;
  }
}

// The words as Segment cuts them: a run of code points without entries, or a word of characters
// that begins at a unit marked as a word start. Whether there was a word of characters.
bool writeUnits(std::string_view text, const ContextReading& reading, std::span<const Unit> units, Writer& writer) {
  bool anyEntry = false;
  for (std::size_t i = 0; i < units.size();) {
    std::size_t j = i + 1;
    const bool hasEntry = units[i].entry >= 0;
    if (hasEntry) {
      while (j < units.size() && units[j].entry >= 0 && (units[j].flags & Unit::kWordStart) == 0) ++j;
    } else {
      while (j < units.size() && units[j].entry < 0) ++j;
    }
    const std::size_t end = j < units.size() ? units[j].begin : text.size();
    const std::string_view wordText = text.substr(units[i].begin, end - units[i].begin);
    const std::span<const Unit> word = hasEntry ? units.subspan(i, j - i) : std::span<const Unit>();
    writer.word(wordText, UnitReadings{word, reading}, UnitCapitals{word});
    anyEntry = anyEntry || hasEntry;
    i = j;
  }
  return anyEntry;
}

}  // namespace

void writeRomanized(std::span<const Word> words, const RomanizeOptions& o, std::string& out) {
  if (!hasReadings(words)) {
    for (const Word& w : words) appendValidated(out, w.text);
    return;
  }
  Writer writer(o, out);
  for (const Word& w : words) writer.word(w.text, w.readings, w.capitals);
  writer.finish();
}

namespace {

// Where the first block of a long text ends, read a block of lines at a time as the conversions in
// context read it: after the first line break past kContextBlockBytes that a character with an entry
// follows, so that the writer meets the words of the text read whole (a run without entries cut at a
// block's end would reach it as two); the whole text if there is none.
std::size_t blockEnd(std::string_view s) {
  for (std::size_t at = kContextBlockBytes - 1; (at = s.find('\n', at)) != std::string_view::npos; ++at) {
    if (at + 1 < s.size() && dict::entryOf(utf8::decode(s, at + 1).codePoint) >= 0) return at + 1;
  }
  return s.size();
}

// Appends the romanized text to out with reading's buffers; whether the text has a character with
// an entry.
bool romanizeInto(ContextReading& reading, std::string_view text, const RomanizeOptions& o, std::string& out) {
  Writer writer(o, out);
  bool anyEntry = false;
  for (std::string_view rest = text; !rest.empty();) {
    const std::string_view block = rest.substr(0, blockEnd(rest));
    reading.reset(block, text.size());
    reading.read();
    cutOrthographicWords(reading.units());
    if (o.ToneSandhi) reading.applyToneSandhi();
    anyEntry = writeUnits(block, reading, reading.units(), writer) || anyEntry;
    rest.remove_prefix(block.size());
  }
  if (anyEntry) writer.finish();
  return anyEntry;
}

}  // namespace

std::string Romanize(std::string_view text, RomanizeOptions o) {
  std::string out;
  // Pinyin takes more room than the characters it stands for, up to half as much again in prose
  // and more between letters and digits; the pages of a long text's room are only touched as used.
  out.reserve(text.size() * 2 + 16);
  bool anyEntry = false;
  if (o.Words != nullptr) {
    ContextReading reading({}, o.Words);
    anyEntry = romanizeInto(reading, text, o, out);
  } else {
    // A caller that romanizes many short texts (a line at a time) would otherwise pay for the
    // reading's buffers on each: without words of the caller's they are the thread's own, kept from
    // call to call, unless a long text without line breaks made them large.
    thread_local ContextReading kept;
    anyEntry = romanizeInto(kept, text, o, out);
    kept.releaseIfLarge();
  }
  if (!anyEntry) {
    out.clear();
    appendValidated(out, text);
  }
  return out;
}

}  // namespace hanscribe
