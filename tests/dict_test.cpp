// The compiled-in reading dictionary.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <hanscribe/hanscribe.h>

namespace hanscribe {
namespace {

// Each row compares the whole joined value, so the order of the readings counts as much as the
// readings. The first is the one given when only one is asked for: 0x4E2D holds "zhōng,zhòng" and
// reads zhōng alone.
TEST(PinyinDict, HoldsTheTellingRows) {
  const std::pair<std::int64_t, std::string_view> rows[] = {
      {0x3007, "líng,yuán,xīng"},
      {0x3400, "qiū"},
      {0x4E00, "yī,yí,yì"},
      {0x4E2D, "zhōng,zhòng"},
      {0x56FD, "guó"},
      {0x884C, "xíng,háng,xìng,hàng,héng"},
      {0x957F, "zhǎng,cháng"},
      {0x7EFF, "lǜ,lù"},
      {0x5973, "nǚ,nǜ,rǔ"},
      {0x7565, "lüè"},
      {0x5C45, "jū,jī"},
      {0x9C7C, "yú"},
      {0x55EF, "ń,ńg,ňg,ň,ǹg,ǹ"},
      {0x5463, "ḿ,móu,m̀"},
      {0x54FC, "hēng,hng"},
      {0x5535, "ǎn,ng,n"},
      {0x6B38, "āi,ǎi,xiè,ế,éi,ê̌,ěi,ề,èi,ê̄,ēi"},
      {0x6566, "dūn,duī,tuán,diāo,dùn,dào,zhǔn,tūn,duì,tún"},
      {0x9FED, "nǐ"},
      {0xE815, "yè"},
      {0xE816, "zuǒ,yǒu"},
      {0x20000, "hē"},
      {0x2CE93, "chǔ"},
  };
  for (const auto& [key, value] : rows) {
    const auto it = PinyinDict.find(key);
    // The assertion stops the test on a missing key, since the lines below dereference the
    // iterator.
    ASSERT_NE(it, PinyinDict.end()) << std::hex << key;
    EXPECT_EQ(it->key, key);
    EXPECT_EQ(std::string_view(it->value), value) << std::hex << key;
  }
}

TEST(PinyinDict, HasNoEntryOutsideItsRanges) {
  // Several keys lie one step outside a range: 0x2CE94 follows 0x2CE93, and 0xE814 precedes
  // 0xE815. The last key has no bits set in its low 32, so a lookup that narrowed it would search
  // for 0 instead.
  for (std::int64_t key : {std::int64_t{0x41}, std::int64_t{0x3000}, std::int64_t{0xF900}, std::int64_t{0x2CE94},
                           std::int64_t{0xE814}, std::int64_t{0xE865}, std::int64_t{0x4DB6}, std::int64_t{0x9FEE},
                           std::int64_t{-1}, std::int64_t{0xFFFD}, std::int64_t{0x10FFFF}, std::int64_t{1} << 40}) {
    EXPECT_FALSE(PinyinDict.contains(key)) << std::hex << key;
    EXPECT_EQ(PinyinDict.find(key), PinyinDict.end());
  }
}

TEST(PinyinDict, LacksExactlyTenCommonCharacters) {
  std::u32string absent;
  for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
    if (!PinyinDict.contains(c)) absent += c;
  }
  // The loop appends in ascending order, so the literal must list the characters by code point.
  EXPECT_EQ(absent, U"兙兡嗧桛烪瓧瓰瓱瓼甅");
}

struct Range {
  std::int64_t first, last;
};
// These are outer limits with both ends included, not a promise that every code point between them
// has an entry: 0x5159 (兙) lies within the third range and has none.
constexpr Range kRanges[] = {{0x3007, 0x3007},   {0x3400, 0x4DB5},   {0x4E00, 0x9FED},
                             {0xE815, 0xE864},   {0x20000, 0x2A6D2}, {0x2A79D, 0x2B6F8},
                             {0x2B7A9, 0x2B81C}, {0x2B851, 0x2CE93}};

bool inRanges(std::int64_t key) {
  for (const Range& r : kRanges) {
    if (key >= r.first && key <= r.last) return true;
  }
  return false;
}

// Ascending keys inside the covered ranges, each found again as its own entry (the lookup counts the
// entries below a code point), and every value well formed: readings separated by ",", none empty,
// none repeated.
TEST(PinyinDict, IteratesWellFormedEntriesInKeyOrder) {
  // Starting below every valid key lets the first entry pass the strict comparison, which also
  // rejects a repeated key.
  std::int64_t previous = -1;
  std::size_t count = 0;
  for (const auto& entry : PinyinDict) {
    EXPECT_GT(entry.key, previous);
    EXPECT_TRUE(inRanges(entry.key)) << std::hex << entry.key;
    EXPECT_TRUE(PinyinDict.contains(entry.key));
    EXPECT_EQ(PinyinDict.find(entry.key)->key, entry.key);
    std::set<std::string_view> seen;
    std::string_view rest = entry.value;
    while (true) {
      const std::string_view reading = rest.substr(0, rest.find(','));
      EXPECT_FALSE(reading.empty()) << std::hex << entry.key;
      EXPECT_TRUE(seen.insert(reading).second) << std::hex << entry.key;
      // The last reading has no comma after it, so it is as long as what remains. "a,b" yields a,
      // drops two bytes, then yields b and stops; "a," would leave an empty reading and fail
      // above.
      if (reading.size() == rest.size()) break;
      rest.remove_prefix(reading.size() + 1);
    }
    previous = entry.key;
    ++count;
  }
  EXPECT_EQ(count, PinyinDict.size());
  // The exact total catches entries lost or gained anywhere, which the checks on single entries
  // would let through.
  EXPECT_EQ(PinyinDict.size(), 41482u);
}

// The bounds of the ranges hold readings, but for U+E864: the character it stands for, U+9FBB, has
// no Mandarin reading in the database.
TEST(PinyinDict, HoldsTheBoundsOfItsRanges) {
  for (const Range& r : kRanges) {
    EXPECT_TRUE(PinyinDict.contains(r.first)) << std::hex << r.first;
    EXPECT_EQ(PinyinDict.contains(r.last), r.last != 0xE864) << std::hex << r.last;
  }
}

}  // namespace
}  // namespace hanscribe
