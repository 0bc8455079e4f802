// Ruby annotation: the text as HTML with each character's reading in context above it.
#include <hanscribe/hanscribe.h>

#include "context_segment.h"
#include "romanize_letters.h"
#include "utf8.h"

namespace hanscribe {
namespace {

constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

// Code points that no XML document may hold, not even as a character reference: the C0 controls but
// tab and the line breaks, NUL among them, and U+FFFE and U+FFFF; DEL too, which HTML forbids.
bool isForbiddenInXml(std::int32_t cp) {
  return (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0x7F || cp == 0xFFFE || cp == 0xFFFF;
}

// Appends one code point of text other than a character, escaped for HTML, and U+FFFD for one that
// XML forbids, so that the fragment is well-formed XML too.
void appendEscaped(std::string& out, std::int32_t cp, std::string_view bytes) {
  if (isForbiddenInXml(cp)) {
    out += kReplacementBytes;
    return;
  }
  switch (cp) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\'': out += "&#39;"; return;
    case utf8::kReplacement: out += kReplacementBytes; return;
    default: out += bytes;
  }
}

}  // namespace

std::string Ruby(std::string_view text, RubyOptions o) {
  ContextReading reading(text, o.Words);
  reading.read();
  if (o.ToneSandhi) reading.applyToneSandhi();
  const std::vector<Unit>& units = reading.units();
  std::string out;
  // A character takes about 40 bytes of markup; other text about itself.
  out.reserve(text.size() * 8 + 16);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Unit& u = units[i];
    const std::string_view bytes = text.substr(u.begin, u.width);
    if (u.entry >= 0) {
      out += "<ruby>";
      out += bytes;
      out += "<rp>(</rp><rt>";
      appendSyllable(out, reading.readingText(u.reading), o.Tones);
      out += "</rt><rp>)</rp></ruby>";
    } else if (u.codePoint == '\n' || u.codePoint == '\r') {
      if (u.codePoint == '\r' && i + 1 < units.size() && units[i + 1].codePoint == '\n') ++i;
      out += "<br>\n";
    } else {
      appendEscaped(out, u.codePoint, bytes);
    }
  }
  return out;
}

}  // namespace hanscribe
