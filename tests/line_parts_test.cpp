// Long lines in parts: where LinePartEnd cuts, and that the parts of real text, converted apart and
// joined by LinePartGap, give what the whole line gives, for every conversion.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace hanscribe {
namespace {

// n bytes of Han characters (n a multiple of 3), where no conversion may cut but Pinyin.
std::string han(std::size_t n) {
  // The loop adds whole 3-byte characters, so another n is rounded up: han(4) has 6 bytes.
  // Expected offsets therefore come from size() of the result, not from n.
  std::string s;
  while (s.size() < n) s += "中";
  return s;
}

// Long enough to be cut, yet offering no cut point outside Pinyin, so the few bytes a case adds
// around it decide the result.
const std::string kLong = han(kLinePartBytes);

TEST(LinePartEnd, CutsAtTheLastCutPoint) {
  using C = LineConversion;
  // expected is a byte offset, with 0 for no cut yet. In kLong + "，" + "国国" the comma takes 3
  // bytes, so a cut right after it is kLong.size() + 3.
  const struct {
    std::string_view what;
    C conversion;
    std::string line;
    std::size_t expected;
  } kCases[] = {
      {"a short line waits", C::PinyinInContext, "中，国", 0},
      {"plain readings: before the last character", C::Pinyin, kLong + "国", kLong.size()},
      {"plain readings: a cut sequence stays whole", C::Pinyin, kLong + "\xE5\x9B", kLong.size()},
      {"in context: after punctuation", C::PinyinInContext, kLong + "，" + "国国", kLong.size() + 3},
      {"in context: after ASCII at the end", C::PinyinInContext, kLong + "a", kLong.size() + 1},
      {"in context: the last place wins", C::PinyinInContext, "a" + kLong + "a", kLong.size() + 2},
      {"in context: not after 〇", C::PinyinInContext, kLong + "〇国", 0},
      {"in context: a carriage return at the end may begin \\r\\n", C::PinyinInContext, kLong + "\r", 0},
      {"ruby: after punctuation", C::Ruby, kLong + "。国", kLong.size() + 3},
      {"words: only before a Han character", C::Segment, kLong + "，国", kLong.size() + 3},
      {"words: not within a run without readings", C::Segment, kLong + "a b", 0},
      {"orthography: between two letters", C::Romanize, kLong + "abc", kLong.size() + 2},
      {"orthography: after a carriage return", C::Romanize, kLong + "\r国", kLong.size() + 1},
      {"orthography: after a sentence end before Han", C::Romanize, kLong + "！国", kLong.size() + 3},
      {"orthography: a sentence end at the end waits", C::Romanize, kLong + "。", 0},
      {"orthography: not after a comma", C::Romanize, kLong + "，国", 0},
      {"no cut point in 1 MiB: before the last character", C::PinyinInContext, han(kLineCutAnywhereBytes) + "国",
       han(kLineCutAnywhereBytes).size()},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(LinePartEnd(c.line, c.conversion), c.expected) << c.what;
  }
}

TEST(LinePartEnd, LooksOnlyPastWhatWasSearched) {
  // The only cut point in context is after the "a", at offset 1. A search from 0 finds it; one
  // told that the whole line was already searched must return 0.
  const std::string line = "a" + kLong;
  EXPECT_EQ(LinePartEnd(line, LineConversion::PinyinInContext, 0), 1u);
  EXPECT_EQ(LinePartEnd(line, LineConversion::PinyinInContext, line.size()), 0u);
}

TEST(LinePartGap, JoinsAsTheWholeLineDoes) {
  EXPECT_EQ(LinePartGap("中", LineConversion::Pinyin), " ");
  EXPECT_EQ(LinePartGap("中，", LineConversion::PinyinInContext), " ");
  EXPECT_EQ(LinePartGap("中，", LineConversion::Segment), " ");
  EXPECT_EQ(LinePartGap("中。", LineConversion::Romanize), " ");
  EXPECT_EQ(LinePartGap("ab", LineConversion::Romanize), "");
  EXPECT_EQ(LinePartGap("中，", LineConversion::Ruby), "");
}

// The sentences of the test data, joined into one line with sep after each, repeated past 600 KB.
std::string longLine(std::string_view sep) {
  std::string unit;
  for (const char* path : {HANSCRIBE_CONTEXT_SENTENCES, HANSCRIBE_ORTHOGRAPHY_SENTENCES}) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      // Keeps the text before the first tab. Without a tab, find gives npos and substr takes the
      // whole line.
      unit += line.substr(0, line.find('\t'));
      unit += sep;
    }
  }
  // Adds quotes, a decimal point and Latin words, and keeps unit from being empty, without which
  // the loop below would never end.
  unit += "He said 'OK', 3.5 km. ";
  std::string line;
  while (line.size() < 600000) line += unit;
  return line;
}

