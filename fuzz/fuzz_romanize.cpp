// Romanize on arbitrary bytes in every tone form, against its writer on Segment's words and on the
// same text cut into words at random, with readings drawn from the dictionary. The output is always valid UTF-8; the ASCII
// letters and digits of the text outside the Chinese words all come out, in order; and a text with
// no readings comes out as it went in, each invalid byte as U+FFFD.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include <hanscribe/hanscribe.h>
#include "pinyin_dict_tables.h"
#include "romanize.h"
#include "utf8.h"

namespace {

using hanscribe::fuzz::require;
using hanscribe::fuzz::isValidUtf8;

using namespace hanscribe;

std::string withReplacements(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    if (d.codePoint == utf8::kReplacement) {
      out += "\uFFFD";
    } else {
      out.append(s, i, d.width);
    }
    i += d.width;
  }
  return out;
}

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The ASCII letters and digits of the text, which no Chinese word holds.
std::string asciiAlnums(std::string_view s) {
  std::string kept;
  for (const char c : s) {
    if (isAsciiAlnum(c)) kept += c;
  }
  return kept;
}

bool isSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (const char c : whole) {
    if (at < part.size() && c == part[at]) ++at;
  }
  return at == part.size();
}

void checkOutput(std::string_view text, std::string_view out, bool hasReadings) {
  require(isValidUtf8(out), "the output is not valid UTF-8");
  require(isSubsequence(asciiAlnums(text), out), "ASCII letters or digits were lost or moved");
  if (!hasReadings) require(out == withReplacements(text), "a text without readings changed");
}

// The text cut into words at random: runs of dictionary code points as words with one of their
// readings each (now and then with capitals), the rest as words without readings.
std::vector<Word> randomWords(std::string_view text, std::uint32_t seed) {
  std::vector<Word> words;
  std::uint32_t state = seed | 1;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 16;
  };
  std::size_t begin = 0;
  bool beginHan = false;
  Word current{};
  const auto close = [&](std::size_t end) {
    if (end > begin) {
      current.text = text.substr(begin, end - begin);
      words.push_back(std::move(current));
    }
    current = Word{};
    begin = end;
  };
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::decode(text, i);
    const std::int32_t entry = dict::entryOf(d.codePoint);
    const bool han = entry >= 0;
    if (i > begin && (han != beginHan || next() % 3 == 0)) close(i);
    if (i == begin) beginHan = han;
    if (han) {
      const std::uint32_t first = dict::entryReadingBegin[entry];
      const std::uint32_t readings = dict::entryReadingBegin[entry + 1] - first;
      const std::uint32_t pick = next() % 8 == 0 ? first + next() % readings : first;
      std::string_view reading = dict::readingText(dict::readingOfEntry[pick]);
      if (d.codePoint == 0x513F && next() % 2 == 0) reading = "r";  // 儿 as erhua
      current.readings.emplace_back(reading);
      current.capitals.push_back(next() % 5 == 0);
    }
    i += d.width;
  }
  close(text.size());
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto options = provider.ConsumeIntegral<std::uint8_t>();
  const auto seed = provider.ConsumeIntegral<std::uint32_t>();
  const std::string text = provider.ConsumeRemainingBytesAsString();
  const ToneForm tones = static_cast<ToneForm>(options % 3);
  const RomanizeOptions o{tones, (options & 4) != 0, (options & 8) != 0};

  const bool hasReadings = !Pinyin(text, NewArgs()).empty();
  const std::string romanized = Romanize(text, o);
  checkOutput(text, romanized, hasReadings);
  std::string fromSegment;
  writeRomanized(Segment(text, ContextOptions{o.ToneSandhi}), o, fromSegment);
  require(romanized == fromSegment, "Romanize and the writer on Segment's words differ");

  const std::vector<Word> words = randomWords(text, seed);
  std::string out;
  writeRomanized(words, o, out);
  checkOutput(text, out, hasReadings);
  return 0;
}
