// hanscribe: Chinese text to Hanyu Pinyin.
//
// The library is plain functions over read-only, compiled-in tables: nothing is built at start-up,
// and every conversion may run on several threads at once.
#ifndef HANSCRIBE_H
#define HANSCRIBE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/pinyin_dict.h>
#include <hanscribe/search.h>
#include <hanscribe/sort.h>
#include <hanscribe/user_words.h>
#include <hanscribe/version.h>

namespace hanscribe {

struct Args;

// Asked for the readings of a code point that the dictionary does not hold.
using FallbackFunc = std::function<std::vector<std::string>(std::int32_t, Args)>;

// The conversion options.
struct Args {
  std::int64_t Style;     // one of the style codes below
  bool Heteronym;         // all readings of each character, or only the first
  std::string Separator;  // carried for callers; no conversion reads it
  FallbackFunc Fallback;  // empty: use the package default at the time of each call
};

// Style codes. Codes outside 0 to 10 render like Tone.
inline constexpr std::int64_t Normal = 0;       // zhao
inline constexpr std::int64_t Tone = 1;         // zhào
inline constexpr std::int64_t Tone2 = 2;        // zha4o
inline constexpr std::int64_t Initials = 3;     // zh
inline constexpr std::int64_t FirstLetter = 4;  // z
inline constexpr std::int64_t Finals = 5;       // ao
inline constexpr std::int64_t FinalsTone = 6;   // ào
inline constexpr std::int64_t FinalsTone2 = 7;  // a4o
inline constexpr std::int64_t Tone3 = 8;        // zhao4
inline constexpr std::int64_t FinalsTone3 = 9;  // ao4
// Zhuyin (bopomofo): the symbols, then ˊ ˇ ˋ for the second to fourth tones, nothing for the first;
// ˙ before a neutral-tone syllable. ㄓㄠˋ, ˙ㄉㄜ.
inline constexpr std::int64_t Zhuyin = 10;

inline constexpr std::int64_t NORMAL = Normal;
inline constexpr std::int64_t TONE = Tone;
inline constexpr std::int64_t TONE2 = Tone2;
inline constexpr std::int64_t INITIALS = Initials;
inline constexpr std::int64_t FIRST_LETTER = FirstLetter;
inline constexpr std::int64_t FINALS = Finals;
inline constexpr std::int64_t FINALS_TONE = FinalsTone;
inline constexpr std::int64_t FINALS_TONE2 = FinalsTone2;

// Package defaults, copied by NewArgs. Set them, if at all, before converting.
extern std::int64_t Style;       // Normal
extern bool Heteronym;           // false
extern std::string Separator;    // "-"
extern FallbackFunc Fallback;    // returns an empty list

// An Args holding copies of the four package defaults as they stand now.
Args NewArgs();

// The readings of code point r in style a.Style: the first only, or all of them when a.Heteronym.
std::vector<std::string> SinglePinyin(std::int32_t r, Args a);

// One reading list for each code point of s that has readings, in text order.
std::vector<std::vector<std::string>> Pinyin(std::string_view s, Args a);

// Called with a code point of the text and its rendered readings (never empty). The views are
// valid only during the call.
using ReadingsVisitor = std::function<void(std::int32_t r, std::span<const std::string_view> readings)>;

// Pinyin without the nested vectors: visits the code points of s that have readings, in text order.
// No allocation per character for code points the dictionary holds.
void ForEachPinyin(std::string_view s, const Args& a, const ReadingsVisitor& visit);

// Converts a text that arrives in pieces into the line the command-line tool prints: the readings of
// each code point joined by ",", each list followed by " ". The pieces are one text: a UTF-8 sequence
// cut between two pieces decodes as one character.
//
// When the fallback throws, Feed and Finish pass the exception on: out has the readings of the code
// points before the one whose fallback threw, and that code point, the rest of its piece and any
// bytes held are dropped. The Transcriber then holds nothing, so the next Feed starts afresh, as at
// the start of a text.
class Transcriber {
 public:
  explicit Transcriber(const Args& a);

