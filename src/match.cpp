// Pinyin search over one text: which characters can spell the rest of the query, found from the
// end of a stretch of the text back, and then the first match read off from its start.
//
// Match reads the text a stretch at a time and assumes of the text after a stretch that it could
// spell any rest of the query. The match read off a stretch so is the first of the text if it ends
// inside the stretch: every true match is one of those assumed, and this one is true. So Match reads
// no further than the first stretch in which its match ends with no earlier one that may still go
// on past it. The next stretch begins at the first character that may begin a match: eight times as
// long where there is one, so that each character is read a bounded number of times, as long where
// there is none. MatchAll reads the whole text once.
#include <hanscribe/search.h>

#include <algorithm>

#include "conversion.h"
#include "match_query.h"
#include "pinyin_dict_tables.h"

namespace hanscribe {
namespace {

struct Character {
  std::size_t position;  // its code point position in the text
  std::uint32_t entry;
};

// The characters of a text, decoded as far as they are asked for.
class Characters {
 public:
  explicit Characters(std::string_view text) : text_(text) {}

  // Decodes until there are at least n characters or the text ends.
  void decodeTo(std::size_t n) {
    while (list_.size() < n && at_ < text_.size()) {
      const utf8::Decoded d = decodeAt(text_, at_);
      at_ += d.width;
      const std::int32_t entry = dict::entryOf(d.codePoint);
      if (entry >= 0) list_.push_back({position_, static_cast<std::uint32_t>(entry)});
      ++position_;
    }
  }
  bool complete() const { return at_ == text_.size(); }
  const std::vector<Character>& list() const { return list_; }
  // Forgets the first n characters, which no match can begin at.
  void drop(std::size_t n) { list_.erase(list_.begin(), list_.begin() + static_cast<std::ptrdiff_t>(n)); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t position_ = 0;
  std::vector<Character> list_;
};

// The first characters of a stretch of a text a match is looked for in.
constexpr std::size_t kFirstStretch = 256;

// For each character i of the stretch, the set spells(i): the query positions j from which the
// query spells the text with its part from j matching character i and the parts after it matching
// characters after i (the very next ones, with Continuous). Where the text goes on after the stretch,
// it is assumed to spell any rest of the query.
class Speller {
 public:
  Speller(const std::vector<Character>& characters, bool textGoesOn, const match::Query& query, MatchOptions o)
      : characters_(characters),
        textGoesOn_(textGoesOn),
        query_(query),
        o_(o),
        words_(match::positionWords(query.size())),
        spells_(characters.size() * words_),
        ends_(words_),
        starts_(words_) {
    // The sets after the stretch: every position, or none where the text ends.
    const std::vector<std::uint64_t> after(words_, textGoesOn ? ~std::uint64_t{0} : 0);
    std::vector<std::uint64_t> later = after;  // the union of the sets after i
    for (std::size_t i = characters.size(); i-- > 0;) {
      const std::uint64_t* next = nullptr;
      if (!o.Continuous) {
        next = later.data();
      } else if (i + 1 == characters.size()) {
        next = textGoesOn ? after.data() : nullptr;
      } else if (adjacent(i)) {
        next = spells(i + 1);
      }
      std::uint64_t* const set = &spells_[i * words_];
      for (std::size_t j = 0; j < query.size(); ++j) {
        const std::uint32_t lengths = query.partLengths(characters[i].entry, j, o.Initials);
        if (lengths != 0 && goesOn(lengths, j, next)) match::addPosition(set, j);
      }
      if (!o.Continuous) {
        for (std::size_t w = 0; w < words_; ++w) later[w] |= set[w];
      }
    }
  }

  enum class Found { Match, None, NeedsMore };

  // The match that begins earliest at character `from` or after; after each character it ends if it
  // can, or goes on at the earliest character it can, from any of the query positions it may have
  // reached. Sets the match's positions and `at` to the index of its last character. NeedsMore: the
  // match may go on, or begin, after the stretch; `at` is the first character it may begin at
  // (characters.size() if none).
  Found firstMatch(std::size_t from, std::vector<std::size_t>& positions, std::size_t& at) {
    positions.clear();
    std::size_t i = from;
    while (i < characters_.size() && !match::hasPosition(spells(i), 0)) ++i;
    at = i;
    if (i == characters_.size()) return textGoesOn_ ? Found::NeedsMore : Found::None;
    std::fill(starts_.begin(), starts_.end(), 0);
    match::addPosition(starts_.data(), 0);
    while (true) {
      positions.push_back(characters_[i].position);
      if (endsOrGoesOn(i)) {
        at = i;
        return Found::Match;
      }
      const std::size_t k = nextCharacter(i);
      if (k == characters_.size()) return textGoesOn_ ? Found::NeedsMore : Found::None;
      starts_.swap(ends_);
      i = k;
    }
  }

