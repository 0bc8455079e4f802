#include "text_run.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fd_io.h"
#include "options.h"

namespace hanscribe::text {
namespace {

// Bytes asked of one read. What a read completes is converted and written before the next read, so
// that a pipeline sees each line as soon as it is whole; lines from a file come in blocks of this
// size, each converted by one thread.
constexpr std::size_t kReadSize = std::size_t{1} << 14;
// The splitter takes a read in slices of this size, so that the parts of a long line, which end at
// the last cut point of what has come, stay near kLinePartBytes: a thread's memory while it converts
// grows with the part (Ruby writes some 15 bytes for each byte of Chinese).
constexpr std::size_t kSliceBytes = kLinePartBytes;
// Blocks in flight for each thread: enough that the others go on while the thread of the next block to
// write is held up (on a busy machine, by the scheduler).
constexpr std::size_t kBlocksPerThread = 4;
// Bytes read and converted but not yet written, a block not yet converted counted at the size its
// output may reach: the reader waits above this, so that memory stays bounded whatever the
// conversion.
constexpr std::size_t kInFlightBytes = std::size_t{1} << 23;

// Added: the line end the command gives the line of the texts given as arguments.
enum class LineEnd : unsigned char { None, Newline, CarriageReturnNewline, Added };

std::string_view lineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::Newline:
    case LineEnd::Added:
      return "\n";
    case LineEnd::CarriageReturnNewline: return "\r\n";
    case LineEnd::None: break;
  }
  return "";
}

// How a line, or a part of a long line, of a block ends.
struct Unit {
  bool endsLine;    // the last part of its line (or the whole line)
  LineEnd lineEnd;  // for the last part: the line end it came with
};

// Lines and parts of lines, converted together by one thread. In input each is followed by a line
// break, which is no part of it.
struct Block {
  std::string input;
  std::vector<LineSpan> spans;
  std::vector<Unit> units;  // as many as spans
  std::string output;
  std::vector<std::size_t> outputEnds;  // where each unit's conversion ends in output
  bool claimed = false;
  bool converted = false;
  std::size_t counted = 0;  // its bytes in flight, as the pipeline counts them

  std::string_view text(std::size_t i) const {
    return std::string_view(input).substr(spans[i].begin, spans[i].end - spans[i].begin);
  }

  void add(std::string_view text, Unit unit) {
    const std::size_t begin = input.size();
    input.append(text);
    spans.push_back(LineSpan{begin, input.size()});
    input += '\n';
    units.push_back(unit);
  }
};

void convertBlock(const LineConverter& converter, Block& block) {
  block.output.reserve(block.input.size() * 2);
  block.outputEnds.reserve(block.units.size());
  converter.ConvertLines(block.input, block.spans, block.output, block.outputEnds);
}

// Writes converted blocks in order, joining the parts of a long line as the conversion joins them.
class OrderedWriter {
 public:
  OrderedWriter(const LineConverter& converter, cli::OutputWriter& out) : converter_(converter), out_(out) {}

  // 0, or the errno value of the write that failed.
  int Write(const Block& block) {
    std::string& buffer = buffer_;
    buffer.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < block.units.size(); ++i) {
      const Unit& u = block.units[i];
      const std::string_view converted = std::string_view(block.output).substr(start, block.outputEnds[i] - start);
      start = block.outputEnds[i];
      if (!converted.empty()) {
        if (wrote_) buffer += gap_;
        buffer += converted;
        wrote_ = true;
        if (!u.endsLine) gap_ = LinePartGap(block.text(i), converter_.Conversion());
      }
      if (u.endsLine) {
        if (u.lineEnd == LineEnd::Newline || u.lineEnd == LineEnd::CarriageReturnNewline) {
          buffer += converter_.BeforeLineEnd();
        }
        buffer += lineEndBytes(u.lineEnd);
        wrote_ = false;
      }
    }
    return out_.Write(buffer);
  }

 private:
  const LineConverter& converter_;
  cli::OutputWriter& out_;
  std::string buffer_;
  bool wrote_ = false;     // a part of the current line has been written
  std::string_view gap_;   // what goes between that part and the next
};