  // Converts the next piece, appending to out. A sequence cut at its end waits for the next piece.
  void Feed(std::string_view piece, std::string& out);
  // Ends the text: the bytes still waiting are decoded as the end of the text (invalid ones each
  // give U+FFFD).
  void Finish(std::string& out);
  // Whether any code point had readings so far.
  bool WroteAny() const { return wroteAny_; }

 private:
  void feedPiece(std::string_view piece, std::string& out);

  Args args_;
  bool wroteAny_ = false;
  char pending_[4] = {};
  std::size_t pendingSize_ = 0;
};

// ---- Readings in context ----
// Text in traditional characters reads in context as the same text in simplified characters (我們
// as 我们, 頭髮 as 头发), in each conversion below and in Romanize and Ruby; what they give back keeps
// the characters as written. The caller's words match the characters as written.

struct ContextOptions {
  bool ToneSandhi = false;  // 一 and 不 with the tone they are spoken with
  // The caller's own words, before the built-in ones; not copied, so it must outlive the call.
  const UserWords* Words = nullptr;
  // With Heteronym, a character's reading in context is followed only by the readings people use:
  // those CC-CEDICT gives it, alone or in any word, most used first (分 fēn, fèn, fen; not bàn). A
  // character CC-CEDICT lacks keeps its dictionary's first reading.
  bool CommonReadings = false;
};

// Like Pinyin (one list per code point that has readings, in text order, in a.Style), but each
// character takes the reading of the word it stands in.
std::vector<std::vector<std::string>> PinyinInContext(std::string_view s, Args a, ContextOptions o = {});

// PinyinInContext without the nested vectors, as ForEachPinyin is to Pinyin: the same readings,
// one visit per code point with readings, in text order. No allocation per character.
void ForEachPinyinInContext(std::string_view s, const Args& a, const ReadingsVisitor& visit,
                            ContextOptions o = {});

// A personal name: the surname (single or compound) with its surname readings, the rest in context.
std::vector<std::vector<std::string>> PinyinOfName(std::string_view name, Args a);

// PinyinOfName without the nested vectors: the same readings, one visit per code point with
// readings, in text order.
void ForEachPinyinOfName(std::string_view name, const Args& a, const ReadingsVisitor& visit);

// A piece of a text as the conversion in context reads it: a word, a character on its own, or a
// run of text without readings.
struct Word {
  std::string_view text;              // its bytes in the text
  std::vector<std::string> readings;  // tone-marked, lower case, one per code point with readings;
                                      // empty for a run without readings
  std::vector<bool> capitals;         // as many as readings: true where a proper noun's part begins
                                      // (北京: true false; 毛泽东: true true false)
};

// The text cut into words, in order; the words' texts put together give the text back. The words are
// those that text in pinyin orthography writes: the words of the dictionaries, with a verb and its
// aspect particle joined (看了), long phrases, place names and personal names divided (国民 生产
// 总值, 泰 山, 张 三丰), and the readings that the orthography writes (去过 qùguo, 这里 zhèlǐ, 谁 shéi),
// as Romanize writes them; PinyinInContext keeps the readings of the words of the dictionaries.
std::vector<Word> Segment(std::string_view text, ContextOptions o = {});

// ---- Text in pinyin orthography ----

// Zhuyin writes syllables in bopomofo (ㄓㄨㄥ ㄨㄣˊ), as the style Zhuyin does. Romanize writes pinyin
// orthography, which has no zhuyin form: it takes Zhuyin as Marks.
enum class ToneForm { Marks, Digits, None, Zhuyin };
struct RomanizeOptions {
  ToneForm Tones = ToneForm::Marks;
  bool Capitalize = true;   // sentence starts and proper nouns
  bool ToneSandhi = false;  // as in ContextOptions
  const UserWords* Words = nullptr;  // as in ContextOptions; a user word is written as one word
};

// The text with its Chinese written in pinyin, everything else kept.
std::string Romanize(std::string_view text, RomanizeOptions o = {});

// Pinyin written in one tone form rewritten in another, syllable by syllable: tone marks (zhōng),
// digits after the syllable (zhong1, 5 or 0 for the neutral tone, erhua as zhi1r or zhir1) or none.
// A run of letters and digits is rewritten only if it reads wholly as syllables of Mandarin and at
// least one of them carries a tone; anything else (English, numbers, "mp3", pinyin without tones)
// is kept as it is. Inside a run, digits end syllables; a tone mark must stand where its syllable
// carries it; a syllable that begins with a, o or e follows another only after a digit, as pinyin
// writes an apostrophe before it (so fāngàn is fān gàn, and xīān is no pinyin); else the longest
// syllable is read first (xian is xian, not xi an). Written out, such a syllable takes its
// apostrophe (xi1an1 → xī'ān, xi'an), except in Digits after a digit. Capitals are kept; ü is
// written ü (v is read as ü); erhua keeps its r, before the digit in Digits (huar1). In Zhuyin the
// syllables of a run are written apart, each in zhuyin (zhōngwén → ㄓㄨㄥ ㄨㄣˊ, huār → ㄏㄨㄚㄦ).
std::string ConvertTones(std::string_view pinyin, ToneForm to);

// The readings of the library's tables, tone-marked, each once, in the order of its tables: the
// syllables ConvertTones reads as pinyin, and the forms it writes them in (a syllable in a tone
// they lack takes the mark where pinyin puts it). For a converter in another language that must
// write the same; the views are of constant data.
std::vector<std::string_view> ToneMarkedReadings();

// ---- Ruby annotation ----

struct RubyOptions {
  ToneForm Tones = ToneForm::Marks;
  bool ToneSandhi = false;           // as in ContextOptions
  const UserWords* Words = nullptr;  // as in ContextOptions
};

// The text as an HTML fragment with each Chinese character in a ruby element, its reading in context
// above it: <ruby>中<rp>(</rp><rt>zhōng</rt><rp>)</rp></ruby>. All other text is HTML-escaped
// (& < > " '), each line break (\n, \r\n or \r) is written <br> and a newline, and invalid UTF-8 and
// the code points XML forbids (the C0 controls but tab and line breaks, NUL among them, DEL, U+FFFE
// and U+FFFF) become U+FFFD: the fragment is well-formed XML too.
std::string Ruby(std::string_view text, RubyOptions o = {});

// ---- Long lines in parts ----

// The conversions of a line, as far as where it may be cut is concerned.
enum class LineConversion { Pinyin, PinyinInContext, Romanize, Ruby, Segment };

// A line that has come this far without its end is converted in parts, so that memory stays bounded
// whatever the input.
inline constexpr std::size_t kLinePartBytes = std::size_t{1} << 14;
// A line without a cut point in this many bytes is cut between two characters there all the same.
inline constexpr std::size_t kLineCutAnywhereBytes = std::size_t{1} << 15;

// Where the next part of a long line ends, given the bytes of it that have come and are not converted
// yet (line, without its line end): 0 while line is shorter than kLinePartBytes or holds no cut point
// yet. A cut point is a place where the two sides converted apart by c, joined by LinePartGap, give
// what they give converted together: between any two characters for Pinyin; after a character
// without readings (ASCII, general punctuation, CJK symbols and punctuation but 〇, the full-width
// forms) for PinyinInContext and Ruby, and for Segment only where a Han character follows it; for
// Romanize after a carriage return, between two ASCII letters or digits, and after 。, ！ or ？ where a
// Han character follows. A place that depends on what follows counts only once that has come, and a
// carriage return at the end of line is not cut after, as it may begin a line end \r\n. Without a
// cut point in kLineCutAnywhereBytes, the part ends before the last character. The places before
// searched were looked at by an earlier call on the same bytes, so the search stops there.
std::size_t LinePartEnd(std::string_view line, LineConversion c, std::size_t searched = 0);

// What goes between the conversions of two parts of a line, given the first part's bytes: a space
// for readings and words, a space after a sentence end for Romanize, nothing for Ruby.
std::string_view LinePartGap(std::string_view part, LineConversion c);

}  // namespace hanscribe

#endif  // HANSCRIBE_H
