// Cutting runs of characters into the words of the phrase table, and their readings in context.
#include "context_segment.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>
#include <vector>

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

// The texts long enough to repay the layout of the trie for the cut (TrieIndex): some 64,000
// characters, whose cut takes several times as long as the layout is made in.
constexpr std::size_t kIndexedBytes = 192 << 10;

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

namespace {

// What decoding asks of a character: its entry in the character dictionary (or -1) and its kind of
// form.
struct CharFacts {
  std::int32_t entry;
  traditional::Kind kind;
};

// The facts of a character straight from the tables: for a short text.
struct TableChars {
  static CharFacts factsOf(std::int32_t codePoint) {
    return {dict::entryOf(codePoint), traditional::kindOf(codePoint)};
  }
};

// The facts of each character from traditional::kFirst to kLimit, the blocks of nearly every Chinese
// character in use, a word each: one load where the tables take three and a count of bits, for the
// text long enough to repay making it (TrieIndex's), when such a text is first decoded (some 28,000
// lookups). Each word holds the entry + 1 (0 for none; entries are counted in 16 bits) and the kind
// above it.
class CharIndex {
 public:
  CharIndex() : words_(traditional::kLimit - traditional::kFirst) {
    for (std::int32_t c = traditional::kFirst; c < traditional::kLimit; ++c) {
      words_[c - traditional::kFirst] = static_cast<std::uint16_t>(dict::entryOf(c) + 1) |
                                        std::uint32_t{traditional::kindOf(c)} << kKindShift;
    }
  }
  CharFacts factsOf(std::int32_t codePoint) const {
    const auto at = static_cast<std::uint32_t>(codePoint - traditional::kFirst);
    if (at >= words_.size()) return TableChars::factsOf(codePoint);
    const std::uint32_t word = words_[at];
    return {static_cast<std::int32_t>(word & 0xFFFF) - 1, static_cast<traditional::Kind>(word >> kKindShift)};
  }

 private:
  static constexpr int kKindShift = 16;
  std::vector<std::uint32_t> words_;
};

const CharIndex& charIndex() {
  static const CharIndex index;
  return index;
}

// Decodes the text into units, and gives how far its characters of the traditional form outnumber
// those of the simplified form only: 1 for a character that folds to one form, -1 for one of the
// simplified form only; one of several forms counts where it folds to another form first (於 于), not
// where it stays itself but in some words (份, but 份子 分子).
template <class Chars>
std::ptrdiff_t decodeUnits(std::string_view text, std::vector<Unit>& units, const Chars& chars) {
  units.clear();
  units.reserve(text.size() / 3 + 1);
  std::ptrdiff_t traditionalLead = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Letters, digits, spaces and line breaks, most of some texts, have no entry (the dictionary's
    // characters are all beyond ASCII): no decoding and no lookup for them.
    if (const auto byte = static_cast<unsigned char>(text[i]); byte < 0x80) {
      units.push_back({i, byte, -1, 0, 1, 0});
      ++i;
      continue;
    }
    const utf8::Decoded d = decodeAt(text, i);
    const CharFacts facts = chars.factsOf(d.codePoint);
    traditionalLead += (facts.kind >> 1) - (facts.kind & 1);
    if (facts.kind == traditional::kFoldsInWords) {
      traditionalLead += traditional::foldedForm(d.codePoint) != d.codePoint;
    }
    units.push_back({i, d.codePoint, facts.entry, 0, d.width, 0});
    i += d.width;
  }
  return traditionalLead;
}

}  // namespace

// As the text is decoded, its characters that fold to another form (們 们, 於 于) are counted against
// those of the simplified form only: more of the first tell traditional text, whose characters are
// then folded. Text in simplified characters is read as written, with the few of the traditional
// form it may hold (閤 gé in a place's name).
void ContextReading::reset(std::string_view text, std::size_t wholeTextBytes) {
  indexed_ = std::max(text.size(), wholeTextBytes) >= kIndexedBytes;
  const std::ptrdiff_t traditionalLead =
      indexed_ ? decodeUnits(text, units_, charIndex()) : decodeUnits(text, units_, TableChars());
  if (traditionalLead > 0) foldTraditional(units_, foldsInWords_);
}

