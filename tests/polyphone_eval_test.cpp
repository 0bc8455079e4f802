// The labelled sentences the polyphone model was not trained on (g2pL's dev split, web text, a tenth
// of CPP's dev split, Wikipedia, and a quarter of each file written for this project): how many
// labelled characters the conversion in context reads right, beside the cut alone.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <hanscribe/hanscribe.h>

#include "context_segment.h"
#include "phrase_dict_tables.h"

namespace hanscribe {
namespace {

struct Measure {
  std::size_t sentences = 0, right = 0, rightByCut = 0, neutral = 0;
};

constexpr std::string_view kMark = "\u2581";

// A reading without its tone mark: the labels give the tone of the syllable alone where the library
// keeps the neutral tone of a word (关系 guānxi, labelled xì).
std::string toneless(std::string_view reading) {
  static constexpr std::string_view marked[] = {"ā", "á", "ǎ", "à", "ē", "é", "ě", "è", "ī", "í", "ǐ", "ì",
                                                "ō", "ó", "ǒ", "ò", "ū", "ú", "ǔ", "ù", "ǖ", "ǘ", "ǚ", "ǜ"};
  static constexpr std::string_view plain[] = {"a", "e", "i", "o", "u", "ü"};
  std::string out(reading);
  for (std::size_t k = 0; k < std::size(marked); ++k) {
    for (std::size_t at; (at = out.find(marked[k])) != std::string::npos;) out.replace(at, marked[k].size(), plain[k / 4]);
  }
  return out;
}

Measure measured(const std::string& name) {
  std::ifstream in(std::string(HANSCRIBE_POLYPHONE_HELD_OUT) + "/" + name + ".tsv");
  EXPECT_TRUE(in) << name;
  const Args a{Tone, false, "-", nullptr};
  Measure m;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    const std::size_t mark = line.find(kMark);
    const std::size_t second = line.find(kMark, mark + kMark.size());
    if (tab == std::string::npos || mark == std::string::npos || second == std::string::npos) {
      ADD_FAILURE() << line;
      continue;
    }
    const std::string label = line.substr(tab + 1);
    const std::string before = line.substr(0, mark);
    const std::string sentence = before + line.substr(mark + kMark.size(), second - mark - kMark.size()) +
                                 line.substr(second + kMark.size(), tab - second - kMark.size());
    const std::size_t at = Pinyin(before, a).size();
    const auto lists = PinyinInContext(sentence, a);
    ++m.sentences;
    const std::string got = at < lists.size() ? lists[at].front() : "";
    m.right += got == label;
    m.neutral += got != label && got == toneless(label);
    ContextReading cut(sentence);
    cut.cut();
    std::size_t unit = 0;
    while (cut.units()[unit].begin < mark) ++unit;
    m.rightByCut += phrase::readingText(cut.units()[unit].reading) == label;
  }
  const auto share = [&m](std::size_t n) { return 100 * static_cast<double>(n) / static_cast<double>(m.sentences); };
  std::cout << name << ": " << m.sentences << " sentences, " << share(m.right) << "% read right in context ("
            << share(m.rightByCut) << "% by the cut alone); " << share(m.neutral)
            << "% more in the neutral tone of the labelled syllable\n";
  return m;
}

TEST(PolyphonesHeldOut, WikipediaSentencesAreMostlyReadRight) {
  const Measure m = measured("cpp_held_out");
  EXPECT_EQ(m.sentences, 957u);
  EXPECT_GE(static_cast<double>(m.right) / static_cast<double>(m.sentences), 0.952);
}

TEST(PolyphonesHeldOut, WebSentencesAreMostlyReadRight) {
  const Measure m = measured("g2pl_dev");
  EXPECT_EQ(m.sentences, 11400u);
  EXPECT_GE(static_cast<double>(m.right) / static_cast<double>(m.sentences), 0.972);
}

// The held-out quarter of each file written for this project, in registers the benchmarks hold little
// of: everyday speech (two files, measured together), names, verse, and traditional characters (read
// as written).
TEST(PolyphonesHeldOut, SentencesOfOtherRegistersAreMostlyReadRight) {
  struct Register {
    std::vector<std::string> files;
    std::size_t sentences;
    double floor;
  };
  const Register registers[] = {
      {{"everyday_a_held_out", "everyday_b_held_out"}, 139, 0.89},
      {{"names_held_out"}, 30, 0.8},
      {{"verse_held_out"}, 28, 0.42},
      {{"traditional_held_out"}, 33, 0.87},
  };
  for (const Register& r : registers) {
    Measure total;
    for (const std::string& file : r.files) {
      const Measure m = measured(file);
      total.sentences += m.sentences;
      total.right += m.right;
    }
    EXPECT_EQ(total.sentences, r.sentences) << r.files.front();
    EXPECT_GE(static_cast<double>(total.right) / static_cast<double>(total.sentences), r.floor) << r.files.front();
  }
}

}  // namespace
}  // namespace hanscribe
