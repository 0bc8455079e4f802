// Faults met by the built executable end to end: a pipe that hands over one byte at a time, a
// reader that goes away part way through the output, arguments at the system's size limits, and
// invalid UTF-8 in every place. The 1 GiB stream in bounded memory runs only in the long mode
// (HANSCRIBE_LONG_TESTS=1), as it takes a while.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli_support.h"
#include "process_runner.h"

extern char** environ;

namespace {

using hanscribe::cli::testing::Bytes;
using hanscribe::cli::testing::Empty;
using hanscribe::cli::testing::Execute;
using hanscribe::cli::testing::MixedText;
using hanscribe::cli::testing::OneByteAtATime;
using hanscribe::cli::testing::OneShotLine;
using hanscribe::cli::testing::Outcome;
using hanscribe::cli::testing::Repeated;

void ExpectSuccess(const Outcome& outcome) {
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.err, "");
}

TEST(Fault, StdinPipeDeliveringOneByteAtATime) {
  const std::string text = "中\xe4\xb8\xad国\xff〇\xed\xa0\x80𠀀\xf0\xa0\x80 abc，乐\xe4";
  const Outcome outcome = Execute({.arguments = {"-e", "-s", "zha4o", "\xe5\x9b"}, .input = OneByteAtATime(text)});
  ExpectSuccess(outcome);
  EXPECT_EQ(outcome.out, OneShotLine("\xe5\x9b" + text, true, hanscribe::Tone2));
}

// What a reader such as head does: it takes the first part of the output and closes the pipe. The
// program ends by SIGPIPE, quietly, having written only what the one-shot line begins with.
TEST(Fault, ReaderClosingPartWayEndsTheRunQuietly) {
  const std::string text = MixedText(4 << 20, 7);
  const std::string expected = OneShotLine(text, true, hanscribe::Tone);
  std::string out;
  const Outcome outcome = Execute({.arguments = {"-e"}, .input = Bytes(text), .sink = [&out](std::string_view piece) {
                                     out += piece;
                                     return out.size() < 100000;
                                   }});
  EXPECT_EQ(outcome.signal, SIGPIPE);
  EXPECT_EQ(outcome.err, "");
  EXPECT_GE(out.size(), 100000u);
  EXPECT_TRUE(std::string_view(expected).starts_with(out));
}

// The room the kernel leaves for argument strings, after the environment and the pointers.
std::size_t ArgumentRoom() {
  std::size_t used = 0;
  for (char** e = environ; *e != nullptr; ++e) used += std::strlen(*e) + 1 + sizeof(char*);
  // Linux takes the smaller of a quarter of the stack limit (what sysconf reports) and 6 MiB.
  const auto limit = std::min<std::size_t>(static_cast<std::size_t>(sysconf(_SC_ARG_MAX)), 6 << 20);
  return limit - used - 64 * 1024;  // a margin for the rest
}

// The text of the arguments is one text: every argument boundary cuts it, mostly inside a UTF-8
// sequence, and the output is the one-shot line of the whole.
TEST(Fault, ManyArgumentsNearTheSystemLimits) {
  constexpr std::size_t kMaxArgumentBytes = 128 * 1024 - 1;  // MAX_ARG_STRLEN, less the NUL
  struct Shape {
    const char* name;
    std::size_t argumentBytes;
  };
  for (const Shape shape : {Shape{"each as long as allowed", kMaxArgumentBytes}, Shape{"one byte each", 1}}) {
    SCOPED_TRACE(shape.name);
    const std::size_t count = ArgumentRoom() / (shape.argumentBytes + 1 + sizeof(char*));
    std::string text = MixedText(count * shape.argumentBytes, 11);  // holds no NUL
    text.resize(count * shape.argumentBytes);
    std::vector<std::string> arguments{"-s", "zhao4", "--"};
    for (std::size_t i = 0; i < count; ++i) arguments.push_back(text.substr(i * shape.argumentBytes, shape.argumentBytes));
    const Outcome outcome = Execute({.arguments = arguments, .input = Empty()});
    ExpectSuccess(outcome);
    EXPECT_TRUE(outcome.out == OneShotLine(text, false, hanscribe::Tone3)) << "argument count " << count;
  }
}

// Every kind of malformed sequence in the texts, in option values and names, and on standard input.
TEST(Fault, InvalidUtf8Everywhere) {
  std::string everyByte;
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::string garbage = everyByte + "\xc0\xaf\xe0\x80\x80\xed\xbf\xbf\xf4\x90\x80\x80\xf8\x88\x80\x80\x80中";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string out;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {"texts and stdin", {"-e", garbage, "\xe4\xb8"}, "\xad" + garbage,
       OneShotLine(garbage + "\xe4\xb8\xad" + garbage, true, hanscribe::Tone), "", 0},
      {"style value after =", {"-s=\xe4\xb8\xff", "中"}, "", "", "无效的拼音风格：\xe4\xb8\xff\n", 1},
      {"option name", {"--\xff\xfe=1", "中"}, "", "", "flag provided but not defined: -\xff\xfe\n", 2},
      {"malformed option", {"---\xc0", "中"}, "", "", "bad flag syntax: ---\xc0\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Execute({.arguments = c.arguments, .input = Bytes(c.input)});
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_TRUE(outcome.err.starts_with(c.err)) << outcome.err;  // the usage text follows for status 2
    EXPECT_EQ(outcome.status, c.status);
  }
}

bool LongTests() {
  const char* value = std::getenv("HANSCRIBE_LONG_TESTS");
  return value != nullptr && std::string_view(value) == "1";
}

// Each block ends in a line end, so it decodes on its own and the stream's line is the block's line
// repeated.
TEST(FaultLong, GibibyteStreamInBoundedMemory) {
  if (!LongTests()) GTEST_SKIP() << "a stream of 1 GiB takes a while: set HANSCRIBE_LONG_TESTS=1 to run it";
  constexpr std::size_t kBlocks = 1024;
  const std::string block = MixedText(1 << 20, 3) + "\n";
  std::string blockLine = OneShotLine(block, false, hanscribe::Tone);
  blockLine.pop_back();  // the newline comes once, after the last block

  const std::uint64_t lineEnd = kBlocks * blockLine.size();
  std::uint64_t received = 0;
  bool matches = true;
  const auto check = [&](std::string_view piece) {
    while (matches && !piece.empty()) {
      const std::string_view expected = received < lineEnd    ? std::string_view(blockLine).substr(received % blockLine.size())
                                        : received == lineEnd ? "\n"
                                                              : "";
      const std::size_t n = std::min(piece.size(), expected.size());
      matches = n > 0 && piece.substr(0, n) == expected.substr(0, n);
      received += n;
      piece.remove_prefix(n);
    }
    return matches;  // a wrong byte ends the run
  };
  // The stream takes a while: only a run many times slower than usual is taken for a hung one.
  const Outcome outcome =
      Execute({.input = Repeated(block, kBlocks), .sink = check, .deadline = std::chrono::minutes(10)});
  ExpectSuccess(outcome);
  EXPECT_TRUE(matches);
  EXPECT_EQ(received, lineEnd + 1);
  EXPECT_LE(outcome.peakRssKiB, 16 * 1024);
}

}  // namespace