// Converts blocks on a number of threads and writes them in order; with one job, on the caller's.
class Pipeline {
 public:
  Pipeline(const LineConverter& converter, cli::OutputWriter& out, unsigned jobs)
      : converter_(converter), writer_(converter, out) {
    if (jobs < 2) return;
    for (unsigned i = 0; i < jobs; ++i) workers_.emplace_back([this] { convertBlocks(); });
    writerThread_ = std::thread([this] { writeBlocks(); });
  }
  ~Pipeline() { Finish(); }

  // Hands on a block; false once writing has failed (WriteError says why).
  bool Add(std::unique_ptr<Block> block) {
    if (workers_.empty()) {
      convertBlock(converter_, *block);
      if (writeError_ == 0) writeError_ = writer_.Write(*block);
      return writeError_ == 0;
    }
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] {
      return (inFlight_ < kInFlightBytes && blocks_.size() < kBlocksPerThread * workers_.size()) || writeError_ != 0;
    });
    if (writeError_ != 0) return false;
    block->counted = block->input.size() * (1 + converter_.MostOutputPerByte());
    inFlight_ += block->counted;
    blocks_.push_back(std::move(block));
    work_.notify_one();
    return true;
  }

  // Waits until every block has been written, or writing failed; returns the write's errno or 0.
  int Finish() {
    if (!workers_.empty()) {
      {
        std::lock_guard lock(mutex_);
        finished_ = true;
      }
      work_.notify_all();
      done_.notify_all();
      for (std::thread& w : workers_) w.join();
      writerThread_.join();
      workers_.clear();
    }
    return writeError_;
  }

 private:
  void convertBlocks() {
    std::unique_lock lock(mutex_);
    for (;;) {
      Block* next = nullptr;
      work_.wait(lock, [&] {
        next = firstUnclaimed();
        return next != nullptr || finished_ || writeError_ != 0;
      });
      if (next == nullptr) return;
      next->claimed = true;
      lock.unlock();
      convertBlock(converter_, *next);
      lock.lock();
      inFlight_ = inFlight_ - next->counted + next->input.size() + next->output.size();
      next->converted = true;
      if (next == blocks_.front().get()) done_.notify_one();
    }
  }

  Block* firstUnclaimed() {
    if (writeError_ != 0) return nullptr;
    for (const auto& b : blocks_) {
      if (!b->claimed) return b.get();
    }
    return nullptr;
  }

  void writeBlocks() {
    std::unique_lock lock(mutex_);
    for (;;) {
      done_.wait(lock, [&] { return (!blocks_.empty() && blocks_.front()->converted) || (finished_ && blocks_.empty()); });
      if (blocks_.empty()) return;
      std::unique_ptr<Block> block = std::move(blocks_.front());
      blocks_.pop_front();
      lock.unlock();
      const int error = writer_.Write(*block);
      const std::size_t size = block->input.size() + block->output.size();
      block.reset();
      lock.lock();
      inFlight_ -= size;
      if (error != 0) {
        // The blocks left are dropped with the pipeline, once no thread converts them.
        writeError_ = error;
        work_.notify_all();
        space_.notify_all();
        return;
      }
      space_.notify_one();
      // The next block may have been converted while this one was written.
    }
  }

  const LineConverter& converter_;
  OrderedWriter writer_;
  std::vector<std::thread> workers_;
  std::thread writerThread_;
  std::mutex mutex_;
  std::condition_variable work_, done_, space_;
  std::deque<std::unique_ptr<Block>> blocks_;  // in input order, the next to write first
  std::size_t inFlight_ = 0;
  bool finished_ = false;
  int writeError_ = 0;
};

// Splits what is read into lines and the parts of long lines, gathered into blocks.
class LineSplitter {
 public:
  LineSplitter(LineConversion conversion, Pipeline& pipeline) : conversion_(conversion), pipeline_(pipeline) {}

