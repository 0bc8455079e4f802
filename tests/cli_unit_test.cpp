// In-process tests of the command-line tool: the option parser, %q, the usage text, and whole runs
// of hanscribe::cli::Run over in-memory input and output, streaming included.
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "cli_support.h"
#include <hanscribe/hanscribe.h>
#include "quote.h"

namespace hanscribe::cli {
namespace {

using testing::ExpectedUsage;
using testing::MixedText;
using testing::OneShotLine;
using Kind = ParseResult::Kind;

// ---- Option parsing ---------------------------------------------------------------------------

struct ParseCase {
  std::vector<std::string_view> arguments;  // after the program name
  Kind kind;
  std::string message;  // for Error
  // The defaults mirror what the parser reports when neither option is given, so Help and Error
  // rows can stop after the message, and an Ok row lists only as much as it needs.
  bool heteronym = false;
  std::string_view style = "zh4ao";
  std::vector<std::string_view> hans = {};
};

// Each row is parsed on its own and checked according to its kind: an Error by its exact message,
// an Ok by all three options, a Help by its kind alone.
TEST(CliParse, Table) {
  const ParseCase cases[] = {
      {{}, Kind::Ok, ""},
      {{"中国"}, Kind::Ok, "", false, "zh4ao", {"中国"}},
      {{"-e", "中国"}, Kind::Ok, "", true, "zh4ao", {"中国"}},
      {{"--e", "中国"}, Kind::Ok, "", true, "zh4ao", {"中国"}},
      {{"-s", "zhao", "中", "国"}, Kind::Ok, "", false, "zhao", {"中", "国"}},
      {{"--s", "zhao", "中"}, Kind::Ok, "", false, "zhao", {"中"}},
      {{"-s=zhao", "中"}, Kind::Ok, "", false, "zhao", {"中"}},
      {{"--s=zhao", "中"}, Kind::Ok, "", false, "zhao", {"中"}},
      {{"-s=", "中"}, Kind::Ok, "", false, "", {"中"}},
      {{"-s==x", "中"}, Kind::Ok, "", false, "=x", {"中"}},
      {{"-s=a=b"}, Kind::Ok, "", false, "a=b", {}},
      // -s takes the next argument whatever it looks like.
      {{"-s", "-e", "中"}, Kind::Ok, "", false, "-e", {"中"}},
      {{"-s", "--", "中"}, Kind::Ok, "", false, "--", {"中"}},
      {{"-s", "", "中"}, Kind::Ok, "", false, "", {"中"}},
      // Options end at the first text, at "-" alone, and at "--" (which is dropped).
      {{"中国", "-e"}, Kind::Ok, "", false, "zh4ao", {"中国", "-e"}},
      {{"-", "-e"}, Kind::Ok, "", false, "zh4ao", {"-", "-e"}},
      {{"--", "-e", "中"}, Kind::Ok, "", false, "zh4ao", {"-e", "中"}},
      {{"--", "--"}, Kind::Ok, "", false, "zh4ao", {"--"}},
      {{"--"}, Kind::Ok, "", false, "zh4ao", {}},
      {{"", "-e"}, Kind::Ok, "", false, "zh4ao", {"", "-e"}},
      {{"-e", "false", "中"}, Kind::Ok, "", true, "zh4ao", {"false", "中"}},
      {{"中", "-x"}, Kind::Ok, "", false, "zh4ao", {"中", "-x"}},
      // Later occurrences win.
      {{"-s", "zh", "-s=z"}, Kind::Ok, "", false, "z", {}},
      {{"-e", "-e=false"}, Kind::Ok, "", false, "zh4ao", {}},
      {{"-e=0", "-e"}, Kind::Ok, "", true, "zh4ao", {}},
      // Help.
      {{"-h"}, Kind::Help, ""},
      {{"--h"}, Kind::Help, ""},
      {{"-help"}, Kind::Help, ""},
      {{"--help"}, Kind::Help, ""},
      {{"-h=1"}, Kind::Help, ""},
      {{"-e", "-h", "-x"}, Kind::Help, ""},
      {{"-s", "-h"}, Kind::Ok, "", false, "-h", {}},
      // Errors.
      {{"-x", "中"}, Kind::Error, "flag provided but not defined: -x"},
      {{"--x=1"}, Kind::Error, "flag provided but not defined: -x"},
      {{"-ex"}, Kind::Error, "flag provided but not defined: -ex"},
      {{"-E"}, Kind::Error, "flag provided but not defined: -E"},
      {{"-S", "zh"}, Kind::Error, "flag provided but not defined: -S"},
      {{"-hx"}, Kind::Error, "flag provided but not defined: -hx"},
      {{"-\xff"}, Kind::Error, "flag provided but not defined: -\xff"},
      {{"-e", "-x", "-h"}, Kind::Error, "flag provided but not defined: -x"},
      {{"-s"}, Kind::Error, "flag needs an argument: -s"},
      {{"--s"}, Kind::Error, "flag needs an argument: -s"},
      {{"-e", "-s"}, Kind::Error, "flag needs an argument: -s"},
      {{"-e="}, Kind::Error, "invalid boolean value \"\" for -e: parse error"},
      {{"-e=yes"}, Kind::Error, "invalid boolean value \"yes\" for -e: parse error"},
      {{"-e=TRue"}, Kind::Error, "invalid boolean value \"TRue\" for -e: parse error"},
      {{"--e==1"}, Kind::Error, "invalid boolean value \"=1\" for -e: parse error"},
      {{"-e=中"}, Kind::Error, "invalid boolean value \"中\" for -e: parse error"},
      {{"-e=\t\u3000"}, Kind::Error, "invalid boolean value \"\\t\\u3000\" for -e: parse error"},
      {{"---s"}, Kind::Error, "bad flag syntax: ---s"},
      {{"---"}, Kind::Error, "bad flag syntax: ---"},
      {{"-=x"}, Kind::Error, "bad flag syntax: -=x"},
      {{"--=x"}, Kind::Error, "bad flag syntax: --=x"},
      {{"-="}, Kind::Error, "bad flag syntax: -="},
      {{"-e", "---e", "中"}, Kind::Error, "bad flag syntax: ---e"},
  };
  for (const ParseCase& c : cases) {
    std::string shown;
    // Brackets keep the arguments apart in a failure report and make an empty one visible: {"",
    // "-e"} shows as " [] [-e]".
    for (std::string_view a : c.arguments) shown += " [" + std::string(a) + "]";
    SCOPED_TRACE("arguments:" + shown);
    const ParseResult result = ParseArguments(c.arguments);
    // A wrong kind ends the whole test at this row, because the fields compared below have a
    // meaning only for the expected kind.
    ASSERT_EQ(result.kind, c.kind);
    if (c.kind == Kind::Error) EXPECT_EQ(result.message, c.message);
    if (c.kind != Kind::Ok) continue;
    EXPECT_EQ(result.options.heteronym, c.heteronym);
    // The style is compared as raw text. The parser accepts a name that StyleCode would turn down,
    // so "-s==x" is Ok with the style "=x".
    EXPECT_EQ(result.options.style, c.style);
    EXPECT_EQ(result.options.hans, c.hans);
  }
}

TEST(CliParse, BooleanWords) {
  for (std::string_view word : {"1", "t", "T", "TRUE", "true", "True"}) {
    // The views handed to the parser point into this string, so it needs a name and must live
    // until the checks are done; a temporary would be gone at the end of its own statement.
    const std::string argument = "-e=" + std::string(word);
    const std::vector<std::string_view> arguments{argument};
    const ParseResult result = ParseArguments(arguments);
    ASSERT_EQ(result.kind, Kind::Ok) << word;
    EXPECT_TRUE(result.options.heteronym) << word;
  }
  for (std::string_view word : {"0", "f", "F", "FALSE", "false", "False"}) {
    const std::string argument = "-e=" + std::string(word);
    // The leading "-e" switches the mode on first. Without it the check below would pass on the
    // default value even if the false word were ignored.
    const std::vector<std::string_view> arguments{"-e", argument};
    const ParseResult result = ParseArguments(arguments);
    ASSERT_EQ(result.kind, Kind::Ok) << word;
    EXPECT_FALSE(result.options.heteronym) << word;
  }
  // Only the exact spellings above count: other mixtures of case, surrounding spaces and an empty
  // value are all errors.
  for (std::string_view word : {"", "2", "y", "yes", "TRUe", "fALSE", "on", " true", "true "}) {
    const std::string argument = "-e=" + std::string(word);
    const std::vector<std::string_view> arguments{argument};
    EXPECT_EQ(ParseArguments(arguments).kind, Kind::Error) << word;
  }
}

TEST(CliParse, StyleValues) {
  // This list has to stay in step with the names in the usage text, which ExpectedUsage spells out
  // separately.
  const std::pair<std::string_view, std::int64_t> names[] = {
      {"zhao", Normal},    {"zh4ao", Tone},       {"zha4o", Tone2}, {"zhao4", Tone3},
      {"zh", Initials},    {"z", FirstLetter},    {"ao", Finals},   {"4ao", FinalsTone},
      {"a4o", FinalsTone2}, {"ao4", FinalsTone3},
  };
  for (const auto& [name, code] : names) EXPECT_EQ(StyleCode(name), code) << name;
  // The library's eleventh style, zhuyin, has no name in the tool.
  for (std::string_view name : {"", "ZHAO", "Zhao", "zhao ", "zha", "Normal", "0", "tone", "zh4ao\n", "zhuyin", "10"}) {
    // Names match byte for byte, with no trimming or folding of case, and a number is not taken as
    // a style. An unknown name gives nullopt instead of falling back to the default style.
    EXPECT_EQ(StyleCode(name), std::nullopt) << name;
  }
}

TEST(CliUsage, IsBuiltFromTheOptions) {
  EXPECT_EQ(Usage("hanscribe"), ExpectedUsage("hanscribe"));
  // The program name goes in exactly as given: a path is not shortened to its last part, and an
  // empty name still yields the full text, beginning "Usage of :".
  EXPECT_EQ(Usage("/usr/local/bin/hanscribe"), ExpectedUsage("/usr/local/bin/hanscribe"));
  EXPECT_EQ(Usage(""), ExpectedUsage(""));
}

// ---- %q ---------------------------------------------------------------------------------------

TEST(CliQuote, Table) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "\"\""},
      {"zh4ao", "\"zh4ao\""},
      {"a b", "\"a b\""},
      {"中", "\"中\""},
      {"\t\u3000", "\"\\t\\u3000\""},
      {"\"", "\"\\\"\""},
      {"\\", "\"\\\\\""},
      {"'", "\"'\""},
      {"\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
      {std::string_view("\0", 1), "\"\\x00\""},
      {"\x01\x1b\x1f", "\"\\x01\\x1b\\x1f\""},
      {"\x7f", "\"\\x7f\""},
      {"~", "\"~\""},
      // Invalid UTF-8: every byte on its own.
      {"\xff", "\"\\xff\""},
      {"\xff\xfe", "\"\\xff\\xfe\""},
      {"\x80", "\"\\x80\""},
      {"\xe4\xb8", "\"\\xe4\\xb8\""},
      {"\xe4\xb8x", "\"\\xe4\\xb8x\""},
      {"\xc0\xaf", "\"\\xc0\\xaf\""},                 // overlong
      {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},        // a surrogate
      {"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},  // above U+10FFFF
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},           // a real U+FFFD is a symbol
      // Control and format characters, separators, unassigned and private use code points.
      {"\u0080", "\"\\u0080\""},
      {"\u0085", "\"\\u0085\""},
      {"\u00a0", "\"\\u00a0\""},
      {"\u00ad", "\"\\u00ad\""},
      {"\u061c", "\"\\u061c\""},
      {"\u200b", "\"\\u200b\""},
      {"\u2028\u2029", "\"\\u2028\\u2029\""},
      {"\u3000", "\"\\u3000\""},
      {"\ufeff", "\"\\ufeff\""},
      {"\ue000", "\"\\ue000\""},
      {"\uffff", "\"\\uffff\""},
      {"\U000e0001", "\"\\U000e0001\""},
      {"\U0010ffff", "\"\\U0010ffff\""},
      {"\U000f0000", "\"\\U000f0000\""},
      {"\xf0\xb3\x8e\xb0", "\"\\U000333b0\""},  // unassigned in Unicode 15.0 (after Extension H)
      // Printable beyond ASCII.
      {"\u00a1ü\u0301", "\"\u00a1ü\u0301\""},
      {"😀", "\"😀\""},
      {"\U000323af", "\"\U000323af\""},  // the last of CJK Extension H (Unicode 15.0)
      {"\U0002a6df", "\"\U0002a6df\""},
      {"\u9fff", "\"\u9fff\""},
      {"\U0001f6dc", "\"\U0001f6dc\""},  // new in Unicode 15.0
      {"\U000e0100", "\"\U000e0100\""},  // a variation selector is a mark
  };
  for (const auto& [input, quoted] : cases) EXPECT_EQ(Quote(input), quoted) << Quote(input);
}

