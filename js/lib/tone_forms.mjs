// Pinyin rewritten from one tone form into another, in JavaScript: a call into the module would cost
// a short string more than the conversion itself. It writes what the library's ConvertTones writes,
// run of letters by run of letters, from the library's own readings (ToneMarkedReadings), which
// give the syllables of Mandarin and the form each is written in, tone by tone.

// Letters are held as in the library: a to z, v for ü, E for ê.
const marks = ['', '\u0304', '\u0301', '\u030c', '\u0300'];  // tones 1 to 4 as combining marks
const markedPlain = ['a', 'e', 'i', 'o', 'u', 'ü', 'ê', 'm', 'n'];
const written = { v: 'ü', E: 'ê' };
const internalOf = { ü: 'v', ê: 'E' };

const noLetter = 0;
// A code point of written pinyin as a number: its letter's code << 8 | its tone << 1 | a capital.
const packed = (letter, tone, capital) => (letter.charCodeAt(0) << 8) | (tone << 1) | (capital ? 1 : 0);

// Every code point of pinyin beyond ASCII, the small letters' capitals, and each plain letter's
// precomposed form in each tone (a letter without one takes the combining mark).
const letters = new Map();
const capitalOf = new Map();
const precomposed = new Map();
function learnLetter(small, letter, tone) {
  letters.set(small.codePointAt(0), packed(letter, tone, false));
  const capital = small.toUpperCase();
  if (capital !== small && [...capital].length === 1) {
    letters.set(capital.codePointAt(0), packed(letter, tone, true));
    capitalOf.set(small, capital);
  }
}
for (const small of ['ü', 'ê']) learnLetter(small, internalOf[small], 0);
for (const plain of markedPlain) {
  for (let tone = 1; tone <= 4; tone++) {
    const letter = (plain + marks[tone]).normalize('NFC');
    if ([...letter].length !== 1) continue;
    precomposed.set(plain + tone, letter);
    learnLetter(letter, internalOf[plain] ?? plain, tone);
  }
}
for (let tone = 1; tone <= 4; tone++) letters.set(marks[tone].charCodeAt(0), tone << 1);

// The same for the code points up to the last of them, by index, with the ASCII letters.
const lettersUpTo = Math.max(...letters.keys()) + 1;
const letterAt = new Int32Array(lettersUpTo);
for (const [c, l] of letters) letterAt[c] = l;
for (let c = 0x61; c <= 0x7a; c++) {
  letterAt[c] = c << 8;
  letterAt[c - 0x20] = (c << 8) | 1;
}

const letterOf = (c) => (c < lettersUpTo ? letterAt[c] : noLetter);

const isCombiningMark = (c) => c >= 0x300 && c <= 0x36f;
const isDigitCode = (c) => c >= 0x30 && c <= 0x39;
const beginsWithAOE = (letter) => letter === 0x61 || letter === 0x6f || letter === 0x65 || letter === 0x45;
const isVowel = new Uint8Array(128);
for (const vowel of 'aeiouvE') isVowel[vowel.charCodeAt(0)] = 1;
const maxLetters = 7;

function plain(letters) {
  let out = '';
  for (const letter of letters) out += written[letter] ?? letter;
  return out;
}

// Where the tone mark goes in a syllable the readings lack in that tone.
function markedLetterAt(letters) {
  for (const vowel of ['a', 'e', 'E']) {
    const at = letters.indexOf(vowel);
    if (at >= 0) return at;
  }
  const ou = letters.indexOf('ou');
  if (ou >= 0) return ou;
  for (let at = letters.length - 1; at >= 0; at--) if ('iouv'.includes(letters[at])) return at;
  const nasal = letters.search(/[mn]/);
  return nasal >= 0 ? nasal : 0;
}

// The letters of a syllable as a number, five bits a letter: the key of letters one longer is
// key * 32 + the code of the next letter.
const letterCode = (letter) => (letter === 0x45 ? 27 : letter - 0x60);
function lettersOfKey(key) {
  let letters = '';
  for (; key > 0; key = Math.floor(key / 32)) {
    const code = key % 32;
    letters = (code === 27 ? 'E' : String.fromCharCode(code + 0x60)) + letters;
  }
  return letters;
}

