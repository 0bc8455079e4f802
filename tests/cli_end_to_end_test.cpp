// End-to-end tests of the executable hanscribe: each case runs the built program with an argument
// vector and a standard input (closed, empty, bytes through a pipe, a file, or a pseudo-terminal),
// and compares standard output, standard error and the exit status byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <string>
#include <vector>

#include "cli_support.h"
#include <hanscribe/hanscribe.h>
#include "process_runner.h"

namespace {

using hanscribe::cli::testing::Bytes;
using hanscribe::cli::testing::Closed;
using hanscribe::cli::testing::Empty;
using hanscribe::cli::testing::Execute;
using hanscribe::cli::testing::ExpectedUsage;
using hanscribe::cli::testing::File;
using hanscribe::cli::testing::Input;
using hanscribe::cli::testing::MixedText;
using hanscribe::cli::testing::OneShotLine;
using hanscribe::cli::testing::Out;
using hanscribe::cli::testing::Outcome;
using hanscribe::cli::testing::Path;
using hanscribe::cli::testing::Terminal;

// Runs the built program once for each row of a table and compares both output streams, the exit
// status and the ending signal with what the row expects. Cases() builds the rows, the
// parameterized fixture hands them to one test body, and CaseName makes a test name of each. Tests
// outside the table cover what a row has no field for: another program name, input too large to
// write out, and a reader that goes away. The tests share no state, as each starts its own
// process, so they can run in any order.
constexpr const char* kNoText = "请至少输入一个汉字: hanscribe [-e] [-s STYLE] HANS [HANS ...]\n";

struct Case {
  // Labels the row in failure messages, and CaseName makes the end of the test's name from it.
  std::string name;
  // What follows the program name; the name itself is a separate field of the call to Execute.
  std::vector<std::string> arguments;
  Input input;
  // Each character's readings end in a space and the line in a newline, so 安, which has no
  // initial, still gives " \n" in style zh. Text without a single reading gives no output, not
  // even the newline.
  std::string out;
  std::string err;
  // 0 for success, also when nothing was printed; 1 for no text, an unknown style or a failed read
  // or write; 2 for help and for options that do not parse.
  int status;
  // Last and with a default, so that a row names it only when standard output is not an ordinary
  // pipe.
  Out output = Out::Pipe;
};

// The table's runs set no program name, so their usage text is expected to name hanscribe.
std::string Usage() { return ExpectedUsage("hanscribe"); }
// The name goes in byte for byte: a tab or an invalid byte given to -s comes back unescaped,
// unlike a bad value of -e, which is expected quoted with escapes.
std::string BadStyle(const std::string& name) { return "无效的拼音风格：" + name + "\n"; }

// Many rows fix which of two errors wins. Options that do not parse come before everything, even
// waiting input. Missing text comes before a bad style: {"-s", "bad"} at a terminal expects
// kNoText, but the same arguments with 中 on standard input expect BadStyle. An empty argument
// counts as text, so {"-s", "x", ""} expects BadStyle too. Options end at the first text, which is
// why "-e" after 中国 adds no readings.
std::vector<Case> Cases() {
  return {
      // Edge cases of the command line.
      {"plain", {"中国"}, Terminal(), "zhōng guó \n", "", 0},
      {"heteronym", {"-e", "中国"}, Terminal(), "zhōng,zhòng guó \n", "", 0},
      {"style zhao", {"-s", "zhao", "中国"}, Terminal(), "zhong guo \n", "", 0},
      {"style zha4o", {"-s", "zha4o", "中国"}, Terminal(), "zho1ng guo2 \n", "", 0},
      {"texts are joined", {"中", "国"}, Terminal(), "zhōng guó \n", "", 0},
      {"echo into stdin", {}, Bytes("中国\n"), "zhōng guó \n", "", 0},
      {"arguments then stdin", {"中"}, Bytes("国"), "zhōng guó \n", "", 0},
      {"no readings, no newline", {"abc"}, Terminal(), "", "", 0},
      {"no text at a terminal", {}, Terminal(), "", kNoText, 1},
      {"no text, empty stdin", {}, Empty(), "", kNoText, 1},
      {"no text, empty file", {}, Path("/dev/null"), "", kNoText, 1},
      {"invalid style", {"-s", "ZHAO", "中"}, Terminal(), "", BadStyle("ZHAO"), 1},
      {"empty style", {"-s=", "中"}, Terminal(), "", BadStyle(""), 1},
      {"no text before style", {"-s", "bad"}, Terminal(), "", kNoText, 1},
      {"option after a text", {"中国", "-e"}, Terminal(), "zhōng guó \n", "", 0},
      {"empty initial", {"-s", "zh", "安"}, Terminal(), " \n", "", 0},
      {"empty initials, heteronym", {"-e", "-s", "zh", "一"}, Terminal(), ",, \n", "", 0},
      {"undefined option", {"-x", "中"}, Terminal(), "", "flag provided but not defined: -x\n" + Usage(), 2},
      {"help", {"-h"}, Terminal(), "", Usage(), 2},
      // All ten style names.
      {"style zh4ao", {"-s", "zh4ao", "中"}, Terminal(), "zhōng \n", "", 0},
      {"style zhao4", {"-s", "zhao4", "中"}, Terminal(), "zhong1 \n", "", 0},
      {"style zh on 中", {"-s", "zh", "中"}, Terminal(), "zh \n", "", 0},
      {"style z", {"-s", "z", "中"}, Terminal(), "z \n", "", 0},
      {"style ao", {"-s", "ao", "中"}, Terminal(), "ong \n", "", 0},
      {"style 4ao", {"-s", "4ao", "中"}, Terminal(), "ōng \n", "", 0},
      {"style a4o", {"-s", "a4o", "中"}, Terminal(), "o1ng \n", "", 0},
      {"style ao4", {"-s", "ao4", "中"}, Terminal(), "ong1 \n", "", 0},
      {"style zha4o heteronym", {"-e", "-s", "zha4o", "中"}, Terminal(), "zho1ng,zho4ng \n", "", 0},
      {"three readings of 〇", {"-e", "〇"}, Terminal(), "líng,yuán,xīng \n", "", 0},
      {"first reading of 〇", {"〇"}, Terminal(), "líng \n", "", 0},
      {"mixed text", {"中文 abc，国"}, Terminal(), "zhōng wén guó \n", "", 0},
      // Option conventions.
      {"two hyphens", {"--e", "--s", "zhao", "中"}, Terminal(), "zhong,zhong \n", "", 0},
      {"equals value", {"--s=zhao", "中"}, Terminal(), "zhong \n", "", 0},
      {"-e false is a text", {"-e", "false", "中"}, Terminal(), "zhōng,zhòng \n", "", 0},
      {"-e=false", {"-e=false", "中"}, Terminal(), "zhōng \n", "", 0},
      {"-e=T", {"-e=T", "中"}, Terminal(), "zhōng,zhòng \n", "", 0},
      {"later -e wins", {"-e", "-e=0", "中"}, Terminal(), "zhōng \n", "", 0},
      {"later -s wins", {"-s", "zh", "-s", "zhao", "中"}, Terminal(), "zhong \n", "", 0},
      {"-s takes -e", {"-s", "-e", "中"}, Terminal(), "", BadStyle("-e"), 1},
      {"-s takes --", {"-s", "--", "中"}, Terminal(), "", BadStyle("--"), 1},
      {"-- ends options", {"--", "-e", "中"}, Terminal(), "zhōng \n", "", 0},
      {"-- alone", {"--"}, Terminal(), "", kNoText, 1},
      {"-- is a text after --", {"--", "--"}, Terminal(), "", "", 0},
      {"lone hyphen is a text", {"-", "-e", "中"}, Terminal(), "zhōng \n", "", 0},
      {"empty text counts", {""}, Terminal(), "", "", 0},
      {"empty text, bad style", {"-s", "x", ""}, Terminal(), "", BadStyle("x"), 1},
      {"-h after a text", {"中", "-h"}, Terminal(), "zhōng \n", "", 0},
      {"-help", {"-help", "中"}, Terminal(), "", Usage(), 2},
      {"--h", {"--h"}, Terminal(), "", Usage(), 2},
      {"--help", {"--help"}, Empty(), "", Usage(), 2},
      {"help before an error", {"-h", "-x"}, Terminal(), "", Usage(), 2},
      {"error before help", {"-x", "-h"}, Terminal(), "", "flag provided but not defined: -x\n" + Usage(), 2},
      {"-ex is one name", {"-ex", "中"}, Terminal(), "", "flag provided but not defined: -ex\n" + Usage(), 2},
      {"undefined with value", {"--x=1"}, Terminal(), "", "flag provided but not defined: -x\n" + Usage(), 2},
      {"name kept raw", {"-\xff"}, Terminal(), "", "flag provided but not defined: -\xff\n" + Usage(), 2},
      {"-s needs an argument", {"-s"}, Terminal(), "", "flag needs an argument: -s\n" + Usage(), 2},
      {"--s needs an argument", {"-e", "--s"}, Terminal(), "", "flag needs an argument: -s\n" + Usage(), 2},
      {"-e= empty", {"-e=", "中"}, Terminal(), "", "invalid boolean value \"\" for -e: parse error\n" + Usage(), 2},
      {"-e=中", {"-e=中"}, Terminal(), "", "invalid boolean value \"中\" for -e: parse error\n" + Usage(), 2},
      {"-e=yes", {"--e=yes"}, Terminal(), "", "invalid boolean value \"yes\" for -e: parse error\n" + Usage(), 2},
      {"---s", {"---s", "zhao"}, Terminal(), "", "bad flag syntax: ---s\n" + Usage(), 2},
      {"-=x", {"-=x"}, Terminal(), "", "bad flag syntax: -=x\n" + Usage(), 2},
      {"--=", {"--="}, Terminal(), "", "bad flag syntax: --=\n" + Usage(), 2},
      {"parse error before stdin", {"-x"}, Bytes("中"), "", "flag provided but not defined: -x\n" + Usage(), 2},
      {"bad style with stdin", {"-s", "bad"}, Bytes("中"), "", BadStyle("bad"), 1},
      {"bad style name kept raw", {"-s", "a\tb\xff"}, Bytes("中"), "", BadStyle("a\tb\xff"), 1},
      // %q of odd values.
      {"quote tab and ideographic space", {"-e=\t\u3000"}, Terminal(), "",
       "invalid boolean value \"\\t\\u3000\" for -e: parse error\n" + Usage(), 2},
      {"quote invalid bytes", {"-e=\xff\xe4\xb8"}, Terminal(), "",
       "invalid boolean value \"\\xff\\xe4\\xb8\" for -e: parse error\n" + Usage(), 2},
      {"quote DEL and controls", {"-e=\x7f\x01\n\"\\"}, Terminal(), "",
       "invalid boolean value \"\\x7f\\x01\\n\\\"\\\\\" for -e: parse error\n" + Usage(), 2},
      {"quote beyond the BMP", {"-e=😀\U000e0001\u00ad"}, Terminal(), "",
       "invalid boolean value \"😀\\U000e0001\\u00ad\" for -e: parse error\n" + Usage(), 2},
      // UTF-8 cut between arguments and standard input.
      {"split across arguments", {"\xe4\xb8", "\xad\xe5", "\x9b\xbd"}, Terminal(), "zhōng guó \n", "", 0},
      {"split between argument and stdin", {"\xe4"}, Bytes("\xb8\xad\xe5\x9b\xbd", {1}), "zhōng guó \n", "", 0},
      {"cut at the end", {"国\xe4\xb8"}, Terminal(), "guó \n", "", 0},
      {"invalid bytes leave nothing", {"\xff中\x80"}, Bytes("\xed\xa0\x80国"), "zhōng guó \n", "", 0},
      {"line ends", {}, Bytes("中\r\n国\n"), "zhōng guó \n", "", 0},
      {"file as stdin", {"-s", "zhao"}, File("中国\n"),
       "zhong guo \n", "", 0},
      // Mended faults.
      {"/dev/full as stdout", {"中"}, Terminal(), "", "写入标准输出失败：No space left on device\n", 1, Out::DevFull},
      {"/dev/full, nothing to write", {"abc"}, Terminal(), "", "", 0, Out::DevFull},
      {"closed stdout", {"中"}, Terminal(), "", "写入标准输出失败：Bad file descriptor\n", 1, Out::Closed},
      {"directory as stdin", {"中"}, Path("/"), "", "读取标准输入失败：Is a directory\n", 1},
      {"directory as stdin, no text", {}, Path("/"), "", "读取标准输入失败：Is a directory\n", 1},
      {"closed stdin, no text", {}, Closed(), "", kNoText, 1},
      {"closed stdin, a text", {"中"}, Closed(), "zhōng \n", "", 0},
      {"closed stdin, bad style", {"-s", "x", "中"}, Closed(), "", BadStyle("x"), 1},
      {"closed stdin, help", {"-h"}, Closed(), "", Usage(), 2},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EndToEnd : public ::testing::TestWithParam<Case> {};

// The checks are EXPECT and not ASSERT, so one failing run shows every difference at once: a wrong
// status together with the message that explains it.
TEST_P(EndToEnd, Case) {
  const Case& c = GetParam();
  const Outcome outcome = Execute({.arguments = c.arguments, .input = c.input, .output = c.output});
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, c.err);
  EXPECT_EQ(outcome.status, c.status);
  // 0 means that no signal ended the process, so a crash cannot pass for an ordinary exit.
  EXPECT_EQ(outcome.signal, 0);
}

// GoogleTest needs names that are unique and free of punctuation and spaces. Other characters
// become underscores, which could make two names equal, so the index goes first: the third row,
// "style zhao", becomes 2_style_zhao. A row inserted in the middle therefore renames those after
// it.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::to_string(info.index) + "_";
  // The cast is needed because isalnum is undefined for negative values, and the bytes of 中 in a
  // row's name are negative where char is signed.
  for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

// The full names read Cases/EndToEnd.Case/0_plain, which is the form a test filter has to match.
INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(Cases()), CaseName);

// The usage text repeats the program name as it was invoked, with its whole path and not just the
// last part.
TEST(EndToEndUsage, NamesTheProgramAsInvoked) {
  const Outcome outcome = Execute({.arguments = {"-h"}, .input = Terminal(), .program = "/some/where/hs"});
  EXPECT_EQ(outcome.err, ExpectedUsage("/some/where/hs"));
  EXPECT_EQ(outcome.status, 2);
  // A name with a space, a tab and an invalid byte must come through unescaped, here after an
  // error line instead of a request for help.
  const Outcome odd = Execute({.arguments = {"-x"}, .input = Terminal(), .program = "a b\t\xff"});
  EXPECT_EQ(odd.err, "flag provided but not defined: -x\n" + ExpectedUsage("a b\t\xff"));
}

TEST(EndToEndStream, LargeInputThroughAPipeInUnevenWrites) {
  const std::string text = MixedText(6 << 20, 31);
  // The argument is a lone lead byte, so the text starts in the middle of a sequence that standard
  // input goes on with. The uneven write sizes, the first a single byte, let reads end inside code
  // points.
  const Outcome outcome =
      Execute({.arguments = {"-e", "-s", "a4o", "\xe4"}, .input = Bytes(text, {1, 4093, 2, 65537, 7, 300000, 3})});
  // The expected line comes from converting the same bytes in one piece, the argument's byte in
  // front; true and FinalsTone2 stand for -e and -s a4o. The streamed result must not depend on
  // where the input was cut.
  const std::string expected = OneShotLine("\xe4" + text, true, hanscribe::FinalsTone2);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  // A difference in length stops the test here and prints just two numbers.
  ASSERT_EQ(outcome.out.size(), expected.size());
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both strings, megabytes long, on a
  // failure.
  EXPECT_TRUE(outcome.out == expected);
}

TEST(EndToEndStream, EarlyClosedReaderEndsQuietlyBySigpipe) {
  std::string text;
  // 1,048,576 characters of 3 bytes; at 7 bytes for each "zhōng " the output would pass 7 MB, far
  // more than a pipe holds by default, so the program cannot finish before it meets the closed
  // end.
  for (int i = 0; i < (1 << 20); ++i) text += "中";
  const Outcome outcome = Execute({.input = Bytes(text), .output = Out::BrokenPipe});
  // The signal itself must end the process. An error message, as the /dev/full row expects for a
  // failed write, would be wrong here, so standard error has to stay empty.
  EXPECT_EQ(outcome.signal, SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
