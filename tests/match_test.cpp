// Pinyin search: what a query spells in one text, the same answers from MatchIndex over many, and a
// long query against a long text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/search.h>

namespace hanscribe {
namespace {

using Positions = std::vector<std::size_t>;

constexpr MatchOptions kDefault{};
constexpr MatchOptions kWhole{false, false};
constexpr MatchOptions kContinuous{true, true};

struct Case {
  std::string_view what;
  std::string_view text, query;
  MatchOptions options;
  Positions positions;
};

const Case kCases[] = {
    // The parts of a query: whole readings, their beginnings, their first letters.
    {"first letters", "北京", "bj", kDefault, {0, 1}},
    {"beginnings", "北京", "beij", kDefault, {0, 1}},
    {"whole readings", "北京", "beijing", kDefault, {0, 1}},
    {"without Initials, only whole readings", "北京", "bj", kWhole, {}},
    {"without Initials, whole readings match", "北京", "beijing", kWhole, {0, 1}},
    {"case ignored", "北京", "BeiJing", kDefault, {0, 1}},
    {"separators end parts", "北京", "bei jing", kDefault, {0, 1}},
    {"a part does not go across a separator", "北京", "be ijing", kDefault, {}},
    {"the cut that spells the text", "西安", "xian", kDefault, {0, 1}},
    {"the cut that spells the text, one character", "先", "xian", kDefault, {0}},
    {"an apostrophe", "西安", "xi'an", kDefault, {0, 1}},
    {"every reading of a polyphone", "重庆", "cq", kDefault, {0, 1}},
    {"every reading of a polyphone, the other", "重庆", "zq", kDefault, {0, 1}},
    // Tones only where the query gives them.
    {"a tone digit", "中", "zhong1", kDefault, {0}},
    {"a tone digit that differs", "种", "zhong1", kDefault, {}},
    {"the tone of the other reading", "种", "zhong4", kDefault, {0}},
    {"a tone digit asks for the whole reading", "中", "zh1", kDefault, {}},
    {"the neutral tone as 5", "的", "de5", kDefault, {0}},
    // ü.
    {"ü as v", "女儿", "nver", kDefault, {0, 1}},
    {"ü as ü", "女儿", "nüer", kDefault, {0, 1}},
    {"ü as u before e", "略", "lue", kDefault, {0}},
    {"u as v after q", "去", "qv", kDefault, {0}},
    {"u is not ü where nu is a syllable", "女", "nu", kDefault, {}},
    // Where in the text.
    {"anywhere in the text", "我住在北京市", "bj", kDefault, {3, 4}},
    {"other text is skipped, positions count code points", "abc，北京", "bj", kDefault, {4, 5}},
    {"the earliest start", "南京北京", "j", kDefault, {1}},
    {"characters between", "北方的京城", "bj", kDefault, {0, 3}},
    {"Continuous: next to each other", "北方的京城北京", "bj", kContinuous, {5, 6}},
    {"Continuous: not across other text", "北 京", "bj", kContinuous, {}},
    {"the earliest next character", "北京大学京", "bjdx", kDefault, {0, 1, 2, 3}},
    {"ends as soon as it can", "西安", "x", kDefault, {0}},
    {"ends as soon as any cut of the query lets it", "打着灯笼找不着！", "zhzh", kDefault, {1, 4}},
    // Nothing to match.
    {"an empty query", "北京", "", kDefault, {}},
    {"a query without letters", "北京", "12 '", kDefault, {}},
    {"a text without characters", "beijing", "bj", kDefault, {}},
    {"the query longer than the text", "北京", "bjdx", kDefault, {}},
};

TEST(Match, FindsWhatTheQuerySpells) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Match(c.text, c.query, c.options), c.positions);
  }
}

// Every match by brute force: each character in turn tried for each part the query may be cut into
// next (one the character matches alone, as Match says of the character on its own).
class Matches {
 public:
  Matches(std::string_view text, std::string_view query, MatchOptions o) : query_(query), o_(o) {
    for (std::size_t i = 0; i < text.size();) {
      std::size_t width = 1;
      while (i + width < text.size() && (static_cast<unsigned char>(text[i + width]) & 0xC0) == 0x80) ++width;
      characters_.push_back(text.substr(i, width));
      i += width;
    }
  }