void ContextReading::releaseIfLarge() {
  // The units of a block of 4 KB are some 1,400; many more come of a line without breaks.
  constexpr std::size_t kKeptUnits = 64 << 10;
  if (units_.capacity() <= kKeptUnits) return;
  const UserWords::Data* const words = words_;
  *this = ContextReading();
  words_ = words;
}

void ContextReading::read(std::size_t from, bool name) {
  cut(from, name);
  if (name) return;
  polyphone::chooseReadings(units_, modelled_);
  readModalDe(units_);
  readSeparatedVerbs(units_);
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

// Asks the cache for the line at `at`. An instruction of its own where there is one: the compiler
// drops a __builtin_prefetch whose line nothing it sees loads afterwards.
inline void prefetch(const void* at) {
#if defined(__GNUC__) && defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(at)));
#else
  __builtin_prefetch(at);
#endif
}

// A step down the trie as the cut takes it, packed in 64 bits: the node (0 for none; the trie has
// fewer than 2^24), whether the node may have children, the cost of the word ending there (0 for
// none) and its tag, whose top bit tells that the word may have settings. The flags may say "may" of
// a node without: they only spare the loads of what a node lacks.
using Step = std::uint64_t;
constexpr Step kGoesOn = Step{1} << 24;
constexpr int kCostShift = 32, kTagShift = 40;
constexpr std::uint8_t kMaySet = 0x80;
static_assert((phrase::kTagMask & kMaySet) == 0);

constexpr Step stepOf(std::uint32_t node, bool goesOn, std::uint8_t cost, std::uint8_t tagAndSet) {
  return node | (goesOn ? kGoesOn : 0) | Step{cost} << kCostShift | Step{tagAndSet} << kTagShift;
}
constexpr std::uint32_t nodeOf(Step step) { return static_cast<std::uint32_t>(step & (kGoesOn - 1)); }
constexpr bool goesOn(Step step) { return (step & kGoesOn) != 0; }
constexpr std::uint32_t costOf(Step step) { return static_cast<std::uint8_t>(step >> kCostShift); }
constexpr std::uint8_t tagOf(Step step) { return static_cast<std::uint8_t>(step >> kTagShift) & phrase::kTagMask; }
constexpr bool maySet(Step step) { return ((step >> kTagShift) & kMaySet) != 0; }

// The phrase trie as the cut walks it, straight from the tables: for a short text. Any node may go on
// and any word may have settings.
struct TableTrie {
  static bool mayHavePair(std::uint32_t, std::uint16_t) { return true; }
  static Step stepTo(std::uint32_t node) {
    if (node == 0) return 0;
    return stepOf(node, true, phrase::nodeCost[node], static_cast<std::uint8_t>(phrase::tagOfNode(node) | kMaySet));
  }
  static void prefetchFilter(std::uint32_t, std::uint16_t) {}
  static void prefetchPair(std::uint32_t, std::uint16_t) {}
  static void prefetchNode(Step) {}
  static void prefetchSettings(Step) {}
  static void prefetchChildren(Step) {}
  static Step pairOf(std::uint32_t start, std::uint16_t e) { return stepTo(phrase::childOf(start, e)); }
  static Step childOf(Step step, std::uint16_t e) { return stepTo(phrase::childOf(nodeOf(step), e)); }
  static std::uint32_t costOf(std::uint32_t node) { return phrase::nodeCost[node]; }
};

// The phrase trie laid out for the cut of a long text, where its walk down the trie meets a node the
// cache lacks at nearly every step. Each node is one record of where its children begin, the entry
// leading into it, the cost and the tag of its word and whether the word has settings, so that the
// step that finds a node brings all the cut asks of it along, where the tables take a load of each of
// their arrays. A start with more than a few children has, besides, a table of its own of twice as
// many slots or more, each slot the entry of one child and its step, at the slot of the entry's hash
// or the next free one after it: one load finds a pair and all the cut asks of it there, where a
// search among the start's children (hundreds for the commonest) waits on each of its loads in turn.
// The tables lie in start order, so that a start's lookups stay in the few lines of its own table,
// which stay in cache for the common starts. Before the tables, a Bloom filter of one probe over the
// pairs (128 KB, which the cache keeps better than the tables' 1.6 MB) settles most of the pairs that
// begin nothing. It is all made (in a few milliseconds) when a text long enough to repay it is first
// read.
class TrieIndex {
 public:
  TrieIndex() : nodes_(phrase::nodeCount + 1) {
    std::uint32_t settingEnd = phrase::settingBegin(0);
    for (std::uint32_t node = 0; node <= phrase::nodeCount; ++node) {
      const bool real = node < phrase::nodeCount;
      const std::uint32_t settingBegin = settingEnd;
      if (real) settingEnd = phrase::settingBegin(node + 1);
      const bool sets = settingEnd != settingBegin;
      nodes_[node] = {phrase::childBegin(node), real ? phrase::nodeChar[node] : std::uint16_t{0},
                      real ? phrase::nodeCost[node] : std::uint8_t{0},
                      static_cast<std::uint8_t>((real ? phrase::tagOfNode(node) : 0) | (sets ? kMaySet : 0))};
    }
    const std::uint32_t starts = phrase::childBegin(1) - 1;
    tableBegin_.resize(starts + 2);
    for (std::uint32_t start = 1; start <= starts; ++start) {
      tableBegin_[start + 1] = tableBegin_[start] + slotsFor(childCount(start));
    }
    slots_.assign(tableBegin_[starts + 1], kEmpty);
    for (std::uint32_t start = 1; start <= starts; ++start) {
      const std::uint32_t slots = slotsFor(childCount(start));
      for (std::uint32_t rank = 0; rank < childCount(start); ++rank) {
        const std::uint32_t child = nodes_[start].childBegin + rank;
        const std::uint16_t e = nodes_[child].e;
        const std::uint32_t bit = filterBitOf(start, e);
        filter_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        if (slots == 0) continue;
        std::uint32_t slot = hashOf(e) & (slots - 1);
        while (slots_[tableBegin_[start] + slot] != kEmpty) slot = (slot + 1) & (slots - 1);
        slots_[tableBegin_[start] + slot] = std::uint64_t{e} << kEntryShift | stepTo(child);
      }
    }
  }

  // False if no word begins with start and then entry e; true for every pair that begins one, and
  // for a few that do not.
  bool mayHavePair(std::uint32_t start, std::uint16_t e) const {
    const std::uint32_t bit = filterBitOf(start, e);
    return (filter_[bit >> 6] >> (bit & 63)) & 1;
  }

  // Asks the cache for what mayHavePair(start, e) will load.
  void prefetchFilter(std::uint32_t start, std::uint16_t e) const { prefetch(&filter_[filterBitOf(start, e) >> 6]); }
  // Asks the cache for what pairOf(start, e) will load.
  void prefetchPair(std::uint32_t start, std::uint16_t e) const {
    const std::uint32_t begin = tableBegin_[start], slots = tableBegin_[start + 1] - begin;
    const void* const at = slots != 0 ? static_cast<const void*>(&slots_[begin + (hashOf(e) & (slots - 1))])
                                      : static_cast<const void*>(&nodes_[nodes_[start].childBegin]);
    prefetch(at);
  }
  // Asks the cache for the record of a step's node, then, once that is in, for the middle of its
  // children, where childOf begins its search.
  void prefetchNode(Step step) const { prefetch(&nodes_[nodeOf(step)]); }
  void prefetchChildren(Step step) const {
    const std::uint32_t node = nodeOf(step), low = nodes_[node].childBegin;
    prefetch(&nodes_[low + (nodes_[node + 1].childBegin - low) / 2]);
  }
  // Asks the cache for where the settings of a step's word begin, if it has any.
  static void prefetchSettings(Step step) {
    if (maySet(step)) prefetch(&phrase::settingBeginRest[nodeOf(step)]);
  }
  // The step from a start by entry e, or 0.
  Step pairOf(std::uint32_t start, std::uint16_t e) const {
    const std::uint32_t begin = tableBegin_[start], slots = tableBegin_[start + 1] - begin;
    if (slots == 0) return stepTo(childOf(start, e));
    const std::uint64_t* const table = slots_.data() + begin;
    for (std::uint32_t slot = hashOf(e) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
      const std::uint64_t found = table[slot];
      if (found >> kEntryShift == e) return found & ((std::uint64_t{1} << kEntryShift) - 1);
      if (found == kEmpty) return 0;
    }
  }
  // The step from a node by entry e, or 0.
  Step childOf(Step step, std::uint16_t e) const { return stepTo(childOf(nodeOf(step), e)); }
  std::uint32_t costOf(std::uint32_t node) const { return nodes_[node].cost; }

 private:
  struct Node {
    std::uint32_t childBegin;
    std::uint16_t e;
    std::uint8_t cost;
    std::uint8_t tagAndSet;  // its tag, with kMaySet if its word has settings
  };
  // Children searched as they lie: a few, in one line of the cache.
  static constexpr std::uint32_t kSearched = 8;
  // A slot holds the entry above the step. No child leads by entry 0xFFFF (entries are counted in
  // 16 bits, and one is the count).
  static constexpr int kEntryShift = 48;
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  static std::uint32_t slotsFor(std::uint32_t children) {
    return children > kSearched ? std::bit_ceil(2 * children) : 0;
  }
  static std::uint32_t hashOf(std::uint16_t e) { return (e * 0x9E3779B1u) >> 16; }
  static constexpr int kFilterBitsLog2 = 20;
  static std::uint32_t filterBitOf(std::uint32_t start, std::uint16_t e) {
    return ((start * 0x9E3779B1u) ^ (e * 0x85EBCA6Bu)) * 0xC2B2AE35u >> (32 - kFilterBitsLog2);
  }
  std::uint32_t childCount(std::uint32_t node) const { return nodes_[node + 1].childBegin - nodes_[node].childBegin; }
  Step stepTo(std::uint32_t node) const {
    if (node == 0) return 0;
    const Node& n = nodes_[node];
    return stepOf(node, nodes_[node + 1].childBegin != n.childBegin, n.cost, n.tagAndSet);
  }
  // The child of any node leading by entry e, or 0: the search of phrase::childOf over the records.
  std::uint32_t childOf(std::uint32_t node, std::uint16_t e) const {
    const std::uint32_t low = nodes_[node].childBegin;
    std::uint32_t count = nodes_[node + 1].childBegin - low;
    if (count == 0) return 0;
    const Node* at = nodes_.data() + low;
    while (count > 1) {
      const std::uint32_t half = count / 2;
      at = at[half].e <= e ? at + half : at;
      count -= half;
    }
    return at->e == e ? static_cast<std::uint32_t>(at - nodes_.data()) : 0;
  }

  std::vector<Node> nodes_;                // by node, and one past the last: where its children end
  std::vector<std::uint32_t> tableBegin_;  // by start; tableBegin_[start + 1] ends its table
  std::vector<std::uint64_t> slots_;
  std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>((std::size_t{1} << kFilterBitsLog2) / 64);
};

const TrieIndex& trieIndex() {
  static const TrieIndex index;
  return index;
}

// Sets the readings of a word whose settings (phrase::setting) give them, on its units from `word` on.
void setReadings(Unit* word, std::uint32_t node) {
  for (std::uint32_t s = phrase::settingBegin(node); s < phrase::settingBegin(node + 1); ++s) {
    const std::uint16_t value = phrase::setting[s];
    Unit& u = word[value >> phrase::kSettingPositionShift];
    u.reading = value & phrase::kSettingReadingMask;
    if (value & phrase::kSettingCapital) u.flags |= Unit::kCapital;
  }
}

// How many lookups ahead of the one it takes the cut asks the cache for what a lookup will load: about
// as many as the processor has loads from memory in flight.
constexpr std::size_t kPrefetchAhead = 16;

// The units whose steps down the trie are taken at once: their buffers, 28 bytes a unit, stay small
// however long a line is (a line of millions of characters would take more memory for them than for
// its units).
constexpr std::size_t kSteppedUnits = 1 << 14;

// Makes room for n values in a buffer of the cut, which keeps what it holds beyond them: shrunk to
// each run, it would fill its room anew for every longer run after a shorter one.
template <class T>
void atLeast(std::vector<T>& buffer, std::size_t n) {
  if (buffer.size() < n) buffer.resize(n);
}

}  // namespace

