// Folding characters of the traditional form to the simplified ones the tables are made of.
#include "context_fold.h"

#include <algorithm>

#include "conversion.h"
#include "pinyin_dict_tables.h"
#include "traditional_tables.h"

namespace hanscribe {

namespace {

constexpr std::uint64_t kHashBasis = 0xCBF29CE484222325u, kHashPrime = 0x100000001B3u;

// The key of units [begin, end) of a text as written and of place `at` in them: FNV-1a over their
// code points, then the place (tools/gen_traditional.py word_key).
std::uint64_t wordKey(const std::vector<Unit>& units, std::string_view text, std::size_t begin, std::size_t end,
                      std::size_t at) {
  std::uint64_t h = kHashBasis;
  for (std::size_t k = begin; k < end; ++k) {
    h = (h ^ static_cast<std::uint32_t>(decodeAt(text, units[k].begin).codePoint)) * kHashPrime;
  }
  return (h ^ (at - begin)) * kHashPrime;
}

// The form of the character of unit `at` in the longest word of the table around it, or 0.
std::int32_t formInWord(const std::vector<Unit>& units, std::string_view text, std::size_t at) {
  const std::uint64_t* const keys = traditional::wordKey;
  const std::uint64_t* const keysEnd = keys + traditional::wordCount;
  for (std::size_t length = std::min(traditional::longestWord, units.size()); length >= 2; --length) {
    const std::size_t first = at + 1 >= length ? at + 1 - length : 0;
    for (std::size_t begin = first; begin <= at && begin + length <= units.size(); ++begin) {
      const std::uint64_t key = wordKey(units, text, begin, begin + length, at);
      const std::uint64_t* const found = std::lower_bound(keys, keysEnd, key);
      if (found != keysEnd && *found == key) return traditional::wordForm[found - keys];
    }
  }
  return 0;
}

}  // namespace

void foldTraditional(std::vector<Unit>& units, std::string_view text, std::vector<std::size_t>& inWords) {
  inWords.clear();
  const std::uint16_t* const from = traditional::foldFrom;
  const std::uint16_t* const fromEnd = from + traditional::foldCount;
  for (std::size_t k = 0; k < units.size(); ++k) {
    Unit& u = units[k];
    const traditional::Kind kind = traditional::kindOf(u.codePoint);
    if (kind < traditional::kFolds) continue;
    u.codePoint = traditional::foldTo[std::lower_bound(from, fromEnd, static_cast<std::uint16_t>(u.codePoint)) - from];
    u.entry = dict::entryOf(u.codePoint);
    u.folded = true;
    if (kind == traditional::kFoldsInWords) inWords.push_back(k);
  }
  for (const std::size_t k : inWords) {
    Unit& u = units[k];
    const std::int32_t form = formInWord(units, text, k);
    if (form != 0) {
      u.codePoint = form;
      u.entry = dict::entryOf(form);
    }
    u.folded = u.codePoint != decodeAt(text, u.begin).codePoint;
  }
}

}  // namespace hanscribe