  // Takes the next bytes of the input; false once writing has failed.
  bool Add(std::string_view bytes) {
    for (;;) {
      const std::size_t newline = bytes.find('\n');
      if (newline == std::string_view::npos) break;
      if (line_.empty()) {
        addLine(bytes.substr(0, newline));
      } else {
        line_.append(bytes.substr(0, newline));
        addLine(line_);
        line_.clear();
      }
      lineStarted_ = false;
      searched_ = 0;
      bytes.remove_prefix(newline + 1);
      if (!flushIfFull()) return false;
    }
    if (bytes.empty()) return true;
    line_.append(bytes);
    lineStarted_ = true;
    while (const std::size_t cut = LinePartEnd(line_, conversion_, searched_)) {
      addUnit(std::string_view(line_).substr(0, cut), false, LineEnd::None);
      line_.erase(0, cut);
      searched_ = 0;
      if (!flushIfFull()) return false;
    }
    searched_ = line_.size();
    return true;
  }

  // The end of one input: its last line, if it has no line end, ends here.
  bool EndInput() {
    if (lineStarted_) addUnit(line_, true, LineEnd::None);
    line_.clear();
    lineStarted_ = false;
    searched_ = 0;
    return flushIfFull();
  }

  // Hands on the last block.
  bool Flush() {
    if (!block_ || block_->units.empty()) return true;
    return pipeline_.Add(std::exchange(block_, nullptr));
  }

 private:
  // A line that came with its line end (\n, or \r\n).
  void addLine(std::string_view text) {
    LineEnd end = LineEnd::Newline;
    if (!text.empty() && text.back() == '\r') {
      text.remove_suffix(1);
      end = LineEnd::CarriageReturnNewline;
    }
    addUnit(text, true, end);
  }

  void addUnit(std::string_view text, bool endsLine, LineEnd end) {
    if (!block_) block_ = std::make_unique<Block>();
    block_->add(text, Unit{endsLine, end});
  }

  bool flushIfFull() { return block_ && block_->input.size() >= kReadSize ? Flush() : true; }

  LineConversion conversion_;
  Pipeline& pipeline_;
  std::unique_ptr<Block> block_;
  std::string line_;           // the line being read, as far as it has come and is not converted
  bool lineStarted_ = false;   // bytes of that line have come (some may be converted already)
  std::size_t searched_ = 0;   // cut points of line_[0, searched_) were looked for in vain
};

class ErrorReporter {
 public:
  explicit ErrorReporter(cli::OutputWriter& err) : err_(err) {}
  int operator()(int status, std::string_view message) {
    std::string line = std::string(kProgram) + ": error: ";
    line += message;
    line += '\n';
    err_.Write(line);
    return status;
  }

 private:
  cli::OutputWriter& err_;
};

// An input named by -i, opened before anything is written.
struct Input {
  std::string name;  // as given; "-" is standard input
  int fd;
  std::string label() const { return name == "-" ? "standard input" : name; }
};

