// The conversions in context on arbitrary bytes, in every style, both modes and with or without the
// tone changes and the common readings: as many lists as Pinyin, valid UTF-8 readings, and words
// that put together give the text back, one reading and one capital flag for each character; and
// sort keys that end with the text and, read as text or as a name, tell it from the text one byte
// shorter.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include <hanscribe/hanscribe.h>
#include "utf8.h"

namespace {

using hanscribe::fuzz::require;
using hanscribe::fuzz::isValidUtf8;

using hanscribe::Args;
using Lists = std::vector<std::vector<std::string>>;

constexpr std::int64_t kStyleCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1};

void checkLists(const Lists& lists, const Lists& pinyin, bool heteronym) {
  require(lists.size() == pinyin.size(), "not as many lists as Pinyin");
  for (std::size_t i = 0; i < lists.size(); ++i) {
    require(!lists[i].empty(), "an empty list");
    if (!heteronym) require(lists[i].size() == 1, "more than one reading without Heteronym");
    for (const std::string& reading : lists[i]) require(isValidUtf8(reading), "a reading is not valid UTF-8");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::int64_t style = provider.PickValueInArray(kStyleCodes);
  const bool heteronym = provider.ConsumeBool();
  const bool sandhi = provider.ConsumeBool();
  const bool common = provider.ConsumeBool();
  const std::string text = provider.ConsumeRemainingBytesAsString();

  const Args a{style, heteronym, "-", [](std::int32_t r, Args) {
                 return r % 3 == 0 ? std::vector<std::string>{"ā", "x"} : std::vector<std::string>{};
               }};
  const Lists pinyin = hanscribe::Pinyin(text, a);
  hanscribe::ContextOptions o{sandhi};
  o.CommonReadings = common;
  checkLists(hanscribe::PinyinInContext(text, a, o), pinyin, heteronym);
  checkLists(hanscribe::PinyinOfName(text, a), pinyin, heteronym);

  // Without a fallback, the characters with readings are those of the dictionary, as in Segment.
  const Args plain{style, false, "-", [](std::int32_t, Args) { return std::vector<std::string>{}; }};
  const std::size_t characters = hanscribe::Pinyin(text, plain).size();
  std::string together;
  std::size_t readings = 0;
  for (const hanscribe::Word& w : hanscribe::Segment(text, {sandhi})) {
    require(!w.text.empty(), "an empty word");
    require(w.readings.size() == w.capitals.size(), "not one capital flag per reading");
    for (const std::string& reading : w.readings) require(isValidUtf8(reading), "a reading is not valid UTF-8");
    together += w.text;
    readings += w.readings.size();
  }
  require(together == text, "the words do not give the text back");
  require(readings == characters, "not one reading per character with readings");

  const hanscribe::SortOptions sort{common, nullptr};
  const std::string key = hanscribe::SortKey(text, sort);
  require(key.ends_with(text), "a sort key does not end with its text");
  if (!text.empty()) require(key != hanscribe::SortKey(text.substr(0, text.size() - 1), sort), "two texts tie");
  return 0;
}
