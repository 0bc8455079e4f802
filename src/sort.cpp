// Sort keys: the letters of a text's syllables, then their tones, then the text itself.
#include <hanscribe/sort.h>

#include "context_names.h"
#include "context_segment.h"
#include "pinyin_syllables.h"

namespace hanscribe {
namespace {

// Level 1 bytes. Each element (a syllable, a run of Latin letters or digits) ends with kEnd, below
// any byte it holds; the level ends with kLevelEnd, below any element's first byte. A syllable with
// ü (or ê) carries kDiacritic before its end, so that it follows the syllable with u (or e) but
// comes before any longer one. Every other code point is kOther and three bytes of its value.
constexpr char kLevelEnd = 0x00;
constexpr char kEnd = 0x01;
constexpr char kDiacritic = 0x02;
constexpr char kFirstDigit = 0x10;
constexpr char kFirstLetter = 0x20;
constexpr char kOther = static_cast<char>(0xF0);

char letterByte(char lowerCase) { return static_cast<char>(kFirstLetter + (lowerCase - 'a')); }

bool isAsciiLetter(std::int32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }
bool isDigit(std::int32_t cp) { return cp >= '0' && cp <= '9'; }

// Writes the levels of a text read in context into the key.
class KeyWriter {
 public:
  explicit KeyWriter(std::string& key) : key_(key) {}

  void syllable(const pinyin::Syllable& s) {
    endRun();
    bool diacritic = false;
    for (char letter : s.text()) {
      diacritic = diacritic || letter == 'v' || letter == 'E';
      key_ += letterByte(letter == 'v' ? 'u' : letter == 'E' ? 'e' : letter);
    }
    if (diacritic) key_ += kDiacritic;
    key_ += kEnd;
    tones_ += static_cast<char>(s.tone == 0 ? 5 : s.tone);
  }

  // A code point without a reading.
  void other(std::int32_t cp) {
    const Run run = isAsciiLetter(cp) ? Run::kLetters : isDigit(cp) ? Run::kDigits : Run::kNone;
    if (run != run_) endRun();
    run_ = run;
    if (run == Run::kLetters) {
      key_ += letterByte(static_cast<char>(cp | 0x20));
    } else if (run == Run::kDigits) {
      key_ += static_cast<char>(kFirstDigit + (cp - '0'));
    } else {
      key_ += kOther;
      key_ += static_cast<char>(cp >> 16);
      key_ += static_cast<char>((cp >> 8) & 0xFF);
      key_ += static_cast<char>(cp & 0xFF);
    }
  }

  // Ends the first level; writes the second and the third.
  void finish(std::string_view text) {
    endRun();
    key_ += kLevelEnd;
    key_ += tones_;
    key_ += kLevelEnd;
    key_ += text;
  }

 private:
  enum class Run { kNone, kLetters, kDigits };

  void endRun() {
    if (run_ != Run::kNone) key_ += kEnd;
    run_ = Run::kNone;
  }

  std::string& key_;
  Run run_ = Run::kNone;
  std::string tones_;  // the second level, until the first is written
};

const pinyin::Syllable& syllableOfUnit(const ContextReading& reading, const Unit& u, pinyin::Syllable& scratch) {
  if (u.reading < kUserReadingBase) return pinyin::readingSyllable(u.reading);
  scratch = pinyin::syllableOf(reading.readingText(u.reading));
  return scratch;
}

// The units of a text read in context take some 16 bytes for each byte of the text.
constexpr std::size_t kKeptTextBytes = 1 << 12;

void writeKey(ContextReading& reading, std::string_view text, bool name, std::string& key) {
  if (name) {
    reading.read(setSurnameReadings(reading.units()), true);
  } else {
    reading.read();
  }
  KeyWriter writer(key);
  pinyin::Syllable scratch;
  for (const Unit& u : reading.units()) {
    if (u.entry >= 0) {
      writer.syllable(syllableOfUnit(reading, u, scratch));
    } else {
      writer.other(u.codePoint);
    }
  }
  writer.finish(text);
}

}  // namespace

std::string SortKey(std::string_view text, const SortOptions& o) {
  std::string key;
  // A syllable takes about as many bytes as its character, and one for its tone.
  key.reserve(text.size() * 2 + 8);
  if (o.Words != nullptr || text.size() > kKeptTextBytes) {
    ContextReading reading(text, o.Words);
    writeKey(reading, text, o.Names, key);
    return key;
  }
  // Keys are made by the million (a list of names): the buffers of the reading are kept, for texts
  // short enough that what they keep is small.
  thread_local ContextReading reading;
  reading.reset(text);
  writeKey(reading, text, o.Names, key);
  return key;
}

}  // namespace hanscribe
