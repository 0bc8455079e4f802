// Runs the built executable for the end-to-end tests: a child process with the standard input and
// output a case chooses (a pseudo-terminal, pipes, files, or none), fed and read until it ends.
#ifndef HANSCRIBE_TESTS_PROCESS_RUNNER_H
#define HANSCRIBE_TESTS_PROCESS_RUNNER_H

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef HANSCRIBE_EXECUTABLE
#error "HANSCRIBE_EXECUTABLE must name the built hanscribe"
#endif

namespace hanscribe::cli::testing {

// The program's standard input.
struct Input {
  enum class Kind { Terminal, Closed, Empty, Bytes, File, Path };
  Kind kind = Kind::Terminal;
  std::string data = {};                 // Bytes: the block written into a pipe; File: the file's bytes; Path: opened
  std::size_t repeat = 1;                // Bytes: how many times the block is written
  std::vector<std::size_t> writes = {};  // Bytes: sizes of the successive writes (cycled); none: what the pipe takes
  bool waitForEmptyPipe = false;         // Bytes: each write only once the program has read all before it
};

inline Input Terminal() { return {.kind = Input::Kind::Terminal}; }
inline Input Closed() { return {.kind = Input::Kind::Closed}; }
inline Input Empty() { return {.kind = Input::Kind::Empty}; }
inline Input Bytes(std::string data, std::vector<std::size_t> writes = {}) {
  return {.kind = Input::Kind::Bytes, .data = std::move(data), .writes = std::move(writes)};
}
inline Input Repeated(std::string block, std::size_t times) {
  return {.kind = Input::Kind::Bytes, .data = std::move(block), .repeat = times};
}
// Each byte only once the program has taken the one before.
inline Input OneByteAtATime(std::string data) {
  return {.kind = Input::Kind::Bytes, .data = std::move(data), .writes = {1}, .waitForEmptyPipe = true};
}
inline Input File(std::string data) { return {.kind = Input::Kind::File, .data = std::move(data)}; }
inline Input Path(std::string path) { return {.kind = Input::Kind::Path, .data = std::move(path)}; }

// The program's standard output: a pipe read to its end, /dev/full, none, or a pipe nobody reads.
enum class Out { Pipe, Closed, DevFull, BrokenPipe };

// Takes each piece of standard output as it comes; returns false to close the pipe and read no more.
using Sink = std::function<bool(std::string_view)>;

struct Run {
  std::vector<std::string> arguments = {};
  Input input = Terminal();
  Out output = Out::Pipe;
  Sink sink = {};                     // given standard output in place of Outcome::out
  std::string program = "hanscribe";  // argv[0]
  // A run still going then is killed and fails its case, instead of hanging the whole test binary.
  std::chrono::seconds deadline = std::chrono::seconds(60);
};

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or -1 when a signal ended the program
  int signal = 0;
  long peakRssKiB = 0;  // the program's peak resident memory as last seen while it ran
};

namespace detail {

// An owned file descriptor, closed when it goes out of scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ~Fd() { Close(); }

  int get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// The open descriptor fd moved above the standard three and made close-on-exec, so that a test
// process started without a standard input or output still lays the child's descriptors out right.
inline Fd High(int fd) {
  if (fd < 0) std::abort();
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  if (high < 0) std::abort();
  return Fd(high);
}

inline void SetNonBlocking(const Fd& fd) { fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) | O_NONBLOCK); }

// One standard descriptor of the program: the end it gets (none: it starts closed) and the end this
// process writes to, reads from, or only holds open.
struct Channel {
  Fd program;
  Fd ours;
};

struct PipeEnds {
  Fd read;
  Fd write;
};

inline PipeEnds MakePipe() {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  return {High(fds[0]), High(fds[1])};
}

inline Channel PipeIntoProgram() {
  PipeEnds ends = MakePipe();
  return {std::move(ends.read), std::move(ends.write)};
}

inline Channel PipeFromProgram() {
  PipeEnds ends = MakePipe();
  return {std::move(ends.write), std::move(ends.read)};
}

inline Fd OpenFile(const char* path, int flags) { return High(open(path, flags)); }