// The syllables, and for each syllable and tone its form and the letter that carries the mark.
class Syllables {
  constructor(readings) {
    this.longest = 0;  // letters: a run's letters are never looked up beyond it
    // The syllables' letters as a trie: the node after node's letter code c is next[node * 28 + c],
    // 0 for none; the root is node 0, and syllable[node] marks the end of a syllable.
    const capacity = readings.reduce((sum, reading) => sum + reading.length, 1);  // nodes at most
    this.next = new Int32Array(28 * capacity);
    this.syllable = new Uint8Array(capacity);
    this.nodes = 1;
    this.keys = new Set();
    this.forms = new Map();  // key * 8 + tone: the first reading of that syllable in that tone
    for (const reading of readings) {
      let key = 0;
      let length = 0;
      let tone = 0;
      let node = 0;
      for (const c of reading) {
        const l = letterOf(c.codePointAt(0));
        if ((l >> 1) & 7) tone = (l >> 1) & 7;
        if (l >> 8 && length < maxLetters) {
          key = key * 32 + letterCode(l >> 8);
          length++;
          node = this.child(node, letterCode(l >> 8));
        }
      }
      this.syllable[node] = 1;
      this.keys.add(key);
      this.longest = Math.max(this.longest, length);
      if (!this.forms.has(key * 8 + tone)) this.forms.set(key * 8 + tone, reading);
    }
    // For the syllable that ends at a node, at node * 5 + tone: which of its letters carries the
    // mark, and its text without erhua in each tone form (text[form]: marks, digits, none), and the
    // same with its first letter a capital (capitalText[form]), the way a text's first word and
    // names are written.
    this.markedLetter = new Int8Array(this.nodes * 5);
    this.text = [0, 1, 2].map(() => new Array(this.nodes * 5));
    this.capitalText = [0, 1, 2].map(() => new Array(this.nodes * 5));
    for (const key of this.keys) {
      const node = this.nodeOf(key);
      const plainText = plain(lettersOfKey(key));
      for (let tone = 0; tone <= 4; tone++) {
        const at = node * 5 + tone;
        let markedText;
        [markedText, this.markedLetter[at]] = this.markedForm(key, tone);
        [markedText, plainText + (tone === 0 ? '' : tone), plainText].forEach((text, form) => {
          this.text[form][at] = text;
          this.capitalText[form][at] = capitalized(text, 1);
        });
      }
    }
  }

  nodeOf(key) {
    let node = 0;
    for (const letter of lettersOfKey(key)) node = this.next[node * 28 + letterCode(letter.charCodeAt(0))];
    return node;
  }

  child(node, code) {
    if (this.next[node * 28 + code] === 0) this.next[node * 28 + code] = this.nodes++;
    return this.next[node * 28 + code];
  }

  // [the syllable written in the tone with its mark, which of its letters carries the mark].
  markedForm(key, tone) {
    const letters = lettersOfKey(key);
    const reading = this.forms.get(key * 8 + tone);
    return reading === undefined ? this.ruleForm(letters, tone) : [reading, markedIndexIn(reading, letters)];
  }

  ruleForm(letters, tone) {
    if (tone === 0) return [plain(letters), markedLetterAt(letters)];
    const at = markedLetterAt(letters);
    const letter = written[letters[at]] ?? letters[at];
    const mark = precomposed.get(letter + tone) ?? letter + marks[tone];
    return [plain(letters.slice(0, at)) + mark + plain(letters.slice(at + 1)), at];
  }
}

function markedIndexIn(reading, letters) {
  let letter = 0;
  for (const c of reading) {
    const l = letterOf(c.codePointAt(0));
    if (l >> 8 === 0) {
      if ((l >> 1) & 7 && letter > 0) return letter - 1;  // a combining mark on the letter before it
      continue;
    }
    if ((l >> 1) & 7) return letter;
    letter++;
  }
  return markedLetterAt(letters);
}

// How a syllable is read at a token: flags of its ending and its count of letters.
const digitFlag = 1;
const erhuaFlag = 2;
const rBeforeDigitFlag = 4;
const badTone = 0xff;
// Runs of at most this many tokens are read from their start (see read).
const shortRun = 64;

