// The tone-mark table: each tone-marked letter of the readings, as one precomposed code point, and
// its plain letter followed by the tone digit (ü, which carries no tone, is just "v").
#ifndef HANSCRIBE_SRC_PHONETIC_SYMBOL_H
#define HANSCRIBE_SRC_PHONETIC_SYMBOL_H

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace hanscribe {

struct PhoneticSymbol {
  std::string_view key;    // one code point, UTF-8
  std::string_view value;  // plain letter (ü written v) and tone digit
};

inline constexpr std::array<PhoneticSymbol, 28> phoneticSymbol{{
    {"ā", "a1"}, {"á", "a2"}, {"ǎ", "a3"}, {"à", "a4"},
    {"ē", "e1"}, {"é", "e2"}, {"ě", "e3"}, {"è", "e4"},
    {"ō", "o1"}, {"ó", "o2"}, {"ǒ", "o3"}, {"ò", "o4"},
    {"ī", "i1"}, {"í", "i2"}, {"ǐ", "i3"}, {"ì", "i4"},
    {"ū", "u1"}, {"ú", "u2"}, {"ǔ", "u3"}, {"ù", "u4"},
    {"ü", "v"},  {"ǘ", "v2"}, {"ǚ", "v3"}, {"ǜ", "v4"},
    {"ń", "n2"}, {"ň", "n3"}, {"ǹ", "n4"}, {"ḿ", "m2"},
}};

// The entry whose key is the code point that starts at s[i], or nullptr.
const PhoneticSymbol* phoneticSymbolAt(std::string_view s, std::size_t i);

// The keys of the table, concatenated: the content of the character class rePhoneticSymbol.
std::string rePhoneticSymbolSource();

}  // namespace hanscribe

#endif  // HANSCRIBE_SRC_PHONETIC_SYMBOL_H
