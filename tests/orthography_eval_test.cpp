// Romanize on sentences written by hand in pinyin orthography: whole lines as written, word breaks
// between Chinese characters, capitalised syllables and readings.
// - tests/data/orthography_sentences.txt: every fifth line is kept apart.
// - data/orthography_dev.tsv: the lines whose Chinese text has a crc32 of 0 modulo 4 are kept apart.
// The rules are never tuned on the lines kept apart, and their figures are printed on their own.
// HANSCRIBE_ORTHOGRAPHY_DIFFS=1 prints the other lines that come out otherwise.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

#include "phrase_dict_tables.h"
#include "pinyin_dict_tables.h"
#include "romanize_letters.h"
#include "utf8.h"

namespace hanscribe {
namespace {

enum class Gap { Together, Space, Hyphen, Other };

struct Syllable {
  std::string reading;  // lower case, tone-marked as written
  bool capital = false;
  bool erhua = false;   // a final r that stands for a following 儿
  Gap before = Gap::Other;
};

// The letters of the readings: small form of each capital, and the toneless syllables.
class Letters {
 public:
  Letters() {
    auto add = [this](std::string_view reading) {
      std::string plain;
      appendSyllable(plain, reading, ToneForm::None);
      syllables_.insert(plain);
      std::string capital(reading);
      capitalizeAt(capital, 0);
      small_[utf8::decode(capital, 0).codePoint] = utf8::decode(reading, 0).codePoint;
    };
    for (std::uint32_t k = 0; k < dict::readingCount; ++k) add(dict::readingText(k));
    for (std::uint32_t k = 0; k < phrase::extraReadingCount; ++k) {
      add(phrase::readingText(static_cast<std::uint32_t>(phrase::dictReadingCount) + k));
    }
  }
  bool isLetter(std::int32_t cp) const {
    if ((cp >= 0x0300 && cp <= 0x030C) || (cp >= 'A' && cp <= 'Z')) return true;
    std::string s, plain;
    utf8::append(s, small(cp));
    appendSyllable(plain, s, ToneForm::None);
    return (plain.size() == 1 && plain[0] >= 'a' && plain[0] <= 'z') || plain == "ü" || plain == "ê";
  }
  std::int32_t small(std::int32_t cp) const {
    const auto found = small_.find(cp);
    return found != small_.end() ? found->second : cp;
  }
  bool isSyllable(const std::string& plain) const { return syllables_.count(plain) != 0; }

 private:
  std::map<std::int32_t, std::int32_t> small_;
  std::set<std::string> syllables_;
};

const Letters& letters() {
  static const Letters l;
  return l;
}

// Splits a run of letters (one piece between spaces, hyphens and apostrophes) into syllables: the
// fewest valid ones, each perhaps with the r of an erhua; a syllable that begins with a, o or e only
// at the start of the run. False if it does not split.
bool splitRun(const std::vector<std::string>& small, const std::vector<std::string>& plain, bool capital, Gap before,
              std::vector<Syllable>& out) {
  const std::size_t n = plain.size();
  std::vector<int> best(n + 1, 1 << 20), from(n + 1, -1);
  std::vector<bool> withR(n + 1, false);
  best[0] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (best[i] >= (1 << 20)) continue;
    std::string s;
    for (std::size_t j = i; j < n && j < i + 7; ++j) {
      s += plain[j];
      if (i > 0 && (s[0] == 'a' || s[0] == 'o' || s[0] == 'e')) break;
      const bool valid = letters().isSyllable(s);
      const bool erhua = s.size() > 1 && s.back() == 'r' && s != "er" && letters().isSyllable(s.substr(0, s.size() - 1));
      if ((valid || erhua) && best[i] + 1 < best[j + 1]) {
        best[j + 1] = best[i] + 1;
        from[j + 1] = static_cast<int>(i);
        withR[j + 1] = !valid;
      }
    }
  }
  if (from[n] < 0 && n > 0) return false;
  std::vector<Syllable> found;
  for (std::size_t end = n; end > 0;) {
    const auto begin = static_cast<std::size_t>(from[end]);
    Syllable s;
    for (std::size_t k = begin; k < end - (withR[end] ? 1 : 0); ++k) s.reading += small[k];
    s.erhua = withR[end];
    found.insert(found.begin(), s);
    end = begin;
  }
  for (std::size_t k = 0; k < found.size(); ++k) {
    found[k].capital = k == 0 && capital;
    found[k].before = k == 0 ? before : Gap::Together;
    out.push_back(found[k]);
  }
  return true;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The runs of Latin letters of a text (USB, the G of 5G), which its pinyin keeps as they are.
std::set<std::string, std::less<>> latinRunsOf(std::string_view text) {
  std::set<std::string, std::less<>> runs;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t e = i;
    while (e < text.size() && isAsciiLetter(text[e])) ++e;
    if (e > i) runs.emplace(text.substr(i, e - i));
    i = e > i ? e : i + 1;
  }
  return runs;
}

// The syllables of a line of pinyin, with the gap before each; a run of letters that the Chinese text
// holds as it is stands for no syllable. False if another run does not split.
bool syllablesOf(std::string_view line, const std::set<std::string, std::less<>>& latin, std::vector<Syllable>& out) {
  Gap gap = Gap::Other;
  std::vector<std::string> small, plain;
  std::string raw;  // the run as written
  bool capital = false;
  auto endRun = [&](Gap next) {
    if (!small.empty() && latin.count(raw) != 0) {
      small.clear();
      plain.clear();
    }
    raw.clear();
    if (!small.empty() && !splitRun(small, plain, capital, gap, out)) return false;
    if (!small.empty()) gap = Gap::Together;
    small.clear();
    plain.clear();
    if (next == Gap::Together && gap != Gap::Together) return true;  // an apostrophe keeps the gap
    gap = out.empty() && next == Gap::Together ? Gap::Other : next;
    return true;
  };
  for (std::size_t i = 0; i < line.size();) {
    const utf8::Decoded d = utf8::decode(line, i);
    const std::string_view bytes = line.substr(i, d.width);
    i += d.width;
    if (letters().isLetter(d.codePoint)) {
      raw += bytes;
      if (small.empty()) capital = letters().small(d.codePoint) != d.codePoint;
      std::string s;
      utf8::append(s, letters().small(d.codePoint));
      if (d.codePoint >= 0x0300 && d.codePoint <= 0x030C) {
        // A combining mark belongs to the letter before it.
        if (!small.empty()) small.back() += s;
        continue;
      }
      std::string p;
      appendSyllable(p, s, ToneForm::None);
      small.push_back(s);
      plain.push_back(p);
      continue;
    }
    const bool ok = endRun(bytes == " " ? Gap::Space : bytes == "-" ? Gap::Hyphen : bytes == "'" ? Gap::Together
                                                                                                  : Gap::Other);
    if (!ok) return false;
  }
  return endRun(Gap::Other);
}

struct Character {
  bool adjacentBefore;  // directly after the character before it in the text
  bool er;              // 儿
};

std::vector<Character> charactersOf(std::string_view text) {
  std::vector<Character> found;
  bool lastWasCharacter = false;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::decode(text, i);
    i += d.width;
    const bool character = d.codePoint >= 0x3007 && dict::entryOf(d.codePoint) >= 0;
    if (character) found.push_back({lastWasCharacter, d.codePoint == 0x513F || d.codePoint == 0x5152});
    lastWasCharacter = character;
  }
  return found;
}

