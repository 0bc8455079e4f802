#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <hanscribe/hanscribe.h>
#include "quote.h"

namespace hanscribe::cli {

namespace {

const OptionDefinition* findOption(std::string_view name) {
  for (const OptionDefinition& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The words -e accepts after "=".
std::optional<bool> parseBool(std::string_view value) {
  for (std::string_view word : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (value == word) return true;
  }
  for (std::string_view word : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (value == word) return false;
  }
  return std::nullopt;
}

ParseResult failure(std::string message) {
  ParseResult result;
  result.kind = ParseResult::Kind::Error;
  result.message = std::move(message);
  return result;
}

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view part : parts) s += part;
  return s;
}

}  // namespace

ParseResult ParseArguments(std::span<const std::string_view> arguments) {
  ParseResult result;
  Options& options = result.options;
  std::size_t next = 0;
  while (next < arguments.size()) {
    const std::string_view argument = arguments[next];
    // A text, or "-" alone, ends the options and is the first text.
    if (argument.size() < 2 || argument[0] != '-') break;
    // One or two hyphens; "--" alone ends the options and is dropped.
    std::size_t hyphens = 1;
    if (argument[1] == '-') {
      hyphens = 2;
      if (argument.size() == 2) {
        ++next;
        break;
      }
    }
    std::string_view name = argument.substr(hyphens);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return failure(concat({"bad flag syntax: ", argument}));
    }
    ++next;
    // The name ends at the first "=" that is not its first character.
    bool hasValue = false;
    std::string_view value;
    if (const std::size_t equals = name.find('=', 1); equals != std::string_view::npos) {
      hasValue = true;
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const OptionDefinition* option = findOption(name);
    if (option == nullptr) {
      // -h and -help ask for the usage text.
      if (name == "h" || name == "help") {
        result.kind = ParseResult::Kind::Help;
        return result;
      }
      return failure(concat({"flag provided but not defined: -", name}));
    }
    if (option->isBool) {
      // -e alone is true; after "=" only the boolean words.
      bool on = true;
      if (hasValue) {
        const std::optional<bool> parsed = parseBool(value);
        if (!parsed) {
          return failure(concat({"invalid boolean value ", Quote(value), " for -", name, ": parse error"}));
        }
        on = *parsed;
      }
      options.heteronym = on;  // the last one wins
    } else {
      // The value after "=", or else the next argument, whatever it looks like.
      if (!hasValue) {
        if (next == arguments.size()) return failure(concat({"flag needs an argument: -", name}));
        value = arguments[next++];
      }
      options.style = value;
    }
  }
  options.hans.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end());
  return result;
}

std::string Usage(std::string_view program) {
  std::string usage = concat({"Usage of ", program, ":\n"});
  for (const OptionDefinition& option : kOptions) {
    std::string line = concat({"  -", option.name});
    if (!option.kind.empty()) line += concat({" ", option.kind});
    // A line of at most four characters ("  -x") takes its help text on the same line.
    line += line.size() <= 4 ? "\t" : "\n    \t";
    line += option.help;
    if (option.defaultValue != "false" && !option.defaultValue.empty()) {
      line += concat({" (default ", Quote(option.defaultValue), ")"});
    }
    usage += line;
    usage += '\n';
  }
  return usage;
}

std::optional<std::int64_t> StyleCode(std::string_view name) {
  struct StyleValue {
    std::string_view name;
    std::int64_t code;
  };
  // styleValues: each name is zhào as its style writes it.
  static constexpr StyleValue styleValues[] = {
      {"zhao", Normal},     {"zh4ao", Tone},  {"zha4o", Tone2},     {"zhao4", Tone3},
      {"zh", Initials},     {"z", FirstLetter}, {"ao", Finals},     {"4ao", FinalsTone},
      {"a4o", FinalsTone2}, {"ao4", FinalsTone3},
  };
  for (const StyleValue& style : styleValues) {
    if (style.name == name) return style.code;
  }
  return std::nullopt;
}

namespace {

// One run from the end of option parsing on.
class Runner {
 public:
  Runner(InputReader& in, OutputWriter& out, OutputWriter& err, const StreamSizes& sizes)
      : in_(in), out_(out), err_(err), sizes_(normalized(sizes)) {}

