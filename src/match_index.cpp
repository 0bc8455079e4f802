// Pinyin search over many strings: each kept as its characters' dictionary numbers and the masks of
// the letters their readings use, and matched by a walk forward over the query positions reached.
#include <hanscribe/search.h>

#include "conversion.h"
#include "match_query.h"
#include "pinyin_dict_tables.h"

namespace hanscribe {
namespace {

// The query positions a walk has reached, for one entry after another: no allocation per entry.
class Walk {
 public:
  Walk(const match::Query& query, MatchOptions o)
      : query_(query), o_(o), words_(match::positionWords(query.size())), reached_(words_), ends_(words_) {}

  // Whether the query spells the characters (kGap between those that do not stand together).
  template <class Gap>
  bool spells(std::span<const std::uint16_t> characters, const Gap& isGap) {
    std::fill(reached_.begin(), reached_.end(), 0);
    match::addPosition(reached_.data(), 0);
    for (const std::uint16_t c : characters) {
      if (isGap(c)) {
        if (o_.Continuous) resetToStart();
        continue;
      }
      std::fill(ends_.begin(), ends_.end(), 0);
      bool done = false;
      forEachPosition(reached_, [&](std::size_t j) {
        match::forEachEnd(query_.partLengths(c, j, o_.Initials), j, [&](std::size_t end) {
          done = done || end == query_.size();
          match::addPosition(ends_.data(), end);
        });
      });
      if (done) return true;
      // Without Continuous the positions reached stay reached; with it only the ends of this
      // character's parts go on, and a match may start again at the next one.
      if (o_.Continuous) {
        reached_.swap(ends_);
        match::addPosition(reached_.data(), 0);
      } else {
        for (std::size_t w = 0; w < words_; ++w) reached_[w] |= ends_[w];
      }
    }
    return false;
  }

 private:
  template <class F>
  void forEachPosition(const std::vector<std::uint64_t>& set, const F& f) const {
    for (std::size_t w = 0; w < set.size(); ++w) {
      for (std::uint64_t bits = set[w]; bits != 0; bits &= bits - 1) {
        const std::size_t j = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
        if (j < query_.size()) f(j);
      }
    }
  }
  void resetToStart() {
    std::fill(reached_.begin(), reached_.end(), 0);
    match::addPosition(reached_.data(), 0);
  }

  const match::Query& query_;
  MatchOptions o_;
  std::size_t words_;
  std::vector<std::uint64_t> reached_, ends_;
};

}  // namespace

MatchIndex::MatchIndex(std::span<const std::string> entries) {
  masks_.reserve(entries.size());
  begin_.reserve(entries.size() + 1);
  for (const std::string& e : entries) add(e);
}

MatchIndex::MatchIndex(std::span<const std::string_view> entries) {
  masks_.reserve(entries.size());
  begin_.reserve(entries.size() + 1);
  for (std::string_view e : entries) add(e);
}

void MatchIndex::add(std::string_view entry) {
  Masks masks{0, 0};
  bool gap = false;
  const std::size_t first = chars_.size();
  for (std::size_t i = 0; i < entry.size();) {
    const utf8::Decoded d = decodeAt(entry, i);
    i += d.width;
    const std::int32_t e = dict::entryOf(d.codePoint);
    if (e < 0) {
      gap = chars_.size() > first;
      continue;
    }
    if (gap) chars_.push_back(kGap);
    gap = false;
    chars_.push_back(static_cast<std::uint16_t>(e));
    const match::CharacterLetters letters = match::charactersLetters(static_cast<std::uint32_t>(e));
    masks.letters |= letters.letters;
    masks.firsts |= letters.firsts;
  }
  begin_.push_back(static_cast<std::uint32_t>(chars_.size()));
  masks_.push_back(masks);
}

std::vector<std::size_t> MatchIndex::Find(std::string_view query, MatchOptions o) const {
  std::vector<std::size_t> found;
  const match::Query q(query);
  if (q.size() == 0) return found;
  const std::uint32_t letters = q.letterMask();
  const std::uint32_t first = match::letterBit(q.first());
  Walk walk(q, o);
  const auto isGap = [](std::uint16_t c) { return c == kGap; };
  for (std::size_t k = 0; k < masks_.size(); ++k) {
    const Masks& m = masks_[k];
    if ((letters & ~m.letters) != 0 || (first & m.firsts) == 0) continue;
    const std::span<const std::uint16_t> characters(chars_.data() + begin_[k], begin_[k + 1] - begin_[k]);
    if (walk.spells(characters, isGap)) found.push_back(k);
  }
  return found;
}

}  // namespace hanscribe
