/*
 * Finds a tone-marked letter by decoding one code point for its width and comparing those bytes
 * with each key of the constant table.
 */
#include "phonetic_symbol.h"

#include "utf8.h"

namespace hanscribe {

const PhoneticSymbol* phoneticSymbolAt(std::string_view s, std::size_t i) {
  const utf8::Decoded d = utf8::decode(s, i);
  if (d.width < 2) return nullptr;  // every key is a multi-byte sequence
  const std::string_view letter = s.substr(i, d.width);
  for (const PhoneticSymbol& symbol : phoneticSymbol) {
    // Points into the static table, so the caller never frees it.
    if (symbol.key == letter) return &symbol;
  }
  return nullptr;
}

std::string rePhoneticSymbolSource() {
  std::string source;
  for (const PhoneticSymbol& symbol : phoneticSymbol) source += symbol.key;
  return source;
}

}  // namespace hanscribe