export class ToneConverter {
  constructor(readings) {
    this.syllables = new Syllables(readings);
    this.toneWritten = 0;  // of the syllable writeSyllable wrote last
    // The trie node, tone and marked letter of each length of the letters read tries at a token.
    this.longest = this.syllables.longest;
    const scratch = (shortRun + 1) * maxLetters;
    this.tones = new Uint8Array(scratch);
    this.markedAt = new Uint8Array(scratch);
    this.nodeAt = new Int32Array(scratch);
    this.grow(64);
  }

  grow(size) {
    this.letter = new Uint16Array(size);  // 0 for a digit
    this.tone = new Uint8Array(size);  // a letter's mark, a digit's value
    this.capital = new Uint8Array(size);
    this.readLetters = new Uint8Array(size + 1);
    this.readNode = new Int32Array(size + 1);  // the trie node of the syllable read at a token
    this.readFlags = new Uint8Array(size + 1);
    this.reads = new Uint8Array(size + 1);
  }

  // form: 0 marks, 1 digits, 2 none.
  convert(text, form) {
    return this.convertWord(text, form) ?? this.convertAny(text, form);
  }

  // The common short string in one pass, or null for convertAny: a word of syllables, each of
  // letters with one tone mark at most or followed by a tone digit, only the word's first letter a
  // capital, and after the word nothing that is part of pinyin (zhong1guo2, Běijīng, ri4,). Each
  // syllable is the longest the letters spell, as read takes it where that lets the rest read too;
  // where it does not, or at anything else (erhua, a syllable without a vowel, a combining mark, a
  // second word), convertAny reads the string.
  convertWord(text, form) {
    const { next, syllable, markedLetter } = this.syllables;
    const texts = this.syllables.text[form];
    const capitalTexts = this.syllables.capitalText[form];
    const { longest } = this;
    const n = text.length;
    let out = '';
    let p = 0;
    let toned = false;
    let toneBefore = 0;  // of the syllable before
    let afterDigit = false;
    while (p < n) {
      const first = letterOf(text.charCodeAt(p));
      if (first >> 8 === 0 && p > 0) break;
      let node = 0;
      let tone = 0;
      let marked = 0;
      let vowel = false;
      let length = 0;
      let syllableNode = 0;
      let syllableTone = 0;
      for (let k = 0; k < longest && p + k < n; k++) {
        const l = k === 0 ? first : letterOf(text.charCodeAt(p + k));
        const t = (l >> 1) & 7;
        if (l >> 8 === 0 || (l & 1 && p + k !== 0) || (t !== 0 && tone !== 0)) break;
        node = next[node * 28 + letterCode(l >> 8)];
        if (node === 0) break;
        if (t !== 0) {
          tone = t;
          marked = k;
        }
        vowel ||= isVowel[l >> 8] === 1;
        if (vowel && syllable[node] && (tone === 0 || markedLetter[node * 5 + tone] === marked)) {
          length = k + 1;
          syllableNode = node;
          syllableTone = tone;
        }
      }
      // A syllable that begins with a, o or e follows another only after a digit (or an apostrophe,
      // which ends the word).
      const aoe = beginsWithAOE(first >> 8);
      if (length === 0 || (aoe && p > 0 && !afterDigit)) return null;
      let end = p + length;
      const c = end < n ? text.charCodeAt(end) : 0;
      afterDigit = isDigitCode(c);
      if (afterDigit) {
        if (syllableTone !== 0 || c > 0x35) return null;
        syllableTone = (c - 0x30) % 5;
        toned = true;
        end++;
      }
      toned ||= syllableTone !== 0;
      // As pinyin writes it (xī'ān), but a digit already ends the syllable before (xi1an1).
      if (aoe && p > 0 && !(form === 1 && toneBefore !== 0)) out += "'";
      const at = syllableNode * 5 + syllableTone;
      out += first & 1 ? capitalTexts[at] : texts[at];
      toneBefore = syllableTone;
      p = end;
    }
    for (let i = p; i < n; i++) {
      const c = text.charCodeAt(i);
      if (letterOf(c) !== noLetter || isDigitCode(c) || (c >= 0xd800 && c <= 0xdfff)) return null;
    }
    if (!toned) return text;
    return p === n ? out : out + text.slice(p);
  }

