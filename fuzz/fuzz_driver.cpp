// The driver on arbitrary bytes, in every style and both modes, with a fallback that hands back
// pieces of the input as readings, so that the renderer meets arbitrary strings. Pinyin,
// ForEachPinyin and SinglePinyin must tell the same story.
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
#include "render.h"
#include "utf8.h"

namespace {

using hanscribe::fuzz::require;
using hanscribe::fuzz::isValidUtf8;

using hanscribe::Args;
using Lists = std::vector<std::vector<std::string>>;

// The style codes, the ten in letters and zhuyin, and some outside them.
constexpr std::int64_t kStyleCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, INT64_MIN, INT64_MAX};

// The fuzz input's readings, handed out from a place that depends on the code point so that
// different characters get different lists. It is asked only about code points the dictionary does
// not hold, with the Args of the conversion, its Fallback filled in.
struct PieceFallback {
  std::vector<std::string> readings;
  std::int64_t style;
  bool heteronym;

  std::vector<std::string> operator()(std::int32_t r, const Args& a) const {
    require(hanscribe::dict::entryOf(r) < 0, "the fallback was asked about a dictionary entry");
    require(a.Style == style && a.Heteronym == heteronym, "the fallback saw other Args");
    require(static_cast<bool>(a.Fallback), "the fallback saw a null Fallback");
    if (readings.empty()) return {};
    const std::size_t start = static_cast<std::uint32_t>(r) % readings.size();
    std::vector<std::string> rotated(readings.begin() + static_cast<std::ptrdiff_t>(start), readings.end());
    rotated.insert(rotated.end(), readings.begin(), readings.begin() + static_cast<std::ptrdiff_t>(start));
    return rotated;
  }
};

Lists viaForEach(std::string_view text, const Args& a) {
  Lists lists;
  hanscribe::ForEachPinyin(text, a, [&lists](std::int32_t, std::span<const std::string_view> readings) {
    require(!readings.empty(), "ForEachPinyin visited an empty list");
    lists.emplace_back(readings.begin(), readings.end());
  });
  return lists;
}

Lists viaSinglePinyin(std::string_view text, const Args& a) {
  Lists lists;
  for (std::size_t i = 0; i < text.size();) {
    const hanscribe::utf8::Decoded d = hanscribe::utf8::decode(text, i);
    i += d.width;
    std::vector<std::string> readings = hanscribe::SinglePinyin(d.codePoint, a);
    if (!readings.empty()) lists.push_back(std::move(readings));
  }
  return lists;
}

void checkConversions(std::string_view text, const Args& a) {
  const Lists lists = hanscribe::Pinyin(text, a);
  for (const auto& readings : lists) {
    require(!readings.empty(), "Pinyin returned an empty list");
    require(a.Heteronym || readings.size() == 1, "more than one reading without Heteronym");
  }
  require(lists == viaForEach(text, a), "Pinyin and ForEachPinyin differ");
  require(lists == viaSinglePinyin(text, a), "Pinyin and SinglePinyin differ");
}

// The dictionary's rendered readings live in fixed slots, which relies on rendering in letters never
// growing a reading (zhuyin, three bytes a symbol, has slots sized for its syllables); and a reading
// that is valid UTF-8 must stay so in every style.
void checkRendering(const std::vector<std::string>& readings, const Args& a) {
  for (const std::string& reading : readings) {
    const std::string rendered = hanscribe::toFixed(reading, a);
    require(a.Style == hanscribe::Zhuyin || rendered.size() <= reading.size(), "rendering grew a reading");
    require(!isValidUtf8(reading) || isValidUtf8(rendered), "rendering broke valid UTF-8");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::int64_t style = provider.PickValueInArray(kStyleCodes);
  const bool heteronym = provider.ConsumeBool();
  std::vector<std::string> readings(provider.ConsumeIntegralInRange<std::size_t>(0, 4));
  for (std::string& reading : readings) reading = provider.ConsumeRandomLengthString(24);
  const std::string text = provider.ConsumeRemainingBytesAsString();

  const PieceFallback fallback{readings, style, heteronym};
  checkConversions(text, Args{style, heteronym, "-", fallback});
  // A null Fallback takes the package default at the time of the call.
  hanscribe::Fallback = fallback;
  checkConversions(text, Args{style, heteronym, "-", {}});
  for (const std::int64_t code : kStyleCodes) checkRendering(readings, Args{code, false, "-", {}});
  return 0;
}
