/*
 * Answers dictionary lookups by code point from the generated arrays, with the entry number as the
 * iterator's position.
 */
#include <hanscribe/pinyin_dict.h>

#include "pinyin_dict_tables.h"

namespace hanscribe {

PinyinDictTable::iterator PinyinDictTable::find(std::int64_t key) const {
  const std::int32_t e = dict::entryOf(key);
  return e < 0 ? end() : iterator(static_cast<std::size_t>(e));
}

bool PinyinDictTable::contains(std::int64_t key) const { return dict::entryOf(key) >= 0; }

std::size_t PinyinDictTable::size() const { return dict::entryCount; }

std::string_view PinyinDictTable::unihanVersion() { return dict::unihanVersion; }

// n is not checked: it must be below size(), as an entry found by find is.
PinyinDictEntry PinyinDictTable::entry(std::size_t n) {
  return {dict::entryKey[n], dict::entryValue(static_cast<std::uint32_t>(n))};
}

}  // namespace hanscribe
