// Sorting by pinyin: keys that order Chinese texts as a pinyin index does, with readings in context.
#ifndef HANSCRIBE_SORT_H
#define HANSCRIBE_SORT_H

#include <string>
#include <string_view>

#include <hanscribe/user_words.h>

namespace hanscribe {

struct SortOptions {
  bool Names = false;  // read each text as a personal name: the surname with its surname readings
  // The caller's own words, before the built-in ones; not copied, so it must outlive the call.
  const UserWords* Words = nullptr;
};

// Bytes such that comparing the keys of two texts byte by byte (std::string's <, memcmp) orders the
// texts as a pinyin index does, level by level over the whole text:
//   1. the letters, syllable by syllable, each character read in context (长城 chángchéng before
//      常州 chángzhōu, 音乐 yīnyuè before 英国 yīngguó: a syllable comes before a longer one it
//      begins). ü sorts as u, its syllable after the one with u (lu, lü, luan, lüe). A run of Latin
//      letters counts as a syllable of its letters, whatever their case; a run of digits comes
//      before any letters; every other code point (punctuation, spaces, characters without readings)
//      after them, in code point order.
//   2. the tones of the syllables, in order: first, second, third, fourth, neutral.
//   3. the text itself, code point by code point, so that no two different texts have equal keys.
// Invalid UTF-8 counts as U+FFFD in the first level and as its bytes in the third.
std::string SortKey(std::string_view text, const SortOptions& o = {});

}  // namespace hanscribe

#endif  // HANSCRIBE_SORT_H
