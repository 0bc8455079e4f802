// Faults met by the built executable end to end: a pipe that hands over one byte at a time, a
// reader that goes away part way through the output, arguments at the system's size limits, and
// invalid UTF-8 in every place. The 1 GiB stream in bounded memory runs only in the long mode
// (HANSCRIBE_LONG_TESTS=1), as it takes a while.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_support.h"

#ifndef HANSCRIBE_EXECUTABLE
#error "HANSCRIBE_EXECUTABLE must name the built hanscribe"
#endif

extern char** environ;

namespace {

using hanscribe::cli::testing::MixedText;
using hanscribe::cli::testing::OneShotLine;

// Standard input of a run: block written repeat times into a pipe.
struct Feed {
  std::string block;
  std::size_t repeat = 1;
  bool oneByteAtATime = false;  // each byte only once the program has taken the one before
};

// Takes each piece of standard output as it comes; returns false to close the pipe and read no more.
using Sink = std::function<bool(std::string_view)>;

struct Outcome {
  std::string err;
  int status = -1;  // the exit status, or -1 when a signal ended the program
  int signal = 0;
  long peakRssKiB = 0;  // the program's peak resident memory as last seen while it ran
};

void ExpectSuccess(const Outcome& outcome) {
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.err, "");
}

// A pipe whose ends are close-on-exec and above the standard three, so that the program's standard
// descriptors come out right even when the test process was started without its own.
void MakePipe(int fds[2]) {
  if (pipe(fds) != 0) std::abort();
  for (int i = 0; i < 2; ++i) {
    const int high = fcntl(fds[i], F_DUPFD_CLOEXEC, 10);
    if (high < 0) std::abort();
    close(fds[i]);
    fds[i] = high;
  }
}

void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Bytes written into the pipe and not yet read by the other end.
int Unread(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

// The peak resident memory of the running process pid (VmHWM), or 0 once it has ended. The
// rusage of wait4 would not do: it also counts the memory of the forked test process before exec.
long PeakRssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// Forks and executes the program with the pipes as its standard descriptors, and returns once the
// exec has happened, so that what is measured afterwards is the program's own.
pid_t Spawn(const std::vector<std::string>& arguments, int in, int out, int err) {
  std::vector<char*> argv{const_cast<char*>("hanscribe")};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int execed[2];
  MakePipe(execed);
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(HANSCRIBE_EXECUTABLE, argv.data());
    _exit(127);
  }
  close(execed[1]);
  char ignored;
  while (read(execed[0], &ignored, 1) < 0 && errno == EINTR) {
  }
  close(execed[0]);
  return pid;
}