  // Any string: each of its runs of letters and digits read as a whole, the rest kept.
  convertAny(text, form) {
    let out = '';
    let n = 0;
    let runBegin = 0;
    let copiedTo = 0;  // text before this is in out
    let { letter, tone, capital } = this;
    for (let i = 0; i < text.length; i++) {
      const c = text.charCodeAt(i);
      const l = letterOf(c);
      const isDigit = c >= 0x30 && c <= 0x39;
      if (l >> 8 === 0 && l !== noLetter && n > 0) {
        // A combining mark on a letter of the run; a second one, or one on a digit, is not pinyin.
        tone[n - 1] = letter[n - 1] !== 0 && tone[n - 1] === 0 ? (l >> 1) & 7 : badTone;
        continue;
      }
      if (l >> 8 !== 0 || isDigit) {
        if (n === 0) runBegin = i;
        if (n === letter.length) ({ letter, tone, capital } = this.growKeeping(n * 2));
        letter[n] = l >> 8;
        tone[n] = isDigit ? c - 0x30 : (l >> 1) & 7;
        capital[n] = l & 1;
        n++;
        continue;
      }
      if (n > 0) {
        out += text.slice(copiedTo, runBegin) + this.run(text, runBegin, i, n, form);
        copiedTo = i;
        n = 0;
      }
      // A lone surrogate is written U+FFFD, as the library writes what is not UTF-8.
      if (c >= 0xd800 && c <= 0xdfff) {
        const pair = c < 0xdc00 && i + 1 < text.length && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00;
        if (pair) {
          i++;
        } else {
          out += `${text.slice(copiedTo, i)}\ufffd`;
          copiedTo = i + 1;
        }
      }
    }
    // Most short strings are one run, which is then the whole result.
    if (n > 0) return runBegin === 0 ? this.run(text, 0, text.length, n, form) : out + text.slice(copiedTo, runBegin) + this.run(text, runBegin, text.length, n, form);
    return copiedTo === 0 ? text : out + text.slice(copiedTo);
  }

  growKeeping(size) {
    const [letter, tone, capital] = [this.letter, this.tone, this.capital];
    this.grow(size);
    this.letter.set(letter);
    this.tone.set(tone);
    this.capital.set(capital);
    return this;
  }

  // The run of n tokens in text from begin to end: rewritten if it reads wholly as syllables and
  // one of them carries a tone.
  run(text, begin, end, n, form) {
    let toned = false;
    for (let k = 0; k < n && !toned; k++) toned = this.tone[k] !== 0 || this.letter[k] === 0;
    if (!toned || !(this.readAsOneSyllable(n) || this.readByDigits(n) || this.read(n))) return text.slice(begin, end);
    let out = '';
    let toneBefore = -1;
    for (let p = 0; p < n;) {
      const flags = this.readFlags[p];
      const count = this.readLetters[p];
      out += this.writeSyllable(p, count, flags, toneBefore, form);
      toneBefore = this.toneWritten;
      p += count + (flags & digitFlag ? 1 : 0) + (flags & erhuaFlag ? 1 : 0);
    }
    return out;
  }

  // Whether the run is one syllable, or one and a digit, read as read would read it: at the run's
  // start it tries the longest letters first, and the whole run leaves nothing for the rest to read.
  readAsOneSyllable(n) {
    const digit = this.letter[n - 1] === 0 ? 1 : 0;
    const length = n - digit;
    if (length === 0 || length > this.longest || (digit && this.tone[n - 1] > 5)) return false;
    const { next, syllable, markedLetter } = this.syllables;
    let node = 0;
    let tone = 0;
    let marked = 0;
    for (let k = 0; k < length; k++) {
      const letter = this.letter[k];
      const t = this.tone[k];
      if (letter === 0 || (t !== 0 && (tone !== 0 || t > 4))) return false;
      if (t !== 0) {
        tone = t;
        marked = k;
      }
      node = next[node * 28 + letterCode(letter)];
      if (node === 0) return false;
    }
    if (!syllable[node] || (tone !== 0 && (digit || markedLetter[node * 5 + tone] !== marked))) return false;
    this.readLetters[0] = length;
    this.readNode[0] = node;
    this.readFlags[0] = digit ? digitFlag : 0;
    return true;
  }

