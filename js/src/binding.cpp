// The C interface of the WebAssembly module. JavaScript writes a text as UTF-8 into the input
// buffer and calls one conversion. Reading lists come back as numbers, one per list, each distinct
// list numbered the first time it is met: JavaScript keeps one frozen array for each number, so a
// result costs it no decoding, no splitting and no allocation beyond the array it returns.
// Romanized text comes back as UTF-8 in the output buffer.
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace {

// Each distinct reading list once, as its readings joined by ",", with its number. An
// open-addressing table finds the number of a list by its first 16 bytes, held in the slot as two
// words, so that a lookup compares words and follows no pointer (a list of one reading is a few
// bytes long; a longer one is compared in full as well). The lists are those of the characters of
// the dictionary in the styles asked for, so the table stays small.
class ListNumbers {
 public:
  ListNumbers() : slots_(kFirstSlots) {}

  template <class Readings>
  std::uint32_t numberOf(const Readings& readings) {
    // The library gives a list only to a character with readings, so a list is never empty.
    if (readings.size() <= 1) return numberOfText(readings.empty() ? std::string_view() : std::string_view(readings[0]));
    joined_.assign(readings[0]);
    for (std::size_t i = 1; i < readings.size(); ++i) {
      joined_ += ',';
      joined_ += readings[i];
    }
    return numberOfText(joined_);
  }

  std::size_t size() const { return lists_.size(); }
  const std::string& text(std::size_t number) const { return lists_[number]; }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  static constexpr std::size_t kFirstSlots = 4096;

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
  std::string joined_;  // reused for each list of several readings
};

// The buffers live for the whole run and are reused, so that a call allocates nothing for them once
// they are large enough. Beyond this many bytes a result buffer is given back at the next call.
constexpr std::size_t kKeptBytes = 1 << 20;

std::vector<char> input;
std::string output;
std::vector<std::uint32_t> numbers;
ListNumbers listNumbers;

std::string_view inputText(std::size_t size) { return {input.data(), size}; }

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
}

hanscribe::Args argsOf(std::int32_t style, bool heteronym) {
  hanscribe::Args a = hanscribe::NewArgs();
  a.Style = style;
  a.Heteronym = heteronym;
  return a;
}

void writeLists(const std::vector<std::vector<std::string>>& lists) {
  for (const auto& readings : lists) numbers.push_back(listNumbers.numberOf(readings));
}

}  // namespace

extern "C" {

// A buffer of at least `size` bytes for the next text. It may grow the memory: views of it taken
// before the call are stale after it.
char* hs_input(std::size_t size) {
  if (input.size() < size) input.resize(size);
  return input.data();
}

// The list numbers written by the last conversion of readings.
const std::uint32_t* hs_numbers_data() { return numbers.data(); }
std::size_t hs_numbers_size() { return numbers.size(); }

// The UTF-8 written by the last romanization or hs_readings_from.
const char* hs_output_data() { return output.data(); }
std::size_t hs_output_size() { return output.size(); }

// How many lists have a number: numbers below this are taken.
std::size_t hs_list_count() { return listNumbers.size(); }

// Writes the lists numbered from `first` on into the output, each followed by "\n".
void hs_lists_from(std::size_t first) {
  startBuffer(output);
  for (std::size_t number = first; number < listNumbers.size(); ++number) {
    output += listNumbers.text(number);
    output += '\n';
  }
}

// The reading lists of the first `size` bytes of the input, one character at a time or in context.
void hs_pinyin(std::size_t size, std::int32_t style, bool heteronym, bool context, bool toneSandhi) {
  startListNumbers(size);
  const hanscribe::Args a = argsOf(style, heteronym);
  if (context) {
    writeLists(hanscribe::PinyinInContext(inputText(size), a, hanscribe::ContextOptions{toneSandhi}));
  } else {
    hanscribe::ForEachPinyin(inputText(size), a, [](std::int32_t, std::span<const std::string_view> readings) {
      numbers.push_back(listNumbers.numberOf(readings));
    });
  }
}

void hs_name(std::size_t size, std::int32_t style, bool heteronym) {
  startListNumbers(size);
  writeLists(hanscribe::PinyinOfName(inputText(size), argsOf(style, heteronym)));
}

// Bytes of the heap in use, for the package's test that calls leave nothing behind.
std::size_t hs_heap_in_use() { return static_cast<std::size_t>(mallinfo().uordblks); }

// tones: 0 marks, 1 digits, 2 none, in the order of hanscribe::ToneForm.
void hs_romanize(std::size_t size, std::int32_t tones, bool capitalize, bool toneSandhi) {
  startBuffer(output);
  output = hanscribe::Romanize(inputText(size),
                               hanscribe::RomanizeOptions{static_cast<hanscribe::ToneForm>(tones), capitalize, toneSandhi});
}

}  // extern "C"