 private:
  const std::uint64_t* spells(std::size_t i) const { return &spells_[i * words_]; }

  bool adjacent(std::size_t i) const {
    return i + 1 < characters_.size() && characters_[i + 1].position == characters_[i].position + 1;
  }

  bool goesOn(std::uint32_t lengths, std::size_t j, const std::uint64_t* next) const {
    bool found = false;
    match::forEachEnd(lengths, j, [&](std::size_t end) {
      const bool last = end == query_.size();
      found = found || last || (next != nullptr && !last && match::hasPosition(next, end));
    });
    return found;
  }

  // Whether the query can end at character i, from the positions in starts_ that its set holds;
  // if not, ends_ gets the positions its parts there end at.
  bool endsOrGoesOn(std::size_t i) {
    std::fill(ends_.begin(), ends_.end(), 0);
    const std::uint64_t* const set = spells(i);
    bool ends = false;
    for (std::size_t w = 0; w < words_; ++w) {
      for (std::uint64_t bits = starts_[w] & set[w]; bits != 0; bits &= bits - 1) {
        const std::size_t j = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
        match::forEachEnd(query_.partLengths(characters_[i].entry, j, o_.Initials), j, [&](std::size_t end) {
          if (end == query_.size()) {
            ends = true;
          } else {
            match::addPosition(ends_.data(), end);
          }
        });
      }
    }
    return ends;
  }

  bool spellsAny(std::size_t k) const {
    const std::uint64_t* const set = spells(k);
    for (std::size_t w = 0; w < words_; ++w) {
      if ((set[w] & ends_[w]) != 0) return true;
    }
    return false;
  }

  // The first character after i whose set holds one of the positions in ends_ (the very next, with
  // Continuous), or characters_.size() if none.
  std::size_t nextCharacter(std::size_t i) const {
    if (o_.Continuous) return adjacent(i) && spellsAny(i + 1) ? i + 1 : characters_.size();
    for (std::size_t k = i + 1; k < characters_.size(); ++k) {
      if (spellsAny(k)) return k;
    }
    return characters_.size();
  }

  const std::vector<Character>& characters_;
  bool textGoesOn_;
  const match::Query& query_;
  MatchOptions o_;
  std::size_t words_;
  std::vector<std::uint64_t> spells_;
  std::vector<std::uint64_t> ends_, starts_;  // query positions, as the walk reaches them
};

}  // namespace

std::vector<std::size_t> Match(std::string_view text, std::string_view query, MatchOptions o) {
  const match::Query q(query);
  std::vector<std::size_t> positions;
  if (q.size() == 0) return positions;
  Characters characters(text);
  for (std::size_t stretch = kFirstStretch;;) {
    characters.decodeTo(stretch);
    const bool goesOn = !characters.complete();
    std::size_t at = 0;
    const Speller::Found found = Speller(characters.list(), goesOn, q, o).firstMatch(0, positions, at);
    if (found == Speller::Found::Match) return positions;
    if (found == Speller::Found::None) return {};
    // The characters before the first that may begin a match are done with. Where one may, the next
    // stretch is longer, for the match to end in; where none may, a stretch as long reads on.
    if (at < characters.list().size()) stretch *= 8;
    characters.drop(at);
  }
}

std::vector<std::vector<std::size_t>> MatchAll(std::string_view text, std::string_view query, MatchOptions o) {
  const match::Query q(query);
  std::vector<std::vector<std::size_t>> matches;
  if (q.size() == 0) return matches;
  Characters characters(text);
  characters.decodeTo(text.size());
  Speller speller(characters.list(), false, q, o);
  std::vector<std::size_t> positions;
  for (std::size_t from = 0, at = 0; speller.firstMatch(from, positions, at) == Speller::Found::Match;) {
    matches.push_back(positions);
    from = at + 1;
  }
  return matches;
}

}  // namespace hanscribe
