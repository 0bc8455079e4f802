// Helpers shared by the tests of the command-line tool.
#ifndef HANSCRIBE_TESTS_CLI_SUPPORT_H
#define HANSCRIBE_TESTS_CLI_SUPPORT_H

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "cli.h"
#include <hanscribe/hanscribe.h>
#include "pinyin_line.h"
#include "utf8.h"

namespace hanscribe::cli::testing {

// The usage text for the program name program, written out by hand.
inline std::string ExpectedUsage(std::string_view program) {
  return "Usage of " + std::string(program) +
         ":\n"
         "  -e\t启用多音字模式\n"
         "  -s string\n"
         "    \t指定拼音风格。可选值：zhao, zh4ao, zha4o, zhao4, zh, z, ao, 4ao, a4o, ao4 (default \"zh4ao\")\n";
}

// The line the tool prints, made from one call of Pinyin on the whole text.
inline std::string OneShotLine(std::string_view text, bool heteronym, std::int64_t style) {
  Args args = NewArgs();
  args.Heteronym = heteronym;
  args.Style = style;
  return hanscribe::testing::PinyinLine(text, args);
}

// A text of about size bytes: mostly Han characters (with and without readings, in the BMP and
// beyond), with ASCII, line ends, full-width punctuation and invalid or cut UTF-8 mixed in.
inline std::string MixedText(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  auto pick = [&random](std::uint32_t first, std::uint32_t last) {
    return std::uniform_int_distribution<std::uint32_t>(first, last)(random);
  };
  static constexpr std::string_view kOdd[] = {
      "\xff", "\x80", "\xe4\xb8", "\xed\xa0\x80", "\xf0\x9f\x98", "\xc0\xaf", "\xf4\x90\x80\x80",
      "\xef\xbf\xbd", "\xf0\x9f\x98\x80", "\r\n", "\n", "，", "〇", "\xe4"};
  std::string text;
  text.reserve(size + 8);
  while (text.size() < size) {
    const std::uint32_t kind = pick(0, 99);
    if (kind < 55) {
      hanscribe::utf8::append(text, pick(0x4E00, 0x9FFF));
    } else if (kind < 65) {
      hanscribe::utf8::append(text, pick(0x3400, 0x4DBF));
    } else if (kind < 72) {
      hanscribe::utf8::append(text, pick(0x20000, 0x2CEAF));
    } else if (kind < 85) {
      text += static_cast<char>(pick(0x20, 0x7E));
    } else if (kind < 90) {
      hanscribe::utf8::append(text, pick(0x80, 0x3000));
    } else {
      text += kOdd[pick(0, std::size(kOdd) - 1)];
    }
  }
  return text;
}

}  // namespace hanscribe::cli::testing

#endif  // HANSCRIBE_TESTS_CLI_SUPPORT_H
