// Cutting runs of characters into the words of the phrase table, and their readings in context.
#include "context_segment.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "context_fold.h"
#include "context_modal_de.h"
#include "context_separable.h"
#include "context_names_in_text.h"
#include "conversion.h"
#include "phrase_dict_tables.h"
#include "polyphone_model.h"
#include "traditional_tables.h"

namespace hanscribe {

namespace {

constexpr std::u32string_view kNumerals = U"〇一七万三两九二五亿億兩八六几十千四幾百萬零";  // in order
constexpr char32_t kFirstNumeral = kNumerals.front(), kLastNumeral = kNumerals.back();

// Asked of nearly every character: one bit each from the first numeral to the last.
constexpr auto kNumeralBits = [] {
  std::array<std::uint64_t, (kLastNumeral - kFirstNumeral) / 64 + 1> bits{};
  for (const char32_t c : kNumerals) bits[(c - kFirstNumeral) / 64] |= std::uint64_t{1} << ((c - kFirstNumeral) % 64);
  return bits;
}();

}  // namespace

bool isNumeral(std::int32_t codePoint) {
  static_assert(std::is_sorted(kNumerals.begin(), kNumerals.end()));
  const auto c = static_cast<char32_t>(codePoint);
  if (c < kFirstNumeral || c > kLastNumeral) return false;
  return (kNumeralBits[(c - kFirstNumeral) / 64] >> ((c - kFirstNumeral) % 64)) & 1;
}

ContextReading::ContextReading(std::string_view text, const UserWords* words)
    : words_(UserWordsAccess::data(words)) {
  reset(text);
}

// As the text is decoded, its characters that fold to another form (們 们, 於 于) are counted against
// those of the simplified form only: more of the first tell traditional text, whose characters are
// then folded. Text in simplified characters is read as written, with the few of the traditional
// form it may hold (閤 gé in a place's name).
void ContextReading::reset(std::string_view text) {
  units_.clear();
  units_.reserve(text.size() / 3 + 1);
  std::ptrdiff_t traditionalLead = 0;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = decodeAt(text, i);
    // 1 for a character that folds to one form, -1 for one of the simplified form only; one of
    // several forms counts where it folds to another form first (於 于), not where it stays itself
    // but in some words (份, but 份子 分子).
    const traditional::Kind kind = traditional::kindOf(d.codePoint);
    traditionalLead += (kind >> 1) - (kind & 1);
    if (kind == traditional::kFoldsInWords) traditionalLead += traditional::foldedForm(d.codePoint) != d.codePoint;
    units_.push_back({i, d.codePoint, dict::entryOf(d.codePoint), 0, d.width, 0});
    i += d.width;
  }
  if (traditionalLead > 0) foldTraditional(units_, foldsInWords_);
}

void ContextReading::read(std::size_t from, bool name) {
  cut(from, name);
  if (name) return;
  polyphone::chooseReadings(units_, modelled_);
  readModalDe(units_);
  readSeparatedVerbs(units_);
}

void ContextReading::cut(std::size_t from, bool name) {
  nameStarts_.clear();
  modelled_.clear();
  std::size_t i = from;
  while (i < units_.size()) {
    if (units_[i].entry < 0) {
      ++i;
      continue;
    }
    const std::size_t begin = i;
    while (i < units_.size() && units_[i].entry >= 0) ++i;
    readRunAroundUserWords(begin, i, name);
  }
  if (!name) markNamesInText(units_, nameStarts_);
}

namespace {

// The reading a sorted table of code points gives a character, or -1.
int readingIn(const std::uint32_t* points, std::size_t count, const std::uint16_t* readings, std::int32_t codePoint) {
  const std::uint32_t* const end = points + count;
  const std::uint32_t* const found = std::lower_bound(points, end, static_cast<std::uint32_t>(codePoint));
  return found != end && *found == static_cast<std::uint32_t>(codePoint) ? readings[found - points] : -1;
}

// The reading of a character alone: after a numeral, its reading as a classifier if it has one;
// after another character, the neutral tone it has at the end of most words if it has one.
std::uint16_t readingAlone(const Unit& u, std::uint32_t start, const Unit* before, bool name) {
  const std::uint16_t marks = start != 0 ? phrase::startDefault[start - 1] : 0;
  if (before != nullptr && (marks & (phrase::kStartClassifier | phrase::kStartFinalNeutral)) != 0) {
    if ((marks & phrase::kStartClassifier) != 0 && isNumeral(before->codePoint)) {
      const int reading = readingIn(phrase::classifierCodePoint, phrase::classifierCount, phrase::classifierReading,
                                    u.codePoint);
      if (reading >= 0) return static_cast<std::uint16_t>(reading);
    }
    const int reading = name || (marks & phrase::kStartFinalNeutral) == 0
                            ? -1
                            : readingIn(phrase::finalNeutralCodePoint, phrase::finalNeutralCount,
                                        phrase::finalNeutralReading, u.codePoint);
    if (reading >= 0) return static_cast<std::uint16_t>(reading);
  }
  return phrase::defaultReading(static_cast<std::uint32_t>(u.entry), start);
}

// Whether a start may have a child leading by entry e: a Bloom filter of one probe over the pairs
// that begin words. Most characters of running text begin no word with the character after them;
// the filter settles most of those without a search of the trie. It is made (in about a third of a
// millisecond) when a text long enough to repay it is first read.
class PairFilter {
 public:
  PairFilter() {
    const std::uint32_t starts = phrase::childBegin(1) - 1;
    for (std::uint32_t start = 1; start <= starts; ++start) {
      for (std::uint32_t child = phrase::childBegin(start); child < phrase::childBegin(start + 1); ++child) {
        const std::uint32_t bit = bitOf(start, phrase::nodeChar[child]);
        bits_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
      }
    }
  }
  bool mayHave(std::uint32_t start, std::uint16_t e) const {
    const std::uint32_t bit = bitOf(start, e);
    return (bits_[bit >> 6] >> (bit & 63)) & 1;
  }

