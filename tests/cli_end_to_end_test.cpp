// End-to-end tests of the executable hanscribe: each case runs the built program with an argument
// vector and a standard input (closed, empty, bytes through a pipe, a file, or a pseudo-terminal),
// and compares standard output, standard error and the exit status byte for byte.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli_support.h"
#include "hanscribe.h"

#ifndef HANSCRIBE_EXECUTABLE
#error "HANSCRIBE_EXECUTABLE must name the built hanscribe"
#endif

namespace {

using hanscribe::cli::testing::ExpectedUsage;
using hanscribe::cli::testing::MixedText;
using hanscribe::cli::testing::OneShotLine;

constexpr const char* kExecutable = HANSCRIBE_EXECUTABLE;
constexpr const char* kNoText = "请至少输入一个汉字: hanscribe [-e] [-s STYLE] HANS [HANS ...]\n";

enum class In { Terminal, Closed, Empty, Bytes, File, Path };
enum class Out { Pipe, Closed, DevFull, BrokenPipe };

struct Input {
  In kind = In::Terminal;
  std::string data;                    // Bytes: written into a pipe; File: the file's bytes; Path: opened
  std::vector<std::size_t> writes = {};  // Bytes: sizes of the successive writes (cycled)
};

Input Terminal() { return {In::Terminal, ""}; }
Input Closed() { return {In::Closed, ""}; }
Input Empty() { return {In::Empty, ""}; }
Input Bytes(std::string data, std::vector<std::size_t> writes = {}) { return {In::Bytes, std::move(data), std::move(writes)}; }
Input File(std::string data) { return {In::File, std::move(data)}; }
Input Path(std::string path) { return {In::Path, std::move(path)}; }

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or -1 when a signal ended the program
  int signal = 0;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "status " << o.status << ", signal " << o.signal << ", stdout \"" << o.out << "\", stderr \"" << o.err
      << "\"";
}

// A descriptor above the standard three, close-on-exec, so that a test process started without a
// standard input or output still lays the child's descriptors out right.
int High(int fd) {
  if (fd < 0) return fd;
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  return high;
}

void MakePipe(int fds[2]) {
  if (pipe(fds) != 0) std::abort();
  fds[0] = High(fds[0]);
  fds[1] = High(fds[1]);
}