void ContextReading::readRun(std::size_t begin, std::size_t end, bool name) {
  if (indexed_) {
    cutRun(begin, end, name, trieIndex());
  } else {
    cutRun(begin, end, name, TableTrie());
  }
}

// The first steps down the trie from each character, to the pair it begins and then to the third
// character, are taken beforehand for a window of runs at once, in passes of their own: those steps do not
// depend on one another, so the processor overlaps their reads of the trie, and each lookup asks the
// cache for one some way ahead of it. The pairs that may begin a word are listed without a branch,
// then looked up: which pairs pass the filter follows no pattern the processor could learn. So are the
// pairs that may go on with the third character, then their steps to it.
template <class Trie>
void ContextReading::stepDown(std::size_t from, std::size_t to, const Trie& trie) {
  stepBase_ = from;
  const std::size_t size = to - from;
  atLeast(startNode_, size);
  atLeast(pairStep_, size);
  atLeast(tripleStep_, size);
  atLeast(stepFrom_, size);
  const Unit* const units = units_.data() + from;
  const auto entryAt = [units](std::size_t k) { return static_cast<std::uint16_t>(units[k].entry); };
  for (std::size_t k = 0; k < size; ++k) {
    startNode_[k] = units[k].entry >= 0 ? phrase::startNode(entryAt(k)) : 0;
    pairStep_[k] = 0;
    tripleStep_[k] = 0;
  }
  std::size_t pairs = 0;
  for (std::size_t k = 0; k + 1 < size; ++k) {
    if (const std::size_t ahead = k + kPrefetchAhead; ahead + 1 < size) {
      trie.prefetchFilter(startNode_[ahead], entryAt(ahead + 1));
    }
    const std::uint32_t start = startNode_[k];
    stepFrom_[pairs] = k;
    pairs += start != 0 && units[k + 1].entry >= 0 && trie.mayHavePair(start, entryAt(k + 1));
  }
  std::size_t triples = 0;
  for (std::size_t p = 0; p < pairs; ++p) {
    const std::size_t ahead = stepFrom_[std::min(p + kPrefetchAhead, pairs - 1)];
    trie.prefetchPair(startNode_[ahead], entryAt(ahead + 1));
    const std::size_t k = stepFrom_[p];
    const Step pair = trie.pairOf(startNode_[k], entryAt(k + 1));
    pairStep_[k] = pair;
    trie.prefetchSettings(pair);
    stepFrom_[triples] = k;
    triples += goesOn(pair) && k + 2 < size && units[k + 2].entry >= 0;
  }
  for (std::size_t t = 0; t < triples; ++t) {
    if (t + 2 * kPrefetchAhead < triples) trie.prefetchNode(pairStep_[stepFrom_[t + 2 * kPrefetchAhead]]);
    if (t + kPrefetchAhead < triples) trie.prefetchChildren(pairStep_[stepFrom_[t + kPrefetchAhead]]);
    const std::size_t k = stepFrom_[t];
    tripleStep_[k] = trie.childOf(pairStep_[k], entryAt(k + 2));
  }
}