 private:
  static constexpr int kBitsLog2 = 20;
  static std::uint32_t bitOf(std::uint32_t start, std::uint16_t e) {
    return ((start * 0x9E3779B1u) ^ (e * 0x85EBCA6Bu)) * 0xC2B2AE35u >> (32 - kBitsLog2);
  }
  std::array<std::uint64_t, (std::size_t{1} << kBitsLog2) / 64> bits_{};
};

const PairFilter& pairFilter() {
  static const PairFilter filter;
  return filter;
}

// Makes room for n values in a buffer of the cut, which keeps what it holds beyond them: shrunk to
// each run, it would fill its room anew for every longer run after a shorter one.
template <class T>
void atLeast(std::vector<T>& buffer, std::size_t n) {
  if (buffer.size() < n) buffer.resize(n);
}

// The characters of a text (or of a block of a longer one) worth the filter.
constexpr std::size_t kFilteredUnits = 4096;

}  // namespace

// The cut of least cost, found from the end of the run back: a character's cost is the cheapest of
// its own piece and each word it begins, added to the cost from where the piece ends. Between costs
// as low, the longer word wins, as it is met later in the walk down the trie. Each character's first
// step down the trie, to the pair it begins, is taken beforehand in a pass of its own: those steps do
// not depend on one another, so the processor overlaps their reads of the trie.
void ContextReading::readRun(std::size_t begin, std::size_t end, bool name) {
  const std::size_t n = end - begin;
  const Unit* const run = units_.data() + begin;
  atLeast(cost_, n + 1);
  atLeast(choice_, n);
  atLeast(wordNode_, n);
  atLeast(startNode_, n);
  atLeast(pairNode_, n);
  atLeast(pairStart_, n);
  // The pairs that may begin a word are listed without a branch, then looked up: which pairs pass the
  // filter follows no pattern the processor could learn.
  const PairFilter* const filter = units_.size() >= kFilteredUnits ? &pairFilter() : nullptr;
  std::size_t pairs = 0;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const std::uint32_t start = phrase::startNode(static_cast<std::uint32_t>(run[k].entry));
    startNode_[k] = start;
    pairNode_[k] = 0;
    pairStart_[pairs] = k;
    pairs += start != 0 && (filter == nullptr || filter->mayHave(start, static_cast<std::uint16_t>(run[k + 1].entry)));
  }
  startNode_[n - 1] = phrase::startNode(static_cast<std::uint32_t>(run[n - 1].entry));
  pairNode_[n - 1] = 0;
  for (std::size_t p = 0; p < pairs; ++p) {
    const std::size_t k = pairStart_[p];
    pairNode_[k] = phrase::childOf(startNode_[k], static_cast<std::uint16_t>(run[k + 1].entry));
  }
  cost_[n] = 0;
  const std::uint32_t unknown = phrase::unknownCost;
  for (std::size_t k = n; k-- > 0;) {
    const std::uint32_t start = startNode_[k];
    std::uint32_t best = cost_[k + 1] + (start != 0 ? phrase::nodeCost[start] : unknown);
    std::uint8_t choice = 1;
    wordNode_[k] = start;
    std::uint32_t node = pairNode_[k];
    for (std::size_t length = 2; node != 0;) {
      if (phrase::endsWord(node)) {
        const std::uint32_t cost = cost_[k + length] + phrase::nodeCost[node];
        if (cost <= best) {
          best = cost;
          choice = static_cast<std::uint8_t>(length);
          wordNode_[k] = node;
        }
      }
      if (++length > phrase::kMaxWordLength || k + length > n) break;
      node = phrase::childOf(node, static_cast<std::uint16_t>(run[k + length - 1].entry));
    }
    cost_[k] = best;
    choice_[k] = choice;
  }
  for (std::size_t k = 0; k < n;) {
    const std::size_t length = choice_[k];
    if (!name && mayBeginNameInText(run[k].codePoint)) nameStarts_.push_back(begin + k);
    if (length == 1) {
      Unit& u = units_[begin + k];
      u.reading = readingAlone(u, startNode_[k], k > 0 ? &units_[begin + k - 1] : nullptr, name);
      u.flags = Unit::kWordStart;
      u.tag = phrase::tagOfNode(wordNode_[k]);
      if (!name && polyphone::choosesReadingOf(u.entry, false)) modelled_.push_back(begin + k);
      ++k;
      continue;
    }
    const std::uint32_t node = wordNode_[k];
    for (std::size_t j = k; j < k + length; ++j) {
      Unit& u = units_[begin + j];
      u.reading = phrase::defaultReading(static_cast<std::uint32_t>(u.entry), startNode_[j]);
      u.flags = j == k ? Unit::kWordStart | Unit::kInWord : Unit::kInWord;
      u.tag = phrase::tagOfNode(node);
      if (!name && polyphone::choosesReadingOf(u.entry, true)) modelled_.push_back(begin + j);
    }
    for (std::uint32_t s = phrase::settingBegin(node); s < phrase::settingBegin(node + 1); ++s) {
      const std::uint16_t value = phrase::setting[s];
      Unit& u = units_[begin + k + (value >> phrase::kSettingPositionShift)];
      u.reading = value & phrase::kSettingReadingMask;
      if (value & phrase::kSettingCapital) u.flags |= Unit::kCapital;
    }
    k += length;
  }
}

}  // namespace hanscribe
