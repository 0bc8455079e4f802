// Readings in context. For now each character on its own, with its first reading.
#include <hanscribe/hanscribe.h>

#include "pinyin_dict_tables.h"
#include "utf8.h"

namespace hanscribe {

std::vector<std::vector<std::string>> PinyinInContext(std::string_view s, Args a, ContextOptions) {
  return Pinyin(s, std::move(a));
}

std::vector<std::vector<std::string>> PinyinOfName(std::string_view name, Args a) {
  return Pinyin(name, std::move(a));
}

std::vector<Word> Segment(std::string_view text, ContextOptions) {
  std::vector<Word> words;
  std::size_t plainBegin = 0;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::decode(text, i);
    const std::int32_t entry = dict::entryOf(d.codePoint);
    if (entry >= 0) {
      if (plainBegin < i) words.push_back({text.substr(plainBegin, i - plainBegin), {}, {}});
      const std::uint32_t first = dict::entryReadingBegin[entry];
      words.push_back({text.substr(i, d.width), {std::string(dict::readingText(dict::readingOfEntry[first]))}, {false}});
      plainBegin = i + d.width;
    }
    i += d.width;
  }
  if (plainBegin < text.size()) words.push_back({text.substr(plainBegin), {}, {}});
  return words;
}

}  // namespace hanscribe
