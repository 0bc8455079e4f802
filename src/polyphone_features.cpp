// The features of a character's context: the characters around it, the word the cut puts it in, and
// facts about each candidate reading. Ids are hashes, so that any text has them without a table.
#include "polyphone_features.h"

#include <string_view>

#include "phrase_dict_tables.h"

namespace hanscribe::polyphone {

namespace {

// The kinds of context feature, mixed into their hashes.
enum Template : std::uint32_t {
  kBias,
  kLeft1,
  kRight1,
  kLeftPair,
  kRightPair,
  kWordNext,
  kWord,
  kCutReading,
  kTag,
  kLeftTag,
  kRightTag,
};

constexpr std::uint32_t mixed(std::uint32_t h, std::uint32_t v) {
  return h ^ (v + 0x9E3779B9u + (h << 6) + (h >> 2));
}

constexpr std::uint32_t finished(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  return h ^ (h >> 16);
}

constexpr std::uint32_t feature(Template t, std::uint32_t a = 0, std::uint32_t b = 0) {
  return finished(mixed(mixed(mixed(0x811C9DC5u, t), a), b));
}

// The part of speech of the piece unit `at` stands in; 0 beyond the text or outside the characters.
std::uint32_t tagAt(std::span<const Unit> units, std::size_t at) {
  return at < units.size() && units[at].entry >= 0 ? units[at].tag + 1u : 0u;
}

constexpr std::uint32_t kEdge = U'。';

bool isLineBreak(std::span<const Unit> units, std::ptrdiff_t at) {
  if (at < 0 || at >= static_cast<std::ptrdiff_t>(units.size())) return false;
  const std::int32_t cp = units[static_cast<std::size_t>(at)].codePoint;
  return cp == '\n' || cp == '\r';
}

// A neighbour as the features see it: digits as one digit and Latin letters as one letter, since
// which digit or letter says little; ASCII punctuation as the full-width mark it stands for; beyond
// the text or at a line break as a full stop, the edge of a sentence. A text is read the same line
// by line or whole.
std::uint32_t token(std::span<const Unit> units, std::ptrdiff_t at) {
  if (at < 0 || at >= static_cast<std::ptrdiff_t>(units.size()) || isLineBreak(units, at)) return kEdge;
  const auto cp = static_cast<std::uint32_t>(units[static_cast<std::size_t>(at)].codePoint);
  if (cp >= 0x80) return cp >= 0xFF10 && cp <= 0xFF19 ? '0' : cp;  // most neighbours: no mark to look up
  if (cp >= '0' && cp <= '9') return '0';
  if ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z') return 'a';
  static constexpr std::u32string_view ascii = U".,!?;:()", fullWidth = U"。，！？；：（）";
  const std::size_t mark = ascii.find(static_cast<char32_t>(cp));
  return mark == std::u32string_view::npos ? cp : static_cast<std::uint32_t>(fullWidth[mark]);
}

// The second neighbour on one side, whose nearer neighbour is at `near`: the edge again past a line
// break.
std::uint32_t secondToken(std::span<const Unit> units, std::ptrdiff_t near, std::ptrdiff_t at) {
  return isLineBreak(units, near) ? kEdge : token(units, at);
}

}  // namespace

WordOf wordOf(std::span<const Unit> units, std::size_t i) {
  std::size_t begin = i;
  while (begin > 0 && !(units[begin].flags & Unit::kWordStart) && units[begin - 1].entry >= 0) --begin;
  std::size_t end = i + 1;
  while (end < units.size() && units[end].entry >= 0 && !(units[end].flags & Unit::kWordStart)) ++end;
  return {begin, end};
}

std::size_t contextFeatures(std::span<const Unit> units, std::size_t i, std::uint32_t* out) {
  const auto at = static_cast<std::ptrdiff_t>(i);
  const std::uint32_t l2 = secondToken(units, at - 1, at - 2), l1 = token(units, at - 1);
  const std::uint32_t r1 = token(units, at + 1), r2 = secondToken(units, at + 1, at + 2);
  const WordOf word = wordOf(units, i);
  std::uint32_t wordHash = 0;
  for (std::size_t k = word.begin; k < word.end; ++k) {
    wordHash = mixed(wordHash, static_cast<std::uint32_t>(units[k].codePoint));
  }
  const auto place = static_cast<std::uint32_t>((i - word.begin) << 4 | (word.end - word.begin));
  std::size_t n = 0;
  out[n++] = feature(kBias);
  out[n++] = feature(kLeft1, l1);
  out[n++] = feature(kRight1, r1);
  out[n++] = feature(kLeftPair, l2, l1);
  out[n++] = feature(kRightPair, r1, r2);
  if (word.end - word.begin > 1) out[n++] = feature(kWord, wordHash, place);
  out[n++] = feature(kWordNext, wordHash, token(units, static_cast<std::ptrdiff_t>(word.end)));
  out[n++] = feature(kCutReading, units[i].reading);
  const std::uint32_t tag = tagAt(units, i);
  out[n++] = feature(kTag, tag, place);
  out[n++] = feature(kLeftTag, word.begin > 0 ? tagAt(units, word.begin - 1) : 0, tag);
  out[n++] = feature(kRightTag, tagAt(units, word.end), tag);
  return n;
}

std::uint8_t cutFeatures(std::span<const Unit> units, std::size_t i, std::uint16_t candidate) {
  const Unit& u = units[i];
  if (candidate != u.reading) return 0;
  if (!(u.flags & Unit::kInWord)) return 1u << kCutAlone;
  const bool set = u.reading != phrase::defaultReading(static_cast<std::uint32_t>(u.entry));
  return 1u << (set ? kCutWordSet : kCutWordKept);
}

}  // namespace hanscribe::polyphone
