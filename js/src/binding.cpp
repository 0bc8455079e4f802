// The C interface of the WebAssembly module: JavaScript writes a text as UTF-8 into the input buffer,
// calls one conversion, and reads the result as UTF-8 from the output buffer. Results go out as one
// string, split in JavaScript, because building arrays across the boundary costs more than the
// conversion itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace {

// Both buffers live for the whole run and are reused, so that a call allocates nothing for them once
// they are large enough. Beyond this size the output is given back at the next call.
constexpr std::size_t kKeptOutputBytes = 1 << 20;

std::vector<char> input;
std::string output;

std::string_view inputText(std::size_t size) { return {input.data(), size}; }

void startOutput() {
  if (output.capacity() > kKeptOutputBytes) std::string().swap(output);
  output.clear();
}

hanscribe::Args argsOf(std::int32_t style, bool heteronym) {
  hanscribe::Args a = hanscribe::NewArgs();
  a.Style = style;
  a.Heteronym = heteronym;
  return a;
}

// The form the JavaScript side splits: each list's readings joined by ",", each list followed by " ".
// The same as the line of the command-line tool, and readings never hold either character.
void writeLists(const std::vector<std::vector<std::string>>& lists) {
  for (const auto& readings : lists) {
    for (std::size_t i = 0; i < readings.size(); ++i) {
      if (i > 0) output += ',';
      output += readings[i];
    }
    output += ' ';
  }
}

}  // namespace

extern "C" {

// A buffer of at least `size` bytes for the next text. It may move memory: views taken before the
// call are stale after it.
char* hs_input(std::size_t size) {
  if (input.size() < size) input.resize(size);
  return input.data();
}

// The result of the last conversion: output_size bytes at output_data.
const char* hs_output_data() { return output.data(); }
std::size_t hs_output_size() { return output.size(); }

// Readings of the first `size` bytes of the input, one character at a time or in context.
void hs_pinyin(std::size_t size, std::int32_t style, bool heteronym, bool context, bool toneSandhi) {
  startOutput();
  const hanscribe::Args a = argsOf(style, heteronym);
  if (context) {
    writeLists(hanscribe::PinyinInContext(inputText(size), a, hanscribe::ContextOptions{toneSandhi}));
  } else {
    hanscribe::Transcriber transcriber(a);
    transcriber.Feed(inputText(size), output);
    transcriber.Finish(output);
  }
}

void hs_name(std::size_t size, std::int32_t style, bool heteronym) {
  startOutput();
  writeLists(hanscribe::PinyinOfName(inputText(size), argsOf(style, heteronym)));
}

// tones: 0 marks, 1 digits, 2 none, in the order of hanscribe::ToneForm.
void hs_romanize(std::size_t size, std::int32_t tones, bool capitalize, bool toneSandhi) {
  startOutput();
  output = hanscribe::Romanize(inputText(size),
                               hanscribe::RomanizeOptions{static_cast<hanscribe::ToneForm>(tones), capitalize, toneSandhi});
}

}  // extern "C"
