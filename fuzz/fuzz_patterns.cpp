// The hand-written matchers of the renderer against RE2 running the patterns they stand for, on
// arbitrary strings. Any difference stops the run.
#include <re2/re2.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "render.h"

namespace {

using hanscribe::fuzz::require;

using hanscribe::PhoneticSymbol;

const RE2& compiled(std::string_view pattern) {
  auto* re = new RE2(re2::StringPiece(pattern.data(), pattern.size()));
  require(re->ok(), "pattern does not compile");
  return *re;
}

std::string globalReplace(std::string_view s, const RE2& re, const char* rewrite) {
  std::string out(s);
  RE2::GlobalReplace(&out, re, rewrite);
  return out;
}

// Marks each replaced letter so that a match in the wrong place cannot hide behind equal text.
std::string marked(const PhoneticSymbol& symbol) { return "<" + std::string(symbol.value) + ">"; }

const PhoneticSymbol* symbolWithKey(re2::StringPiece key) {
  for (const PhoneticSymbol& symbol : hanscribe::phoneticSymbol) {
    if (symbol.key == std::string_view(key.data(), key.size())) return &symbol;
  }
  return nullptr;
}

// rePhoneticSymbol replaced by RE2, one match after another, each looked up in the table.
std::string replaceSymbolsWithRe2(std::string_view s, const RE2& re) {
  std::string out;
  std::size_t position = 0;
  re2::StringPiece match;
  while (re.Match(re2::StringPiece(s.data(), s.size()), position, s.size(), RE2::UNANCHORED, &match, 1)) {
    const std::size_t start = static_cast<std::size_t>(match.data() - s.data());
    const PhoneticSymbol* symbol = symbolWithKey(match);
    require(symbol != nullptr, "RE2 matched a string that is not a key");
    out.append(s.substr(position, start - position));
    out += marked(*symbol);
    position = start + match.size();
  }
  out.append(s.substr(position));
  return out;
}

void checkFinalExceptions(std::string_view s, const RE2& re) {
  re2::StringPiece initial, u;
  const bool re2Matches = RE2::PartialMatch(re2::StringPiece(s.data(), s.size()), re, &initial, &u);
  const auto match = hanscribe::reFinalExceptions.match(s);
  require(re2Matches == match.has_value(), "reFinalExceptions: whether it matches");
  if (!match) return;
  require(match->initial.data() == initial.data() && match->initial.size() == initial.size(),
          "reFinalExceptions: group 1");
  require(match->u.data() == u.data() && match->u.size() == u.size(), "reFinalExceptions: group 2");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const RE2& phoneticSymbol = compiled("[" + hanscribe::rePhoneticSymbolSource() + "]");
  static const RE2& tone2 = compiled(hanscribe::Tone2Pattern::pattern);
  static const RE2& tone3 = compiled(hanscribe::Tone3Pattern::pattern);
  static const RE2& finalExceptions = compiled(hanscribe::FinalExceptionsPattern::pattern);
  static const RE2& final2Exceptions = compiled(hanscribe::Final2ExceptionsPattern::pattern);

  const std::string_view s(reinterpret_cast<const char*>(data), size);
  require(hanscribe::rePhoneticSymbol.replaceAll(s, marked) == replaceSymbolsWithRe2(s, phoneticSymbol),
          "rePhoneticSymbol");
  // RE2 writes the groups of a rewrite as \1; the renderer's templates are "$1", "$1$3$2", "${1}v$2".
  require(hanscribe::reTone2.dropTone(s) == globalReplace(s, tone2, "\\1"), "reTone2");
  require(hanscribe::reTone3.moveToneToEnd(s) == globalReplace(s, tone3, "\\1\\3\\2"), "reTone3");
  checkFinalExceptions(s, finalExceptions);
  require(hanscribe::reFinal2Exceptions.replaceUWithV(s) == globalReplace(s, final2Exceptions, "\\1v\\2"),
          "reFinal2Exceptions");
  return 0;
}
