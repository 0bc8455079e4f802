// The words of pinyin orthography from the words of the cut.
//
// The cut gives the words of the dictionaries; the orthography writes some of them as several words
// and some pieces of the cut as one:
// - a dictionary word that the orthography divides: those the orthography table names (place names
//   apart from their generic term, a noun apart from its locative, 这 那 哪 各 每 某 本 该 apart from
//   the word after them, a verb apart from its object; tools/gen_orthography.py decides them), and
//   those the phrase table shows: long common words by their words, numerals apart from the measure
//   word;
// - a one-syllable verb and a one-syllable complement are one word: 打死 dǎsǐ, 抓住 zhuāzhù;
// - a verb and the aspect particle after it are one word (看了 kànle, 看着 kànzhe, 去过 qùguo),
//   but 了 at the end of a sentence stands apart: Huǒchē dào le.
#include "romanize_words.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "orthography_tables.h"
#include "romanize_lexicon.h"
#include "phrase_dict_tables.h"
#include "pinyin_dict_tables.h"
#include "romanize_letters.h"
#include "utf8.h"

namespace hanscribe {
namespace {

constexpr std::int32_t kLe = U'了', kZhe = U'着', kGuo = U'过';

// A small set of characters, asked about nearly every word: a filter of 256 bits, one for each
// character's slot, answers for most characters outside it in one test.
class CharSet {
 public:
  consteval CharSet(std::u32string_view chars) : chars_(chars) {
    for (const char32_t c : chars) bits_[slotOf(c) >> 6] |= std::uint64_t{1} << (slotOf(c) & 63);
  }
  bool contains(std::int32_t cp) const {
    const std::uint32_t slot = slotOf(static_cast<std::uint32_t>(cp));
    if (((bits_[slot >> 6] >> (slot & 63)) & 1) == 0) return false;
    return chars_.find(static_cast<char32_t>(cp)) != std::u32string_view::npos;
  }

