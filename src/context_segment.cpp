// Cutting runs of characters into the words of the phrase table, and their readings in context.
#include "context_segment.h"

#include "conversion.h"
#include "phrase_dict_tables.h"

namespace hanscribe {

ContextReading::ContextReading(std::string_view text) : text_(text) {
  units_.reserve(text.size() / 3 + 1);
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = decodeAt(text, i);
    units_.push_back({static_cast<std::uint32_t>(i), d.codePoint, dict::entryOf(d.codePoint), 0, d.width, 0});
    i += d.width;
  }
}

void ContextReading::read(std::size_t from) {
  std::size_t i = from;
  while (i < units_.size()) {
    if (units_[i].entry < 0) {
      ++i;
      continue;
    }
    const std::size_t begin = i;
    while (i < units_.size() && units_[i].entry >= 0) ++i;
    readRun(begin, i);
  }
}

// The fewest words, found from the end of the run back: a character's cost is one more than the
// cheapest way on from the end of a word it begins (or from the next character). Between ways as
// cheap, the longer word wins, as it is met later in the walk down the trie.
void ContextReading::readRun(std::size_t begin, std::size_t end) {
  const std::size_t n = end - begin;
  cost_.assign(n + 1, 0);
  choice_.assign(n, 1);
  wordNode_.resize(n);
  for (std::size_t k = n; k-- > 0;) {
    cost_[k] = cost_[k + 1] + 1;
    choice_[k] = 1;
    std::uint32_t node = phrase::startNode(static_cast<std::uint32_t>(units_[begin + k].entry));
    for (std::size_t length = 2; node != 0 && length <= phrase::kMaxWordLength && k + length <= n; ++length) {
      node = phrase::childOf(node, static_cast<std::uint16_t>(units_[begin + k + length - 1].entry));
      if (node != 0 && phrase::endsWord(node) && cost_[k + length] + 1 <= cost_[k]) {
        cost_[k] = cost_[k + length] + 1;
        choice_[k] = static_cast<std::uint8_t>(length);
        wordNode_[k] = node;
      }
    }
  }
  for (std::size_t k = 0; k < n;) {
    const std::size_t length = choice_[k];
    for (std::size_t j = k; j < k + length; ++j) {
      Unit& u = units_[begin + j];
      u.reading = phrase::defaultReading(static_cast<std::uint32_t>(u.entry));
      u.flags = j == k ? Unit::kWordStart : 0;
    }
    if (length > 1) {
      const std::uint32_t node = wordNode_[k];
      for (std::uint32_t s = phrase::settingBegin(node); s < phrase::settingBegin(node + 1); ++s) {
        const std::uint16_t value = phrase::setting[s];
        Unit& u = units_[begin + k + (value >> phrase::kSettingPositionShift)];
        u.reading = value & phrase::kSettingReadingMask;
        if (value & phrase::kSettingCapital) u.flags |= Unit::kCapital;
      }
    }
    k += length;
  }
}

}  // namespace hanscribe
