// The reading dictionary: for each code point it knows, its Mandarin readings in tone-mark notation,
// separated by ",", the default reading first. The data is constant and compiled in, so a lookup
// costs a few array reads and nothing is loaded.
#ifndef HANSCRIBE_PINYIN_DICT_H
#define HANSCRIBE_PINYIN_DICT_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hanscribe {

struct PinyinDictEntry {
  std::int64_t key;
  std::string_view value;
};

// A read-only view of the dictionary, iterated in ascending order of code point.
class PinyinDictTable {
 public:
  class iterator {
   public:
    using value_type = PinyinDictEntry;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    explicit iterator(std::size_t entry) : entry_(entry) {}

    PinyinDictEntry operator*() const { return PinyinDictTable::entry(entry_); }
    struct Arrow {
      PinyinDictEntry entry;
      const PinyinDictEntry* operator->() const { return &entry; }
    };
    Arrow operator->() const { return {**this}; }
    iterator& operator++() {
      ++entry_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++entry_;
      return before;
    }
    bool operator==(const iterator&) const = default;

   private:
    std::size_t entry_ = 0;
  };

  iterator begin() const { return iterator(0); }
  iterator end() const { return iterator(size()); }
  iterator find(std::int64_t key) const;
  bool contains(std::int64_t key) const;
  std::size_t size() const;

  // The version of the Unicode Han database the readings come from, such as "15.0".
  static std::string_view unihanVersion();

 private:
  // Entry number n, counted in ascending order of code point (n < size()).
  static PinyinDictEntry entry(std::size_t n);
};

inline constexpr PinyinDictTable PinyinDict{};

}  // namespace hanscribe

#endif  // HANSCRIBE_PINYIN_DICT_H
