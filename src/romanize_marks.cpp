// The table of Chinese punctuation marks, full-width and CJK, with their ASCII forms.
#include "romanize_marks.h"

#include <algorithm>
#include <array>

namespace hanscribe {
namespace {

using enum MarkKind;

// In code point order, for the binary search. Single quotes stand for quotations inside quotations
// and single angle brackets for titles inside titles.
constexpr std::array<Mark, 53> kMarks{{
    // ASCII punctuation, a mark only where it stands next to Chinese.
    {'!', "!", SentenceEnd},
    {'"', "\"", StraightQuote},
    {'(', "(", Opening},
    {')', ")", Pause},
    {',', ",", Pause},
    {'.', ".", SentenceEnd},
    {':', ":", Colon},
    {';', ";", Pause},
    {'?', "?", SentenceEnd},
    {'[', "[", Opening},
    {']', "]", Pause},
    {0x00B7, "", NameDot},          // ·
    {0x2014, "—", Dash},            // —, written —— in Chinese
    {0x2015, "—", Dash},            // ―
    {0x2018, "'", Opening},         // ‘
    {0x2019, "'", Pause},           // ’
    {0x201C, "\"", Opening},        // “
    {0x201D, "\"", Pause},          // ”
    {0x2026, "...", Ellipsis},      // …, written …… in Chinese
    {0x2027, "", NameDot},          // ‧
    {0x22EF, "...", Ellipsis},      // ⋯
    {0x3001, ",", Pause},           // 、
    {0x3002, ".", SentenceEnd},     // 。
    {0x3008, "'", Title},           // 〈
    {0x3009, "'", Pause},           // 〉
    {0x300A, "\"", Title},          // 《
    {0x300B, "\"", Pause},          // 》
    {0x300C, "\"", Opening},        // 「
    {0x300D, "\"", Pause},          // 」
    {0x300E, "'", Opening},         // 『
    {0x300F, "'", Pause},           // 』
    {0x3010, "[", Opening},         // 【
    {0x3011, "]", Pause},           // 】
    {0x3014, "[", Opening},         // 〔
    {0x3015, "]", Pause},           // 〕
    {0x3016, "[", Opening},         // 〖
    {0x3017, "]", Pause},           // 〗
    {0x30FB, "", NameDot},          // ・
    {0xFF01, "!", SentenceEnd},     // ！
    {0xFF02, "\"", StraightQuote},  // ＂
    {0xFF08, "(", Opening},         // （
    {0xFF09, ")", Pause},           // ）
    {0xFF0C, ",", Pause},           // ，
    {0xFF0E, ".", SentenceEnd},     // ．
    {0xFF1A, ":", Colon},           // ：
    {0xFF1B, ";", Pause},           // ；
    {0xFF1F, "?", SentenceEnd},     // ？
    {0xFF3B, "[", Opening},         // ［
    {0xFF3D, "]", Pause},           // ］
    {0xFF5B, "{", Opening},         // ｛
    {0xFF5D, "}", Pause},           // ｝
    {0xFF5E, "~", Dash},            // ～, as in 3～5
    {0xFF61, ".", SentenceEnd},     // ｡
}};

// Iterator forms: the libc++ of the WebAssembly build has no range algorithms.
static_assert(std::is_sorted(kMarks.begin(), kMarks.end(),
                             [](const Mark& a, const Mark& b) { return a.codePoint < b.codePoint; }));

}  // namespace

std::int32_t narrowFormOf(std::int32_t cp) {
  if (cp >= 0xFF01 && cp <= 0xFF5E) return cp - 0xFEE0;
  // ￠ ￡ ￢ ￣ ￤ ￥ ￦
  constexpr std::int32_t kSigns[] = {0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5, 0x20A9};
  if (cp >= 0xFFE0 && cp <= 0xFFE6) return kSigns[cp - 0xFFE0];
  return 0;
}

const Mark* markOf(std::int32_t cp) {
  const auto found = std::lower_bound(kMarks.begin(), kMarks.end(), cp,
                                      [](const Mark& m, std::int32_t c) { return m.codePoint < c; });
  return found != kMarks.end() && found->codePoint == cp ? &*found : nullptr;
}

}  // namespace hanscribe
