// Text in pinyin orthography. For now the words' readings joined, the rest kept.
#include <hanscribe/hanscribe.h>

namespace hanscribe {

std::string Romanize(std::string_view text, RomanizeOptions o) {
  std::string out;
  for (const Word& w : Segment(text, ContextOptions{o.ToneSandhi})) {
    if (w.readings.empty()) {
      out += w.text;
    } else {
      for (const std::string& r : w.readings) out += r;
    }
  }
  return out;
}

}  // namespace hanscribe
