// Folding characters of the traditional form to the simplified ones the tables are made of.
#include "context_fold.h"

#include <algorithm>
#include <array>

#include "phrase_dict_tables.h"
#include "pinyin_dict_tables.h"
#include "traditional_tables.h"

namespace hanscribe {

namespace {

constexpr std::uint64_t kHashBasis = 0xCBF29CE484222325u, kHashPrime = 0x100000001B3u;

// The form of the character of unit `at` in the longest word of the table around it, or 0. A word's
// key is FNV-1a over its code points as written, then the character's place in it
// (tools/gen_traditional.py word_key).
std::int32_t formInWord(const std::vector<Unit>& units, std::size_t at) {
  const std::size_t longest = traditional::longestWord;
  const std::size_t first = at + 1 >= longest ? at + 1 - longest : 0;
  const std::size_t last = std::min(units.size(), at + longest);
  std::array<std::uint32_t, 2 * phrase::kMaxWordLength - 1> written;
  for (std::size_t k = first; k < last; ++k) {
    written[k - first] = static_cast<std::uint32_t>(writtenCodePoint(units[k]));
  }
  const std::uint64_t* const keys = traditional::wordKey;
  const std::uint64_t* const keysEnd = keys + traditional::wordCount;
  for (std::size_t length = std::min(longest, last - first); length >= 2; --length) {
    for (std::size_t begin = std::max(first, at + 1 >= length ? at + 1 - length : 0); begin <= at && begin + length <= last;
         ++begin) {
      std::uint64_t key = kHashBasis;
      for (std::size_t k = begin; k < begin + length; ++k) key = (key ^ written[k - first]) * kHashPrime;
      key = (key ^ (at - begin)) * kHashPrime;
      if (((traditional::wordKeyBits[key >> 58] >> (key >> 52 & 63)) & 1) == 0) continue;
      const std::uint64_t* const found = std::lower_bound(keys, keysEnd, key);
      if (found != keysEnd && *found == key) return traditional::wordForm[found - keys];
    }
  }
  return 0;
}

// Reads a unit as the character `form`, keeping what it is written as.
void setForm(Unit& u, std::int32_t form) {
  const std::int32_t written = writtenCodePoint(u);
  u.codePoint = form;
  u.entry = dict::entryOf(form);
  u.writtenXor = static_cast<std::uint16_t>(form ^ written);
}

}  // namespace

void foldTraditional(std::vector<Unit>& units, std::vector<std::size_t>& inWords) {
  inWords.clear();
  for (std::size_t k = 0; k < units.size(); ++k) {
    Unit& u = units[k];
    const traditional::Kind kind = traditional::kindOf(u.codePoint);
    if (kind < traditional::kFolds) continue;
    setForm(u, traditional::foldedForm(u.codePoint));
    if (kind == traditional::kFoldsInWords) inWords.push_back(k);
  }
  for (const std::size_t k : inWords) {
    if (const std::int32_t form = formInWord(units, k); form != 0) setForm(units[k], form);
  }
}

}  // namespace hanscribe