 private:
  static constexpr std::uint32_t slotOf(std::uint32_t c) { return (c * 0x9E3779B1u) >> 24; }
  std::u32string_view chars_;
  std::array<std::uint64_t, 4> bits_{};
};

bool contains(const CharSet& set, std::int32_t cp) { return set.contains(cp); }

// One-syllable complements of result and direction, and the 道 of a verb of saying (答道 dádào).
constexpr CharSet kComplements{U"完住死好到见懂成掉开错透坏破倒翻够满光上下来去出进回起走清会为道"};
// One-syllable verbs that take no complement so joined: modal verbs and verbs that mostly link or lead
// into what follows (要来 yào lái, 是好 shì hǎo).
constexpr CharSet kNoComplement{U"是有要想会能可该得敢肯愿让叫使给在没别去来"};
// Words before 个 that count it (一 个, 多 个).
constexpr CharSet kCounting{U"〇零一二三四五六七八九十百千万萬亿億两兩几幾每各多整半某"};
// Demonstratives and determiners, which count the measure word after them.
constexpr CharSet kDeterminers{U"这那哪每各某该"};
// Modal particles after which a 了 still ends its sentence: 你吃了吗? Nǐ chī le ma?
constexpr CharSet kModalParticles{U"吗呢吧啊呀嘛啦"};
// Generic terms of place names, capitalised after a proper noun: Húnán Shěng.
constexpr CharSet kGenericTerms{U"省市县区州山江河湖海岛峡湾港镇乡村"};

// The first letter of a unit's part of speech (v, n, a ...), '\0' for none.
char tagClass(const Unit& u) { return phrase::tagNames[u.tag][0]; }

bool hasEntry(const std::vector<Unit>& units, std::size_t i) { return i < units.size() && units[i].entry >= 0; }

// The end of the word that begins at unit b.
std::size_t wordEnd(const std::vector<Unit>& units, std::size_t b) {
  std::size_t e = b + 1;
  while (e < units.size() && units[e].entry >= 0 && (units[e].flags & Unit::kWordStart) == 0) ++e;
  return e;
}

std::uint64_t hashOf(const std::vector<Unit>& units, std::size_t b, std::size_t e) {
  std::uint64_t h = orthography::kHashStart;
  for (std::size_t k = b; k < e; ++k) h = orthography::hashStep(h, units[k].codePoint);
  return h;
}

// Whether a unit without an entry goes on with the clause: a letter, a digit, or a mark that opens a
// title or a quotation (写成了《史记》, 用了5天).
bool continuesClause(const Unit& u) {
  static constexpr CharSet opening{U"《〈“‘「『（("};
  const std::int32_t cp = u.codePoint;
  return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || contains(opening, cp);
}

// Whether the word ending at unit e ends its sentence or clause: punctuation or the end of the text
// after it, or a modal particle and then punctuation.
bool endsClause(const std::vector<Unit>& units, std::size_t e) {
  if (e < units.size() && units[e].entry < 0 && continuesClause(units[e])) return false;
  if (!hasEntry(units, e)) return true;
  return contains(kModalParticles, units[e].codePoint) && !hasEntry(units, e + 1);
}

// The number of a reading by its text, among all the readings of the tables (a neutral tone such
// as guo may be another character's reading only); 0 if none.
std::uint16_t readingOfText(std::string_view text) {
  for (std::uint32_t k = 0; k < dict::readingCount; ++k) {
    if (dict::readingText(k) == text) return static_cast<std::uint16_t>(k);
  }
  for (std::uint32_t k = 0; k < phrase::extraReadingCount; ++k) {
    const auto reading = static_cast<std::uint32_t>(phrase::dictReadingCount) + k;
    if (phrase::readingText(reading) == text) return static_cast<std::uint16_t>(reading);
  }
  return 0;
}

// The readings the rules set, looked up once.
struct Readings {
  std::uint16_t le = readingOfText("le"), zhe = readingOfText("zhe"), guo = readingOfText("guo"),
                shei = readingOfText("shéi"), wei = readingOfText("wéi"), a = readingOfText("à"), bu = readingOfText("bu"),
                liao = readingOfText("liǎo"), zhao = readingOfText("zháo"), de = readingOfText("de");
};
const Readings& readings() {
  static const Readings r;
  return r;
}

std::uint16_t neutralAspect(std::int32_t particle) {
  return particle == kLe ? readings().le : particle == kZhe ? readings().zhe : readings().guo;
}

// Whether a reading has the neutral tone: no letter but ü outside ASCII.
bool isNeutral(std::string_view reading) {
  for (std::size_t i = 0; i < reading.size(); ++i) {
    if (static_cast<unsigned char>(reading[i]) < 0x80) continue;
    if (reading.substr(i, 2) != "ü") return false;
    ++i;
  }
  return true;
}

void setReading(Unit& u, std::uint16_t reading) {
  if (reading != 0) u.reading = reading;
}

// Whether the character at unit i stands as a measure word: the list tags it so alone, or it reads
// otherwise as a classifier.
bool isMeasure(const std::vector<Unit>& units, std::size_t i) {
  const std::uint32_t start = lexicon::nodeOf(units, i, i + 1);
  return lexicon::tagOf(start) == "q" ||
         (start != 0 && (phrase::startDefault[start - 1] & phrase::kStartClassifier) != 0);
}

// Units [b, e) as a word of their own, with the part of speech of the word they spell (of the character
// alone for one unit).
void startWord(std::vector<Unit>& units, std::size_t b, std::size_t e) {
  const std::uint8_t tag = phrase::tagOfNode(lexicon::nodeOf(units, b, e));
  units[b].flags |= Unit::kWordStart;
  for (std::size_t k = b; k < e; ++k) units[k].tag = tag;
}

bool isNumeralUnit(const std::vector<Unit>& units, std::size_t i) {
  return hasEntry(units, i) && isNumeral(units[i].codePoint);
}

// Fractions, percentages and decimals are written by their parts, whatever words the cut made of them:
// 百分之三十 bǎi fēn zhī sānshí, 三分之一 sān fēn zhī yī, 零点五 líng diǎn wǔ (but 一点一点 stays). Unit i
// is the 分 or 点 it may turn on.
void divideFractionAt(std::vector<Unit>& units, std::size_t i) {
  const std::int32_t cp = units[i].codePoint;
  if (i == 0 || i + 1 >= units.size() || !isNumeralUnit(units, i - 1)) return;
  for (std::size_t k = i - 1; k < std::min(i + 3, units.size()); ++k) {
    if (units[k].flags & kUserWordUnit) return;  // a user word stays as given
  }
  if (cp == U'分' && units[i + 1].codePoint == U'之' && isNumeralUnit(units, i + 2)) {
    startWord(units, i, i + 1);
    startWord(units, i + 1, i + 2);
    units[i + 2].flags |= Unit::kWordStart;
  } else if (cp == U'点' && isNumeralUnit(units, i + 1) &&
             !(units[i + 1].codePoint == U'一' && hasEntry(units, i + 2) && units[i + 2].codePoint == U'点')) {
    startWord(units, i, i + 1);
    units[i + 1].flags |= Unit::kWordStart;
  }
}

// Numerals and the measure word or noun after them in one word of the cut, apart: 一 个 人, 三十 万
// 人; not the words of 一 that the orthography joins (一些, 一点, 一下 ...), nor months, nor those
// that are no number of things (the list tags them other than m).
void divideNumerals(std::vector<Unit>& units, std::size_t b, std::size_t e) {
  static constexpr CharSet oneWords{U"些点下会块阵切般直起边共样致定旦向度再生同齐半时辈路行口手"};
  std::size_t n = b;
  while (n < e && isNumeral(units[n].codePoint)) ++n;
  if (units[b].codePoint == U'多' && e - b == 2) n = b + 1;  // 多个 of an estimate: duō gè
  if (n == b || n == e) return;
  if (n > b && (units[n].codePoint == U'分' || units[n].codePoint == U'点')) divideFractionAt(units, n);
  const std::string_view tag = phrase::tagName(units[b].tag);
  if ((!tag.empty() && tag != "m") || (units[b].flags & Unit::kCapital)) return;  // not a name's part: 张 三丰
  if (n == b + 1 && units[b].codePoint == U'一' && contains(oneWords, units[n].codePoint)) return;
  if (n + 1 == e && units[n].codePoint == U'月') return;  // a month: èryuè, shí'èryuè
  units[n].flags |= Unit::kWordStart;
  if (n + 1 < e && isMeasure(units, n)) units[n + 1].flags |= Unit::kWordStart;
}

bool hasCapital(const std::vector<Unit>& units, std::size_t b, std::size_t e) {
  for (std::size_t k = b; k < e; ++k) {
    if (units[k].flags & Unit::kCapital) return true;
  }
  return false;
}

// A set phrase of five syllables or more (a saying, a line of verse; 有志者事竟成) written by its
// words: cut as the text around it is, but without the phrase itself, so its words and characters
// stand apart (Yǒuzhìzhě shì jìng chéng); a suffix (者) joins the word before it. With
// onlyIfSentence, only where a character stands alone as a word that builds sentences (a verb,
// pronoun, adverb, preposition, conjunction or particle: 失败 是 成功 之 母), not in a name of a thing
// of several nouns.
void divideSetPhrase(std::vector<Unit>& units, std::size_t b, std::size_t e, bool onlyIfSentence) {
  const std::size_t n = e - b;
  std::array<std::uint32_t, phrase::kMaxWordLength + 1> cost{};
  std::array<std::uint8_t, phrase::kMaxWordLength + 1> length{};
  for (std::size_t i = n; i-- > 0;) {
    cost[i] = cost[i + 1] + lexicon::costOf(lexicon::nodeOf(units, b + i, b + i + 1));
    length[i] = 1;
    for (std::size_t l = 2; i + l <= n && l < n; ++l) {
      const std::uint32_t node = lexicon::nodeOf(units, b + i, b + i + l);
      if (node != 0 && cost[i + l] + phrase::nodeCost[node] <= cost[i]) {
        cost[i] = cost[i + l] + phrase::nodeCost[node];
        length[i] = static_cast<std::uint8_t>(l);
      }
    }
  }
  if (onlyIfSentence) {
    bool sentence = false;
    for (std::size_t i = 0; i < n && !sentence; i += length[i]) {
      const std::string_view tag = length[i] == 1 ? lexicon::tagOf(lexicon::nodeOf(units, b + i, b + i + 1)) : "";
      sentence = !tag.empty() && std::string_view("vrdpcuy").find(tag[0]) != std::string_view::npos;
    }
    if (!sentence) return;
  }
  for (std::size_t i = 0; i < n; i += length[i]) {
    startWord(units, b + i, b + i + length[i]);
    if (i > 0 && length[i] == 1 && lexicon::tagOf(lexicon::nodeOf(units, b + i, b + i + 1)) == "k") {
      units[b + i].flags &= static_cast<std::uint8_t>(~Unit::kWordStart);
    }
  }
}

// Whether a word of the cut (of that node) is a set phrase that the orthography writes by its words:
// five syllables or more, an idiom or a fixed expression (jieba's l), no name.
bool isLongSetPhrase(const std::vector<Unit>& units, std::size_t b, std::size_t e, std::uint32_t node) {
  if (e - b < 5 || hasCapital(units, b, e)) return false;
  return lexicon::isIdiom(node) || lexicon::tagOf(node) == "l";
}

// Whether a word of the cut of five syllables or more is one that jieba's list lacks and no name: a
// saying that CC-CEDICT does not call an idiom (失败是成功之母), or a long term.
bool isLongUntaggedWord(const std::vector<Unit>& units, std::size_t b, std::size_t e) {
  return e - b >= 5 && units[b].tag == 0 && !hasCapital(units, b, e);
}

// A four-character idiom (of that node) whose third character is a suffix is a word of three and one:
// 旁观者 清.
void divideIdiomOfThreeAndOne(std::vector<Unit>& units, std::size_t b, std::size_t e, std::uint32_t node) {
  if (e - b != 4 || !lexicon::isIdiom(node)) return;
  if (lexicon::tagOf(lexicon::nodeOf(units, b + 2, b + 3)) != "k" || lexicon::nodeOf(units, b, b + 3) == 0) return;
  startWord(units, b, b + 3);
  startWord(units, b + 3, e);
}

// A long common word of the cut (of that node; four characters or more; no idiom, name or number)
// written by its words: the fewest words of two or three characters of the phrase table, or
// one-character function words, the first as long as it can be: 国民 生产 总值, 为 人民 服务;
// 研究生院 stays whole. A phrase that only jieba's list calls an idiom, of two common words, is no
// idiom: 及时 处理.
void divideLongWord(std::vector<Unit>& units, std::size_t b, std::size_t e, std::uint32_t node) {
  if (e - b < 4 || e - b > phrase::kMaxWordLength) return;
  const std::string_view tag = phrase::tagName(units[b].tag);
  if (phrase::isIdiom(node)) return;
  if (tag == "i" && !(e - b == 4 && lexicon::isCommon(lexicon::nodeOf(units, b, b + 2)) &&
                      lexicon::isCommon(lexicon::nodeOf(units, b + 2, e)))) {
    return;
  }
  if (tag == "m" || tag.starts_with("nr") || tag == "ns" || tag == "nt") return;
  if (hasCapital(units, b, e)) return;
  constexpr int kNone = 1 << 10;
  std::array<int, phrase::kMaxWordLength + 1> pieces{}, length{};
  const std::size_t n = e - b;
  pieces[n] = 0;
  for (std::size_t i = n; i-- > 0;) {
    pieces[i] = kNone;
    for (std::size_t l = std::min<std::size_t>(3, n - i); l >= 1; --l) {
      const std::uint32_t node = lexicon::nodeOf(units, b + i, b + i + l);
      const bool fits = l >= 2 ? node != 0 : std::string_view("pcud").find(lexicon::tagOf(node).substr(0, 1)) !=
                                                    std::string_view::npos && node != 0;
      if (fits && pieces[i + l] + 1 < pieces[i]) {
        pieces[i] = pieces[i + l] + 1;
        length[i] = static_cast<int>(l);
      }
    }
  }
  if (pieces[0] < 2 || pieces[0] >= kNone) return;
  for (std::size_t i = 0; i < n; i += static_cast<std::size_t>(length[i])) units[b + i].flags |= Unit::kWordStart;
}

// An organisation that the cut took as several words (北京 协和 医院), found from the proper noun at
// unit b on: written by the words the orthography table gives it, each capitalised. Returns its end,
// or b if there is none.
std::size_t markOrganisationAt(std::vector<Unit>& units, std::size_t b) {
  std::uint64_t hash = orthography::kHashStart;
  std::size_t end = b;
  std::uint16_t info = 0;
  for (std::size_t e = b; hasEntry(units, e) && (units[e].flags & kUserWordUnit) == 0;) {
    const std::size_t next = wordEnd(units, e);
    if (next - b > phrase::kMaxWordLength) break;
    for (std::size_t k = e; k < next; ++k) hash = orthography::hashStep(hash, units[k].codePoint);
    const std::uint16_t found = e > b ? orthography::infoOf(hash) : 0;
    if (found & orthography::kOrganisation) {
      end = next;
      info = found;
    }
    e = next;
  }
  for (std::size_t k = 1; k < end - b; ++k) {
    if (info & orthography::kBreaksMask & (1u << k)) {
      units[b + k].flags |= Unit::kWordStart | Unit::kCapital;
    } else {
      units[b + k].flags &= static_cast<std::uint8_t>(~Unit::kWordStart);
    }
  }
  return end;
}

// Whether the word of the cut at [b, e) may be a part of the name of an organisation: a noun, a verbal
// noun, an abbreviation or a word that only modifies (附属); the conjunctions 与, 和, 及 between parts.
bool mayNameOrganisation(const std::vector<Unit>& units, std::size_t b, std::size_t e, bool& conjunction) {
  static constexpr CharSet joining{U"与和及"};
  const std::string_view tag = phrase::tagName(units[b].tag);
  conjunction = e == b + 1 && tag == "c" && contains(joining, units[b].codePoint);
  return conjunction || tag.starts_with('n') || tag == "vn" || tag == "j" || tag == "b";
}

// The name of an organisation that neither the cut nor the dictionaries hold as one (中国 科学 技术 大学,
// 南京大学 天文 与 空间 科学 学院): from the proper noun at unit b, nouns up to a word that ends such
// names (大学, 公司, 委员会), one at least between them, the last such of the run of nouns (中国 社会
// 科学院 语言 研究所); each word is capitalised but a conjunction.
// Returns its end, or b if there is none.
std::size_t capitalizeOrganisationAt(std::vector<Unit>& units, std::size_t b) {
  constexpr int kMaxWords = 8;
  std::size_t end = b;
  std::size_t e = wordEnd(units, b);
  for (int words = 1; words < kMaxWords && hasEntry(units, e) && (units[e].flags & kUserWordUnit) == 0; ++words) {
    const std::size_t next = wordEnd(units, e);
    bool conjunction = false;
    if (!mayNameOrganisation(units, e, next, conjunction)) break;
    if (words >= 2 && next - e >= 2 && (orthography::infoOf(hashOf(units, e, next)) & orthography::kOrganisationHead)) {
      end = next;
    }
    e = next;
  }
  for (std::size_t k = wordEnd(units, b); k < end; k = wordEnd(units, k)) {
    bool conjunction = false;
    mayNameOrganisation(units, k, wordEnd(units, k), conjunction);
    if (!conjunction) units[k].flags |= Unit::kCapital;
  }
  return end;
}

// The divisions of dictionary words.
void divideWords(std::vector<Unit>& units) {
  for (std::size_t b = 0; b < units.size();) {
    if (units[b].entry < 0 || (units[b].flags & kUserWordUnit) != 0) {  // a user word stays as given
      ++b;
      continue;
    }
    if (units[b].flags & Unit::kCapital) {
      const std::size_t end = markOrganisationAt(units, b);
      if (end != b) {
        b = end;
        continue;
      }
    }
    const std::size_t e = wordEnd(units, b);
    if (e - b >= 2) {
      const std::uint16_t info = orthography::infoOf(hashOf(units, b, e));
      for (std::size_t k = 1; k < e - b; ++k) {
        if ((info & orthography::kBreaksMask & (1u << k)) == 0) continue;
        units[b + k].flags |= Unit::kWordStart;
        if (info & (orthography::kPlace | orthography::kOrganisation)) units[b + k].flags |= Unit::kCapital;
      }
      // A last character made a word of its own keeps no neutral tone of the word: 真是 zhēn shì.
      Unit& last = units[e - 1];
      if ((info & orthography::kBreaksMask & (1u << (e - b - 1))) && (last.flags & kUserWordUnit) == 0 &&
          isNeutral(phrase::readingText(last.reading))) {
        last.reading = phrase::defaultReading(static_cast<std::uint32_t>(last.entry));
      }
      // The node of a long word, which the rules for long words ask about.
      const std::uint32_t node = e - b >= 4 ? lexicon::nodeOf(units, b, e) : 0;
      if ((info & orthography::kBreaksMask) == 0 && isLongSetPhrase(units, b, e, node)) {
        divideSetPhrase(units, b, e, false);
      } else if ((info & orthography::kBreaksMask) == 0) {
        if (node == 0 || !lexicon::isIdiom(node)) divideNumerals(units, b, e);  // not 一语成谶
        if (e - b >= 4) {
          divideIdiomOfThreeAndOne(units, b, e, node);
          divideLongWord(units, b, e, node);
          if (isLongUntaggedWord(units, b, e) && wordEnd(units, b) == e) divideSetPhrase(units, b, e, true);
        }
      }
      if (info & orthography::kAspectEnding) {
        Unit& particle = units[e - 1];
        setReading(particle, neutralAspect(particle.codePoint));
        if (particle.codePoint == kLe && endsClause(units, e)) particle.flags |= Unit::kWordStart;
      }
    }
    // A fraction that the cut begins a word with its 分 or 点 (三 分之一); divideNumerals finds those
    // inside a word.
    if (units[b].codePoint == U'分' || units[b].codePoint == U'点') divideFractionAt(units, b);
    b = e;
  }
}

// Whether an aspect particle joins the word before it, of that part of speech: a verb, or a word
// that the list tags otherwise but that stands as a verb here (下 f in 雨下了, 参观 n in 参观了; a
// preposition takes no 了, so 用 p and 给 p in 用了, 给了 are verbs).
bool takesAspect(std::int32_t particle, char tag, bool verbByComplement) {
  if (verbByComplement || tag == 'v' || tag == 'f') return true;
  if (particle == kLe) return tag == 'a' || tag == 'n' || tag == 'i' || tag == 'l' || tag == 'p' || tag == 'z';
  return particle == kZhe && tag == 'a';
}

// A two-syllable directional complement: 起来, 进去 ...
bool isDirectionCompound(const std::vector<Unit>& units, std::size_t b, std::size_t e) {
  static constexpr CharSet directions{U"起进出上下回过开"};
  return e - b == 2 && contains(directions, units[b].codePoint) &&
         (units[b + 1].codePoint == U'来' || units[b + 1].codePoint == U'去');
}

// A verb and a directional complement cut as one word before 来 or 去 (走进 来): the verb stands
// apart and the complement joins 来 or 去 (zǒu jìnlái).
bool regroupsDirection(const std::vector<Unit>& units, std::size_t b, std::size_t e) {
  static constexpr CharSet directions{U"进出上下回过起开"};
  return e - b == 2 && tagClass(units[b]) == 'v' && contains(directions, units[b + 1].codePoint) &&
         hasEntry(units, e) && (units[e].codePoint == U'来' || units[e].codePoint == U'去') &&
         wordEnd(units, e) == e + 1;
}

// Parts of speech of the one-syllable words that double into one word: rénrén, niánnián, kànkan.
constexpr std::string_view kRepeatable = "vnqadm";

bool isRepeatable(const Unit& u) {
  const char tag = tagClass(u);
  return tag != '\0' && kRepeatable.find(tag) != std::string_view::npos && !isNumeral(u.codePoint);
}

// The number of a reading without its tone, or the reading itself if the tables lack it.
std::uint16_t toneless(std::uint16_t reading) {
  std::string plain;
  appendSyllable(plain, phrase::readingText(reading), ToneForm::None);
  const std::uint16_t found = readingOfText(plain);
  return found != 0 ? found : reading;
}

// Whether two doubled words stand each on its own, a noun or verb and an adverb or time word after
// it (爸爸 常常, 妈妈 慢慢), not the halves of one AABB word.
bool areTwoDoubledWords(const std::vector<Unit>& units, std::size_t b) {
  const std::uint32_t second = lexicon::nodeOf(units, b + 2, b + 4);
  const char tag = lexicon::tagOf(second).empty() ? '\0' : lexicon::tagOf(second)[0];
  return lexicon::nodeOf(units, b, b + 2) != 0 && second != 0 && (tag == 'd' || tag == 't');
}

// Whether the cut took the last character of an AABB and the particle 地 after it as a word (开开心心地:
// 心地 xīndì); the particle then stands apart.
bool endsInParticleWord(const std::vector<Unit>& units, std::size_t b) {
  return hasEntry(units, b + 4) && units[b + 4].codePoint == U'地' && (units[b + 3].flags & Unit::kWordStart) &&
         (units[b + 3].flags & kUserWordUnit) == 0 && wordEnd(units, b + 3) == b + 5;
}

// Four characters AABB that the cut took as several words (来来往往, 清清楚楚) are one word, each
// character with its reading alone: the writer joins the pairs with a hyphen.
void joinDoubledPairs(std::vector<Unit>& units) {
  for (std::size_t b = 0; b + 4 <= units.size(); ++b) {
    const Unit* const u = &units[b];
    // The rare test first: a character doubled.
    if (u[0].codePoint != u[1].codePoint || u[2].codePoint != u[3].codePoint || u[0].codePoint == u[2].codePoint) continue;
    if (u[0].entry < 0 || !(u[0].flags & Unit::kWordStart) || u[1].entry < 0 || u[2].entry < 0 || u[3].entry < 0) continue;
    if (wordEnd(units, b) == b + 4) continue;
    const bool particleAfter = endsInParticleWord(units, b);
    if (hasEntry(units, b + 4) && !(units[b + 4].flags & Unit::kWordStart) && !particleAfter) continue;
    if (isNumeral(u[0].codePoint) || (units[b].flags & Unit::kCapital) || areTwoDoubledWords(units, b)) continue;
    if (particleAfter) {
      startWord(units, b + 4, b + 5);
      setReading(units[b + 4], readings().de);
    }
    for (std::size_t k = b; k < b + 4; ++k) {
      if ((units[k].flags & kUserWordUnit) == 0) {  // a user word keeps its reading
        units[k].reading = phrase::defaultReading(static_cast<std::uint32_t>(units[k].entry));
      }
      if (k > b) units[k].flags &= static_cast<std::uint8_t>(~Unit::kWordStart);
    }
    b += 3;
  }
}

// The complement of a potential form after 不, with the reading it takes there: one of result or
// direction (上, 完, 起), 了 liǎo, 着 zháo; 0 if none.
std::uint16_t potentialComplement(const Unit& u) {
  if (u.codePoint == kLe) return readings().liao;
  if (u.codePoint == kZhe) return readings().zhao;
  return contains(kComplements, u.codePoint) ? u.reading : 0;
}

// A one-syllable verb at unit b, 不 and a one-syllable complement are one word, 不 without its tone:
// the potential form (吃不了 chībuliǎo, 追不上 zhuībushàng), as the dictionary writes 说不定. Whether
// they were joined.
bool joinPotentialComplementAt(std::vector<Unit>& units, std::size_t b) {
  if (b + 3 > units.size() || units[b + 1].codePoint != U'不' || units[b + 2].entry < 0) return false;
  if (tagClass(units[b]) != 'v' || contains(kNoComplement, units[b].codePoint)) return false;
  const std::size_t e = wordEnd(units, b + 1) == b + 3 ? b + 3 : wordEnd(units, b + 2);
  const std::uint16_t complement = potentialComplement(units[b + 2]);
  if (e != b + 3 || complement == 0 || (units[b + 1].flags & kUserWordUnit) || (units[b + 2].flags & kUserWordUnit)) {
    return false;
  }
  units[b + 1].flags &= static_cast<std::uint8_t>(~Unit::kWordStart);
  units[b + 2].flags &= static_cast<std::uint8_t>(~Unit::kWordStart);
  setReading(units[b + 1], readings().bu);
  setReading(units[b + 2], complement);
  return true;
}

// Whether the character at unit i is a measure word (tagged so, or a numeral though it is none) that
// no numeral or demonstrative before it counts: it stands as a verb then (种了 zhòngle, 张了嘴).
bool isUncountedMeasure(const std::vector<Unit>& units, std::size_t i) {
  const char tag = tagClass(units[i]);
  if (tag != 'q' && (tag != 'm' || isNumeral(units[i].codePoint))) return false;
  const std::int32_t before = i > 0 && hasEntry(units, i - 1) ? units[i - 1].codePoint : 0;
  return !isNumeral(before) && !contains(kDeterminers, before);
}

void joinVerbs(std::vector<Unit>& units) {
  std::size_t previous = units.size();  // the start of the word before, if it is right before
  bool previousVerbByComplement = false;
  for (std::size_t b = 0; b < units.size();) {
    if (units[b].entry < 0 || (units[b].flags & kUserWordUnit) != 0) {  // a user word stays as given
      previous = units.size();
      ++b;
      continue;
    }
    std::size_t e = wordEnd(units, b);
    if (e == b + 1 && joinPotentialComplementAt(units, b)) e = b + 3;
    if (regroupsDirection(units, b, e)) {
      units[b + 1].flags |= Unit::kWordStart;
      units[e].flags &= static_cast<std::uint8_t>(~Unit::kWordStart);
      previous = units.size();
      b = wordEnd(units, b + 1);
      continue;
    }
    Unit& u = units[b];
    bool joined = false, verbByComplement = false;
    if (isDirectionCompound(units, b, e)) {
      // With its full tones, apart from its verb or a verb itself: zhàn qǐlái, yànzi huílái le.
      for (std::size_t k = b; k < e; ++k) units[k].reading = phrase::defaultReading(static_cast<std::uint32_t>(units[k].entry));
    }
    if (e - b == 1 && previous < b && tagClass(u) == 'k') {
      joined = true;  // a suffix joins its word: háizimen, dāngjúzhě
    } else if (e - b == 1 && previous + 2 <= b && u.codePoint == U'人' && (units[previous].flags & Unit::kCapital) &&
               phrase::tagName(units[previous].tag) == "ns") {
      joined = true;  // a place and 人 are one word: Zhōngguórén
    } else if (e - b == 1 && previous < b) {
      const Unit& before = units[previous];
      const bool beforeAlone = b - previous == 1;
      const char tag = u.codePoint == kLe && beforeAlone && isUncountedMeasure(units, previous) ? 'v' : tagClass(before);
      const bool proper = (before.flags & Unit::kCapital) != 0;
      if ((u.codePoint == kLe || u.codePoint == kZhe || u.codePoint == kGuo) && !proper &&
          takesAspect(u.codePoint, tag, previousVerbByComplement) && !(u.codePoint == kLe && endsClause(units, e))) {
        joined = true;
        setReading(u, neutralAspect(u.codePoint));
      } else if (beforeAlone && tag == 'v' && !proper && contains(kComplements, u.codePoint) &&
                 !contains(kNoComplement, before.codePoint)) {
        joined = true;
        verbByComplement = true;
        if (u.codePoint == U'为') setReading(u, readings().wei);  // 化为 huàwéi
      } else if (beforeAlone && before.codePoint == u.codePoint && isRepeatable(before)) {
        // A one-syllable word doubled is one word; a verb's second syllable is neutral: shuōshuo.
        joined = true;
        if (tag == 'v') setReading(u, toneless(u.reading));
      }
    }
    if (joined) {
      u.flags &= static_cast<std::uint8_t>(~Unit::kWordStart);
    } else {
      previous = b;
    }
    previousVerbByComplement = verbByComplement || (joined && previousVerbByComplement);
    b = e;
  }
}

// The reading of a character as a classifier, or -1.
int classifierReading(std::int32_t cp) {
  const std::uint32_t* const end = phrase::classifierCodePoint + phrase::classifierCount;
  const std::uint32_t* const found = std::lower_bound(phrase::classifierCodePoint, end, static_cast<std::uint32_t>(cp));
  return found != end && *found == static_cast<std::uint32_t>(cp) ? phrase::classifierReading[found - phrase::classifierCodePoint]
                                                                   : -1;
}

// Readings the orthography writes in its own way: 这里 zhèlǐ, 那里 nàlǐ, 这边 zhèbiān, 前面 qiánmiàn (a
// neutral tone that is optional keeps the full tone, though the dictionary writes 那里 nà li and 后面
// hòu mian), 谁 shéi.
void setOrthographicReadings(std::vector<Unit>& units, std::size_t b, std::size_t e) {
  static constexpr CharSet demonstratives{U"这那哪"}, sides{U"前后里外上下"};
  if (e - b == 1 && units[b].codePoint == U'谁') setReading(units[b], readings().shei);
  // An interjection that is a sentence of its own keeps its tone: À! Zhēn měi!
  if (e - b == 1 && units[b].codePoint == U'啊' && !hasEntry(units, e) && (b == 0 || units[b - 1].entry < 0)) {
    setReading(units[b], readings().a);
  }
  if (e - b != 2) return;
  const std::int32_t second = units[b + 1].codePoint;
  if ((contains(demonstratives, units[b].codePoint) && (second == U'里' || second == U'边')) ||
      (contains(sides, units[b].codePoint) && second == U'面')) {
    units[b + 1].reading = phrase::defaultReading(static_cast<std::uint32_t>(units[b + 1].entry));
  }
}

bool isFunctionWord(const Unit& u) { return std::string_view("upcy").find(tagClass(u)) != std::string_view::npos; }

// Whether the word at unit b of a title in 《》 is capitalised: all are but its function words
// (particles, prepositions, conjunctions: "Píngfán de Shìjiè", "Lǎorén yǔ Hǎi"); of characters that
// stand alone one after another, a name the dictionaries lack, only the first.
bool capitalizedInTitle(const std::vector<Unit>& units, std::size_t b, std::size_t e) {
  const bool afterAlone = e == b + 1 && b > 0 && hasEntry(units, b - 1) && (units[b - 1].flags & Unit::kWordStart) &&
                          !isFunctionWord(units[b - 1]);
  return !afterAlone && !isFunctionWord(units[b]);
}

// A measure word after a demonstrative takes its reading as a classifier (这只 zhè zhī); a generic
// term after a proper noun is capitalised; so are the words of a title.
void settleSingleWords(std::vector<Unit>& units) {
  std::size_t previous = units.size();
  bool inTitle = false;
  for (std::size_t b = 0; b < units.size();) {
    if (units[b].entry < 0 || (units[b].flags & kUserWordUnit) != 0) {  // a user word stays as given
      if (units[b].codePoint == U'《') inTitle = true;
      if (units[b].codePoint == U'》') inTitle = false;
      previous = units.size();
      ++b;
      continue;
    }
    if (units[b].flags & Unit::kCapital) {
      const std::size_t end = capitalizeOrganisationAt(units, b);
      if (end != b) {
        previous = units.size();
        b = end;
        continue;
      }
    }
    const std::size_t e = wordEnd(units, b);
    Unit& u = units[b];
    setOrthographicReadings(units, b, e);
    // 的话 inside a sentence is the particle and the noun (说的话很有道理 shuō de huà); ending its
    // clause, the word "if" (的话, dehuà).
    if (e - b == 2 && u.codePoint == U'的' && units[b + 1].codePoint == U'话' && !endsClause(units, e)) {
      units[b + 1].flags |= Unit::kWordStart;
    }
    // 个人 after a word that counts is the measure word and the noun: yī gè rén.
    if (e - b == 2 && u.codePoint == U'个' && units[b + 1].codePoint == U'人' && b > 0 && hasEntry(units, b - 1) &&
        contains(kCounting, units[b - 1].codePoint)) {
      units[b + 1].flags |= Unit::kWordStart;
    }
    if (e - b == 1 && previous < b && b - previous == 1 && contains(kDeterminers, units[previous].codePoint)) {
      const int reading = classifierReading(u.codePoint);
      if (reading >= 0) u.reading = static_cast<std::uint16_t>(reading);
    }
    if (e - b == 1 && previous < b && (units[previous].flags & Unit::kCapital) && b - previous >= 2 &&
        contains(kGenericTerms, u.codePoint)) {
      u.flags |= Unit::kCapital;
    }
    if (inTitle && capitalizedInTitle(units, b, e)) u.flags |= Unit::kCapital;
    previous = b;
    b = e;
  }
}

}  // namespace

void cutOrthographicWords(std::vector<Unit>& units) {
  divideWords(units);
  joinDoubledPairs(units);
  joinVerbs(units);
  settleSingleWords(units);
}

bool isIdiomOfTwoPairs(std::string_view word) {
  // The word as units, for the lookups in the phrase table.
  std::array<Unit, 4> units{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < word.size(); ++count) {
    const utf8::Decoded d = utf8::decode(word, i);
    if (count == units.size()) return false;
    units[count] = {i, d.codePoint, dict::entryOf(d.codePoint), 0, d.width, 0, 0};
    i += d.width;
  }
  return count == 4 && isIdiomOfTwoPairs(std::span<const Unit>(units));
}

bool isIdiomOfTwoPairs(std::span<const Unit> units) {
  if (units.size() != 4 || !lexicon::isIdiom(lexicon::nodeOf(units, 0, 4))) return false;
  // Two pairs, but where the characters do not divide so: one, a word of two in the middle that
  // neither half is, and one (迫 不及 待, 一 衣带 水, 总 而言 之); a particle or conjunction, or an
  // adverb, second after a first that makes no word with it (总而言之, 爱莫能助, 手不释卷; but
  // 依然-如故); 之 third (燃眉之急); a conjunction third after a first pair that is no word
  // (不约而同; but 半途-而废).
  if (units[0].codePoint == units[2].codePoint) return true;  // 一心-一意
  const bool firstPair = lexicon::nodeOf(units, 0, 2) != 0;
  std::array<char, 4> tags{};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string_view tag = lexicon::tagOf(lexicon::nodeOf(units, k, k + 1));
    tags[k] = tag.empty() ? '?' : tag[0];
  }
  // Two nouns that lead the halves make them parallel whatever the middle spells: 山清-水秀.
  const bool parallelNouns = tags[0] == 'n' && tags[2] == 'n';
  if (!firstPair && !parallelNouns && lexicon::nodeOf(units, 2, 4) == 0 && lexicon::nodeOf(units, 1, 3) != 0) {
    return false;
  }
  if ((!firstPair && (tags[1] == 'u' || tags[1] == 'c')) || tags[2] == 'u') return false;
  return firstPair || (tags[1] != 'd' && tags[2] != 'c');
}

}  // namespace hanscribe
