// The syllables of Mandarin in zhuyin, generated into generated/zhuyin_tables.cpp by
// tools/gen_zhuyin.py from tools/zhuyin.tsv.
#ifndef HANSCRIBE_SRC_ZHUYIN_TABLES_H
#define HANSCRIBE_SRC_ZHUYIN_TABLES_H

#include <cstddef>
#include <string_view>

namespace hanscribe::zhuyin {

// At most this many symbols to a syllable.
inline constexpr std::size_t kMaxSymbols = 4;

struct Syllable {
  std::string_view letters;  // as pinyin_syllables.h spells them: v for ü, E for ê
  std::string_view symbols;  // without a tone
};

// Sorted by letters, byte by byte.
extern const std::size_t syllableCount;
extern const Syllable syllables[];

}  // namespace hanscribe::zhuyin

#endif  // HANSCRIBE_SRC_ZHUYIN_TABLES_H
