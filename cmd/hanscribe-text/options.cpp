/*
 * Turns the command's arguments into an Options value, a request for help or the version, or a
 * one-line error. ParseArguments walks the arguments once, splits each option from its value and
 * hands both to apply, which writes plain settings straight into Options and notes in Seen what
 * has to be compared with other options. Once the last argument is taken, check compares those
 * notes, sets mode and context, and fills in a thread count that was not given. The first error
 * ends the parse and travels back in the result; nothing is printed here.
 */
#include "options.h"

#include <charconv>
#include <thread>

namespace hanscribe::text {
namespace {

// The style names of the tool hanscribe, each showing how the style writes zhào, and zhuyin.
struct StyleName {
  std::string_view name;
  std::int64_t code;
};
constexpr StyleName kStyleNames[] = {
    {"zhao", Normal},    {"zh4ao", Tone},   {"zha4o", Tone2},      {"zhao4", Tone3},       {"zh", Initials},
    {"z", FirstLetter}, {"ao", Finals},    {"4ao", FinalsTone},   {"a4o", FinalsTone2},   {"ao4", FinalsTone3},
    {"zhuyin", Zhuyin},
};

// Kept by hand: nothing ties it to the code below, so an option or style name that changes there
// has to be changed here too.
constexpr std::string_view kHelp =
    "usage: hanscribe-text [options] [TEXT ...]\n"
    "\n"
    "Chinese text to Hanyu Pinyin, read in context: one output line for each input line. The texts\n"
    "given form one line; without them, the files of -i are read, or standard input.\n"
    "\n"
    "options:\n"
    "  -h, --help            show this help and exit\n"
    "  -i FILE               read FILE (- for standard input); may be given more than once\n"
    "  -s, --style NAME      how readings are written, shown for zhào: zhao, zh4ao, zha4o, zhao4, zh, z,\n"
    "                        ao, 4ao, a4o, ao4, zhuyin (default: zh4ao, tone marks)\n"
    "  -e, --heteronym       all readings of each character, joined by ','\n"
    "  -c, --context         each character with the reading of the word it stands in (the default)\n"
    "  --no-context          each character with its own first reading, as hanscribe gives it\n"
    "  -r, --romanize        the text in pinyin orthography, everything but the Chinese kept\n"
    "  --ruby                the text as HTML, each Chinese character in a ruby element with its\n"
    "                        reading in context\n"
    "  --segment             the words of the text, each with its readings: 银行[yín háng]\n"
    "  --tones {marks,digits,none,zhuyin}\n"
    "                        with --romanize, --ruby or --segment: how tones are written (default: marks)\n"
    "  --common              with --heteronym: after the reading in context only the readings people\n"
    "                        use, most used first (not with --no-context)\n"
    "  --tone-sandhi         一 and 不 with the tone they are spoken with (not with --no-context)\n"
    "  --words FILE          words of your own, lines 'word<TAB>readings' (重庆<TAB>chóng qìng), before\n"
    "                        the built-in ones (not with --no-context)\n"
    "  -j, --jobs N          convert on N threads (default: one for each core)\n"
    "  --version             show the version and exit\n";

std::optional<std::int64_t> styleCode(std::string_view name) {
  for (const StyleName& s : kStyleNames) {
    if (s.name == name) return s.code;
  }
  return std::nullopt;
}

std::optional<ToneForm> toneForm(std::string_view name) {
  if (name == "marks") return ToneForm::Marks;
  if (name == "digits") return ToneForm::Digits;
  if (name == "none") return ToneForm::None;
  if (name == "zhuyin") return ToneForm::Zhuyin;
  return std::nullopt;
}

// The whole value must be a decimal number from 1 up to what unsigned holds. Zero is refused
// because jobs == 0 in Options stands for "not given".
std::optional<unsigned> jobCount(std::string_view value) {
  unsigned n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  // from_chars stops at the first character that is no digit, so "4x" parses as 4 and only the
  // comparison of end catches it. An empty value, "-2" and a number too large come back as an
  // error.
  if (error != std::errc() || end != value.data() + value.size() || n == 0) return std::nullopt;
  return n;
}

// The result starts afresh, so options applied before the error are not in it.
ParseResult failure(std::string message) {
  ParseResult r;
  r.kind = ParseResult::Kind::Error;
  r.message = std::move(message);
  return r;
}

// The options that take a value, under both their names.
bool takesValue(std::string_view name) {
  // An option that apply reads a value for must be listed here as well, or ParseArguments passes
  // it an empty one.
  return name == "-s" || name == "--style" || name == "--tones" || name == "--words" || name == "-i" ||
         name == "-j" || name == "--jobs";
}

// What was given, as opposed to what holds by default: "-s zh4ao" leaves Options as it was, yet
// must still be refused next to --ruby.
struct Seen {
  bool style = false, context = false, noContext = false, romanize = false, ruby = false, segment = false;
};

// Applies one option; an error message, or nothing.
std::optional<std::string> apply(std::string_view name, std::string_view value, Options& o, Seen& seen) {
  if (name == "-s" || name == "--style") {
    const auto code = styleCode(value);
    if (!code) return "--style: invalid choice: '" + std::string(value) + "'";
    o.style = *code;
    seen.style = true;
  } else if (name == "--tones") {
    const auto form = toneForm(value);
    if (!form) return "--tones: invalid choice: '" + std::string(value) + "' (choose from marks, digits, none, zhuyin)";
    o.tones = form;
  } else if (name == "--words") {
    o.wordsFile = std::string(value);
  } else if (name == "-i") {
    // Repeated -i options add up, while a repeated --style, --tones, --words or --jobs replaces
    // the earlier value.
    o.inputs.emplace_back(value);
  } else if (name == "-j" || name == "--jobs") {
    const auto n = jobCount(value);
    if (!n) return "--jobs: not a number of threads: '" + std::string(value) + "'";
    o.jobs = *n;
  } else if (name == "-e" || name == "--heteronym") {
    o.heteronym = true;
  } else if (name == "-c" || name == "--context") {
    seen.context = true;
  } else if (name == "--no-context") {
    seen.noContext = true;
  } else if (name == "-r" || name == "--romanize") {
    seen.romanize = true;
  } else if (name == "--ruby") {
    seen.ruby = true;
  } else if (name == "--segment") {
    seen.segment = true;
  } else if (name == "--tone-sandhi") {
    o.toneSandhi = true;
  } else if (name == "--common") {
    o.commonReadings = true;
  } else {
    return "unrecognized option: " + std::string(name);
  }
  return std::nullopt;
}

// Needs one of the three to be set, since it answers --segment when neither of the others is;
// check calls it only under wholeText.
std::string_view modeName(const Seen& seen) {
  return seen.romanize ? "--romanize" : seen.ruby ? "--ruby" : "--segment";
}

// The rules between options, as the Python command has them.
std::optional<std::string> check(const Seen& seen, Options& o) {
  // The flags add as 0 or 1, so the sum counts the modes given. Past this line at most one is set,
  // and the order of the tests for the mode no longer matters.
  if (seen.romanize + seen.ruby + seen.segment > 1) return "--romanize, --ruby and --segment do not go together";
  const bool wholeText = seen.romanize || seen.ruby || seen.segment;
  if (wholeText && (seen.style || o.heteronym || seen.context || seen.noContext)) {
    return "--style, --heteronym, --context and --no-context do not go with " + std::string(modeName(seen));
  }
  if (seen.context && seen.noContext) return "--context and --no-context do not go together";
  if (o.tones && !wholeText) return "--tones goes with --romanize, --ruby or --segment";
  // Has to come before the three tests below, which read it.
  o.context = !seen.noContext;
  if (!o.context && o.toneSandhi) return "--tone-sandhi does not go with --no-context";
  if (!o.context && o.wordsFile) return "--words does not go with --no-context";
  if (!o.context && o.commonReadings) return "--common does not go with --no-context";
  if (!o.texts.empty() && !o.inputs.empty()) return "texts and -i do not go together";
  o.mode = seen.romanize ? Mode::Romanize : seen.ruby ? Mode::Ruby : seen.segment ? Mode::Segment : Mode::Readings;
  // hardware_concurrency may return 0 when the number is not known; max then gives one thread.
  if (o.jobs == 0) o.jobs = std::max(1u, std::thread::hardware_concurrency());
  return std::nullopt;
}

}  // namespace

ParseResult ParseArguments(std::span<const std::string_view> arguments) {
  ParseResult result;
  Options& o = result.options;
  Seen seen;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view arg = arguments[i];
    // "-" alone and an empty argument are texts. A text does not end the options, so "你好 -r" still
    // romanizes.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      o.texts.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      // Returns at once, without check: "-r --ruby --help" shows the help, but an error in an
      // earlier argument comes first.
      result.kind = ParseResult::Kind::Help;
      return result;
    }
    if (arg == "--version") {
      result.kind = ParseResult::Kind::Version;
      return result;
    }
    // The option's name, and its value when glued to it (--style=zhao, -szhao).
    std::string_view name = arg;
    // Optional, so that "--words=" (an empty value) differs from "--words", which takes the next
    // argument.
    std::optional<std::string_view> glued;
    if (arg.starts_with("--")) {
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        // Only the first "=" splits: "--words=a=b" names the file "a=b".
        glued = arg.substr(eq + 1);
      }
    } else if (arg.size() > 2) {
      name = arg.substr(0, 2);
      if (takesValue(name)) {
        glued = arg.substr(2);
      } else {
        // Bundled flags: -ec is -e -c.
        for (std::size_t k = 1; k < arg.size(); ++k) {
          const std::string flag{'-', arg[k]};
          // The first letter is known to take no value here, so this catches a later one, such as
          // the s in "-es".
          if (takesValue(flag)) return failure("option " + flag + " in " + std::string(arg) + " needs its own value");
          if (auto error = apply(flag, "", o, seen)) return failure(*error);
        }
        // The flags of the bundle are applied already; going on would apply the first one again.
        continue;
      }
    }
    std::string_view value;
    if (takesValue(name)) {
      if (glued) {
        value = *glued;
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like, even "--", and the increment keeps
        // the loop from reading it again as an option or text.
        value = arguments[++i];
      } else {
        return failure("option " + std::string(name) + " needs a value");
      }
    } else if (glued) {
      return failure("option " + std::string(name) + " takes no value");
    }
    if (auto error = apply(name, value, o, seen)) return failure(*error);
  }
  // Waits for the end of the loop because options may come in any order, and a conflict shows only
  // when all are known.
  if (auto error = check(seen, o)) return failure(*error);
  return result;
}

std::string Help() { return std::string(kHelp); }

}  // namespace hanscribe::text