TEST(CliQuote, PrintableTableIsSortedAndMerged) {
  // This has to stop the test when the table is empty: the count is unsigned, so the index count -
  // 1 in the last check would wrap around to a huge value.
  ASSERT_GT(printableRangeCount, 0u);
  for (std::size_t i = 0; i < printableRangeCount; ++i) {
    EXPECT_LE(printableRanges[i].first, printableRanges[i].last);
    // Neighbouring ranges must leave a gap of at least one code point. After a range ending at
    // 0x7E, one starting at 0x7F fails, since the two should be a single range, while one starting
    // at 0x80 passes.
    if (i > 0) EXPECT_GT(printableRanges[i].first, printableRanges[i - 1].last + 1) << i;
  }
  EXPECT_LE(printableRanges[printableRangeCount - 1].last, 0x10FFFFu);
}

TEST(CliQuote, IsPrint) {
  // ASCII is checked in full: 0x20 to 0x7E is printable, which makes the plain space the one space
  // character that counts.
  for (std::int32_t r = 0; r < 0x80; ++r) EXPECT_EQ(IsPrint(r), r >= 0x20 && r < 0x7F) << r;
  for (std::int32_t r : {0x4E00, 0x3007, 0x3400, 0x4DBF, 0xAC00, 0xD7A3, 0x20000, 0x2EBE0, 0x31350, 0xFF0C,
                         0xFFFD, 0x1F600}) {
    EXPECT_TRUE(IsPrint(r)) << r;
  }
  // These include values outside Unicode at both ends (-1 and 0x110000), surrogates, private use,
  // and spaces other than the ASCII one. 0x2EBE1 and 0xFFFE come directly after printable values
  // in the list above, so they pin the ends of those ranges.
  for (std::int32_t r : {-1, 0x80, 0x9F, 0xA0, 0xAD, 0x2000, 0x3000, 0xD800, 0xDFFF, 0xE000, 0xF8FF, 0xFFFE,
                         0x2EBE1, 0xE0001, 0xF0000, 0x10FFFD, 0x110000}) {
    EXPECT_FALSE(IsPrint(r)) << r;
  }
}

