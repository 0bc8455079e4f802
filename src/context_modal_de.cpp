// 得 as the verb dé and the modal děi.
#include "context_modal_de.h"

#include <string_view>

#include "phrase_dict_tables.h"

namespace hanscribe {

namespace {

// The reading of entry e whose text is `text`; the entry has it.
std::uint16_t readingOf(std::int32_t e, std::string_view text) {
  const auto entry = static_cast<std::uint32_t>(e);
  for (std::uint32_t i = dict::entryReadingBegin[entry]; i < dict::entryReadingBegin[entry + 1]; ++i) {
    if (dict::readingText(dict::readingOfEntry[i]) == text) return dict::readingOfEntry[i];
  }
  return dict::readingOfEntry[dict::entryReadingBegin[entry]];
}

bool isSubject(const Unit& u) {
  static constexpr std::u32string_view adverbs = U"总就也都还又";
  return u.entry >= 0 && (phrase::tagName(u.tag) == "r" ||
                          ((u.flags & Unit::kInWord) == 0 &&
                           adverbs.find(static_cast<char32_t>(u.codePoint)) != std::u32string_view::npos));
}

// A verb, an adverb or a preposition begins at u.
bool beginsAPredicate(const Unit& u) {
  const std::string_view tag = phrase::tagName(u.tag);
  return u.entry >= 0 && (u.flags & Unit::kWordStart) != 0 && !tag.empty() &&
         (tag[0] == 'v' || tag[0] == 'd' || tag[0] == 'p');
}

}  // namespace

void readModalDe(std::span<Unit> units) {
  for (std::size_t i = 1; i + 1 < units.size(); ++i) {
    Unit& u = units[i];
    if (u.codePoint != U'得' || (u.flags & (Unit::kInWord | kUserWordUnit)) != 0 || !isSubject(units[i - 1])) continue;
    const Unit& next = units[i + 1];
    if (next.codePoint == U'了' && (next.flags & Unit::kInWord) == 0) {
      u.reading = readingOf(u.entry, "dé");
    } else if (beginsAPredicate(next)) {
      u.reading = readingOf(u.entry, "děi");
    }
  }
}

}  // namespace hanscribe
