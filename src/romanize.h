// The writer behind Romanize, on a sequence of words; internal, so that the tests can hand it the
// words of any segmentation.
#ifndef HANSCRIBE_SRC_ROMANIZE_H
#define HANSCRIBE_SRC_ROMANIZE_H

#include <span>
#include <string>

#include <hanscribe/hanscribe.h>

namespace hanscribe {

// Appends the text the words make up, its Chinese written in pinyin, to out. Words without readings
// are the text between the Chinese words; a text with no readings at all is copied unchanged (each
// invalid byte as U+FFFD).
void writeRomanized(std::span<const Word> words, const RomanizeOptions& o, std::string& out);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_ROMANIZE_H