// ---- Whole runs, in-process -------------------------------------------------------------------

struct RunOutcome {
  std::string out;
  std::string err;
  int status;
};

// The caller owns the reader, so it can prepare failures and chunk sizes beforehand and count the
// reads afterwards. The outputs made here accept everything; tests of write errors call cli::Run
// themselves.
RunOutcome RunWith(std::vector<std::string_view> argv, InputReader& in, const StreamSizes& sizes = {}) {
  StringOutput out, err;
  // The run needs a statement of its own before the result is built. Braced values are evaluated
  // from left to right, so a call placed in the status position would come after both texts had
  // been copied, still empty.
  const int status = cli::Run(argv, in, out, err, sizes);
  return {out.Text(), err.Text(), status};
}

TEST(CliRun, TerminalIsNotRead) {
  // The terminal does hold a character, so reading it by mistake would add "guó " to the output as
  // well as raise the read count.
  StringInput in("国", /*terminal=*/true);
  const RunOutcome r = RunWith({"hanscribe", "中"}, in);
  EXPECT_EQ(r.out, "zhōng \n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(in.Reads(), 0u);
}

TEST(CliRun, StandardInputIsReadAfterTheArguments) {
  StringInput in("国\n");
  const RunOutcome r = RunWith({"hanscribe", "中"}, in);
  // Each reading is followed by a space and the line is closed by one newline. The newline in the
  // input has no reading and adds nothing, so it does not show up as a second line end.
  EXPECT_EQ(r.out, "zhōng guó \n");
  EXPECT_EQ(r.status, 0);
}

TEST(CliRun, EmptyArgumentVector) {
  StringInput in("中");
  // With no program name to skip, the run must still treat the arguments as empty and go on to
  // standard input.
  const RunOutcome r = RunWith({}, in);
  EXPECT_EQ(r.out, "zhōng \n");
  EXPECT_EQ(r.status, 0);
  StringInput help("");
  EXPECT_EQ(RunWith({}, help).err, kNoTextMessage);
}

TEST(CliRun, ParseErrorsReadNothing) {
  StringInput in("中");
  const RunOutcome r = RunWith({"prog", "-x"}, in);
  // The message comes first and the usage text after it, with the program name taken from the
  // first element. Status 2 sets a bad command line apart from the failures while running, which
  // give 1.
  EXPECT_EQ(r.err, "flag provided but not defined: -x\n" + ExpectedUsage("prog"));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(in.Reads(), 0u);
}

TEST(CliRun, NoStandardInputReadsAsEmpty) {
  StringInput none("");
  // A closed standard input shows up as EBADF on reading. It counts as empty input, unlike EIO in
  // the next test: without arguments the run ends with the message about missing text, and with
  // them it converts the arguments and succeeds.
  none.FailAtEnd(EBADF);
  const RunOutcome empty = RunWith({"hanscribe"}, none);
  EXPECT_EQ(empty.err, kNoTextMessage);
  EXPECT_EQ(empty.status, 1);
  StringInput none2("");
  none2.FailAtEnd(EBADF);
  const RunOutcome text = RunWith({"hanscribe", "中"}, none2);
  EXPECT_EQ(text.out, "zhōng \n");
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.status, 0);
}