void ContextReading::cut(std::size_t from, bool name) {
  nameStarts_.clear();
  modelled_.clear();
  std::size_t i = from, steppedEnd = from;
  while (i < units_.size()) {
    if (units_[i].entry < 0) {
      ++i;
      continue;
    }
    const std::size_t begin = i;
    while (i < units_.size() && units_[i].entry >= 0) ++i;
    if (begin >= steppedEnd) steppedEnd = stepWindow(begin, i);
    stepped_ = i <= steppedEnd;
    readRunAroundUserWords(begin, i, name);
  }
  if (!name) markNamesInText(units_, nameStarts_);
}

// Steps down the trie from the runs of the units from `begin` (where the run [begin, runEnd) begins)
// up to the end of the last run within kSteppedUnits of it, and returns where they end. A run longer
// than that is not stepped beforehand: only its start nodes are found, from `begin` on, and begin is
// returned.
std::size_t ContextReading::stepWindow(std::size_t begin, std::size_t runEnd) {
  if (runEnd - begin > kSteppedUnits) {
    stepBase_ = begin;
    atLeast(startNode_, runEnd - begin);
    for (std::size_t k = begin; k < runEnd; ++k) {
      startNode_[k - begin] = phrase::startNode(static_cast<std::uint32_t>(units_[k].entry));
    }
    return begin;
  }
  std::size_t end = std::min(units_.size(), begin + kSteppedUnits);
  if (end < units_.size() && units_[end].entry >= 0) {
    while (units_[end - 1].entry >= 0) --end;  // to the start of the run it falls in, past runEnd
  }
  if (indexed_) {
    stepDown(begin, end, trieIndex());
  } else {
    stepDown(begin, end, TableTrie());
  }
  return end;
}