// Runs the executable with the arguments, feeding standard input and handing standard output to
// sink, until the program has ended and both its outputs are closed.
Outcome RunProgram(const std::vector<std::string>& arguments, const Feed& feed, const Sink& sink) {
  signal(SIGPIPE, SIG_IGN);  // a program that stops reading gives this process EPIPE, not a signal
  int in[2], out[2], err[2];
  MakePipe(in);
  MakePipe(out);
  MakePipe(err);
  const pid_t pid = Spawn(arguments, in[0], out[1], err[1]);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  int inWrite = in[1], outRead = out[0], errRead = err[0];
  for (int fd : {inWrite, outRead, errRead}) NonBlocking(fd);

  Outcome outcome;
  std::size_t blocksDone = 0, offset = 0;
  std::vector<char> buffer(1 << 16);
  while (inWrite >= 0 || outRead >= 0 || errRead >= 0) {
    outcome.peakRssKiB = std::max(outcome.peakRssKiB, PeakRssKiB(pid));
    if (inWrite >= 0 && blocksDone == feed.repeat) {
      close(inWrite);
      inWrite = -1;
    }
    // One byte at a time: the next one waits until the pipe is empty.
    const bool mayWrite = inWrite >= 0 && !(feed.oneByteAtATime && Unread(inWrite) > 0);
    pollfd fds[3];
    nfds_t n = 0;
    if (mayWrite) fds[n++] = {inWrite, POLLOUT, 0};
    if (outRead >= 0) fds[n++] = {outRead, POLLIN, 0};
    if (errRead >= 0) fds[n++] = {errRead, POLLIN, 0};
    if (poll(fds, n, feed.oneByteAtATime ? 1 : 1000) < 0 && errno != EINTR) std::abort();
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inWrite) {
        const std::size_t size = std::min<std::size_t>(feed.block.size() - offset, feed.oneByteAtATime ? 1 : SIZE_MAX);
        const ssize_t w = write(inWrite, feed.block.data() + offset, size);
        if (w < 0 && errno != EAGAIN && errno != EINTR) {  // the program has stopped reading
          close(inWrite);
          inWrite = -1;
          continue;
        }
        offset += static_cast<std::size_t>(std::max<ssize_t>(w, 0));
        if (offset == feed.block.size()) {
          offset = 0;
          ++blocksDone;
        }
        continue;
      }
      const ssize_t r = read(fds[i].fd, buffer.data(), buffer.size());
      if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      const std::string_view piece(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(r, 0)));
      if (fds[i].fd == errRead) {
        outcome.err += piece;
        if (r <= 0) {
          close(errRead);
          errRead = -1;
        }
      } else if (r <= 0 || !sink(piece)) {
        close(outRead);
        outRead = -1;
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

Outcome RunProgram(const std::vector<std::string>& arguments, const Feed& feed, std::string& out) {
  return RunProgram(arguments, feed, [&out](std::string_view piece) {
    out += piece;
    return true;
  });
}

TEST(Fault, StdinPipeDeliveringOneByteAtATime) {
  const std::string text = "中\xe4\xb8\xad国\xff〇\xed\xa0\x80𠀀\xf0\xa0\x80 abc，乐\xe4";
  std::string out;
  const Outcome outcome = RunProgram({"-e", "-s", "zha4o", "\xe5\x9b"}, Feed{text, 1, true}, out);
  ExpectSuccess(outcome);
  EXPECT_EQ(out, OneShotLine("\xe5\x9b" + text, true, hanscribe::Tone2));
}

// What a reader such as head does: it takes the first part of the output and closes the pipe. The
// program ends by SIGPIPE, quietly, having written only what the one-shot line begins with.
TEST(Fault, ReaderClosingPartWayEndsTheRunQuietly) {
  const std::string text = MixedText(4 << 20, 7);
  const std::string expected = OneShotLine(text, true, hanscribe::Tone);
  std::string out;
  const Outcome outcome = RunProgram({"-e"}, Feed{text}, [&out](std::string_view piece) {
    out += piece;
    return out.size() < 100000;
  });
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
    std::string out;
    const Outcome outcome = RunProgram(arguments, Feed{}, out);
    ExpectSuccess(outcome);
    EXPECT_TRUE(out == OneShotLine(text, false, hanscribe::Tone3)) << "argument count " << count;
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
    std::string out;
    const Outcome outcome = RunProgram(c.arguments, Feed{c.input}, out);
    EXPECT_EQ(out, c.out);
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
  if (!LongTests()) GTEST_SKIP() << "set HANSCRIBE_LONG_TESTS=1 to run";
  constexpr std::size_t kBlocks = 1024;
  const std::string block = MixedText(1 << 20, 3) + "\n";
  std::string blockLine = OneShotLine(block, false, hanscribe::Tone);
  blockLine.pop_back();  // the newline comes once, after the last block

  const std::uint64_t lineEnd = kBlocks * blockLine.size();
  std::uint64_t received = 0;
  bool matches = true;
  const Outcome outcome = RunProgram({}, Feed{block, kBlocks}, [&](std::string_view piece) {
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
  });
  ExpectSuccess(outcome);
  EXPECT_TRUE(matches);
  EXPECT_EQ(received, lineEnd + 1);
  EXPECT_LE(outcome.peakRssKiB, 16 * 1024);
}

}  // namespace