// A regular file holding data, already unlinked, to be read from its start.
inline Fd UnlinkedFile(const std::string& data) {
  char path[] = "/tmp/hanscribe_test.XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) std::abort();
  unlink(path);
  if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) std::abort();
  lseek(fd, 0, SEEK_SET);
  return High(fd);
}

// Our end is the terminal's master side, held open until the program has ended.
inline Channel PseudoTerminal() {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::abort();
  return {High(slave), High(master)};
}

inline Channel StdinChannel(const Input& input) {
  switch (input.kind) {
    case Input::Kind::Terminal:
      return PseudoTerminal();
    case Input::Kind::Closed:
      return {};
    case Input::Kind::Empty:
      return {MakePipe().read, Fd()};  // its write end closed at once
    case Input::Kind::Bytes:
      return PipeIntoProgram();
    case Input::Kind::File:
      return {UnlinkedFile(input.data), Fd()};
    case Input::Kind::Path:
      return {OpenFile(input.data.c_str(), O_RDONLY), Fd()};
  }
  std::abort();
}

inline Channel StdoutChannel(Out output) {
  switch (output) {
    case Out::Pipe:
      return PipeFromProgram();
    case Out::Closed:
      return {};
    case Out::DevFull:
      return {OpenFile("/dev/full", O_WRONLY), Fd()};
    case Out::BrokenPipe:
      return {MakePipe().write, Fd()};  // no reader: each write fails with EPIPE
  }
  std::abort();
}

// Makes fd the program's descriptor target, or closes target when fd is -1.
inline void InstallAs(int target, int fd) {
  if (fd >= 0) {
    dup2(fd, target);
  } else {
    close(target);
  }
}

// Forks and executes the program with in, out and err (-1: closed) as its standard descriptors, and
// returns once the exec has happened, so that what is measured afterwards is the program's own.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, int in, int out,
                   int err) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  PipeEnds execed = MakePipe();  // its close-on-exec write end closes at the exec
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);  // ignored dispositions survive exec; the tool must see the default
    InstallAs(0, in);
    InstallAs(1, out);
    InstallAs(2, err);
    execv(HANSCRIBE_EXECUTABLE, argv.data());
    _exit(127);
  }
  execed.write.Close();
  char ignored;
  while (read(execed.read.get(), &ignored, 1) < 0 && errno == EINTR) {
  }
  return pid;
}

// The peak resident memory of the running process pid (VmHWM), or 0 once it has ended. The
// rusage of wait4 would not do: it also counts the memory of the forked test process before exec.
inline long PeakRssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// Bytes written into the pipe and not yet read by the other end.
inline int Unread(const Fd& fd) {
  int n = 0;
  return ioctl(fd.get(), FIONREAD, &n) == 0 ? n : 0;
}

// Writes an input's bytes into the program's standard input as the pipe takes them, and closes the
// pipe after the last one.
class StdinFeeder {
 public:
  StdinFeeder(Fd pipe, const Input& input) : pipe_(std::move(pipe)), input_(input) {
    if (pipe_.IsOpen()) SetNonBlocking(pipe_);
    CloseOnceAllWritten();
  }

  const Fd& pipe() const { return pipe_; }
  bool WantsToWrite() const { return pipe_.IsOpen() && !(input_.waitForEmptyPipe && Unread(pipe_) > 0); }
  // Short while each write waits for the pipe to empty, which poll cannot report.
  int PollMilliseconds() const { return pipe_.IsOpen() && input_.waitForEmptyPipe ? 1 : 1000; }

  void WriteSome() {
    const std::string& block = input_.data;
    const std::size_t offset = written_ % block.size();
    std::size_t size = block.size() - offset;
    if (!input_.writes.empty()) size = std::min(size, input_.writes[writeCount_++ % input_.writes.size()]);
    const ssize_t w = write(pipe_.get(), block.data() + offset, size);
    if (w > 0) written_ += static_cast<std::size_t>(w);
    if (w < 0 && errno != EAGAIN && errno != EINTR) pipe_.Close();  // EPIPE: the program stopped reading
    CloseOnceAllWritten();
  }

 private:
  void CloseOnceAllWritten() {
    if (written_ == input_.data.size() * input_.repeat) pipe_.Close();
  }

