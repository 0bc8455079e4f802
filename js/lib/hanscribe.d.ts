// Type declarations of the hanscribe package, for both its ES module and its CommonJS entry.

/** The style codes of `pinyin` and `namePinyin`, each named after what 赵 (zhào) becomes in it. */
export declare const Style: Readonly<{
  /** zhao */ NORMAL: 0;
  /** zhào */ TONE: 1;
  /** zha4o */ TONE2: 2;
  /** zh */ INITIALS: 3;
  /** z */ FIRST_LETTER: 4;
  /** ao */ FINALS: 5;
  /** ào */ FINALS_TONE: 6;
  /** a4o */ FINALS_TONE2: 7;
  /** zhao4 */ TONE3: 8;
  /** ao4 */ FINALS_TONE3: 9;
  /** ㄓㄠˋ (zhuyin: ˙ before a neutral tone, no mark for the first) */ ZHUYIN: 10;
}>;

export type StyleCode = 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 10;

/** Resolves once the WebAssembly module is compiled; the conversions throw an Error until then. */
export declare const ready: Promise<void>;

/**
 * The readings of one character. Lists are frozen and shared between results: copy one
 * (`[...list]`) to change it.
 */
export type ReadingList = readonly string[];

export interface PinyinOptions {
  /** One of `Style` (or `'zhuyin'`, as `Style.ZHUYIN`); default `Style.TONE`. */
  style?: StyleCode | 'zhuyin';
  /** All readings of each character instead of the first; default false. */
  heteronym?: boolean;
  /** Each character with the reading of the word it stands in; default false (each on its own). */
  context?: boolean;
  /**
   * 一 and 不 with the tone they are spoken with; default false. Tones change between the words of a
   * text read in context, so `toneSandhi: true` needs `context: true` (without it, a TypeError).
   */
  toneSandhi?: boolean;
  /** Your own words, read before the built-in ones (in context only). */
  words?: UserWords | null;
  /**
   * With `heteronym`, after the reading in context only the readings CC-CEDICT gives the character,
   * alone or in any word, most used first (分: fēn, fèn, fen; not bàn); default false. Needs
   * `context: true` (without it, a TypeError).
   */
  commonReadings?: boolean;
}

export interface NameOptions {
  /** One of `Style` (or `'zhuyin'`, as `Style.ZHUYIN`); default `Style.TONE`. */
  style?: StyleCode | 'zhuyin';
  /** All readings of each character instead of the first; default false. */
  heteronym?: boolean;
}

export interface RomanizeOptions {
  /** Tone marks (default), tone digits, or no tones. */
  tones?: ToneForm;
  /** Capitals at sentence starts and for proper nouns; default true. */
  capitalize?: boolean;
  /** 一 and 不 with the tone they are spoken with; default false. */
  toneSandhi?: boolean;
  /** Your own words, read before the built-in ones; each is written as one word. */
  words?: UserWords | null;
}

/** `zhuyin` writes bopomofo (ㄓㄨㄥ); `romanize` writes tone marks for it, pinyin orthography having no zhuyin form. */
export type ToneForm = 'marks' | 'digits' | 'none' | 'zhuyin';

export interface SortOptions {
  /** Read each text as a personal name, its surname with its surname readings (曾 zēng); default false. */
  names?: boolean;
  /** Your own words, read before the built-in ones. */
  words?: UserWords | null;
}

export interface RubyOptions {
  /** Tone marks (default), tone digits, or no tones. */
  tones?: ToneForm;
  /** 一 and 不 with the tone they are spoken with; default false. */
  toneSandhi?: boolean;
  /** Your own words, read before the built-in ones. */
  words?: UserWords | null;
}

export interface MatchOptions {
  /** A query part may be the beginning of a reading (z, zh, zho for zhōng); default true. */
  initials?: boolean;
  /** The characters matched must stand next to each other; default false. */
  continuous?: boolean;
}

/** A word's readings: one syllable per character, space separated ("chóng qìng", "chong2 qing4"), or an array of them. */
export type Readings = string | readonly string[];

/**
 * Words of your own, each with its readings, which `pinyin` (in context), `romanize` and `ruby`
 * read before the built-in words when given as `words`; where several start at one character, the
 * longest wins. Read-only once made. It lives in the WebAssembly module's memory: `dispose()` frees
 * it at once (so does `using`, where `Symbol.dispose` exists); otherwise it is freed some time after
 * it is garbage-collected.
 */
export declare class UserWords {
  /**
   * From an object `{ word: readings }`, a Map, or an iterable of `[word, readings]` pairs (a later
   * pair of the same word replaces the earlier one).
   * @throws TypeError for what is not such a list; RangeError with the reason for a bad entry
   * (`user word "银行": 2 characters, 1 reading`).
   */
  constructor(words?: Record<string, Readings> | Map<string, Readings> | Iterable<readonly [string, Readings]>);
  /**
   * From lines `word<TAB>readings` (or a space in place of the tab); blank lines and lines starting
   * with # are skipped.
   * @throws RangeError naming the bad line (`line 3: user word "重庆": no readings`).
   */
  static fromText(text: string): UserWords;
  /** The number of distinct words. */
  readonly size: number;
  /** Frees its memory in the module; using it afterwards throws an Error. */
  dispose(): void;
}

/**
 * Many strings (names, places, contacts) indexed for pinyin search. Read-only once made; it lives
 * in the module's memory like `UserWords`, freed by `dispose()` or after it is garbage-collected.
 */
