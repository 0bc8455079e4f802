// Pinyin search over one text: which characters can spell the rest of the query, found from the
// text's end back, and then the first match read off from its start.
#include <hanscribe/search.h>

#include "conversion.h"
#include "match_query.h"
#include "pinyin_dict_tables.h"

namespace hanscribe {
namespace {

struct Character {
  std::size_t position;  // its code point position in the text
  std::uint32_t entry;
};

std::vector<Character> charactersOf(std::string_view text) {
  std::vector<Character> characters;
  std::size_t position = 0;
  for (std::size_t i = 0; i < text.size(); ++position) {
    const utf8::Decoded d = decodeAt(text, i);
    i += d.width;
    const std::int32_t entry = dict::entryOf(d.codePoint);
    if (entry >= 0) characters.push_back({position, static_cast<std::uint32_t>(entry)});
  }
  return characters;
}

// For each character i, the set spells(i): the query positions j from which the query spells the
// text with its part from j matching character i and the parts after it matching characters after
// i (the very next ones, with Continuous).
class Speller {
 public:
  Speller(const std::vector<Character>& characters, const match::Query& query, MatchOptions o)
      : characters_(characters),
        query_(query),
        o_(o),
        words_(match::positionWords(query.size())),
        spells_(characters.size() * words_) {
    std::vector<std::uint64_t> later(words_);  // the union of the sets after i
    for (std::size_t i = characters.size(); i-- > 0;) {
      const std::uint64_t* next = nullptr;
      if (!o.Continuous) {
        next = later.data();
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

  // The match that begins earliest; after each character it ends if it can, or goes on at the
  // earliest character it can.
  std::vector<std::size_t> firstMatch() const {
    std::size_t i = 0;
    while (i < characters_.size() && !match::hasPosition(spells(i), 0)) ++i;
    std::vector<std::size_t> positions;
    if (i == characters_.size()) return positions;
    for (std::size_t j = 0;;) {
      positions.push_back(characters_[i].position);
      const std::uint32_t lengths = query_.partLengths(characters_[i].entry, j, o_.Initials);
      if (query_.size() - j < 32 && ((lengths >> (query_.size() - j)) & 1)) return positions;
      std::size_t bestCharacter = characters_.size(), bestEnd = 0;
      match::forEachEnd(lengths, j, [&](std::size_t end) {
        if (end >= query_.size()) return;
        const std::size_t k = nextSpelling(i, end, bestCharacter);
        if (k < bestCharacter) {
          bestCharacter = k;
          bestEnd = end;
        }
      });
      i = bestCharacter;
      j = bestEnd;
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

  // The first character after i and before limit whose set has end; limit if none.
  std::size_t nextSpelling(std::size_t i, std::size_t end, std::size_t limit) const {
    if (o_.Continuous) return adjacent(i) && i + 1 < limit && match::hasPosition(spells(i + 1), end) ? i + 1 : limit;
    for (std::size_t k = i + 1; k < limit; ++k) {
      if (match::hasPosition(spells(k), end)) return k;
    }
    return limit;
  }

  const std::vector<Character>& characters_;
  const match::Query& query_;
  MatchOptions o_;
  std::size_t words_;
  std::vector<std::uint64_t> spells_;
};

}  // namespace

std::vector<std::size_t> Match(std::string_view text, std::string_view query, MatchOptions o) {
  const match::Query q(query);
  if (q.size() == 0) return {};
  return Speller(charactersOf(text), q, o).firstMatch();
}

}  // namespace hanscribe