  Fd pipe_;
  const Input& input_;
  std::size_t written_ = 0;  // in the whole stream, the block repeated
  std::size_t writeCount_ = 0;
};

// Reads what the program writes to one descriptor and hands it to a sink, piece by piece.
class OutputReader {
 public:
  OutputReader(Fd pipe, Sink sink) : pipe_(std::move(pipe)), sink_(std::move(sink)) {
    if (pipe_.IsOpen()) SetNonBlocking(pipe_);
  }

  const Fd& pipe() const { return pipe_; }

  // Closes the pipe at its end, on an error, or once the sink wants no more.
  void ReadSome() {
    const ssize_t r = read(pipe_.get(), buffer_.data(), buffer_.size());
    if (r < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (r <= 0 || !sink_(std::string_view(buffer_.data(), static_cast<std::size_t>(r)))) pipe_.Close();
  }

 private:
  Fd pipe_;
  Sink sink_;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
};

inline Sink AppendTo(std::string& text) {
  return [&text](std::string_view piece) {
    text += piece;
    return true;
  };
}

// Waits until one of the pipes is ready, and writes or reads once on each that is.
inline void TransferOnce(StdinFeeder& feeder, OutputReader& out, OutputReader& err) {
  pollfd fds[3];
  nfds_t n = 0;
  // Polled even while not writing, so that a program that has stopped reading is seen (POLLERR).
  const short feederEvents = feeder.WantsToWrite() ? POLLOUT : 0;
  if (feeder.pipe().IsOpen()) fds[n++] = {feeder.pipe().get(), feederEvents, 0};
  if (out.pipe().IsOpen()) fds[n++] = {out.pipe().get(), POLLIN, 0};
  if (err.pipe().IsOpen()) fds[n++] = {err.pipe().get(), POLLIN, 0};
  if (poll(fds, n, feeder.PollMilliseconds()) < 0) {
    if (errno == EINTR) return;
    std::abort();
  }
  for (nfds_t i = 0; i < n; ++i) {
    if (fds[i].revents == 0) continue;
    if (fds[i].fd == feeder.pipe().get()) {
      feeder.WriteSome();
    } else if (fds[i].fd == out.pipe().get()) {
      out.ReadSome();
    } else {
      err.ReadSome();
    }
  }
}

inline void RecordExit(pid_t pid, Outcome& outcome) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

}  // namespace detail

// Runs the executable until it has ended and its outputs are closed.
inline Outcome Execute(const Run& run) {
  signal(SIGPIPE, SIG_IGN);  // a program that stops reading gives this process EPIPE, not a signal
  detail::Channel in = detail::StdinChannel(run.input);
  detail::Channel out = detail::StdoutChannel(run.output);
  detail::Channel err = detail::PipeFromProgram();
  const pid_t pid = detail::Spawn(run.program, run.arguments, in.program.get(), out.program.get(), err.program.get());
  // Only the program holds its ends now, so that each pipe closes when the program is done with it.
  in.program.Close();
  out.program.Close();
  err.program.Close();

  Outcome outcome;
  const bool feeds = run.input.kind == Input::Kind::Bytes;
  detail::StdinFeeder feeder(feeds ? std::move(in.ours) : detail::Fd(), run.input);
  detail::OutputReader stdoutReader(std::move(out.ours), run.sink ? run.sink : detail::AppendTo(outcome.out));
  detail::OutputReader stderrReader(std::move(err.ours), detail::AppendTo(outcome.err));
  const auto start = std::chrono::steady_clock::now();
  while (feeder.pipe().IsOpen() || stdoutReader.pipe().IsOpen() || stderrReader.pipe().IsOpen()) {
    outcome.peakRssKiB = std::max(outcome.peakRssKiB, detail::PeakRssKiB(pid));
    if (std::chrono::steady_clock::now() - start > run.deadline) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << "timed out";
      break;
    }
    detail::TransferOnce(feeder, stdoutReader, stderrReader);
  }
  detail::RecordExit(pid, outcome);
  return outcome;  // a terminal's master side (in.ours) closes only now
}

}  // namespace hanscribe::cli::testing

#endif  // HANSCRIBE_TESTS_PROCESS_RUNNER_H
