// Streaming invariance: a text fed to a Transcriber in pieces of arbitrary sizes (taken from the fuzz
// data, empty pieces included) gives exactly the bytes of feeding it at once, and both give the line
// built from Pinyin.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include <hanscribe/hanscribe.h>
#include "pinyin_line.h"

namespace {

using hanscribe::fuzz::require;

using hanscribe::Args;

// Gives every code point without a dictionary entry readings that name it, so that a byte decoded
// wrongly at a cut shows in the line instead of vanishing. The padding, given to one code point in
// 32 to keep lines short, may make a reading longer than any buffer the line goes through.
struct NamingFallback {
  std::size_t padding;

  std::vector<std::string> operator()(std::int32_t r, const Args&) const {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(r));
    return {name + std::string(r % 32 == 0 ? padding : 0, '.'), "x"};
  }
};

struct Transcribed {
  std::string line;
  bool wroteAny;
};

Transcribed transcribeAtOnce(std::string_view text, const Args& a) {
  hanscribe::Transcriber transcriber(a);
  std::string line;
  transcriber.Feed(text, line);
  transcriber.Finish(line);
  return {line, transcriber.WroteAny()};
}

Transcribed transcribeInPieces(std::string_view text, const std::vector<std::size_t>& sizes, const Args& a) {
  hanscribe::Transcriber transcriber(a);
  std::string line;
  for (std::size_t k = 0; !text.empty(); ++k) {
    const std::string_view piece = text.substr(0, sizes[k % sizes.size()]);
    text.remove_prefix(piece.size());
    transcriber.Feed(piece, line);
  }
  transcriber.Finish(line);
  return {line, transcriber.WroteAny()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto style = provider.ConsumeIntegralInRange<std::int64_t>(0, 10);
  const bool heteronym = provider.ConsumeBool();
  const bool naming = provider.ConsumeBool();
  const std::size_t padding = provider.PickValueInArray<std::size_t>({0, 1, 200, 5000});
  std::vector<std::size_t> sizes(provider.ConsumeIntegralInRange<std::size_t>(1, 8));
  bool progresses = false;
  for (std::size_t& s : sizes) {
    s = provider.ConsumeIntegralInRange<std::size_t>(0, 9);
    progresses = progresses || s > 0;
  }
  if (!progresses) sizes.push_back(1);
  const std::string text = provider.ConsumeRemainingBytesAsString();

  const Args a{style, heteronym, "-", naming ? hanscribe::FallbackFunc(NamingFallback{padding}) : hanscribe::FallbackFunc()};
  const std::string expected = hanscribe::testing::PinyinReadings(text, a);
  const Transcribed once = transcribeAtOnce(text, a);
  const Transcribed pieces = transcribeInPieces(text, sizes, a);
  require(once.line == expected, "one Feed differs from Pinyin");
  require(pieces.line == expected, "many Feeds differ from Pinyin");
  require(once.wroteAny == !expected.empty() && pieces.wroteAny == once.wroteAny, "WroteAny");
  return 0;
}
