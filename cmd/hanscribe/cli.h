// The command-line tool hanscribe, run in-process: option parsing, the usage
// text and one whole run over an input reader and two output writers. No global state and no exit():
// Run returns the exit status, so a test or a fuzz target may call it as often as it likes.
#ifndef HANSCRIBE_CMD_CLI_H
#define HANSCRIBE_CMD_CLI_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hanscribe::cli {

// ---- Options ----------------------------------------------------------------------------------

// The two options of the tool, as the parser and the usage text see them.
struct OptionDefinition {
  std::string_view name;
  bool isBool;                 // -e: takes no separate argument
  std::string_view kind;       // the word after "-name" in the usage text ("" for a boolean)
  std::string_view defaultValue;
  std::string_view help;
};

inline constexpr std::string_view kHeteronymHelp = "启用多音字模式";
inline constexpr std::string_view kStyleHelp =
    "指定拼音风格。可选值：zhao, zh4ao, zha4o, zhao4, zh, z, ao, 4ao, a4o, ao4";
inline constexpr std::string_view kDefaultStyle = "zh4ao";

// In the order of their names, which is the order of the usage text.
inline constexpr OptionDefinition kOptions[] = {
    {"e", true, "", "false", kHeteronymHelp},
    {"s", false, "string", kDefaultStyle, kStyleHelp},
};

// What the options say. The views point into the argument vector given to ParseArguments.
struct Options {
  bool heteronym = false;                 // -e
  std::string_view style = kDefaultStyle;  // -s
  std::vector<std::string_view> hans;     // the argument texts, in order
};

struct ParseResult {
  enum class Kind { Ok, Help, Error };
  Kind kind = Kind::Ok;
  std::string message;  // for Error: the line before the usage text, without its newline
  Options options;      // for Ok
};

// Parses the arguments after the program name: options first, one or two hyphens, "=" values,
// "--" and the first text end them, later occurrences win.
ParseResult ParseArguments(std::span<const std::string_view> arguments);

// The usage text for a program invoked under the name program.
std::string Usage(std::string_view program);

// The style code of a style name, from styleValues; nothing for a name it does not hold.
std::optional<std::int64_t> StyleCode(std::string_view name);

// ---- Messages ---------------------------------------------------------------------------------

inline constexpr std::string_view kNoTextMessage = "请至少输入一个汉字: hanscribe [-e] [-s STYLE] HANS [HANS ...]\n";
inline constexpr std::string_view kInvalidStylePrefix = "无效的拼音风格：";
inline constexpr std::string_view kWriteErrorPrefix = "写入标准输出失败：";
inline constexpr std::string_view kReadErrorPrefix = "读取标准输入失败：";

// ---- Input and output -------------------------------------------------------------------------

// Standard input.
class InputReader {
 public:
  struct Result {
    std::size_t bytes = 0;  // bytes read into the buffer; 0 with error 0 is the end of the input
    int error = 0;          // an errno value, or 0
  };
  virtual ~InputReader() = default;
  // Whether standard input is a terminal (the TCGETS query on descriptor 0 succeeds).
  virtual bool IsTerminal() = 0;
  // Reads at most size bytes (size > 0). A reader retries interruptions itself.
  virtual Result Read(char* buffer, std::size_t size) = 0;
};

// Standard output or standard error.
class OutputWriter {
 public:
  virtual ~OutputWriter() = default;
  // Writes all of data; returns 0, or the errno value of the write that failed.
  virtual int Write(std::string_view data) = 0;
};

// How much is read and buffered at a time; tests make these small to cut the input everywhere.
struct StreamSizes {
  std::size_t readChunk = 256 * 1024;    // bytes asked of one read
  std::size_t feedPiece = 16 * 1024;     // bytes converted between two looks at the output buffer
  std::size_t flushAt = 1024 * 1024;     // output bytes that make the buffer go out
};

// ---- Running ----------------------------------------------------------------------------------

// Runs hanscribe with the process arguments argv (argv[0] the program name; argv may be empty) and
// returns its exit status. Standard input is read in chunks and the line is written as it is made,
// so memory stays bounded whatever the size of the input.
int Run(std::span<const std::string_view> argv, InputReader& in, OutputWriter& out, OutputWriter& err,
        const StreamSizes& sizes = {});

// ---- In-memory readers and writers, for tests and fuzz targets ---------------------------------

// Hands out bytes in chunks of the sizes given (cycled; the reader's own size caps each), then
// the end of the input, or an error if one is set.
class StringInput : public InputReader {
 public:
  explicit StringInput(std::string data, bool terminal = false) : data_(std::move(data)), terminal_(terminal) {}
  StringInput& ChunkSizes(std::vector<std::size_t> sizes) { chunkSizes_ = std::move(sizes); return *this; }
  // After all data is read, every read fails with error.
  StringInput& FailAtEnd(int error) { errorAtEnd_ = error; return *this; }

  bool IsTerminal() override { return terminal_; }
  Result Read(char* buffer, std::size_t size) override;
  std::size_t Reads() const { return reads_; }

 private:
  std::string data_;
  bool terminal_;
  std::vector<std::size_t> chunkSizes_;
  int errorAtEnd_ = 0;
  std::size_t position_ = 0;
  std::size_t reads_ = 0;
};

// Collects what is written, or fails every write with an error (after accepting failAfter bytes).
class StringOutput : public OutputWriter {
 public:
  StringOutput() = default;
  StringOutput(int error, std::size_t failAfter = 0) : error_(error), failAfter_(failAfter) {}
  int Write(std::string_view data) override;
  const std::string& Text() const { return text_; }
  std::size_t Writes() const { return writes_; }

 private:
  std::string text_;
  int error_ = 0;
  std::size_t failAfter_ = 0;
  std::size_t writes_ = 0;
};

}  // namespace hanscribe::cli

#endif  // HANSCRIBE_CMD_CLI_H
