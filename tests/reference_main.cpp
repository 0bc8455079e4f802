// The library's results in a plain text form, for the tests of the Python and JavaScript packages to
// hold their bindings against. Reads texts from standard input, one a line, and writes one line for
// each: reading lists joined by " " (a list's readings by ","), or the romanized text.
//   hanscribe_reference pinyin STYLE HETERONYM CONTEXT TONE_SANDHI   (0 or 1 for the flags)
//   hanscribe_reference name STYLE HETERONYM
//   hanscribe_reference romanize marks|digits|none CAPITALIZE TONE_SANDHI
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace {

using Lists = std::vector<std::vector<std::string>>;

std::string joined(const Lists& lists) {
  std::string line;
  for (const auto& readings : lists) {
    if (!line.empty()) line += ' ';
    for (std::size_t i = 0; i < readings.size(); ++i) {
      if (i > 0) line += ',';
      line += readings[i];
    }
  }
  return line;
}

bool flag(const char* word) { return std::string_view(word) == "1"; }

hanscribe::Args argsOf(const char* style, const char* heteronym) {
  hanscribe::Args a = hanscribe::NewArgs();
  a.Style = std::atoll(style);
  a.Heteronym = flag(heteronym);
  return a;
}

hanscribe::ToneForm toneFormOf(std::string_view word) {
  if (word == "digits") return hanscribe::ToneForm::Digits;
  if (word == "none") return hanscribe::ToneForm::None;
  return hanscribe::ToneForm::Marks;
}

int usage() {
  std::cerr << "usage: hanscribe_reference pinyin STYLE HETERONYM CONTEXT TONE_SANDHI | name STYLE HETERONYM |"
               " romanize TONES CAPITALIZE TONE_SANDHI\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  std::string text;
  if (mode == "pinyin" && argc == 6) {
    const hanscribe::Args a = argsOf(argv[2], argv[3]);
    const hanscribe::ContextOptions o{flag(argv[5])};
    while (std::getline(std::cin, text)) {
      std::cout << joined(flag(argv[4]) ? hanscribe::PinyinInContext(text, a, o) : hanscribe::Pinyin(text, a)) << '\n';
    }
  } else if (mode == "name" && argc == 4) {
    const hanscribe::Args a = argsOf(argv[2], argv[3]);
    while (std::getline(std::cin, text)) std::cout << joined(hanscribe::PinyinOfName(text, a)) << '\n';
  } else if (mode == "romanize" && argc == 5) {
    const hanscribe::RomanizeOptions o{toneFormOf(argv[2]), flag(argv[3]), flag(argv[4])};
    while (std::getline(std::cin, text)) std::cout << hanscribe::Romanize(text, o) << '\n';
  } else {
    return usage();
  }
  return 0;
}
