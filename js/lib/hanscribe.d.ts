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
}>;

export type StyleCode = 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9;

/** Resolves once the WebAssembly module is compiled; the conversions throw an Error until then. */
export declare const ready: Promise<void>;

/**
 * The readings of one character. Lists are frozen and shared between results: copy one
 * (`[...list]`) to change it.
 */
export type ReadingList = readonly string[];

export interface PinyinOptions {
  /** One of `Style`; default `Style.TONE`. */
  style?: StyleCode;
  /** All readings of each character instead of the first; default false. */
  heteronym?: boolean;
  /** Each character with the reading of the word it stands in; default false (each on its own). */
  context?: boolean;
  /**
   * 一 and 不 with the tone they are spoken with; default false. Tones change between the words of a
   * text read in context, so `toneSandhi: true` needs `context: true` (without it, a TypeError).
   */
  toneSandhi?: boolean;
}

export interface NameOptions {
  /** One of `Style`; default `Style.TONE`. */
  style?: StyleCode;
  /** All readings of each character instead of the first; default false. */
  heteronym?: boolean;
}

export interface RomanizeOptions {
  /** Tone marks (default), tone digits, or no tones. */
  tones?: 'marks' | 'digits' | 'none';
  /** Capitals at sentence starts and for proper nouns; default true. */
  capitalize?: boolean;
  /** 一 and 不 with the tone they are spoken with; default false. */
  toneSandhi?: boolean;
}

/**
 * One reading list for each character of `text` that has readings, in text order; characters
 * without readings (letters, digits, punctuation) give nothing.
 * @throws TypeError if `text` is not a string, or for `toneSandhi` without `context`; RangeError for
 * a style outside 0 to 9, or for a text of more than 33,554,432 UTF-16 units (`text.length`).
 */
export declare function pinyin(text: string, options?: PinyinOptions): ReadingList[];

/**
 * A personal name: the surname (single or compound) with its surname readings, the rest in context.
 * @throws TypeError if `name` is not a string; RangeError for a style outside 0 to 9, or for a name
 * of more than 33,554,432 UTF-16 units.
 */
export declare function namePinyin(name: string, options?: NameOptions): ReadingList[];

/**
 * The text with its Chinese written in pinyin orthography, everything else kept.
 * @throws TypeError if `text` is not a string; RangeError for unknown `tones`, or for a text of more
 * than 33,554,432 UTF-16 units (`text.length`).
 */
export declare function romanize(text: string, options?: RomanizeOptions): string;