TEST(CliRun, FirstReadErrorComesBeforeTheChecks) {
  StringInput in("");
  in.FailAtEnd(EIO);
  // Two things are wrong at once here, the input and the style name. Getting only the read message
  // shows that the first read is done before the style is looked up.
  const RunOutcome r = RunWith({"hanscribe", "-s", "bad"}, in);
  EXPECT_EQ(r.err, "读取标准输入失败：Input/output error\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);
}

TEST(CliRun, LaterReadErrorStopsTheOutput) {
  const std::string text = MixedText(200000, 7);
  const std::string full = OneShotLine(text, false, Tone);
  // Small buffers: some output has gone out when the error comes; nothing goes out after it.
  StringInput in(text);
  in.FailAtEnd(EIO);
  const StreamSizes sizes{4096, 512, 8192};
  const RunOutcome r = RunWith({"hanscribe"}, in, sizes);
  EXPECT_EQ(r.err, "读取标准输入失败：Input/output error\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.out.empty());
  EXPECT_LT(r.out.size(), full.size());
  // Compares the first r.out.size() bytes of the full line with all that was written, so a lost,
  // repeated or reordered piece fails even though the output is incomplete.
  EXPECT_EQ(full.compare(0, r.out.size(), r.out), 0) << "what went out is a prefix of the line";
  // With the default sizes nothing had gone out yet, so nothing does.
  StringInput in2(text);
  in2.FailAtEnd(EIO);
  const RunOutcome r2 = RunWith({"hanscribe"}, in2);
  EXPECT_EQ(r2.out, "");
  EXPECT_EQ(r2.status, 1);
}

TEST(CliRun, WriteErrorIsReported) {
  StringInput in("");
  StringOutput out(ENOSPC), err;
  const std::vector<std::string_view> argv{"hanscribe", "中国"};
  EXPECT_EQ(cli::Run(argv, in, out, err), 1);
  EXPECT_EQ(err.Text(), "写入标准输出失败：No space left on device\n");
  // Nothing was accepted, so the status and the message are the only signs of the failure.
  EXPECT_EQ(out.Text(), "");
  // Nothing to write: no write, no error.
  StringOutput out2(ENOSPC), err2;
  // Letters without readings leave the line empty, and then not even the closing newline is
  // written. An output that refuses every write therefore goes unnoticed, and the run succeeds.
  const std::vector<std::string_view> argv2{"hanscribe", "abc"};
  EXPECT_EQ(cli::Run(argv2, in, out2, err2), 0);
  EXPECT_EQ(out2.Writes(), 0u);
  EXPECT_EQ(err2.Text(), "");
}

TEST(CliRun, WriteErrorStopsReading) {
  const std::string text = MixedText(100000, 8);
  StringInput in(text);
  // Reads of at most 1000 bytes mean that the whole text would take at least 100 of them. The
  // limit of 20 below can hold only if the run gives up soon after the failed write.
  in.ChunkSizes({1000});
  StringOutput out(EPIPE, 3000), err;
  const std::vector<std::string_view> argv{"hanscribe"};
  EXPECT_EQ(cli::Run(argv, in, out, err, StreamSizes{1000, 100, 2000}), 1);
  EXPECT_EQ(err.Text(), "写入标准输出失败：Broken pipe\n");
  // No further write is tried once one has failed, not even to flush what is left at the end.
  EXPECT_EQ(out.Writes(), 2u);
  EXPECT_LT(in.Reads(), 20u);
  EXPECT_EQ(OneShotLine(text, false, Tone).compare(0, out.Text().size(), out.Text()), 0);
}

TEST(CliRun, SplitSequencesDecodeAsOneCharacter) {
  // 中 is e4 b8 ad, 国 is e5 9b bd.
  StringInput none("", true);
  // Arguments are joined as bytes with nothing between them, so three arguments of one byte each
  // make up a single 中.
  EXPECT_EQ(RunWith({"h", "\xe4", "\xb8", "\xad"}, none).out, "zhōng \n");
  StringInput rest("\xb8\xad\xe5\x9b");
  rest.ChunkSizes({1});
  // The first two bytes from the input complete 中, begun in the argument. The remaining e5 9b is
  // the start of 国 without its last byte and produces nothing.
  EXPECT_EQ(RunWith({"h", "\xe4"}, rest).out, "zhōng \n");
  StringInput rest2("\xb8\xad\xe5\x9b\xbd");
  // The first read gives b8 and the second ad e5, so one chunk holds both the end of 中 and the
  // start of 国. The decoder has to finish one sequence and hold back the next within the same
  // chunk.
  rest2.ChunkSizes({1, 2});
  EXPECT_EQ(RunWith({"h", "\xe4"}, rest2).out, "zhōng guó \n");
  // A sequence cut at the very end leaves nothing; a cut one before a new lead byte neither.
  StringInput cut("\xe4\xb8");
  EXPECT_EQ(RunWith({"h", "国"}, cut).out, "guó \n");
  StringInput cut2("\xb8国");
  cut2.ChunkSizes({1});
  // The pending e4 b8 is dropped when e5 arrives, but e5 itself must be kept as the start of a new
  // sequence, or 国 would be lost too.
  EXPECT_EQ(RunWith({"h", "\xe4"}, cut2).out, "guó \n");
}

// The streamed line equals the one-shot line for every way of cutting the input.
TEST(CliRun, StreamingEqualsOneShot) {
  // Constant seeds for the text and the cuts make a failing round repeatable with the same
  // standard library.
  const std::string text = MixedText(3 << 20, 2024);
  std::mt19937 random(99);
  struct Setting {
    std::vector<std::string_view> options;
    bool heteronym;
    std::int64_t style;
  };
  // The options are what the tool sees; the two values beside them are what OneShotLine gets, and
  // they must say the same thing. The first row depends on the tool's defaults.
  const Setting settings[] = {
      {{}, false, Tone},
      {{"-e", "-s", "zha4o"}, true, Tone2},
      {{"-s", "zh"}, false, Initials},
      {{"-e", "-s=ao4"}, true, FinalsTone3},
  };
  // Besides the defaults, these cover single bytes, small odd sizes, and sizes just off a power of
  // two, so that buffer ends fall at shifting places within characters.
  const StreamSizes sizeSets[] = {
      {},
      {1, 1, 1},
      {7, 3, 50},
      {65536 + 3, 4093, 100000},
      {1 << 20, 1 << 20, 1 << 20},
  };
  int round = 0;
  for (const Setting& setting : settings) {
    const std::string expected = OneShotLine(text, setting.heteronym, setting.style);
    for (const StreamSizes& sizes : sizeSets) {
      // The tiniest sizes run on a prefix only, to keep the test fast.
      const bool tiny = sizes.readChunk < 64;
      // The prefix may end in the middle of a character. That does no harm, as the expected line
      // is made from the same bytes.
      const std::string_view input = tiny ? std::string_view(text).substr(0, 20000) : text;
      // The conditional yields a new string in both cases, and binding it to a reference keeps it
      // alive until the end of the loop body.
      const std::string& want = tiny ? OneShotLine(input, setting.heteronym, setting.style) : expected;
      // Cut the input into a few argument texts and a standard input fed in uneven chunks.
      const std::size_t cut1 = std::uniform_int_distribution<std::size_t>(0, 40)(random);
      const std::size_t cut2 = cut1 + std::uniform_int_distribution<std::size_t>(0, 40)(random);
      std::vector<std::string_view> argv{"hanscribe"};
      argv.insert(argv.end(), setting.options.begin(), setting.options.end());
      // After options, "--" makes sure that a piece of text starting with "-" is taken as text.
      if (!setting.options.empty()) argv.push_back("--");
      argv.push_back(input.substr(0, cut1));
      argv.push_back(input.substr(cut1, cut2 - cut1));
      StringInput in(std::string(input.substr(cut2)));
      in.ChunkSizes({1, 2, 3, 4097, 5, 65536, 13, 131071, 1, 999});
      SCOPED_TRACE("round " + std::to_string(round++));
      const RunOutcome r = RunWith(argv, in, sizes);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      // The sizes are compared first and the contents by a plain truth check, so that a mismatch
      // does not print megabytes of text.
      ASSERT_EQ(r.out.size(), want.size());
      EXPECT_TRUE(r.out == want);
    }
  }
}

TEST(CliRun, OutputGoesOutInBoundedPieces) {
  const std::string text = MixedText(4 << 20, 5);
  StringInput in(text);
  StringOutput out, err;
  const std::vector<std::string_view> argv{"hanscribe", "-e"};
  ASSERT_EQ(cli::Run(argv, in, out, err), 0);
  // About one write per MiB of output, not one per chunk and not one at the end only.
  EXPECT_GE(out.Writes(), out.Text().size() / (2 << 20));
  // For 8 MiB of output the two bounds allow from 4 to 9 writes. The extra one leaves room for the
  // last, partly filled piece.
  EXPECT_LE(out.Writes(), out.Text().size() / (1 << 20) + 1);
}

}  // namespace
}  // namespace hanscribe::cli
