// Ruby annotation: the markup of each character, the escaping of all other text, and that the
// fragment is well formed and gives the text back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <hanscribe/hanscribe.h>

namespace hanscribe {
namespace {

// Pins down the output of Ruby in two ways. Short inputs are compared with complete expected
// fragments, covering tone forms, escaping, line breaks, bytes it replaces and a caller's own
// reading. Longer mixed texts go through readBack, a strict little parser that rejects unexpected
// markup and rebuilds the source text, so those need no expected HTML. The constants hold the
// fragment for one character each, and the table joins them where a result repeats them.
constexpr std::string_view kZhong = "<ruby>中<rp>(</rp><rt>zhōng</rt><rp>)</rp></ruby>";
constexpr std::string_view kGuo = "<ruby>国<rp>(</rp><rt>guó</rt><rp>)</rp></ruby>";

TEST(Ruby, AnnotatesEachCharacter) {
  const struct {
    // Inputs with control or invalid bytes are given an explicit length. A view built from the
    // bare literal would end at the NUL: 中 is 3 bytes, then \xFF, NUL and x make 6.
    std::string_view what, text;
    RubyOptions options;
    std::string expected;
  } kCases[] = {
      {"a word", "中国", {}, std::string(kZhong) + std::string(kGuo)},
      {"readings in context", "银行", {},
       "<ruby>银<rp>(</rp><rt>yín</rt><rp>)</rp></ruby><ruby>行<rp>(</rp><rt>háng</rt><rp>)</rp></ruby>"},
      {"digits", "中", {ToneForm::Digits}, "<ruby>中<rp>(</rp><rt>zhong1</rt><rp>)</rp></ruby>"},
      {"no tones", "中", {ToneForm::None}, "<ruby>中<rp>(</rp><rt>zhong</rt><rp>)</rp></ruby>"},
      {"zhuyin", "中的", {ToneForm::Zhuyin},
       "<ruby>中<rp>(</rp><rt>ㄓㄨㄥ</rt><rp>)</rp></ruby><ruby>的<rp>(</rp><rt>˙ㄉㄜ</rt><rp>)</rp></ruby>"},
      {"tone sandhi", "不是", {ToneForm::Marks, true},
       "<ruby>不<rp>(</rp><rt>bú</rt><rp>)</rp></ruby><ruby>是<rp>(</rp><rt>shì</rt><rp>)</rp></ruby>"},
      {"other text escaped", "<a href=\"x\">'&'</a>", {}, "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"},
      {"line breaks of every kind", "a\nb\r\nc\rd\n\n", {}, "a<br>\nb<br>\nc<br>\nd<br>\n<br>\n"},
      {"invalid UTF-8 and NUL", std::string_view("中\xFF\0x", 6), {}, std::string(kZhong) + "\xEF\xBF\xBD\xEF\xBF\xBDx"},
      {"controls and DEL, which XML forbids", std::string_view("a\x01\tb\x1F\x7F\xEF\xBF\xBE", 9), {},
       "a\xEF\xBF\xBD\tb\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"no characters", "plain text", {}, "plain text"},
      {"empty", "", {}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Ruby(c.text, c.options), c.expected);
  }
}

TEST(Ruby, TakesTheUsersWords) {
  UserWords words;
  // The reading is entered with digits and comes out with marks. It replaces háng, which the table
  // above expects for the same text without user words.
  words.Add("银行", "yin2 xing2");
  EXPECT_EQ(Ruby("银行", {ToneForm::Marks, false, &words}),
            "<ruby>银<rp>(</rp><rt>yín</rt><rp>)</rp></ruby><ruby>行<rp>(</rp><rt>xíng</rt><rp>)</rp></ruby>");
}

// Reads a fragment back: only the ruby markup and <br> as tags, only the five entities, every
// element closed in order; the text outside <rp> and <rt>, unescaped, with <br> and its newline as
// one line break. Returns false on anything else.
bool readBack(std::string_view html, std::string& text) {
  static constexpr std::string_view kEntities[][2] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
  static constexpr std::string_view kOpen[] = {"<ruby>", "<rp>", "<rt>"};
  // Used as a stack, with the innermost element last: "rt" means inside an rt within a ruby.
  std::string open;  // the elements open: r, p, t
  for (std::size_t i = 0; i < html.size();) {
    const std::string_view rest = html.substr(i);
    // Has to come before the general tag test, which knows no br and would return false. A br
    // without its newline ends there too.
    if (rest.starts_with("<br>\n")) {
      if (!open.empty()) return false;
      text += '\n';
      i += 5;
      continue;
    }
    if (rest[0] == '<') {
      bool known = false;
      for (std::size_t k = 0; k < 3; ++k) {
        std::string close(kOpen[k]);
        close.insert(1, "/");
        if (rest.starts_with(kOpen[k])) {
          // A ruby may open only when nothing is open, and rp or rt only when something is.
          if ((k == 0) != open.empty()) return false;
          open += "rpt"[k];
          i += kOpen[k].size();
          known = true;
        } else if (rest.starts_with(close)) {
          if (open.empty() || open.back() != "rpt"[k]) return false;
          open.pop_back();
          i += close.size();
          known = true;
        }
        if (known) break;
      }
      if (!known) return false;
      continue;
    }
    // Characters that must arrive as entities, and line ends that no br introduced.
    if (rest[0] == '>' || rest[0] == '"' || rest[0] == '\'' || rest[0] == '\n' || rest[0] == '\r') return false;
    // Text counts at top level or directly in a ruby, so for kZhong only 中 is kept, while the
    // parentheses and zhōng are skipped.
    const bool shown = open.empty() || open == "r";
    if (rest[0] == '&') {
      bool known = false;
      for (const auto& entity : kEntities) {
        if (rest.starts_with(entity[0])) {
          if (shown) text += entity[1];
          i += entity[0].size();
          known = true;
          break;
        }
      }
      if (!known) return false;
      continue;
    }
    // Copying byte by byte is enough for UTF-8, since the bytes of a multi-byte character never
    // equal the ASCII ones tested above.
    if (shown) text += rest[0];
    ++i;
  }
  return open.empty();
}

TEST(Ruby, WellFormedAndGivesTheTextBack) {
  // Line breaks here are plain \n, because readBack returns \n for each br and a \r\n would not
  // compare equal.
  const std::string_view texts[] = {
      "中文<b>粗体</b> & \"引号\" 'single'\n第二行，一块儿。",
      "我们去北京吧！\n\n<script>alert('x')</script>",
      "Tom & Jerry 在 <重庆>",
  };
  for (std::string_view text : texts) {
    SCOPED_TRACE(text);
    const std::string html = Ruby(text);
    std::string back;
    ASSERT_TRUE(readBack(html, back)) << html;
    EXPECT_EQ(back, text);
  }
}

}  // namespace
}  // namespace hanscribe