  int run(const Options& options) {
    // Standard input is read when it is not a terminal. Only its first read happens before
    // the checks; it tells whether standard input holds a byte.
    std::string_view first;
    if (!in_.IsTerminal()) {
      // Not zero-filled: a short run should not pay for touching every page of it.
      chunk_ = std::make_unique_for_overwrite<char[]>(sizes_.readChunk);
      const InputReader::Result read = in_.Read(chunk_.get(), sizes_.readChunk);
      if (read.error != 0 && read.error != EBADF) return readError(read.error);
      if (read.error == 0) first = std::string_view(chunk_.get(), read.bytes);
      stdinOpen_ = !first.empty();
    }
    const bool hasStdin = !first.empty();
    // No text at all: nothing to convert.
    if (options.hans.empty() && !hasStdin) {
      err_.Write(kNoTextMessage);
      return 1;
    }
    // The options, into the conversion options.
    Args args = NewArgs();
    if (options.heteronym) args.Heteronym = true;
    const std::optional<std::int64_t> code = StyleCode(options.style);
    if (!code) {
      err_.Write(concat({kInvalidStylePrefix, options.style, "\n"}));
      return 1;
    }
    args.Style = *code;

    // Streamed: the argument texts, then standard input, through one Transcriber.
    Transcriber transcriber(args);
    buffer_.reserve(sizes_.flushAt + 32 * sizes_.feedPiece);
    for (std::string_view text : options.hans) {
      if (!feed(transcriber, text)) return writeError();
    }
    if (hasStdin && !feed(transcriber, first)) return writeError();
    while (stdinOpen_) {
      const InputReader::Result read = in_.Read(chunk_.get(), sizes_.readChunk);
      if (read.error == EBADF || (read.error == 0 && read.bytes == 0)) break;
      // Nothing more goes to standard output: what waits in the buffer is dropped.
      if (read.error != 0) return readError(read.error);
      if (!feed(transcriber, std::string_view(chunk_.get(), read.bytes))) return writeError();
    }
    transcriber.Finish(buffer_);
    if (transcriber.WroteAny()) buffer_ += '\n';
    if (!flush()) return writeError();
    return 0;
  }

 private:
  static StreamSizes normalized(StreamSizes sizes) {
    sizes.readChunk = std::max<std::size_t>(sizes.readChunk, 1);
    sizes.feedPiece = std::max<std::size_t>(sizes.feedPiece, 1);
    sizes.flushAt = std::max<std::size_t>(sizes.flushAt, 1);
    return sizes;
  }

  // Converts text in pieces, sending the buffer out whenever it has grown to flushAt.
  bool feed(Transcriber& transcriber, std::string_view text) {
    while (!text.empty()) {
      const std::string_view piece = text.substr(0, sizes_.feedPiece);
      text.remove_prefix(piece.size());
      transcriber.Feed(piece, buffer_);
      if (buffer_.size() >= sizes_.flushAt && !flush()) return false;
    }
    return true;
  }

  bool flush() {
    if (buffer_.empty()) return true;
    writeErrno_ = out_.Write(buffer_);
    buffer_.clear();  // keeps its capacity for the next round
    return writeErrno_ == 0;
  }

  int writeError() {
    err_.Write(concat({kWriteErrorPrefix, std::strerror(writeErrno_), "\n"}));
    return 1;
  }

  int readError(int error) {
    err_.Write(concat({kReadErrorPrefix, std::strerror(error), "\n"}));
    return 1;
  }

  InputReader& in_;
  OutputWriter& out_;
  OutputWriter& err_;
  const StreamSizes sizes_;
  std::unique_ptr<char[]> chunk_;
  std::string buffer_;
  bool stdinOpen_ = false;
  int writeErrno_ = 0;
};

}  // namespace

int Run(std::span<const std::string_view> argv, InputReader& in, OutputWriter& out, OutputWriter& err,
        const StreamSizes& sizes) {
  const std::string_view program = argv.empty() ? std::string_view() : argv.front();
  const ParseResult parsed = ParseArguments(argv.empty() ? argv : argv.subspan(1));
  switch (parsed.kind) {
    case ParseResult::Kind::Help:
      err.Write(Usage(program));
      return 2;
    case ParseResult::Kind::Error:
      err.Write(concat({parsed.message, "\n", Usage(program)}));
      return 2;
    case ParseResult::Kind::Ok:
      break;
  }
  return Runner(in, out, err, sizes).run(parsed.options);
}

// ---- In-memory readers and writers ------------------------------------------------------------

InputReader::Result StringInput::Read(char* buffer, std::size_t size) {
  ++reads_;
  if (position_ == data_.size()) return {0, errorAtEnd_};
  std::size_t n = data_.size() - position_;
  if (!chunkSizes_.empty()) n = std::min(n, std::max<std::size_t>(chunkSizes_[(reads_ - 1) % chunkSizes_.size()], 1));
  n = std::min(n, size);
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return {n, 0};
}

int StringOutput::Write(std::string_view data) {
  ++writes_;
  if (error_ == 0) {
    text_ += data;
    return 0;
  }
  const std::size_t room = failAfter_ > text_.size() ? failAfter_ - text_.size() : 0;
  text_ += data.substr(0, room);
  return data.size() <= room ? 0 : error_;
}

}  // namespace hanscribe::cli
