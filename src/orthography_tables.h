// What text in pinyin orthography knows of single words, generated into
// generated/orthography_tables.cpp by tools/gen_orthography.py from CC-CEDICT and jieba's word list.
#ifndef HANSCRIBE_SRC_ORTHOGRAPHY_TABLES_H
#define HANSCRIBE_SRC_ORTHOGRAPHY_TABLES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace hanscribe::orthography {

// Words by the hash of their code points (wordHash), in order, with what is known of each: the low
// byte has bit k set where the word is written with a break before its character k; the flags above.
extern const std::size_t wordCount;
extern const std::uint64_t wordHashes[];
extern const std::uint16_t wordInfo[];
inline constexpr std::uint16_t kBreaksMask = 0xFF;
inline constexpr std::uint16_t kIdiomPairs = 1 << 8;        // a four-character idiom of two pairs
inline constexpr std::uint16_t kAspectEnding = 1 << 9;      // a verb and an aspect particle
inline constexpr std::uint16_t kPersonName = 1 << 10;       // a surname and a given name
inline constexpr std::uint16_t kCompoundSurname = 1 << 11;  // with kPersonName: a two-character surname
inline constexpr std::uint16_t kPrefixedSurname = 1 << 12;  // 老 or 小 and a surname
inline constexpr std::uint16_t kPlace = 1 << 13;            // each break begins a capitalised part
inline constexpr std::uint16_t kSurnameAndTitle = 1 << 14;  // a surname and a title: 李先生

// Every character that is a surname, in order of code point.
extern const std::size_t surnameCount;
extern const std::uint32_t surnameCodePoint[];

// The 64-bit FNV-1a hash of code points, one at a time.
inline constexpr std::uint64_t kHashStart = 0xCBF29CE484222325u;
inline constexpr std::uint64_t hashStep(std::uint64_t h, std::int32_t codePoint) {
  return (h ^ static_cast<std::uint32_t>(codePoint)) * 0x100000001B3u;
}

// What is known of the word of that hash, 0 if nothing.
inline std::uint16_t infoOf(std::uint64_t hash) {
  const std::uint64_t* const end = wordHashes + wordCount;
  const std::uint64_t* const found = std::lower_bound(wordHashes, end, hash);
  return found != end && *found == hash ? wordInfo[found - wordHashes] : 0;
}

inline bool isSurname(std::int32_t codePoint) {
  const std::uint32_t* const end = surnameCodePoint + surnameCount;
  const auto cp = static_cast<std::uint32_t>(codePoint);
  const std::uint32_t* const found = std::lower_bound(surnameCodePoint, end, cp);
  return found != end && *found == cp;
}

}  // namespace hanscribe::orthography

#endif  // HANSCRIBE_SRC_ORTHOGRAPHY_TABLES_H