// A file opened for reading, or -1 with errno set; a directory fails here, not at its first read.
int openInput(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

// The words of a words file, or why they could not be had.
std::optional<std::string> readWords(const std::string& path, std::optional<UserWords>& words) {
  const int fd = openInput(path);
  if (fd < 0) return "--words " + path + ": " + std::strerror(errno);
  std::string text;
  std::vector<char> buffer(kReadSize);
  cli::FdInput reader(fd);
  int error = 0;
  for (;;) {
    const cli::InputReader::Result r = reader.Read(buffer.data(), buffer.size());
    if (r.error != 0 || r.bytes == 0) {
      error = r.error;
      break;
    }
    text.append(buffer.data(), r.bytes);
  }
  close(fd);
  if (error != 0) return "--words " + path + ": " + std::strerror(error);
  try {
    words.emplace(UserWords::FromText(text));
  } catch (const std::invalid_argument& e) {
    return "--words " + path + ": " + e.what();
  }
  return std::nullopt;
}

// The buffers of one conversion, some hundreds of kilobytes, are by default mapped from the system for
// each call and unmapped after it, and the page faults on the fresh pages of every thread wait on one
// lock of the process: on many threads that, not the conversions, sets the pace. Kept in the heap of
// the thread that freed them, they are used again. Memory stays bounded all the same, by what is in
// flight at once.
void keepLargeBuffers() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

// Reads the inputs in order into the splitter; a message on a read that failed.
std::optional<std::string> readInputs(const std::vector<Input>& inputs, LineSplitter& splitter) {
  std::vector<char> buffer(kReadSize);
  for (const Input& input : inputs) {
    cli::FdInput reader(input.fd);
    for (;;) {
      const cli::InputReader::Result r = reader.Read(buffer.data(), buffer.size());
      if (r.error != 0) return "reading " + input.label() + " failed: " + std::strerror(r.error);
      if (r.bytes == 0) break;
      for (std::size_t at = 0; at < r.bytes; at += kSliceBytes) {
        const std::string_view slice(buffer.data() + at, std::min(kSliceBytes, r.bytes - at));
        if (!splitter.Add(slice)) return std::nullopt;
      }
      if (!splitter.Flush()) return std::nullopt;
    }
    if (!splitter.EndInput()) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

int Run(std::span<const std::string_view> argv) {
  cli::FdOutput out(1);
  cli::FdOutput err(2);
  ErrorReporter fail(err);
  const ParseResult parsed = ParseArguments(argv.empty() ? argv : argv.subspan(1));
  switch (parsed.kind) {
    case ParseResult::Kind::Error:
      return fail(2, parsed.message);
    case ParseResult::Kind::Help:
      if (const int e = out.Write(Help())) return fail(1, std::string("writing to standard output failed: ") + std::strerror(e));
      return 0;
    case ParseResult::Kind::Version:
      if (const int e = out.Write("hanscribe " HANSCRIBE_VERSION "\n")) {
        return fail(1, std::string("writing to standard output failed: ") + std::strerror(e));
      }
      return 0;
    case ParseResult::Kind::Run:
      break;
  }
  const Options& options = parsed.options;
  std::optional<UserWords> words;
  if (options.wordsFile) {
    if (auto error = readWords(*options.wordsFile, words)) return fail(2, *error);
  }
  std::vector<Input> inputs;
  for (const std::string& name : options.inputs) {
    const int fd = name == "-" ? 0 : openInput(name);
    if (fd < 0) return fail(1, "reading " + name + " failed: " + std::strerror(errno));
    inputs.push_back(Input{name, fd});
  }
  if (inputs.empty() && options.texts.empty()) inputs.push_back(Input{"-", 0});

  // A reader that goes away is no failure: the write says EPIPE, and the run ends quietly.
  signal(SIGPIPE, SIG_IGN);
  keepLargeBuffers();
  const LineConverter converter(options, words ? &*words : nullptr);
  Pipeline pipeline(converter, out, options.texts.empty() ? options.jobs : 1);
  std::optional<std::string> readError;
  if (!options.texts.empty()) {
    std::string line;
    for (std::size_t i = 0; i < options.texts.size(); ++i) {
      if (i > 0) line += ' ';
      line += options.texts[i];
    }
    auto block = std::make_unique<Block>();
    block->add(line, Unit{true, LineEnd::Added});
    pipeline.Add(std::move(block));
  } else {
    LineSplitter splitter(converter.Conversion(), pipeline);
    readError = readInputs(inputs, splitter);
    splitter.Flush();
  }
  const int writeError = pipeline.Finish();
  for (const Input& input : inputs) {
    if (input.fd != 0) close(input.fd);
  }
  if (writeError != 0 && writeError != EPIPE) {
    return fail(1, std::string("writing to standard output failed: ") + std::strerror(writeError));
  }
  if (readError && writeError == 0) return fail(1, *readError);
  return 0;
}

}  // namespace hanscribe::text