// Per character: its reading, whether it is capitalised, and the gap before it (Other for the first
// of a run). Empty if the syllables do not match the characters one to one.
struct Aligned {
  std::vector<std::string> readings;
  std::vector<bool> capitals;
  std::vector<Gap> gaps;
};

bool align(const std::vector<Character>& characters, const std::vector<Syllable>& syllables, Aligned& out) {
  std::size_t c = 0;
  for (const Syllable& s : syllables) {
    if (c >= characters.size()) return false;
    out.readings.push_back(s.reading);
    out.capitals.push_back(s.capital);
    out.gaps.push_back(characters[c].adjacentBefore ? s.before : Gap::Other);
    ++c;
    if (s.erhua) {
      if (c >= characters.size() || !characters[c].er) return false;
      out.readings.push_back("r");
      out.capitals.push_back(false);
      out.gaps.push_back(Gap::Together);
      ++c;
    }
  }
  return c == characters.size();
}

struct Counts {
  int lines = 0, exact = 0;
  int breakTp = 0, breakExpected = 0, breakWritten = 0;
  int capitalTp = 0, capitalExpected = 0, capitalWritten = 0;
  int characters = 0, readingsRight = 0;

  static double f1(int tp, int expected, int written) {
    return expected + written == 0 ? 1.0 : 2.0 * tp / (expected + written);
  }
  double exactShare() const { return lines == 0 ? 0 : static_cast<double>(exact) / lines; }
  double breakF1() const { return f1(breakTp, breakExpected, breakWritten); }
  double capitalF1() const { return f1(capitalTp, capitalExpected, capitalWritten); }
  double readingShare() const { return characters == 0 ? 0 : static_cast<double>(readingsRight) / characters; }
  void print(const char* name) const {
    std::printf("%-14s %3d lines: exact %5.1f%%, word breaks F1 %5.1f%%, capitals F1 %5.1f%%, readings %5.1f%%\n",
                name, lines, 100 * exactShare(), 100 * breakF1(), 100 * capitalF1(), 100 * readingShare());
  }
};

bool isBreak(Gap g) { return g == Gap::Space || g == Gap::Hyphen; }

