// The library's results in a plain text form, for the tests of the Python and JavaScript packages to
// hold their bindings against. Reads texts from standard input, one a line, and writes one line for
// each: reading lists joined by " " (a list's readings by ","), the text converted, or positions
// joined by " ".
//   hanscribe_reference pinyin STYLE HETERONYM CONTEXT TONE_SANDHI [WORDS]   (0 or 1 for the flags)
//   hanscribe_reference name STYLE HETERONYM
//   hanscribe_reference romanize marks|digits|none CAPITALIZE TONE_SANDHI [WORDS]
//   hanscribe_reference ruby marks|digits|none TONE_SANDHI [WORDS]
//   hanscribe_reference tones marks|digits|none             (ConvertTones of each line)
//   hanscribe_reference match INITIALS CONTINUOUS           (lines "text<TAB>query")
//   hanscribe_reference index INITIALS CONTINUOUS ENTRIES   (lines of queries; ENTRIES a file, an entry a line)
// WORDS is a file of the caller's own words, lines "word<TAB>readings" (UserWords::FromText).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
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

std::string fileText(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::invalid_argument(std::string("cannot read ") + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> fileLines(const char* path) {
  std::istringstream text(fileText(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// The words of the file named by argument `at`, if given.
hanscribe::UserWords wordsOf(int argc, char** argv, int at) {
  return argc > at ? hanscribe::UserWords::FromText(fileText(argv[at])) : hanscribe::UserWords();
}

std::string joined(const std::vector<std::size_t>& positions) {
  std::string line;
  for (const std::size_t p : positions) {
    if (!line.empty()) line += ' ';
    line += std::to_string(p);
  }
  return line;
}

hanscribe::MatchOptions matchOptionsOf(const char* initials, const char* continuous) {
  return hanscribe::MatchOptions{flag(initials), flag(continuous)};
}

int usage() {
  std::cerr << "usage: hanscribe_reference pinyin STYLE HETERONYM CONTEXT TONE_SANDHI [WORDS] | name STYLE HETERONYM |"
               " romanize TONES CAPITALIZE TONE_SANDHI [WORDS] | ruby TONES TONE_SANDHI [WORDS] | tones TONES |"
               " match INITIALS CONTINUOUS | index INITIALS CONTINUOUS ENTRIES\n";
  return 2;
}

int run(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  std::string text;
  if (mode == "pinyin" && (argc == 6 || argc == 7)) {
    const hanscribe::Args a = argsOf(argv[2], argv[3]);
    const hanscribe::UserWords words = wordsOf(argc, argv, 6);
    const hanscribe::ContextOptions o{flag(argv[5]), &words};
    while (std::getline(std::cin, text)) {
      std::cout << joined(flag(argv[4]) ? hanscribe::PinyinInContext(text, a, o) : hanscribe::Pinyin(text, a)) << '\n';
    }
  } else if (mode == "name" && argc == 4) {
    const hanscribe::Args a = argsOf(argv[2], argv[3]);
    while (std::getline(std::cin, text)) std::cout << joined(hanscribe::PinyinOfName(text, a)) << '\n';
  } else if (mode == "romanize" && (argc == 5 || argc == 6)) {
    const hanscribe::UserWords words = wordsOf(argc, argv, 5);
    const hanscribe::RomanizeOptions o{toneFormOf(argv[2]), flag(argv[3]), flag(argv[4]), &words};
    while (std::getline(std::cin, text)) std::cout << hanscribe::Romanize(text, o) << '\n';
  } else if (mode == "ruby" && (argc == 4 || argc == 5)) {
    const hanscribe::UserWords words = wordsOf(argc, argv, 4);
    const hanscribe::RubyOptions o{toneFormOf(argv[2]), flag(argv[3]), &words};
    while (std::getline(std::cin, text)) std::cout << hanscribe::Ruby(text, o) << '\n';
  } else if (mode == "tones" && argc == 3) {
    while (std::getline(std::cin, text)) std::cout << hanscribe::ConvertTones(text, toneFormOf(argv[2])) << '\n';
  } else if (mode == "match" && argc == 4) {
    const hanscribe::MatchOptions o = matchOptionsOf(argv[2], argv[3]);
    while (std::getline(std::cin, text)) {
      const std::size_t tab = text.find('\t');
      if (tab == std::string::npos) throw std::invalid_argument("a match line must be text<TAB>query");
      std::cout << joined(hanscribe::Match(std::string_view(text).substr(0, tab), std::string_view(text).substr(tab + 1), o))
                << '\n';
    }
  } else if (mode == "index" && argc == 5) {
    const hanscribe::MatchOptions o = matchOptionsOf(argv[2], argv[3]);
    const std::vector<std::string> entries = fileLines(argv[4]);
    const hanscribe::MatchIndex index{std::span<const std::string>(entries)};
    while (std::getline(std::cin, text)) std::cout << joined(index.Find(text, o)) << '\n';
  } else {
    return usage();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "hanscribe_reference: " << e.what() << '\n';
    return 1;
  }
}