  // The first of the matches that begin at position `from` or after, in lexicographic order.
  std::optional<Positions> first(std::size_t from) {
    std::optional<Positions> best;
    Positions positions;
    for (std::size_t start = from; start < characters_.size(); ++start) walk(start, 0, positions, best);
    return best;
  }

 private:
  void walk(std::size_t k, std::size_t j, Positions& positions, std::optional<Positions>& best) {
    for (std::size_t length = 1; j + length <= query_.size(); ++length) {
      const std::string part(query_.substr(j, length));
      if (Match(characters_[k], part, {o_.Initials, false}).empty()) continue;
      positions.push_back(k);
      if (j + length == query_.size()) {
        if (!best || positions < *best) best = positions;
      } else if (o_.Continuous) {
        if (k + 1 < characters_.size()) walk(k + 1, j + length, positions, best);
      } else {
        for (std::size_t next = k + 1; next < characters_.size(); ++next) walk(next, j + length, positions, best);
      }
      positions.pop_back();
    }
  }

  std::string_view query_;
  MatchOptions o_;
  std::vector<std::string_view> characters_;
};

// Polyphones whose readings begin alike, and queries cut from their readings.
class RandomSearches {
 public:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  std::string_view character() { return kCharacters[pick(kCharacters.size())]; }
  std::string query() {
    std::string q;
    for (std::size_t n = 1 + pick(3); n-- > 0;) {
      const std::string_view reading = kReadings[pick(kReadings.size())];
      q += reading.substr(0, 1 + pick(reading.size()));
    }
    return q;
  }

 private:
  static constexpr std::array<std::string_view, 17> kCharacters{"着", "找", "中", "种", "重", "西", "安", "先", "北",
                                                                "京", "大", "打", "长", "行", "海", "阿", "，"};
  static constexpr std::array<std::string_view, 20> kReadings{"zhe",  "zhao", "zhuo",  "hua",   "zhong", "chong", "xi",
                                                              "an",   "xian", "bei",   "jing",  "da",    "dai",   "chang",
                                                              "zhang", "xing", "hang", "hai",   "a",     "e"};
  std::mt19937 random_{24};
};

// Short texts against the brute force: Match gives the first match, MatchAll each next after the
// one before.
TEST(Match, FirstOfAllTheMatchesAndEachNext) {
  RandomSearches random;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (std::size_t n = 1 + random.pick(8); n-- > 0;) text += random.character();
    const std::string query = random.query();
    for (const MatchOptions o : {kDefault, kWhole, kContinuous}) {
      SCOPED_TRACE(text + " " + query + (o.Initials ? "" : " without Initials") + (o.Continuous ? " continuous" : ""));
      Matches matches(text, query, o);
      std::vector<Positions> all;
      for (std::optional<Positions> m = matches.first(0); m; m = matches.first(m->back() + 1)) all.push_back(*m);
      ASSERT_EQ(Match(text, query, o), all.empty() ? Positions{} : all.front());
      ASSERT_EQ(MatchAll(text, query, o), all);
    }
  }
}

