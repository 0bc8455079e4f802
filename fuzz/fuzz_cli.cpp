// The command line run in-process on arbitrary argument vectors and standard input bytes. A run
// with small, fuzzed buffer sizes and a faulty reader or writer is held against a healthy run with
// the tool's own sizes, and the healthy run against the one-shot rule: the texts joined, converted
// by Pinyin, printed as one line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "fuzz_checks.h"
#include <hanscribe/hanscribe.h>
#include "pinyin_line.h"
#include "quote.h"
#include "utf8.h"

namespace {

using hanscribe::fuzz::require;

namespace cli = hanscribe::cli;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

enum class Fault { None, ReadError, NoDescriptor, WriteError };

struct Scenario {
  std::vector<std::string> argv;
  std::string input;
  bool terminal;
  std::vector<std::size_t> readSizes;  // what each read of the input hands out, cycled
  cli::StreamSizes sizes;
  Fault fault;
  std::size_t writtenBeforeFailure;
};

Outcome run(const Scenario& s, const cli::StreamSizes& sizes, Fault fault) {
  const std::vector<std::string_view> argv(s.argv.begin(), s.argv.end());
  cli::StringInput in(s.input, s.terminal);
  in.ChunkSizes(s.readSizes);
  if (fault == Fault::ReadError) in.FailAtEnd(EIO);
  if (fault == Fault::NoDescriptor) in.FailAtEnd(EBADF);
  cli::StringOutput out = fault == Fault::WriteError ? cli::StringOutput(ENOSPC, s.writtenBeforeFailure)
                                                     : cli::StringOutput();
  cli::StringOutput err;
  const int status = cli::Run(argv, in, out, err, sizes);
  return {status, out.Text(), err.Text()};
}

// What the tool must do when nothing fails.
Outcome expectedOutcome(const Scenario& s) {
  const std::string_view program = s.argv.empty() ? std::string_view() : std::string_view(s.argv.front());
  std::vector<std::string_view> arguments(s.argv.begin(), s.argv.end());
  if (!arguments.empty()) arguments.erase(arguments.begin());
  const cli::ParseResult parsed = cli::ParseArguments(arguments);
  if (parsed.kind == cli::ParseResult::Kind::Help) return {2, "", cli::Usage(program)};
  if (parsed.kind == cli::ParseResult::Kind::Error) return {2, "", parsed.message + "\n" + cli::Usage(program)};
  std::string text;
  for (std::string_view han : parsed.options.hans) text += han;
  if (!s.terminal) text += s.input;
  if (parsed.options.hans.empty() && (s.terminal || s.input.empty())) return {1, "", std::string(cli::kNoTextMessage)};
  const std::optional<std::int64_t> code = cli::StyleCode(parsed.options.style);
  if (!code) return {1, "", std::string(cli::kInvalidStylePrefix) + std::string(parsed.options.style) + "\n"};
  hanscribe::Args args = hanscribe::NewArgs();
  args.Style = *code;
  args.Heteronym = parsed.options.heteronym;
  return {0, hanscribe::testing::PinyinLine(text, args), ""};
}

bool sameOutcome(const Outcome& a, const Outcome& b) {
  return a.status == b.status && a.out == b.out && a.err == b.err;
}

// A run that failed part way: status 1, the one message, and on standard output only a part of what
// a healthy run prints, never the whole line.
void checkFailedRun(const Outcome& faulty, const Outcome& healthy, std::string_view prefix, int error) {
  require(faulty.status == 1, "a failed run did not exit with 1");
  require(faulty.err == std::string(prefix) + std::strerror(error) + "\n", "the failure message");
  require(healthy.out.starts_with(faulty.out), "a failed run printed what a healthy one does not");
  require(healthy.out.empty() || faulty.out.size() < healthy.out.size(), "a failed run printed the whole line");
}

void checkFault(const Scenario& s, const Outcome& healthy) {
  const Outcome faulty = run(s, s.sizes, s.fault);
  switch (s.fault) {
    case Fault::None:
    case Fault::NoDescriptor:  // no standard input reads as its end
      require(sameOutcome(faulty, healthy), "the run differs from the healthy one");
      return;
    case Fault::ReadError:
      // The failing read comes after the input; nothing reads past it when the options are
      // malformed, standard input is a terminal, or the style name is rejected after the first read.
      if (healthy.status == 2 || s.terminal || (healthy.status == 1 && !s.input.empty())) {
        require(sameOutcome(faulty, healthy), "the run differs from the healthy one before the failing read");
      } else {
        checkFailedRun(faulty, healthy, cli::kReadErrorPrefix, EIO);
      }
      return;
    case Fault::WriteError:
      if (healthy.out.size() <= s.writtenBeforeFailure) {
        require(sameOutcome(faulty, healthy), "a write failed with room left");
      } else {
        checkFailedRun(faulty, healthy, cli::kWriteErrorPrefix, ENOSPC);
      }
      return;
  }
}

// ---- The quoting of values: Quote must be undone exactly, and escape only what is not printable.

std::uint32_t lowerHex(std::string_view digits) {
  std::uint32_t value = 0;
  for (char c : digits) {
    require((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'), "an escape without lower-case hex digits");
    value = value * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return value;
}

std::optional<char> simpleEscape(char kind) {
  switch (kind) {
    case '"': return '"';
    case '\\': return '\\';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: return std::nullopt;
  }
}

std::string unquote(std::string_view quoted) {
  require(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"', "not in double quotes");
  const std::string_view body = quoted.substr(1, quoted.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < body.size();) {
    if (body[i] != '\\') {
      const hanscribe::utf8::Decoded d = hanscribe::utf8::decode(body, i);
      require(!(d.width == 1 && d.codePoint == hanscribe::utf8::kReplacement), "invalid UTF-8 left unescaped");
      require(d.codePoint != '"' && cli::IsPrint(d.codePoint), "a character left unescaped that needs escaping");
      out.append(body.substr(i, d.width));
      i += d.width;
      continue;
    }
    require(i + 1 < body.size(), "a backslash at the end");
    const char kind = body[i + 1];
    i += 2;
    if (const std::optional<char> c = simpleEscape(kind)) {
      out += *c;
      continue;
    }
    const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
    require(digits > 0 && i + digits <= body.size(), "an unknown or cut escape");
    const std::uint32_t value = lowerHex(body.substr(i, digits));
    i += digits;
    if (kind == 'x' && value >= 0x80) {
      out += static_cast<char>(value);  // a byte of invalid UTF-8
      continue;
    }
    require(!cli::IsPrint(static_cast<std::int32_t>(value)), "a printable character escaped");
    hanscribe::utf8::append(out, static_cast<std::int32_t>(value));
  }
  return out;
}

void checkQuote(std::string_view s) { require(unquote(cli::Quote(s)) == s, "Quote does not round-trip"); }

Scenario scenarioFrom(FuzzedDataProvider& provider) {
  Scenario s;
  s.terminal = provider.ConsumeBool();
  s.fault = provider.PickValueInArray({Fault::None, Fault::ReadError, Fault::NoDescriptor, Fault::WriteError});
  s.writtenBeforeFailure = provider.ConsumeIntegralInRange<std::size_t>(0, 64);
  s.sizes.readChunk = provider.ConsumeIntegralInRange<std::size_t>(1, 16);
  s.sizes.feedPiece = provider.ConsumeIntegralInRange<std::size_t>(1, 16);
  s.sizes.flushAt = provider.ConsumeIntegralInRange<std::size_t>(1, 64);
  s.readSizes.resize(provider.ConsumeIntegralInRange<std::size_t>(0, 4));
  for (std::size_t& size : s.readSizes) size = provider.ConsumeIntegralInRange<std::size_t>(1, 8);
  s.argv.resize(provider.ConsumeIntegralInRange<std::size_t>(0, 6));
  for (std::string& argument : s.argv) argument = provider.ConsumeRandomLengthString(32);
  s.input = provider.ConsumeRemainingBytesAsString();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const Scenario s = scenarioFrom(provider);
  for (const std::string& argument : s.argv) checkQuote(argument);

  const Outcome healthy = run(s, cli::StreamSizes{}, Fault::None);
  const Outcome expected = expectedOutcome(s);
  require(healthy.status == expected.status, "exit status");
  require(healthy.err == expected.err, "standard error");
  require(healthy.out == expected.out, "standard output");
  checkFault(s, healthy);
  return 0;
}
