// Prints what the polyphone model sees of labelled sentences, for tools/gen_polyphone_model.py:
// first the number of dictionary entries ("E<TAB>count") and every reading number with its text
// ("R<TAB>number<TAB>text"), then for each sentence read from standard input (the labelled character
// between two U+2581 marks) one line:
//   code point <TAB> entry <TAB> its dictionary readings, comma-separated <TAB>
//   the cut's reading:its shared feature bits:the character's reading alone <TAB>
//   context features in hex, space-separated
// The sentence is cut as the library cuts it, without the model.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "context_segment.h"
#include "phrase_dict_tables.h"
#include "polyphone_features.h"

namespace {

constexpr std::string_view kMark = "\u2581";

int run() {
  using namespace hanscribe;
  const std::size_t readings = phrase::dictReadingCount + phrase::extraReadingCount;
  std::cout << "E\t" << dict::entryCount << '\n';
  for (std::uint32_t k = 0; k < readings; ++k) std::cout << "R\t" << k << '\t' << phrase::readingText(k) << '\n';
  std::uint32_t features[polyphone::kMaxContextFeatures];
  for (std::string line; std::getline(std::cin, line);) {
    const std::size_t mark = line.find(kMark);
    const std::size_t second = mark == std::string::npos ? mark : line.find(kMark, mark + kMark.size());
    if (second == std::string::npos) {
      std::cerr << "polyphone_features: a line without two " << kMark << " marks: " << line << '\n';
      return 1;
    }
    std::string sentence = line.substr(0, mark) + line.substr(mark + kMark.size(), second - mark - kMark.size()) +
                           line.substr(second + kMark.size());
    ContextReading reading(sentence);
    reading.cut();
    const auto& units = reading.units();
    std::size_t at = 0;
    while (at < units.size() && units[at].begin < mark) ++at;
    if (at == units.size() || units[at].entry < 0) {
      std::cerr << "polyphone_features: the marked character has no reading: " << line << '\n';
      return 1;
    }
    const Unit& u = units[at];
    const auto entry = static_cast<std::uint32_t>(u.entry);
    std::cout << u.codePoint << '\t' << entry << '\t';
    for (std::uint32_t r = dict::entryReadingBegin[entry]; r < dict::entryReadingBegin[entry + 1]; ++r) {
      std::cout << (r > dict::entryReadingBegin[entry] ? "," : "") << dict::readingOfEntry[r];
    }
    std::cout << '\t' << u.reading << ':' << int{polyphone::cutFeatures(units, at, u.reading)} << ':'
              << phrase::defaultReading(entry) << '\t';
    const std::size_t n = polyphone::contextFeatures(units, at, features);
    for (std::size_t k = 0; k < n; ++k) {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08x", features[k]);
      std::cout << (k ? " " : "") << hex;
    }
    std::cout << '\n';
  }
  return 0;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  return run();
}