// Runs the executable with argv[0] = program and the given arguments.
Outcome Execute(const std::vector<std::string>& arguments, const Input& input, Out output = Out::Pipe,
                const std::string& program = "hanscribe") {
  signal(SIGPIPE, SIG_IGN);  // this process sees EPIPE when the child stops reading early
  int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  int ptyMaster = -1, ptySlave = -1, inFile = -1, outFile = -1;
  switch (input.kind) {
    case In::Terminal:
      if (openpty(&ptyMaster, &ptySlave, nullptr, nullptr, nullptr) != 0) std::abort();
      ptyMaster = High(ptyMaster);
      ptySlave = High(ptySlave);
      break;
    case In::Empty:
    case In::Bytes:
      MakePipe(inPipe);
      break;
    case In::File: {
      // A regular file holding the data, already unlinked.
      char path[] = "/tmp/hanscribe_cli_test.XXXXXX";
      const int fd = mkstemp(path);
      if (fd < 0) std::abort();
      unlink(path);
      if (write(fd, input.data.data(), input.data.size()) != static_cast<ssize_t>(input.data.size())) std::abort();
      lseek(fd, 0, SEEK_SET);
      inFile = High(fd);
      break;
    }
    case In::Path:
      inFile = High(open(input.data.c_str(), O_RDONLY));
      if (inFile < 0) std::abort();
      break;
    case In::Closed:
      break;
  }
  if (output == Out::Pipe || output == Out::BrokenPipe) MakePipe(outPipe);
  if (output == Out::DevFull) {
    outFile = High(open("/dev/full", O_WRONLY));
    if (outFile < 0) std::abort();
  }
  MakePipe(errPipe);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);  // ignored dispositions survive exec; the tool must see the default
    int inFd = ptySlave >= 0 ? ptySlave : inPipe[0] >= 0 ? inPipe[0] : inFile;
    if (inFd >= 0) dup2(inFd, 0); else close(0);
    int outFd = outPipe[1] >= 0 ? outPipe[1] : outFile;
    if (outFd >= 0) dup2(outFd, 1); else close(1);
    dup2(errPipe[1], 2);
    execv(kExecutable, argv.data());
    _exit(127);
  }
  for (int fd : {ptySlave, inPipe[0], inFile, outPipe[1], outFile, errPipe[1]}) {
    if (fd >= 0) close(fd);
  }
  if (output == Out::BrokenPipe) {
    close(outPipe[0]);
    outPipe[0] = -1;
  }
  int inWrite = inPipe[1];
  if (input.kind == In::Empty) {
    close(inWrite);
    inWrite = -1;
  }
  if (inWrite >= 0) fcntl(inWrite, F_SETFL, O_NONBLOCK);

  Outcome outcome;
  std::size_t written = 0, writeIndex = 0;
  int outRead = outPipe[0], errRead = errPipe[0];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buffer[65536];
  while (inWrite >= 0 || outRead >= 0 || errRead >= 0) {
    if (inWrite >= 0 && written == input.data.size()) {
      close(inWrite);
      inWrite = -1;
      continue;
    }
    pollfd fds[3];
    int n = 0;
    if (inWrite >= 0) fds[n++] = {inWrite, POLLOUT, 0};
    if (outRead >= 0) fds[n++] = {outRead, POLLIN, 0};
    if (errRead >= 0) fds[n++] = {errRead, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);  // a hung run fails its case instead of the whole test binary
      ADD_FAILURE() << "timed out";
      break;
    }
    if (poll(fds, n, 1000) < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inWrite) {
        std::size_t size = input.data.size() - written;
        if (!input.writes.empty()) size = std::min(size, input.writes[writeIndex++ % input.writes.size()]);
        const ssize_t w = write(inWrite, input.data.data() + written, size);
        if (w > 0) written += static_cast<std::size_t>(w);
        if (w < 0 && errno != EAGAIN && errno != EINTR) {  // EPIPE: the program stopped reading
          close(inWrite);
          inWrite = -1;
        }
      } else {
        const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
        if (r > 0) {
          (fds[i].fd == outRead ? outcome.out : outcome.err).append(buffer, static_cast<std::size_t>(r));
        } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
          close(fds[i].fd);
          (fds[i].fd == outRead ? outRead : errRead) = -1;
        }
      }
    }
  }
  for (int fd : {inWrite, outRead, errRead}) {
    if (fd >= 0) close(fd);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (ptyMaster >= 0) close(ptyMaster);
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

struct Case {
  std::string name;
  std::vector<std::string> arguments;
  Input input;
  std::string out;
  std::string err;
  int status;
  Out output = Out::Pipe;
};

std::string Usage() { return ExpectedUsage("hanscribe"); }
std::string BadStyle(const std::string& name) { return "无效的拼音风格：" + name + "\n"; }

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

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(EndToEnd, Case) {
  const Case& c = GetParam();
  const Outcome outcome = Execute(c.arguments, c.input, c.output);
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, c.err);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.signal, 0);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(Cases()), CaseName);

TEST(EndToEndUsage, NamesTheProgramAsInvoked) {
  const Outcome outcome = Execute({"-h"}, Terminal(), Out::Pipe, "/some/where/hs");
  EXPECT_EQ(outcome.err, ExpectedUsage("/some/where/hs"));
  EXPECT_EQ(outcome.status, 2);
  const Outcome odd = Execute({"-x"}, Terminal(), Out::Pipe, "a b\t\xff");
  EXPECT_EQ(odd.err, "flag provided but not defined: -x\n" + ExpectedUsage("a b\t\xff"));
}

TEST(EndToEndStream, LargeInputThroughAPipeInUnevenWrites) {
  const std::string text = MixedText(6 << 20, 31);
  const Outcome outcome = Execute({"-e", "-s", "a4o", "\xe4"}, Bytes(text, {1, 4093, 2, 65537, 7, 300000, 3}));
  const std::string expected = OneShotLine("\xe4" + text, true, hanscribe::FinalsTone2);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  ASSERT_EQ(outcome.out.size(), expected.size());
  EXPECT_TRUE(outcome.out == expected);
}

TEST(EndToEndStream, EarlyClosedReaderEndsQuietlyBySigpipe) {
  std::string text;
  for (int i = 0; i < (1 << 20); ++i) text += "中";
  const Outcome outcome = Execute({}, Bytes(text), Out::BrokenPipe);
  EXPECT_EQ(outcome.signal, SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