// The cut of least cost, found from the end of the run back: a character's cost is the cheapest of
// its own piece and each word it begins, added to the cost from where the piece ends. Between costs
// as low, the longer word wins, as it is met later in the walk down the trie. The steps stepDown took
// are those of words within the run but where the caller's words divide it.
template <class Trie>
void ContextReading::cutRun(std::size_t begin, std::size_t end, bool name, const Trie& trie) {
  const std::size_t n = end - begin;
  const Unit* const run = units_.data() + begin;
  const std::size_t stepAt = begin - stepBase_;
  const std::uint32_t* const startNode = startNode_.data() + stepAt;
  const auto entryAt = [run](std::size_t k) { return static_cast<std::uint16_t>(run[k].entry); };
  // The steps to the pair and to the three characters that unit k begins: stepDown's, or taken here
  // in a run too long to step beforehand.
  const auto pairAt = [&](std::size_t k) -> Step {
    if (k + 1 >= n) return 0;
    if (stepped_) return pairStep_[stepAt + k];
    const std::uint32_t start = startNode[k];
    return start != 0 && trie.mayHavePair(start, entryAt(k + 1)) ? trie.pairOf(start, entryAt(k + 1)) : 0;
  };
  const auto tripleAt = [&](std::size_t k, Step pair) -> Step {
    if (k + 2 >= n) return 0;
    if (stepped_) return tripleStep_[stepAt + k];
    return goesOn(pair) ? trie.childOf(pair, entryAt(k + 2)) : 0;
  };
  atLeast(cost_, n + 1);
  atLeast(choice_, n);
  atLeast(wordStep_, n);
  cost_[n] = 0;
  const std::uint32_t unknown = phrase::unknownCost;
  for (std::size_t k = n; k-- > 0;) {
    const std::uint32_t start = startNode[k];
    std::uint32_t best = cost_[k + 1] + (start != 0 ? trie.costOf(start) : unknown);
    std::uint8_t choice = 1;
    // A word of two characters or more ends at a node that costs something (phrase::endsWord).
    const auto consider = [&](Step step, std::size_t length) {
      if (const std::uint32_t stepCost = costOf(step); stepCost != 0) {
        const std::uint32_t cost = cost_[k + length] + stepCost;
        if (cost <= best) {
          best = cost;
          choice = static_cast<std::uint8_t>(length);
          wordStep_[k] = step;
        }
      }
    };
    if (const Step pair = pairAt(k); pair != 0) {
      consider(pair, 2);
      Step step = tripleAt(k, pair);
      for (std::size_t length = 3; step != 0;) {
        consider(step, length);
        if (!goesOn(step) || ++length > phrase::kMaxWordLength || k + length > n) break;
        step = trie.childOf(step, static_cast<std::uint16_t>(run[k + length - 1].entry));
      }
    }
    cost_[k] = best;
    choice_[k] = choice;
  }
  for (std::size_t k = 0; k < n;) {
    const std::size_t length = choice_[k];
    if (!name && mayBeginNameInText(run[k].codePoint)) nameStarts_.push_back(begin + k);
    if (length == 1) {
      Unit& u = units_[begin + k];
      u.reading = readingAlone(u, startNode[k], k > 0 ? &units_[begin + k - 1] : nullptr, name);
      u.flags = Unit::kWordStart;
      u.tag = phrase::tagOfNode(startNode[k]);
      if (!name && polyphone::choosesReadingOf(u.entry, false)) modelled_.push_back(begin + k);
      ++k;
      continue;
    }
    const Step word = wordStep_[k];
    const std::uint8_t tag = tagOf(word);
    for (std::size_t j = k; j < k + length; ++j) {
      Unit& u = units_[begin + j];
      u.reading = phrase::defaultReading(static_cast<std::uint32_t>(u.entry), startNode[j]);
      u.flags = j == k ? Unit::kWordStart | Unit::kInWord : Unit::kInWord;
      u.tag = tag;
      if (!name && polyphone::choosesReadingOf(u.entry, true)) modelled_.push_back(begin + j);
    }
    if (maySet(word)) setReadings(units_.data() + begin + k, nodeOf(word));
    k += length;
  }
}

}  // namespace hanscribe
