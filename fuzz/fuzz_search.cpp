// Match, MatchIndex, ConvertTones and Ruby on arbitrary bytes. Match gives positions of characters of
// the dictionary in ascending order, next to each other with Continuous, at most one for each letter
// of the query, and MatchIndex over the text alone agrees with it; MatchAll begins with Match's match
// and goes on with others, none overlapping the one before. ConvertTones gives valid UTF-8,
// leaves a text without tones as it is, and reads its own output back: marks written as digits and
// back are the same marks. Ruby gives valid UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include <hanscribe/hanscribe.h>
#include "pinyin_dict_tables.h"
#include "utf8.h"

namespace {

using hanscribe::fuzz::isValidUtf8;
using hanscribe::fuzz::require;

using namespace hanscribe;

std::vector<std::int32_t> codePointsOf(std::string_view s) {
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const utf8::Decoded d = utf8::decode(s, i);
    out.push_back(d.codePoint);
    i += d.width;
  }
  return out;
}

// Whether the text has what ConvertTones reads as a tone: a digit, or a letter that is not ASCII.
bool mayHaveTones(std::string_view s) {
  for (const char c : s) {
    if ((c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

void checkMatch(std::string_view text, std::string_view query, MatchOptions o) {
  const std::vector<std::size_t> positions = Match(text, query, o);
  const std::vector<std::int32_t> codePoints = codePointsOf(text);
  std::size_t letters = 0;
  for (const std::int32_t cp : codePointsOf(query)) letters += cp < 0x80 ? ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z') : 1;
  require(positions.size() <= letters, "more characters matched than the query has letters");
  for (std::size_t k = 0; k < positions.size(); ++k) {
    require(positions[k] < codePoints.size(), "a position beyond the text");
    require(dict::entryOf(codePoints[positions[k]]) >= 0, "a position of a code point without readings");
    if (k > 0) {
      require(positions[k] > positions[k - 1], "positions out of order");
      if (o.Continuous) require(positions[k] == positions[k - 1] + 1, "a continuous match with a gap");
    }
  }
  const std::vector<std::string_view> entries{text};
  const bool found = !MatchIndex(std::span<const std::string_view>(entries)).Find(query, o).empty();
  require(found == !positions.empty(), "MatchIndex and Match disagree");
  const std::vector<std::vector<std::size_t>> all = MatchAll(text, query, o);
  require(all.empty() ? positions.empty() : all.front() == positions, "MatchAll's first match is not Match's");
  for (std::size_t k = 1; k < all.size(); ++k) {
    require(!all[k].empty() && all[k].front() > all[k - 1].back(), "MatchAll's matches overlap");
  }
}

void checkConvertTones(std::string_view text) {
  for (const ToneForm to : {ToneForm::Marks, ToneForm::Digits, ToneForm::None}) {
    const std::string out = ConvertTones(text, to);
    require(isValidUtf8(out), "ConvertTones gave invalid UTF-8");
    if (!mayHaveTones(text)) require(out == text, "a text without tones changed");
  }
  const std::string marks = ConvertTones(text, ToneForm::Marks);
  require(ConvertTones(ConvertTones(marks, ToneForm::Digits), ToneForm::Marks) == marks,
          "marks written as digits and back changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const MatchOptions o{provider.ConsumeBool(), provider.ConsumeBool()};
  const std::string query = provider.ConsumeRandomLengthString(64);
  const std::string text = provider.ConsumeRemainingBytesAsString();
  checkMatch(text, query, o);
  checkConvertTones(text);
  checkConvertTones(query);
  require(isValidUtf8(Ruby(text)), "Ruby gave invalid UTF-8");
  return 0;
}