// Match reads a long text by stretches: matches that begin in one and end in another, or begin
// late, are found as in a short text.
TEST(Match, AcrossTheStretchesOfALongText) {
  const auto repeated = [](std::string_view s, std::size_t n) {
    std::string r;
    for (std::size_t k = 0; k < n; ++k) r += s;
    return r;
  };
  const std::string filler = repeated("的", 700);
  const struct {
    std::string text;
    std::string_view query;
    MatchOptions options;
    Positions positions;
  } kLong[] = {
      {"北" + filler + "京", "bj", kDefault, {0, 701}},
      {filler + filler + "北京", "bj", kContinuous, {1400, 1401}},
      {"北" + filler + "北京", "bj", kContinuous, {701, 702}},
      {"北" + filler + filler + "京" + filler + "北京", "bj", kDefault, {0, 1401}},
      {filler + "京" + filler + "北" + filler + "京", "bj", kDefault, {1401, 2102}},
      {"北" + filler + filler + filler, "bj", kDefault, {}},
      // Across the end of the first stretch (256 characters).
      {repeated("的", 255) + "北京", "bj", kContinuous, {255, 256}},
      {repeated("的", 255) + "北京", "bj", kDefault, {255, 256}},
  };
  for (const auto& c : kLong) {
    SCOPED_TRACE(std::string(c.query) + " in " + std::to_string(c.text.size()) + " bytes");
    EXPECT_EQ(Match(c.text, c.query, c.options), c.positions);
  }
  // Long texts of the characters above, far apart: Match, by stretches, finds the first match that
  // MatchAll finds reading the whole text at once.
  RandomSearches random;
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (std::size_t n = 1 + random.pick(6); n-- > 0;) text += repeated("的", random.pick(900)) + std::string(random.character());
    const std::string query = random.query();
    for (const MatchOptions o : {kDefault, kContinuous}) {
      SCOPED_TRACE(query + (o.Continuous ? " continuous" : "") + " in " + std::to_string(text.size()) + " bytes");
      const std::vector<Positions> all = MatchAll(text, query, o);
      ASSERT_EQ(Match(text, query, o), all.empty() ? Positions{} : all.front());
    }
  }
  const std::string twice = "北京" + filler + "北" + filler + "京北";
  EXPECT_EQ(MatchAll(twice, "bj"), (std::vector<Positions>{{0, 1}, {702, 1403}}));
  EXPECT_EQ(MatchAll(twice, "bj", kContinuous), (std::vector<Positions>{{0, 1}}));
  EXPECT_EQ(MatchAll(twice, ""), std::vector<Positions>{});
}

// The index answers each query with the entries that Match matches.
TEST(MatchIndex, FindsTheEntriesMatchWould) {
  std::vector<std::string> entries;
  for (const Case& c : kCases) entries.emplace_back(c.text);
  entries.emplace_back("");
  const MatchIndex index(entries);
  ASSERT_EQ(index.size(), entries.size());
  for (const Case& c : kCases) {
    for (MatchOptions o : {kDefault, kWhole, kContinuous, MatchOptions{false, true}}) {
      SCOPED_TRACE(std::string(c.query) + (o.Initials ? "" : " without Initials") + (o.Continuous ? " continuous" : ""));
      Positions expected;
      for (std::size_t k = 0; k < entries.size(); ++k) {
        if (!Match(entries[k], c.query, o).empty()) expected.push_back(k);
      }
      EXPECT_EQ(index.Find(c.query, o), expected);
    }
  }
}

TEST(MatchIndex, ViewsAndStrings) {
  const std::vector<std::string_view> views{"上海", "北京", "南京"};
  const MatchIndex index(views);
  EXPECT_EQ(index.Find("j"), (Positions{1, 2}));
  EXPECT_EQ(index.Find("nj", kContinuous), (Positions{2}));
  EXPECT_EQ(index.Find(""), Positions{});
}

// A query of 100 letters against 10,000 characters: every character starts a part that could go
// on, and only the last ones let the query end.
TEST(Match, LongQueryAgainstLongText) {
  std::string text;
  for (int i = 0; i < 9999; ++i) text += "的";
  text += "中";
  std::string query(99, 'd');
  query += 'z';
  Positions expected;
  for (std::size_t p = 9900; p < 10000; ++p) expected.push_back(p);
  EXPECT_EQ(Match(text, query, kContinuous), expected);
  const Positions loose = Match(text, query);
  ASSERT_EQ(loose.size(), 100u);
  EXPECT_EQ(loose.front(), 0u);
  EXPECT_EQ(loose.back(), 9999u);
  EXPECT_EQ(Match(text, std::string(100, 'x')), Positions{});
}

}  // namespace
}  // namespace hanscribe
