// The C interface of the WebAssembly module. JavaScript writes a text as UTF-8 into the input
// buffer and calls one conversion. Reading lists come back as numbers, one per list, each distinct
// list numbered the first time it is met: JavaScript keeps one frozen array for each number, so a
// result costs it no decoding, no splitting and no allocation beyond the array it returns.
// Romanized text comes back as UTF-8 in the output buffer, and positions of a search as numbers.
// Where the results are, JavaScript reads from one record after each call, so that a call crosses
// into the module once. The caller's own words and search indexes live in the module, each owned by
// a JavaScript object through its address.
#include <emscripten/stack.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

// Where the linker puts the heap: static data and the stack lie below it.
extern "C" unsigned char __heap_base;

namespace {

// Each distinct reading list once, as its readings joined by ",", with its number. An
// open-addressing table finds the number of a list by its first 16 bytes, held in the slot as two
// words, so that a lookup compares words and follows no pointer (a list of one reading is a few
// bytes long; a longer one is compared in full as well). The lists are those of the characters of
// the dictionary in the styles asked for, so the table stays small.
class ListNumbers {
 public:
  ListNumbers() : slots_(kFirstSlots) {}

  std::uint32_t numberOf(std::span<const std::string_view> readings) {
    // The library gives a list only to a character with readings, so a list is never empty.
    if (readings.size() == 1) return numberOfSingle(readings[0]);
    joined_.assign(readings[0]);
    for (std::size_t i = 1; i < readings.size(); ++i) {
      joined_ += ',';
      joined_ += readings[i];
    }
    return numberOfText(joined_);
  }

  // Before a conversion: where the stack is, which holds no reading for longer than a call.
  void startCall() {
    stackEnd_ = emscripten_stack_get_end();
    stackBase_ = emscripten_stack_get_base();
  }

  std::size_t size() const { return lists_.size(); }
  const std::string& text(std::size_t number) const { return lists_[number]; }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  static constexpr std::size_t kFirstSlots = 4096;
  static constexpr int kPlaceBits = 14;

  // The number of a list of one reading found by where its bytes are. The library renders each
  // reading of its dictionary once, into static memory that keeps it for the whole run, so one place
  // there always holds the same reading. Readings elsewhere (a fallback's, on the heap or the stack)
  // go by their text.
  struct Place {
    const char* bytes = nullptr;
    std::uint32_t size = 0;
    std::uint32_t number = 0;
  };

  std::uint32_t numberOfSingle(std::string_view reading) {
    const auto at = reinterpret_cast<std::uintptr_t>(reading.data());
    const bool onStack = at >= stackEnd_ && at < stackBase_;
    if (at >= reinterpret_cast<std::uintptr_t>(&__heap_base) || onStack) return numberOfText(reading);
    Place& place = places_[(static_cast<std::uint32_t>(at) * 0x9E3779B1u) >> (32 - kPlaceBits)];
    if (place.bytes != reading.data() || place.size != reading.size()) {
      place = Place{reading.data(), static_cast<std::uint32_t>(reading.size()), numberOfText(reading)};
    }
    return place.number;
  }

  struct Key {
    std::uint64_t low = 0, high = 0;
  };
  struct Slot {
    Key key;
    std::uint32_t size = 0;
    std::uint32_t number = kEmpty;
  };

  std::uint32_t numberOfText(std::string_view reading) {
    const Key key = keyOf(reading);
    std::size_t slot = slotOf(key);
    for (; slots_[slot].number != kEmpty; slot = (slot + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[slot];
      if (s.key.low == key.low && s.key.high == key.high && s.size == reading.size() &&
          (reading.size() <= sizeof(Key) || lists_[s.number] == reading)) {
        return s.number;
      }
    }
    const auto number = static_cast<std::uint32_t>(lists_.size());
    lists_.emplace_back(reading);
    slots_[slot] = Slot{key, static_cast<std::uint32_t>(reading.size()), number};
    if (lists_.size() * 2 > slots_.size()) rehash();
    return number;
  }

  // The first 16 bytes, zero-padded, gathered in locals (not in the key's fields, which the
  // compiler would keep in memory).
  static Key keyOf(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size() < sizeof(Key) ? s.size() : sizeof(Key);
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (std::size_t i = 0; i < n && i < 8; ++i) low |= std::uint64_t{p[i]} << (8 * i);
    for (std::size_t i = 8; i < n; ++i) high |= std::uint64_t{p[i]} << (8 * (i - 8));
    return Key{low, high};
  }

  std::size_t slotOf(const Key& key) const {
    const std::uint64_t mixed = (key.low * 0x9E3779B97F4A7C15ULL) ^ (key.high * 0xC2B2AE3D27D4EB4FULL);
    return static_cast<std::size_t>(mixed >> 32) & (slots_.size() - 1);
  }

  void rehash() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.number == kEmpty) continue;
      std::size_t slot = slotOf(s.key);
      while (slots_[slot].number != kEmpty) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = s;
    }
  }

  std::vector<std::string> lists_;
  std::vector<Slot> slots_;
  Place places_[1 << kPlaceBits];
  std::uintptr_t stackEnd_ = 0, stackBase_ = 0;
  std::string joined_;  // reused for each list of several readings
};

