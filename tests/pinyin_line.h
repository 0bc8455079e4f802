// The line the tool prints for a text, built the plain way from Pinyin: each reading list joined by
// "," and followed by a space, and a newline when there was any. The streaming path is held
// against it.
#ifndef HANSCRIBE_TESTS_PINYIN_LINE_H
#define HANSCRIBE_TESTS_PINYIN_LINE_H

#include <string>
#include <string_view>

#include <hanscribe/hanscribe.h>

namespace hanscribe::testing {

// The readings without the final newline, as Transcriber writes them.
inline std::string PinyinReadings(std::string_view text, const Args& a) {
  std::string line;
  for (const auto& readings : Pinyin(text, a)) {
    for (std::size_t i = 0; i < readings.size(); ++i) {
      if (i > 0) line += ',';
      line += readings[i];
    }
    line += ' ';
  }
  return line;
}

// Every reading list writes at least its space, so the line is empty exactly when Pinyin is.
inline std::string PinyinLine(std::string_view text, const Args& a) {
  std::string line = PinyinReadings(text, a);
  if (!line.empty()) line += '\n';
  return line;
}

}  // namespace hanscribe::testing

#endif  // HANSCRIBE_TESTS_PINYIN_LINE_H
