// A text read in context: its code points, each character with the reading of the word it stands in,
// and where the words begin. The conversions in context (context.cpp), the orthography (romanize.cpp)
// read this after ContextReading::read, the polyphone model after ContextReading::cut. For each unit
// with an entry:
//   flags & kWordStart  it begins a piece of the cut: a word of the phrase table or a character alone;
//   reading             its reading as the cut gives it, then as the model chooses it
//                       (phrase_dict_tables.h numbering);
//   tag                 the part of speech of its piece, as jieba's word list tags it (the same on every
//                       unit of the piece; phrase::tagName gives the name, such as "v" or "nr"); 0 if
//                       the list has no tag for it;
//   flags & kInWord     it stands in a word of the table (two characters or more), not alone.
// Units without an entry (letters, digits, punctuation) have none of these.
#ifndef HANSCRIBE_SRC_CONTEXT_SEGMENT_H
#define HANSCRIBE_SRC_CONTEXT_SEGMENT_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "phrase_dict_tables.h"
#include "user_words.h"

namespace hanscribe {

// One code point of the text. A character of the traditional form is read as the simplified one it
// folds to (context_fold.h): its code point and entry are those of that form; the text keeps the
// character as written, which is codePoint ^ writtenXor (both forms are of the Basic Multilingual
// Plane).
struct Unit {
  std::size_t begin;     // its first byte in the text
  std::int32_t codePoint;
  std::int32_t entry;    // its entry in the character dictionary, or -1
  std::uint16_t reading; // with an entry: its reading in context (phrase_dict_tables.h numbering)
  std::uint8_t width;    // its bytes
  std::uint8_t flags;    // kWordStart, kCapital, kInWord
  std::uint8_t tag = 0;  // with an entry: the part of speech of its piece (phrase::tagName), or 0
  std::uint16_t writtenXor = 0;  // 0 but where the character is written in another form
  static constexpr std::uint8_t kWordStart = 1, kCapital = 2, kInWord = 4;
};

// The code point of a unit as the text writes it.
inline std::int32_t writtenCodePoint(const Unit& u) { return u.codePoint ^ u.writtenXor; }

// Whether a character is a numeral (一, 十, 两, 几 ...): a classifier after it counts.
bool isNumeral(std::int32_t codePoint);

// A flag of the units of a word of the caller's own (UserWords): the caller gave its reading, which
// nothing after the cut changes, and which may be one the tables lack (readingText gives it).
inline constexpr std::uint8_t kUserWordUnit = 8;

// Nothing read in context reaches across a line break, so a long text is read a block of lines at a
// time (the first line break past this many bytes ends a block), into the same buffers, which then
// stay in cache: the units of a block of letters and digits, 24 bytes each, in the processor's
// second-level cache.
inline constexpr std::size_t kContextBlockBytes = 4 << 10;

class ContextReading {
 public:
  // Decodes the text; nothing is read yet. The caller's words, if any, come before the built-in ones.
  explicit ContextReading(std::string_view text, const UserWords* words = nullptr);
  // No text yet and no words of the caller's: one to reset before reading, for a caller that reads
  // text after text.
  ContextReading() = default;
  // Decodes another text in place of the one before, keeping the buffers (and the words). A block of
  // a longer text gives the whole text's size: a long text is cut by a layout of the trie made for it.
  void reset(std::string_view text, std::size_t wholeTextBytes = 0);
  // Gives back the buffers if a long line made them large, keeping the words: for a reading kept
  // from call to call, whose buffers a text read block by block keeps small.
  void releaseIfLarge();

  // Reads the characters from unit `from` on, each run of characters with entries cut into words.
  // The units before `from` keep the readings set on them. A name is read without the neutral
  // tones that characters alone take at the end of words (婉儿 wǎn ér, not the erhua of 一块儿).
  // Then, but in a name, the polyphone model chooses the reading of each character it knows (but in
  // the caller's words): it learnt from sentences, and a given name is none (王行 wáng xíng).
  void read(std::size_t from = 0, bool name = false);
  // The cut alone, without the model: what the model's trainer sees.
  void cut(std::size_t from = 0, bool name = false);
  // 一 and 不 with the tone they are spoken with, after read.
  void applyToneSandhi();

  std::vector<Unit>& units() { return units_; }

  // The tone-marked text of a unit's reading: the tables' or a user word's own.
  std::string_view readingText(std::uint16_t reading) const {
    return reading < kUserReadingBase ? phrase::readingText(reading) : userReadingText(reading);
  }

 private:
  void readRunAroundUserWords(std::size_t begin, std::size_t end, bool name);
  void readRun(std::size_t begin, std::size_t end, bool name);
  std::size_t stepWindow(std::size_t begin, std::size_t runEnd);
  template <class Trie>
  void stepDown(std::size_t from, std::size_t to, const Trie& trie);
  template <class Trie>
  void cutRun(std::size_t begin, std::size_t end, bool name, const Trie& trie);
  std::string_view userReadingText(std::uint16_t reading) const;

  std::vector<Unit> units_;
  // The units whose character folds to one of several forms (foldTraditional's).
  std::vector<std::size_t> foldsInWords_;
  // The first steps down the trie, by unit from stepBase_, for a window of runs: each character's
  // start node, the steps to the pair and to the three characters it begins (or 0), and the units from
  // which the next step is taken. Then the cut of the run being read: for each character, the cost of the best
  // way to the end of the run, the length of its first piece and the step down the trie to the word
  // that piece is (if two characters or more). Kept for the next text.
  std::vector<std::uint32_t> startNode_;
  std::vector<std::uint64_t> pairStep_;
  std::vector<std::uint64_t> tripleStep_;
  std::vector<std::size_t> stepFrom_;
  std::size_t stepBase_ = 0;  // the unit the steps are counted from
  bool stepped_ = false;      // the run being cut was stepped beforehand (a run too long is not)
  std::vector<std::uint32_t> cost_;
  std::vector<std::uint8_t> choice_;
  std::vector<std::uint64_t> wordStep_;
  // The units where a piece of the cut begins with a character that may begin a name, and those whose
  // reading the polyphone model chooses, in order.
  std::vector<std::size_t> nameStarts_;
  std::vector<std::size_t> modelled_;
  const UserWords::Data* words_ = nullptr;
  bool indexed_ = false;  // the text is long enough to repay the trie's layout for the cut
};

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_CONTEXT_SEGMENT_H