// The buffers live for the whole run and are reused, so that a call allocates nothing for them once
// they are large enough. Beyond this many bytes a buffer is given back at the next call.
constexpr std::size_t kKeptBytes = 1 << 20;

std::unique_ptr<char[]> input;
std::size_t inputSize = 0;
std::string output;
std::vector<std::uint32_t> numbers;
ListNumbers listNumbers;

// Where the results of the last call are, for JavaScript to read in one go.
struct Results {
  std::uint32_t numbersData, numbersSize, listCount, outputData, outputSize;
} results;

std::string_view inputText(std::size_t size) { return {input.get(), size}; }

template <class Buffer>
void startBuffer(Buffer& buffer) {
  if (buffer.capacity() * sizeof buffer[0] > kKeptBytes) Buffer().swap(buffer);
  buffer.clear();
}

// Every character with readings takes at least three bytes of UTF-8, so a text of `size` bytes has
// at most size / 3 lists: room for them all at once, instead of growing the buffer as they come.
void startListNumbers(std::size_t size) {
  startBuffer(numbers);
  numbers.reserve(size / 3);
  listNumbers.startCall();
}

void publishNumbers() {
  results.numbersData = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(numbers.data()));
  results.numbersSize = static_cast<std::uint32_t>(numbers.size());
  results.listCount = static_cast<std::uint32_t>(listNumbers.size());
}

void publishOutput() {
  results.outputData = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(output.data()));
  results.outputSize = static_cast<std::uint32_t>(output.size());
}

// The styles, Zhuyin the last.
constexpr std::size_t kStyles = hanscribe::Zhuyin + 1;

// The Args of a call: built once for each style and form, since NewArgs copies the package
// default's fallback.
const hanscribe::Args& argsOf(std::int32_t style, bool heteronym) {
  static hanscribe::Args args[kStyles][2];
  static bool made[kStyles][2];
  if (!made[style][heteronym]) {
    args[style][heteronym] = hanscribe::NewArgs();
    args[style][heteronym].Style = style;
    args[style][heteronym].Heteronym = heteronym;
    made[style][heteronym] = true;
  }
  return args[style][heteronym];
}

void numberList(std::int32_t, std::span<const std::string_view> readings) {
  numbers.push_back(listNumbers.numberOf(readings));
}

hanscribe::ToneForm toneFormOf(std::int32_t tones) { return static_cast<hanscribe::ToneForm>(tones); }

// The reason of a call that failed, in the output.
void publishReason(const char* reason) {
  startBuffer(output);
  output = reason;
  publishOutput();
}

void publishPositions(const std::vector<std::size_t>& positions) {
  startBuffer(numbers);
  numbers.assign(positions.begin(), positions.end());
  publishNumbers();
}

}  // namespace