std::string readings(std::string_view text, bool context) {
  std::string out;
  // Only the first reading of each character is kept, with a space before all but the first, the
  // same joint that LinePartGap must supply between parts.
  const ReadingsVisitor visit = [&](std::int32_t, std::span<const std::string_view> r) {
    if (!out.empty()) out += ' ';
    out += r[0];
  };
  if (context) {
    ForEachPinyinInContext(text, NewArgs(), visit);
  } else {
    ForEachPinyin(text, NewArgs(), visit);
  }
  return out;
}

std::string words(std::string_view text) {
  std::string out;
  for (const Word& w : Segment(text)) {
    if (!out.empty()) out += ' ';
    out += w.text;
    // Readings are written beside the word, so a cut that changed either the word boundaries or a
    // reading would show in the comparison.
    for (const std::string& r : w.readings) out += "/" + r;
  }
  return out;
}

std::string convert(std::string_view text, LineConversion c) {
  switch (c) {
    case LineConversion::Pinyin: return readings(text, false);
    case LineConversion::PinyinInContext: return readings(text, true);
    case LineConversion::Romanize: return Romanize(text);
    case LineConversion::Ruby: return Ruby(text);
    case LineConversion::Segment: return words(text);
  }
  return {};
}

// The line as the commands convert it when it comes in pieces of 64 KiB: cut, converted in parts,
// joined; also how many parts it made.
std::string inParts(std::string_view line, LineConversion c, std::size_t& parts) {
  // pending holds the text not yet converted, and searched counts its leading bytes already looked
  // at for a cut.
  std::string out, pending;
  std::string_view gap;
  std::size_t searched = 0;
  parts = 0;
  auto write = [&](std::string_view part, bool last) {
    ++parts;
    const std::string converted = convert(part, c);
    // A part that converts to nothing leaves gap as it was, so the next output is still joined by
    // one gap, not two.
    if (converted.empty()) return;
    if (!out.empty()) out += gap;
    out += converted;
    // Taken after the old gap has been used, and before the caller erases the bytes that part
    // views.
    if (!last) gap = LinePartGap(part, c);
  };
  // Pieces may end inside a character: 65536 is 3 * 21845 + 1, so in pure Han text the first piece
  // ends one byte into a character.
  for (std::size_t at = 0; at < line.size(); at += 1 << 16) {
    pending += line.substr(at, 1 << 16);
    while (const std::size_t cut = LinePartEnd(pending, c, searched)) {
      write(std::string_view(pending).substr(0, cut), false);
      pending.erase(0, cut);
      // The erase shifted the offsets, so what remains is searched from its start.
      searched = 0;
    }
    searched = pending.size();
  }
  // The rest is written even when empty, so parts is at least 1.
  write(pending, true);
  return out;
}

TEST(LinePartEnd, PartsConvertAsTheWholeLine) {
  using C = LineConversion;
  for (const C c : {C::Pinyin, C::PinyinInContext, C::Romanize, C::Ruby, C::Segment}) {
    for (const std::string_view sep : {"", "\r", " "}) {
      const std::string line = longLine(sep);
      std::size_t parts = 0;
      EXPECT_EQ(inParts(line, c, parts), convert(line, c)) << static_cast<int>(c) << " sep " << sep.size();
      // With a single part the comparison above would hold trivially; more than 4 parts means at
      // least 4 real cuts.
      EXPECT_GT(parts, 4u);
    }
  }
}

}  // namespace
}  // namespace hanscribe