export declare class MatchIndex {
  /** @throws TypeError if `entries` is not an iterable of strings. */
  constructor(entries: Iterable<string>);
  /** The indexes of the entries that `query` matches (as `match` would), in ascending order. */
  find(query: string, options?: MatchOptions): number[];
  /** The number of entries. */
  readonly size: number;
  dispose(): void;
}

/**
 * One reading list for each character of `text` that has readings, in text order; characters
 * without readings (letters, digits, punctuation) give nothing.
 * @throws TypeError if `text` is missing or not a string, for an unknown option, or for `toneSandhi`
 * without `context`; RangeError for a style outside 0 to 10, or for a text of more than 33,554,432
 * UTF-16 units (`text.length`).
 */
export declare function pinyin(text: string, options?: PinyinOptions): ReadingList[];

/**
 * A personal name: the surname (single or compound) with its surname readings, the rest in context.
 * @throws TypeError if `name` is missing or not a string, or for an unknown option; RangeError for a
 * style outside 0 to 10, or for a name of more than 33,554,432 UTF-16 units.
 */
export declare function namePinyin(name: string, options?: NameOptions): ReadingList[];

/**
 * The text with its Chinese written in pinyin orthography, everything else kept.
 * @throws TypeError if `text` is missing or not a string, or for an unknown option; RangeError for
 * unknown `tones`, or for a text of more than 16,777,216 UTF-16 units (`text.length`).
 */
export declare function romanize(text: string, options?: RomanizeOptions): string;

/**
 * The text as an HTML fragment: each Chinese character in a ruby element with its reading in
 * context (`<ruby>中<rp>(</rp><rt>zhōng</rt><rp>)</rp></ruby>`), everything else HTML-escaped,
 * each line break written `<br>` and a newline.
 * @throws TypeError if `text` is missing or not a string, or for an unknown option; RangeError for
 * unknown `tones`, or for a text of more than 4,194,304 UTF-16 units (its HTML is some 50 units for
 * each character, and the module's memory holds it with the reading of the text).
 */
export declare function ruby(text: string, options?: RubyOptions): string;

export interface SegmentOptions {
  /** 一 and 不 with the tone they are spoken with; default false. */
  toneSandhi?: boolean;
  /** Your own words, read before the built-in ones. */
  words?: UserWords | null;
}

/** A piece of a text as the conversion in context reads it: a word, a character alone, or a run without readings. */
export interface Word {
  /** The piece of the text. */
  text: string;
  /** Tone-marked, lower case, one for each character with readings; empty for a run without readings. */
  readings: string[];
  /** As many as readings: true where a proper noun's part begins (北京: true, false). */
  capitals: boolean[];
}

/**
 * The text cut into words, in order, as `romanize` writes them, with their readings; the words'
 * texts put together give the text back.
 * @throws TypeError if `text` is not a string; RangeError for a text of more than 33,554,432 UTF-16 units.
 */
export declare function segment(text: string, options?: SegmentOptions): Word[];

/**
 * Pinyin rewritten syllable by syllable in another tone form; what does not read wholly as toned
 * pinyin (English, `mp3`, pinyin without tones) is kept.
 * @throws TypeError if `pinyin` or `tones` is missing, or `pinyin` not a string; RangeError for
 * unknown `tones`, or for pinyin of more than 33,554,432 UTF-16 units.
 */
export declare function convertTones(pinyin: string, tones: ToneForm): string;

/**
 * A key that compares with `<` as the texts sort in a pinyin index: the letters syllable by syllable,
 * each character read in context (长城 chángchéng before 常州), Latin letters among them whatever
 * their case, digits before, other characters after; then the tones, first to neutral; then the
 * text itself, so that different texts never tie. It is ASCII (the library's key, seven bits to a
 * unit), for comparing and storing, not for reading.
 * @throws TypeError if `text` is not a string or `words` no UserWords; RangeError for a text of more
 * than 33,554,432 UTF-16 units.
 */
export declare function sortKey(text: string, options?: SortOptions): string;

/**
 * The sort keys of an array of texts, in its order, as `sortKey` gives them, in a few calls into the
 * module rather than one a text: a long list's keys are made fastest this way.
 * @throws TypeError if `texts` is not an array of strings.
 */
export declare function sortKeys(texts: readonly string[], options?: SortOptions): string[];

/**
 * -1, 0 or 1 as `a` sorts before, with or after `b` by their sort keys, for `Array.prototype.sort`
 * (`names.sort((a, b) => compare(a, b))`). It keeps the keys of the last 65,536 texts it met (not
 * with `words`); a longer list sorts faster by keys made once (`sortKey`).
 */
export declare function compare(a: string, b: string, options?: SortOptions): -1 | 0 | 1;

/**
 * The indexes into `text` (UTF-16 units, as `text[i]` and `slice` count) of the characters that a
 * pinyin query spells, in order, or `[]`: the match that begins earliest. A query part matches any
 * reading of a character; a tone digit asks for that tone; spaces and apostrophes separate parts.
 */
export declare function match(text: string, query: string, options?: MatchOptions): number[];

/**
 * Every match of a pinyin query in `text`, in order and without overlaps, each as `match` gives it
 * (string indexes): the first as `match` finds it, each next after the last character of the one
 * before, all in one pass over the text.
 */
export declare function matchAll(text: string, query: string, options?: MatchOptions): number[][];
