// Chinese punctuation as text in pinyin writes it: each mark's ASCII form and how it sits between
// words.
#ifndef HANSCRIBE_SRC_ROMANIZE_MARKS_H
#define HANSCRIBE_SRC_ROMANIZE_MARKS_H

#include <cstdint>
#include <string_view>

namespace hanscribe {

enum class MarkKind : std::uint8_t {
  Pause,        // , ; and closing brackets and quotes: no space before, one after
  SentenceEnd,  // . ? !: a pause that ends a sentence
  Colon,        // a pause after which an opening quotation starts with a capital
  Opening,      // opening brackets and quotes: one space before, none after
  Title,        // an opening book-title mark: opening, and the title starts with a capital
  StraightQuote,  // opening or closing by the count of those before it
  Ellipsis,     // a pause; a run of them is written once
  Dash,         // no space on either side; a run of the same one is written once
  NameDot,      // between the parts of a name: written as a space
};

struct Mark {
  std::int32_t codePoint;
  std::string_view ascii;
  MarkKind kind;
};

// The mark a code point is, or nullptr. ASCII punctuation (, . ; : ! ? " ( ) [ ]) has an entry too, for
// where it stands next to Chinese. Full-width forms of the other characters are no mark: see
// narrowFormOf.
const Mark* markOf(std::int32_t cp);

// The character a full-width form stands for: ASCII for U+FF01 to U+FF5E (Ａ → A, ５ → 5, ％ → %),
// the signs of U+FFE0 to U+FFE6 (￥ → ¥); 0 for any other code point.
std::int32_t narrowFormOf(std::int32_t cp);

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_ROMANIZE_MARKS_H
