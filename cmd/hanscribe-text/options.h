// The options of hanscribe-text, and the conversion of one line they choose.
#ifndef HANSCRIBE_CMD_TEXT_OPTIONS_H
#define HANSCRIBE_CMD_TEXT_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace hanscribe::text {

inline constexpr std::string_view kProgram = "hanscribe-text";

enum class Mode { Readings, Romanize, Ruby, Segment };

struct Options {
  Mode mode = Mode::Readings;
  std::int64_t style = Tone;
  bool heteronym = false;
  bool context = true;
  std::optional<ToneForm> tones;
  bool toneSandhi = false;
  bool commonReadings = false;  // with heteronym: only the readings people use after the one in context
  std::optional<std::string> wordsFile;
  std::vector<std::string> inputs;  // -i FILE, in order; "-" is standard input
  std::vector<std::string> texts;   // the arguments, which form one line
  unsigned jobs = 0;                // 0: one for each core
};

struct ParseResult {
  enum class Kind { Run, Help, Version, Error };
  Kind kind = Kind::Run;
  std::string message;  // for Error: what is wrong, in one line
  Options options;
};

// Parses the arguments after the program name, in the conventions of the Python command: long
// options with "=" or a separate value, short ones bundled (-ec) or with their value glued (-szhao),
// "--" ends the options, texts and options in any order.
ParseResult ParseArguments(std::span<const std::string_view> arguments);

// The help text, ending in a newline.
std::string Help();

// A line, or a part of a long line, in the text of a block of them: its bytes [begin, end), each
// followed by a line break in the text.
struct LineSpan {
  std::size_t begin;
  std::size_t end;
};

// How one line converts under the options: its text (without the line end) to its output line
// (without the line end), and where a long line may be cut.
class LineConverter {
 public:
  LineConverter(const Options& options, const UserWords* words);

  LineConversion Conversion() const { return conversion_; }
  // Appends the conversion of text to out.
  void Convert(std::string_view text, std::string& out) const;
  // Appends the conversion of each line of a block to out, and where it ends there to ends.
  void ConvertLines(std::string_view text, std::span<const LineSpan> lines, std::string& out,
                    std::vector<std::size_t>& ends) const;
  // About the most output bytes that one byte of text gives, for bounding what waits to be written.
  std::size_t MostOutputPerByte() const;
  // What a line's conversion is followed by before its line end: <br> in Ruby, else nothing.
  std::string_view BeforeLineEnd() const { return mode_ == Mode::Ruby ? "<br>" : ""; }

 private:
  void convertReadings(std::string_view text, std::string& out) const;
  void visitReadings(std::string_view text, const ReadingsVisitor& visit) const;
  bool convertReadingsOfLines(std::string_view text, std::span<const LineSpan> lines, std::string& out,
                              std::vector<std::size_t>& ends) const;
  void convertSegment(std::string_view text, std::string& out) const;

  Mode mode_;
  LineConversion conversion_;
  Args args_;
  bool context_;
  ToneForm tones_;
  bool toneSandhi_;
  bool commonReadings_;
  const UserWords* words_;
};

}  // namespace hanscribe::text

#endif  // HANSCRIBE_CMD_TEXT_OPTIONS_H