  // Whether the run is syllables without marks, each but the last ended by a digit (zhong1guo2,
  // fa1xian4le), read as read would read it: a digit ends the letters tried at a syllable's start, so
  // where the letters between digits are a syllable, read takes them whole.
  readByDigits(n) {
    const { next, syllable } = this.syllables;
    for (let p = 0; p < n;) {
      let node = 0;
      let length = 0;
      for (; p + length < n && this.letter[p + length] !== 0; length++) {
        if (this.tone[p + length] !== 0 || length === this.longest) return false;
        node = next[node * 28 + letterCode(this.letter[p + length])];
        if (node === 0) return false;
      }
      const digit = p + length < n ? 1 : 0;
      if (length === 0 || !syllable[node] || !this.hasVowel(p, length) || (digit && this.tone[p + length] > 5)) return false;
      this.readLetters[p] = length;
      this.readNode[p] = node;
      this.readFlags[p] = digit ? digitFlag : 0;
      p += length + digit;
    }
    return true;
  }

  // Splits the run into syllables, each with the longest reading that lets the rest read too;
  // readings with a digit, then without an erhua r, come first. Whether the rest from a token on
  // reads is found once (reads: 0 not yet, 1 it reads, 2 it does not): a short run from its start,
  // asking only for the rest that a reading leaves; a long one from its end back, without recursion.
  read(n) {
    const { reads } = this;
    for (let p = 0; p < n; p++) reads[p] = 0;
    reads[n] = 1;
    if (n <= shortRun) return this.restReads(0, n);
    for (let p = n - 1; p >= 0; p--) this.readFrom(p, n, 0);
    return reads[0] === 1;
  }

  restReads(p, n) {
    if (this.reads[p] === 0) this.readFrom(p, n, p * maxLetters);
    return this.reads[p] === 1;
  }

  // Reads the rest of the run from token p, with its letters' nodes, tones and marks kept from
  // base on in the scratch arrays.
  readFrom(p, n, base) {
    const { tones, markedAt, nodeAt, letter: letters, tone: tokenTones } = this;
    const { next, syllable, markedLetter } = this.syllables;
    // The letters from p on that may be a syllable: up to a digit, and with one tone mark at most.
    let length = 0;
    let tone = 0;
    let marked = 0;
    let node = 0;
    for (const last = Math.min(this.longest, n - p); length < last; length++) {
      const letter = letters[p + length];
      const t = tokenTones[p + length];
      if (letter === 0 || (t !== 0 && (tone !== 0 || t > 4))) break;
      node = next[node * 28 + letterCode(letter)];
      if (node === 0) break;
      if (t !== 0) {
        tone = t;
        marked = length;
      }
      nodeAt[base + length] = node;
      tones[base + length] = tone;
      markedAt[base + length] = marked;
    }
    for (; length > 0; length--) {
      const k = base + length - 1;
      if (!syllable[nodeAt[k]]) continue;
      // The mark must stand on the letter that carries it (xīa is xī a, not xiā).
      if (tones[k] !== 0 && markedLetter[nodeAt[k] * 5 + tones[k]] !== markedAt[k]) continue;
      if (this.tryEndings(p, length, tones[k], n, nodeAt[k])) return;
    }
    this.reads[p] = 2;
  }