void count(std::string_view chinese, std::string_view expected, std::string_view written, Counts& counts) {
  const std::vector<Character> characters = charactersOf(chinese);
  const auto latin = latinRunsOf(chinese);
  std::vector<Syllable> expectedSyllables;
  Aligned want;
  ASSERT_TRUE(syllablesOf(expected, latin, expectedSyllables) && align(characters, expectedSyllables, want))
      << "the expected line does not match its characters: " << chinese << " / " << expected;
  std::vector<Syllable> writtenSyllables;
  Aligned got;
  const bool aligned = syllablesOf(written, latin, writtenSyllables) && align(characters, writtenSyllables, got);
  ++counts.lines;
  counts.exact += expected == written;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    ++counts.characters;
    const bool capital = aligned && got.capitals[k];
    counts.capitalExpected += want.capitals[k];
    counts.capitalWritten += capital;
    counts.capitalTp += want.capitals[k] && capital;
    counts.readingsRight += aligned && got.readings[k] == want.readings[k];
    if (!characters[k].adjacentBefore) continue;
    const bool breakWanted = isBreak(want.gaps[k]);
    const bool breakWritten = aligned ? isBreak(got.gaps[k]) : false;
    counts.breakExpected += breakWanted;
    counts.breakWritten += breakWritten;
    counts.breakTp += breakWanted && breakWritten;
  }
}

// The standard CRC-32 (zlib's), by which a line is kept apart.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

struct Figures {
  Counts all, tuned, apart;
};

// Romanize on each line of a file of chinese<TAB>pinyin (# starts a comment), counted as kept apart or
// tuned on by keptApart(chinese, line number among the sentences).
template <typename KeptApart>
Figures measure(const char* path, KeptApart keptApart) {
  Figures figures;
  std::ifstream file(path);
  EXPECT_TRUE(file) << "cannot open " << path;
  const bool diffs = std::getenv("HANSCRIBE_ORTHOGRAPHY_DIFFS") != nullptr;
  std::string line;
  int number = 0;
  for (int lineNumber = 1; std::getline(file, line); ++lineNumber) {
    if (line.empty() || line[0] == '#') continue;
    ++number;
    const std::size_t tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << path << ":" << lineNumber << " has no tab";
    if (tab == std::string::npos) continue;
    const std::string_view chinese = std::string_view(line).substr(0, tab);
    const std::string_view expected = std::string_view(line).substr(tab + 1);
    const std::string written = Romanize(chinese);
    const bool apart = keptApart(chinese, number);
    count(chinese, expected, written, figures.all);
    count(chinese, expected, written, apart ? figures.apart : figures.tuned);
    if (diffs && !apart && written != expected) {
      std::printf("%d\t%.*s\n  want %.*s\n  got  %s\n", lineNumber, static_cast<int>(chinese.size()), chinese.data(),
                  static_cast<int>(expected.size()), expected.data(), written.c_str());
    }
  }
  figures.all.print("all");
  figures.tuned.print("tuned on");
  figures.apart.print("kept apart");
  return figures;
}

TEST(OrthographyEval, HandWrittenSentences) {
  const Figures f = measure(HANSCRIBE_ORTHOGRAPHY_SENTENCES, [](std::string_view, int number) { return number % 5 == 0; });
  // A little below what the rules reach, so that a change that loses ground shows.
  EXPECT_GE(f.all.exactShare(), 0.88);
  EXPECT_GE(f.all.breakF1(), 0.98);
  EXPECT_GE(f.all.capitalF1(), 0.98);
  EXPECT_GE(f.all.readingShare(), 0.985);
}

// Sentences of many kinds (names, places, numbers, idioms, sayings, verse) written for the project
// apart from the rules; the guard is on the quarter kept apart.
TEST(OrthographyEval, DevelopmentSentences) {
  const Figures f = measure(HANSCRIBE_ORTHOGRAPHY_DEV, [](std::string_view chinese, int) { return crc32(chinese) % 4 == 0; });
  // A little below what the rules reach on it, so that a change that loses ground shows.
  EXPECT_GE(f.apart.exactShare(), 0.59);
  EXPECT_GE(f.apart.breakF1(), 0.955);
  EXPECT_GE(f.apart.capitalF1(), 0.985);
  EXPECT_GE(f.apart.readingShare(), 0.98);
}

// A long text is written a block of lines at a time, into the same buffers: as each of its lines
// alone, in two tone forms, with Windows line ends and lines without Chinese among them.
TEST(OrthographyEval, ALongTextIsWrittenAsItsLinesAlone) {
  std::ifstream in(HANSCRIBE_ORTHOGRAPHY_SENTENCES);
  ASSERT_TRUE(in) << HANSCRIBE_ORTHOGRAPHY_SENTENCES;
  std::vector<std::string> sentences;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') sentences.push_back(line.substr(0, line.find('\t')));
  }
  std::vector<std::string> lines;
  std::string text;
  for (std::size_t i = 0; lines.size() < 20'000; ++i) {
    lines.push_back(sentences[i % sentences.size()] + (i % 3 == 0 ? "\r\n" : "\n"));
    if (i % 7 == 0) lines.push_back("-- page 7 --\n");
  }
  for (const std::string& line : lines) text += line;
  for (const RomanizeOptions& o : {RomanizeOptions{}, RomanizeOptions{ToneForm::Digits, false, true}}) {
    std::string alone;
    for (const std::string& line : lines) alone += Romanize(line, o);
    EXPECT_EQ(Romanize(text, o), alone);
  }
}

}  // namespace
}  // namespace hanscribe
