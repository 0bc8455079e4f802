// A large text like running Chinese prose, the same on every run and every machine: Han characters of
// the dictionary, the common ones far more often than the rare ones, in sentences closed by Chinese
// punctuation, with ASCII words and numbers among them and a line end every few sentences.
#ifndef HANSCRIBE_BENCH_MIXED_TEXT_H
#define HANSCRIBE_BENCH_MIXED_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hanscribe::bench {

class MixedText {
 public:
  explicit MixedText(std::uint64_t seed = 20240501);

  // Appends whole sentences to out until it has grown by at least `bytes` bytes.
  void append(std::string& out, std::size_t bytes);

 private:
  std::uint64_t next();
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
  std::int32_t hanCharacter();
  void appendSentence(std::string& out);

  std::uint64_t state_;
  std::vector<std::int32_t> common_;     // the characters most of the text is made of
  std::vector<std::uint16_t> rankOf_;    // a uniform 16-bit number -> an index into common_
};

// A text of at least `bytes` bytes.
std::string mixedText(std::size_t bytes);

// The number of code points of a UTF-8 text.
std::size_t codePointCount(const std::string& text);

}  // namespace hanscribe::bench

#endif  // HANSCRIBE_BENCH_MIXED_TEXT_H