  // Reads the syllable of the letters from p on, in the given tone, with the first of its endings
  // (a digit, an erhua r, both, neither) after which the rest of the run reads too: true if one does.
  tryEndings(p, length, tone, n, node) {
    const { letter } = this;
    // A syllable that begins with a, o or e follows another only after a digit: pinyin writes an
    // apostrophe there (xī'ān), which ends the run.
    if (p > 0 && letter[p - 1] !== 0 && beginsWithAOE(letter[p])) return false;
    // m, n, ng, hm, hng only as a run of their own, where a longer syllable cannot be meant.
    const vowel = this.hasVowel(p, length);
    if (!vowel && p !== 0) return false;
    const end = p + length;
    let flags = -1;
    if (this.isDigitAt(end, n, tone)) {
      if (this.fits(p, length + 1, n, vowel)) flags = digitFlag;
      else if (this.isRAt(end + 1, n) && this.fits(p, length + 2, n, vowel)) flags = digitFlag | erhuaFlag;
    } else if (this.isRAt(end, n) && this.isDigitAt(end + 1, n, tone) && this.fits(p, length + 2, n, vowel)) {
      flags = digitFlag | erhuaFlag | rBeforeDigitFlag;
    }
    if (flags < 0) {
      if (this.fits(p, length, n, vowel)) flags = 0;
      else if (this.isRAt(end, n) && this.fits(p, length + 1, n, vowel)) flags = erhuaFlag;
      else return false;
    }
    this.readLetters[p] = length;
    this.readNode[p] = node;
    this.readFlags[p] = flags;
    this.reads[p] = 1;
    return true;
  }

  // Whether the syllable at p may take `tokens` tokens: one without a vowel must be all of the run,
  // and the rest of the run must read.
  fits(p, tokens, n, vowel) {
    return (vowel || tokens === n) && this.restReads(p + tokens, n);
  }

  // A digit that ends a syllable in the given tone (none: a mark and a digit are two tones).
  isDigitAt(at, n, tone) {
    return at < n && this.letter[at] === 0 && this.tone[at] <= 5 && tone === 0;
  }

  isRAt(at, n) {
    return at < n && this.letter[at] === 0x72 && this.tone[at] === 0;
  }

  hasVowel(p, length) {
    for (let k = p; k < p + length; k++) if (isVowel[this.letter[k]]) return true;
    return false;
  }

  // The syllable at p written after one in the given tone (-1: none before it in the run); its own
  // tone in this.toneWritten.
  writeSyllable(p, count, flags, toneBefore, form) {
    let tone = 0;
    let capitals = 0;  // bit k: letter k is a capital
    for (let k = 0; k < count; k++) {
      if (this.capital[p + k]) capitals |= 1 << k;
      if (this.tone[p + k] !== 0) tone = this.tone[p + k];
    }
    const rBefore = (flags & rBeforeDigitFlag) !== 0;
    const digit = flags & digitFlag ? 1 : 0;
    if (digit) tone = this.tone[p + count + (rBefore ? 1 : 0)] % 5;
    if (flags & erhuaFlag && this.capital[p + count + (rBefore ? 0 : digit)]) capitals |= 1 << count;
    let out = '';
    // As pinyin writes it (xī'ān), but a digit already ends the syllable before (xi1an1).
    if (beginsWithAOE(this.letter[p]) && toneBefore >= 0 && !(form === 1 && toneBefore !== 0)) out = "'";
    const at = this.readNode[p] * 5 + tone;
    const erhua = (flags & erhuaFlag) !== 0;
    // With erhua, the r (and in digits the tone after it) follows the syllable written without a tone
    // digit.
    const base = erhua && form === 1 ? 2 : form;
    const syllableCapitals = capitals & ((1 << count) - 1);
    const { text, capitalText } = this.syllables;
    out += syllableCapitals === 0 ? text[base][at] : syllableCapitals === 1 ? capitalText[base][at] : capitalized(text[base][at], syllableCapitals);
    this.toneWritten = tone;
    if (!erhua) return out;
    return out + (capitals & (1 << count) ? 'R' : 'r') + (form === 1 && tone !== 0 ? tone : '');
  }
}

// The syllable with the letters whose bits are set in capitals as capitals; combining marks are
// no letters of their own.
function capitalized(syllable, capitals) {
  let out = '';
  let letter = 0;
  for (const c of syllable) {
    if (isCombiningMark(c.codePointAt(0))) {
      out += c;
      continue;
    }
    out += capitals & (1 << letter) ? (c >= 'a' && c <= 'z' ? c.toUpperCase() : capitalOf.get(c) ?? c) : c;
    letter++;
  }
  return out;
}