// Memory that runs out aborts the module, as it does without exceptions: the module is built with
// them only for the reasons of the caller's bad words, and JavaScript starts a fresh instance after
// an abort.
void* operator new(std::size_t size) {
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  std::abort();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

extern "C" {

// A buffer of at least `size` bytes for the next text, its contents undefined. It may grow the
// memory: views of it taken before the call are stale after it. A large buffer is given back once a
// small one will do.
char* hs_input(std::size_t size) {
  if (size > inputSize || (inputSize > kKeptBytes && size <= kKeptBytes)) {
    input.reset();
    input.reset(new char[size]);
    inputSize = size;
  }
  return input.get();
}

// The record the conversions fill in: numbers data, numbers size, list count, output data, output
// size, as 32-bit words.
const Results* hs_results() { return &results; }

// Writes the lists numbered from `first` on into the output, each followed by "\n".
void hs_lists_from(std::size_t first) {
  startBuffer(output);
  for (std::size_t number = first; number < listNumbers.size(); ++number) {
    output += listNumbers.text(number);
    output += '\n';
  }
  publishOutput();
}

// The reading lists of the first `size` bytes of the input, one character at a time or in context
// (with the caller's words, or none when null, and with heteronym all readings or the common ones).
void hs_pinyin(std::size_t size, std::int32_t style, bool heteronym, bool context, bool toneSandhi,
               const hanscribe::UserWords* words, bool commonReadings) {
  startListNumbers(size);
  const hanscribe::Args& a = argsOf(style, heteronym);
  if (context) {
    hanscribe::ForEachPinyinInContext(inputText(size), a, numberList, hanscribe::ContextOptions{toneSandhi, words, commonReadings});
  } else {
    hanscribe::ForEachPinyin(inputText(size), a, numberList);
  }
  publishNumbers();
}

void hs_name(std::size_t size, std::int32_t style, bool heteronym) {
  startListNumbers(size);
  hanscribe::ForEachPinyinOfName(inputText(size), argsOf(style, heteronym), numberList);
  publishNumbers();
}

// Bytes of the heap in use, for the package's tests that calls leave nothing behind.
std::size_t hs_heap_in_use() { return static_cast<std::size_t>(mallinfo().uordblks); }

// Allocates until the memory runs out and the module aborts, for the package's test of what follows
// an abort.
void hs_exhaust_memory() {
  static std::vector<char*> taken;
  for (;;) taken.push_back(new char[std::size_t{1} << 26]);
}

// tones: 0 marks, 1 digits, 2 none, 3 zhuyin, in the order of hanscribe::ToneForm.
void hs_romanize(std::size_t size, std::int32_t tones, bool capitalize, bool toneSandhi,
                 const hanscribe::UserWords* words) {
  startBuffer(output);
  output = hanscribe::Romanize(inputText(size), hanscribe::RomanizeOptions{toneFormOf(tones), capitalize, toneSandhi, words});
  publishOutput();
}

void hs_ruby(std::size_t size, std::int32_t tones, bool toneSandhi, const hanscribe::UserWords* words) {
  startBuffer(output);
  output = hanscribe::Ruby(inputText(size), hanscribe::RubyOptions{toneFormOf(tones), toneSandhi, words});
  publishOutput();
}

// The words of Segment: where each ends, in code points, as numbers, and in the output a line for
// each, its readings joined by spaces, a tab, and a 1 or a 0 for each reading's capital.
void hs_segment(std::size_t size, bool toneSandhi, const hanscribe::UserWords* words) {
  startBuffer(output);
  std::vector<std::size_t> ends;
  std::size_t codePoints = 0;
  for (const hanscribe::Word& w : hanscribe::Segment(inputText(size), hanscribe::ContextOptions{toneSandhi, words})) {
    // The input is valid UTF-8: a code point for each byte that does not continue a sequence.
    for (const char c : w.text) codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    ends.push_back(codePoints);
    for (std::size_t k = 0; k < w.readings.size(); ++k) {
      if (k > 0) output += ' ';
      output += w.readings[k];
    }
    output += '\t';
    for (const bool capital : w.capitals) output += capital ? '1' : '0';
    output += '\n';
  }
  publishOutput();
  publishPositions(ends);
}

// Pinyin into zhuyin, which JavaScript leaves to the library (the other tone forms it converts
// itself, see js/lib/tone_forms.mjs).
void hs_convert_tones(std::size_t size, std::int32_t tones) {
  startBuffer(output);
  output = hanscribe::ConvertTones(inputText(size), toneFormOf(tones));
  publishOutput();
}

// The readings that JavaScript converts tone forms from (see js/lib/tone_forms.mjs), separated by
// spaces, in the output.
void hs_tone_readings() {
  startBuffer(output);
  for (const std::string_view reading : hanscribe::ToneMarkedReadings()) {
    if (!output.empty()) output += ' ';
    output += reading;
  }
  publishOutput();
}

// Appends a sort key in ASCII: its bits seven to a byte, the last byte filled with zeros. That keeps
// the order of keys (a key that begins another still comes first, and shorter) and lets JavaScript
// decode it natively, where a string of the raw bytes must be put together unit by unit.
void appendInAscii(std::string& out, std::string_view key) {
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : key) {
    bits = (bits << 8) | static_cast<unsigned char>(c);
    held += 8;
    while (held >= 7) {
      held -= 7;
      out += static_cast<char>((bits >> held) & 0x7F);
    }
  }
  if (held > 0) out += static_cast<char>((bits << (7 - held)) & 0x7F);
}

// The sort key of the first `size` bytes of the input, in ASCII, in the output.
void hs_sort_key(std::size_t size, bool names, const hanscribe::UserWords* words) {
  const std::string key = hanscribe::SortKey(inputText(size), hanscribe::SortOptions{names, words});
  startBuffer(output);
  appendInAscii(output, key);
  publishOutput();
}

// The sort keys of the texts in the first `size` bytes of the input, each ended by a NUL: their keys
// in ASCII one after another in the output, and where each ends in it as numbers.
void hs_sort_keys(std::size_t size, bool names, const hanscribe::UserWords* words) {
  const hanscribe::SortOptions o{names, words};
  const std::string_view texts = inputText(size);
  startBuffer(output);
  startBuffer(numbers);
  for (std::size_t begin = 0; begin < texts.size();) {
    const std::size_t end = texts.find('\0', begin);
    appendInAscii(output, hanscribe::SortKey(texts.substr(begin, end - begin), o));
    numbers.push_back(static_cast<std::uint32_t>(output.size()));
    begin = end + 1;
  }
  publishOutput();
  publishNumbers();
}

// The code point positions that the query (the querySize bytes of the input after the text's
// textSize) spells in the text, as numbers.
void hs_match(std::size_t textSize, std::size_t querySize, bool initials, bool continuous) {
  const std::string_view query(input.get() + textSize, querySize);
  publishPositions(hanscribe::Match(inputText(textSize), query, hanscribe::MatchOptions{initials, continuous}));
}

// Every match of the query, without overlaps, as numbers: how many matches, the length of each, then
// all their positions in order.
void hs_match_all(std::size_t textSize, std::size_t querySize, bool initials, bool continuous) {
  const std::string_view query(input.get() + textSize, querySize);
  const std::vector<std::vector<std::size_t>> matches =
      hanscribe::MatchAll(inputText(textSize), query, hanscribe::MatchOptions{initials, continuous});
  startBuffer(numbers);
  numbers.push_back(static_cast<std::uint32_t>(matches.size()));
  for (const std::vector<std::size_t>& m : matches) numbers.push_back(static_cast<std::uint32_t>(m.size()));
  for (const std::vector<std::size_t>& m : matches) numbers.insert(numbers.end(), m.begin(), m.end());
  publishNumbers();
}

hanscribe::UserWords* hs_words_new() { return new hanscribe::UserWords(); }

// Adds the word in the first wordSize bytes of the input with the readings in the readingsSize bytes
// after it; false, with the reason in the output, for a bad entry.
bool hs_words_add(hanscribe::UserWords* words, std::size_t wordSize, std::size_t readingsSize) {
  try {
    words->Add(inputText(wordSize), std::string_view(input.get() + wordSize, readingsSize));
    return true;
  } catch (const std::invalid_argument& e) {
    publishReason(e.what());
    return false;
  }
}

// The words of the lines "word<TAB>readings" in the first `size` bytes of the input; null, with the
// reason in the output, for a bad line.
hanscribe::UserWords* hs_words_from_text(std::size_t size) {
  try {
    return new hanscribe::UserWords(hanscribe::UserWords::FromText(inputText(size)));
  } catch (const std::invalid_argument& e) {
    publishReason(e.what());
    return nullptr;
  }
}

std::size_t hs_words_size(const hanscribe::UserWords* words) { return words->size(); }
void hs_words_free(hanscribe::UserWords* words) { delete words; }

// An index of the entries in the first `size` bytes of the input, each ended by "\n".
hanscribe::MatchIndex* hs_index_new(std::size_t size) {
  std::vector<std::string_view> entries;
  const std::string_view text = inputText(size);
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    entries.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return new hanscribe::MatchIndex(std::span<const std::string_view>(entries));
}

// The indexes of the entries the query in the first querySize bytes of the input matches, as numbers.
void hs_index_find(const hanscribe::MatchIndex* index, std::size_t querySize, bool initials, bool continuous) {
  publishPositions(index->Find(inputText(querySize), hanscribe::MatchOptions{initials, continuous}));
}

std::size_t hs_index_size(const hanscribe::MatchIndex* index) { return index->size(); }
void hs_index_free(hanscribe::MatchIndex* index) { delete index; }

}  // extern "C"
