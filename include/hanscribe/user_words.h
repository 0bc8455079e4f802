// Words of the caller's own, with the readings the caller gives them, for the conversions in context.
#ifndef HANSCRIBE_USER_WORDS_H
#define HANSCRIBE_USER_WORDS_H

#include <cstddef>
#include <memory>
#include <string_view>

namespace hanscribe {

// Words of the caller's own, each with its readings: in the conversions in context that are given
// them (ContextOptions::Words, RomanizeOptions::Words, RubyOptions::Words) they come before the
// built-in words. Where several start at the same character, the longest wins; a text is searched
// for them from its start, leftmost first. Built once, then read-only: share it across threads.
// Move-only; its memory is proportional to the words added.
class UserWords {
 public:
  UserWords();
  UserWords(UserWords&&) noexcept;
  UserWords& operator=(UserWords&&) noexcept;
  ~UserWords();

  // One word and one reading per character, tone marks or digits, space separated ("重庆",
  // "chóng qìng" or "chong2 qing4"); a syllable without a tone is in the neutral tone (5 or 0 as a
  // digit say so too), v or ü for ü, and an r after a syllable is its erhua ("huār", "hua1r").
  // A word may be written as spoken, a 儿 the r of the syllable before it ("花儿", "huār"): that 儿
  // reads er. A capital marks a proper noun's part ("Chóng qìng"). Every character of the word must
  // be a Chinese character of the dictionary, 32 of them at most (a text is searched for a word at
  // each of its characters, so the bound keeps that linear); a reading need not be one the
  // dictionary gives that character, but must be a syllable of Mandarin. Adding a word again
  // replaces its readings. Throws std::invalid_argument with a one-line reason on a bad entry (a
  // count that differs, a syllable that is not pinyin, a word without Han characters, a word too
  // long, invalid UTF-8 with its byte offset in the word); controls and invisible code points in the
  // entry are shown escaped ("\u0000", "\uFEFF"), invalid bytes as "\xFF".
  void Add(std::string_view word, std::string_view readings);

  // Lines "word<TAB>readings", a space in place of the tab as well; blank lines and lines starting
  // with # skipped, a byte order mark at the start too. The error of a bad line names it: "line 3:
  // ...".
  static UserWords FromText(std::string_view text);

  // The number of distinct words.
  std::size_t size() const;

  struct Data;

 private:
  friend struct UserWordsAccess;  // the conversions' read-only view
  std::unique_ptr<Data> data_;
};

}  // namespace hanscribe

#endif  // HANSCRIBE_USER_WORDS_H
