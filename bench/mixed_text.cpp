#include "mixed_text.h"

#include <algorithm>
#include <string_view>

#include "pinyin_dict_tables.h"
#include "utf8.h"

namespace hanscribe::bench {

namespace {

// Real prose draws most of its characters from a few thousand; these stand in for them.
constexpr std::size_t kCommonCharacters = 3000;
// Out of 1000 Han characters, this many are drawn from the whole dictionary instead.
constexpr std::uint32_t kRarePerMille = 20;

constexpr std::int32_t kBasicBlockFirst = 0x4E00;
constexpr std::int32_t kBasicBlockLast = 0x9FFF;

constexpr std::string_view kAsciiWords[] = {"API", "Linux", "2024", "C++", "OK", "USB", "3.14",
                                            "Wi-Fi", "hello world", "HTTP/2", "iPhone", "GPS"};
// Each sentence ends with one of these; the weights are how many of 16 sentences do.
struct Ending {
  std::string_view text;
  std::uint32_t weight;
  bool endsLineSometimes;
};
constexpr Ending kEndings[] = {{"，", 7, false}, {"。", 4, true}, {"、", 1, false}, {"；", 1, false},
                               {"：", 1, false}, {"？", 1, true},  {"！", 1, true}};

}  // namespace

MixedText::MixedText(std::uint64_t seed) : state_(seed) {
  for (std::size_t e = 0; e < dict::entryCount; ++e) {
    const std::int32_t cp = dict::entryKey[e];
    if (cp >= kBasicBlockFirst && cp <= kBasicBlockLast) common_.push_back(cp);
  }
  // A seeded shuffle, then the first kCommonCharacters, each weighted 1/(rank + 2): Zipf's law,
  // flattened at the top as in real prose, where the commonest character is about one in twenty.
  for (std::size_t i = common_.size() - 1; i > 0; --i) std::swap(common_[i], common_[below(static_cast<std::uint32_t>(i + 1))]);
  common_.resize(kCommonCharacters);
  double total = 0;
  for (std::size_t rank = 1; rank <= kCommonCharacters; ++rank) total += 1.0 / static_cast<double>(rank + 2);
  rankOf_.resize(1 << 16);
  double cumulative = 0;
  std::size_t slot = 0;
  for (std::size_t rank = 1; rank <= kCommonCharacters; ++rank) {
    cumulative += 1.0 / static_cast<double>(rank + 2) / total;
    const auto end = std::min<std::size_t>(rankOf_.size(), static_cast<std::size_t>(cumulative * 65536.0 + 0.5));
    for (; slot < end; ++slot) rankOf_[slot] = static_cast<std::uint16_t>(rank - 1);
  }
  for (; slot < rankOf_.size(); ++slot) rankOf_[slot] = static_cast<std::uint16_t>(kCommonCharacters - 1);
}

// splitmix64: fixed arithmetic, so the text is the same everywhere.
std::uint64_t MixedText::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::int32_t MixedText::hanCharacter() {
  const std::uint64_t r = next();
  if (r % 1000 < kRarePerMille) return dict::entryKey[(r >> 20) % dict::entryCount];
  return common_[rankOf_[r >> 48]];
}

void MixedText::appendSentence(std::string& out) {
  const std::uint32_t length = 4 + below(21);
  const std::uint32_t wordAt = below(8) == 0 ? below(length) : length;
  for (std::uint32_t i = 0; i < length; ++i) {
    if (i == wordAt) {
      out += ' ';
      out += kAsciiWords[below(std::size(kAsciiWords))];
      out += ' ';
    }
    utf8::append(out, hanCharacter());
  }
  std::uint32_t pick = below(16);
  for (const Ending& ending : kEndings) {
    if (pick < ending.weight) {
      out += ending.text;
      if (ending.endsLineSometimes && below(4) == 0) out += '\n';
      return;
    }
    pick -= ending.weight;
  }
}

void MixedText::append(std::string& out, std::size_t bytes) {
  const std::size_t target = out.size() + bytes;
  while (out.size() < target) appendSentence(out);
}

std::string mixedText(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 256);
  MixedText().append(text, bytes);
  return text;
}

std::size_t codePointCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace hanscribe::bench
