// The package: the WebAssembly build of the hanscribe library behind a JavaScript interface. This
// ES module is the implementation; the CommonJS entry (dist/hanscribe.cjs, written by
// scripts/build.mjs) loads it. In a page it uses nothing beyond what browsers have as globals, so it
// loads there as it is; only in Node does it read the module from disk.

import { ToneConverter } from './tone_forms.mjs';

// The WebAssembly module, gzip-compressed, beside this file.
const moduleUrl = new URL('../dist/hanscribe.wasm.gz', import.meta.url);

export const Style = Object.freeze({
  NORMAL: 0,
  TONE: 1,
  TONE2: 2,
  INITIALS: 3,
  FIRST_LETTER: 4,
  FINALS: 5,
  FINALS_TONE: 6,
  FINALS_TONE2: 7,
  TONE3: 8,
  FINALS_TONE3: 9,
  ZHUYIN: 10,
});

// In the order of hanscribe::ToneForm.
const toneForms = ['marks', 'digits', 'none', 'zhuyin'];
const zhuyinForm = toneForms.indexOf('zhuyin');

// The most UTF-16 units a text (or a query) may have in one call, so that one this long converts
// whatever is in it: the module's memory is at most 2 GB, and a conversion needs up to some 45 bytes
// of it for each unit (the text as UTF-8, the characters read in context, the results). romanize
// needs more, and ruby's HTML, some 50 units for a character, must fit in one JavaScript string
// (at most 2 ** 29 - 24 units in V8): theirs are lower. A longer text is refused before anything is
// written, with a RangeError.
const maxTextLength = 32 * 1024 * 1024;
const maxRomanizeLength = 16 * 1024 * 1024;
const maxRubyLength = 4 * 1024 * 1024;
// The module's buffers beyond this many bytes are given back once a smaller one will do (as
// kKeptBytes in js/src/binding.cpp).
const keptBytes = 1 << 20;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

let compiled = null;  // the WebAssembly.Module, kept to start a fresh instance after an abort
// The running instance's exports: null before the load, and after an abort until a fresh instance
// has started (see failed).
let wasm = null;
let loadError = null;
let bytes = null;  // views of the whole wasm memory, made anew when the memory grows
let words = null;
let results = 0;  // the word index of the module's record of results (see hs_results)
// The reading list of each number the module has given out (see js/src/binding.cpp), frozen: every
// result shares them, which saves allocating an array for each character.
let lists = [];
let inputPointer = 0;
let inputCapacity = 0;
// Counts the instances started: the module's objects (see Owned) belong to one of them.
let instanceNumber = 0;
// A view of the input buffer, kept between calls: making one costs a short text as much as
// encoding it.
let inputView = null;

// The most bytes node:zlib is asked to inflate into one piece (see moduleBytes).
const inflatedPieceBytes = 1 << 26;

// The module's bytes. Where the package is a file (Node), read from disk and inflated by node:zlib,
// some four times as fast as DecompressionStream there; where it is served (a page, a bundle),
// fetched and inflated by the stream.
async function moduleBytes() {
  if (moduleUrl.protocol === 'file:') {
    const [{ readFileSync }, { gunzipSync }] = await Promise.all([import('node:fs'), import('node:zlib')]);
    const gzipped = readFileSync(moduleUrl);
    // Inflated in one piece of the module's size, which the gzip file's last four bytes give, rather
    // than in zlib's pieces of 16 KB joined after: a third of the time less.
    const size = gzipped.length >= 4 ? gzipped.readUInt32LE(gzipped.length - 4) : 0;
    return gunzipSync(gzipped, { chunkSize: Math.min(Math.max(size, 1 << 14), inflatedPieceBytes) });
  }
  const response = await fetch(moduleUrl);
  if (!response.ok) throw new Error(`hanscribe: could not load ${moduleUrl}: HTTP ${response.status}`);
  return inflate(new Uint8Array(await response.arrayBuffer()));
}

// Through the stream's own reader: Response and Blob would do it in one line, but they load more
// than a page needs here.
async function inflate(gzipped) {
  const stream = new DecompressionStream('gzip');
  const writer = stream.writable.getWriter();
  // A failure shows on the reading side; these promises would only report it twice.
  writer.write(gzipped).catch(() => {});
  writer.close().catch(() => {});
  const reader = stream.readable.getReader();
  const chunks = [];
  let size = 0;
  for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
    chunks.push(chunk.value);
    size += chunk.value.length;
  }
  const module = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    module.set(chunk, at);
    at += chunk.length;
  }
  return module;
}

// The module exits only when it aborts, which a conversion does only when memory runs out.
class Aborted extends Error {}

const imports = {
  env: { emscripten_notify_memory_growth: () => { bytes = null; words = null; inputView = null; } },
  wasi_snapshot_preview1: { proc_exit: (code) => { throw new Aborted(`the WebAssembly module aborted (code ${code})`); } },
};

// Starts an instance of the module with nothing of the last one: its memory, its stack and the
// numbers it gave the reading lists.
function start(instance) {
  instance.exports._initialize();
  wasm = instance.exports;
  instanceNumber++;
  bytes = null;
  words = null;
  inputView = null;
  lists = [];
  inputPointer = 0;
  inputCapacity = 0;
  results = wasm.hs_results() >>> 2;
}

async function load() {
  const module = await WebAssembly.compile(await moduleBytes());
  start(await WebAssembly.instantiate(module, imports));
  // Only now: a call before ready throws, and does not start an instance of its own.
  compiled = module;
}

// Resolves once the module is compiled and started; the conversions throw until then.
export const ready = load().catch((error) => {
  loadError = error;
  throw error;
});
// A failed load is reported by the calls too, so a rejection nobody awaited is not an error of its own.
ready.catch(() => {});

function memory() {
  if (bytes === null) bytes = new Uint8Array(wasm.memory.buffer);
  return bytes;
}

function memoryWords() {
  if (words === null) words = new Uint32Array(wasm.memory.buffer);
  return words;
}

function checkReady(name) {
  if (wasm !== null) return;
  if (compiled !== null) {
    restart(name);
    return;
  }
  if (loadError !== null) throw new Error(`hanscribe.${name}: the WebAssembly module failed to load: ${loadError.message}`);
  throw new Error(`hanscribe.${name}: the module is not ready yet; await hanscribe.ready before converting`);
}

function checkText(name, text, what = 'text', limit = maxTextLength) {
  if (typeof text !== 'string') {
    if (text === undefined) throw new TypeError(`hanscribe.${name}: the ${what} is missing`);
    throw new TypeError(`hanscribe.${name}: ${what} must be a string, not ${describe(text)}`);
  }
  if (text.length > limit) {
    throw new RangeError(`hanscribe.${name}: the ${what} is too large: ${text.length} UTF-16 units, at most ${limit} in one call; convert it in pieces`);
  }
}

// The input buffer's least size: the same for every short text, whatever came before it.
const leastInputBytes = 4096;

// Makes the module's input buffer hold at least `units` UTF-16 units of text as UTF-8.
function reserveInput(units) {
  // UTF-8 takes at most three bytes for each UTF-16 unit.
  const needed = units * 3;
  if (needed > inputCapacity || (inputCapacity > keptBytes && needed <= keptBytes)) {
    inputCapacity = Math.max(needed, leastInputBytes);
    inputPointer = wasm.hs_input(inputCapacity);
    inputView = null;
  }
  if (inputView === null) inputView = memory().subarray(inputPointer, inputPointer + inputCapacity);
}

// Writes the text into the module's input buffer as UTF-8 (a lone surrogate becomes U+FFFD) and
// returns its length in bytes.
function writeInput(text) {
  reserveInput(text.length);
  return text.length <= handEncodedUnits ? encodeShort(text, inputView) : encoder.encodeInto(text, inputView).written;
}

// Texts of up to this many UTF-16 units (a word, a name) are encoded here: encodeInto costs such a
// text more than writing its bytes, and a longer one less.
const handEncodedUnits = 12;

// Writes the text into bytes as UTF-8, as encodeInto does (a lone surrogate as U+FFFD), and returns
// its length in bytes; bytes has room for three bytes a unit.
function encodeShort(text, bytes) {
  let at = 0;
  for (let i = 0; i < text.length; i++) {
    let c = text.charCodeAt(i);
    if (c < 0x80) {
      bytes[at++] = c;
      continue;
    }
    if (c < 0x800) {
      bytes[at++] = 0xc0 | (c >> 6);
      bytes[at++] = 0x80 | (c & 0x3f);
      continue;
    }
    if (c >= 0xd800 && c <= 0xdfff) {
      const low = i + 1 < text.length ? text.charCodeAt(i + 1) : 0;
      if (c < 0xdc00 && (low & 0xfc00) === 0xdc00) {
        const codePoint = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
        bytes[at++] = 0xf0 | (codePoint >> 18);
        bytes[at++] = 0x80 | ((codePoint >> 12) & 0x3f);
        bytes[at++] = 0x80 | ((codePoint >> 6) & 0x3f);
        bytes[at++] = 0x80 | (codePoint & 0x3f);
        i++;
        continue;
      }
      c = 0xfffd;
    }
    bytes[at++] = 0xe0 | (c >> 12);
    bytes[at++] = 0x80 | ((c >> 6) & 0x3f);
    bytes[at++] = 0x80 | (c & 0x3f);
  }
  return at;
}

// Writes two texts one after the other (reserve room for both first); returns the second's bytes.
function writeInputAfter(offset, text) {
  return encoder.encodeInto(text, inputView.subarray(offset)).written;
}

// Drops the instance, with every view of its memory, so that nothing keeps that memory.
function dropInstance() {
  wasm = null;
  bytes = null;
  words = null;
  inputView = null;
}

// A fresh instance from the compiled module, in place of one that was dropped. Making it can fail
// where the memory of the process is short (an address-space limit, a tab's budget): then no call
// is served, each says so and tries again.
function restart(name) {
  let instance;
  try {
    instance = new WebAssembly.Instance(compiled, imports);
  } catch (error) {
    throw new Error(`hanscribe.${name}: the WebAssembly module could not restart after running out of memory (${error.message}); the next call tries again`);
  }
  start(instance);
}

// What a conversion that threw leaves behind. Should the module abort (out of memory), what the call
// had allocated stays allocated and its stack is not unwound, so the instance is dropped for a fresh
// one, which starts at once from the compiled module, or at the next call if it cannot now.
function failed(name, length, error, limit = maxTextLength) {
  dropInstance();
  try {
    restart(name);
  } catch {
    // the next call tries again, and says why it cannot
  }
  if (error instanceof Aborted) {
    return new RangeError(`hanscribe.${name}: the text is too large: out of WebAssembly memory for ${length} UTF-16 units (at most ${limit} in one call)`);
  }
  // The library's C++ exceptions other than a bad word's reason, which the calls catch: no call is
  // meant to throw one, so its message, if any, is the module's own.
  if (typeof WebAssembly.Exception === 'function' && error instanceof WebAssembly.Exception) {
    return new Error(`hanscribe.${name}: the WebAssembly module failed on ${length} UTF-16 units with a C++ exception`);
  }
  return error;
}

function readOutput() {
  const all = memoryWords();
  const pointer = all[results + 3];
  return decoder.decode(memory().subarray(pointer, pointer + all[results + 4]));
}

// Takes the lists numbered since the last call.
function learnNewLists() {
  wasm.hs_lists_from(lists.length);
  const texts = readOutput().split('\n');
  texts.pop();
  for (const text of texts) lists.push(Object.freeze(text.split(',')));
}

// The lists of the last conversion, from their numbers.
function readLists() {
  let all = memoryWords();
  if (all[results + 2] !== lists.length) {
    learnNewLists();
    all = memoryWords();
  }
  const begin = all[results] >>> 2;
  const result = new Array(all[results + 1]);
  for (let i = 0; i < result.length; i++) result[i] = lists[all[begin + i]];
  return result;
}

// Control characters, and characters that show nothing (a byte order mark, zero-width and direction
// marks, separators of lines and paragraphs), which would break or hide part of a one-line message.
const unseen = /[\u0000-\u001f\u007f-\u009f\u00ad\u061c\u180e\u200b-\u200f\u2028-\u202e\u2060-\u2064\u2066-\u206f\ufeff\ufff9-\ufffb]/g;

// The text with those characters written as escapes (\u0000, \uFEFF), for a message.
function visible(text) {
  return text.replace(unseen, (c) => `\\u${c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}`);
}

function describe(value) {
  if (value === null || value === undefined) return String(value);
  if (typeof value === 'string') return `"${visible(value.replaceAll('\\', '\\\\').replaceAll('"', '\\"'))}"`;
  return typeof value === 'object' ? 'an object' : `${typeof value} ${String(value)}`;
}

const noOptions = Object.freeze({});

// The options object of a call, checked for names the call does not know (a misspelt one would
// otherwise be ignored without a word).
function optionsOf(name, options, known) {
  if (options === undefined || options === null) return noOptions;
  if (typeof options !== 'object') throw new TypeError(`hanscribe.${name}: options must be an object, not ${describe(options)}`);
  for (const key in options) {
    if (!known.includes(key)) throw new TypeError(`hanscribe.${name}: unknown option ${describe(key)}; the options are ${known.join(', ')}`);
  }
  return options;
}

const pinyinOptions = ['style', 'heteronym', 'context', 'toneSandhi', 'words', 'commonReadings'];
const nameOptions = ['style', 'heteronym'];
const romanizeOptions = ['tones', 'capitalize', 'toneSandhi', 'words'];
const rubyOptions = ['tones', 'toneSandhi', 'words'];
const matchOptions = ['initials', 'continuous'];
const sortOptions = ['names', 'words'];
const segmentOptions = ['toneSandhi', 'words'];

function flagOf(value, unset) {
  return value === undefined ? unset : Boolean(value);
}

// A style code, or 'zhuyin' for Style.ZHUYIN.
function styleOf(name, style) {
  if (style === undefined) return Style.TONE;
  if (style === 'zhuyin') return Style.ZHUYIN;
  if (!Number.isInteger(style) || style < 0 || style > Style.ZHUYIN) {
    throw new RangeError(`hanscribe.${name}: style must be an integer from 0 to ${Style.ZHUYIN} (see hanscribe.Style) or 'zhuyin', not ${describe(style)}`);
  }
  return style;
}

function toneFormOf(name, tones, unset = 0) {
  if (tones === undefined && unset >= 0) return unset;
  if (tones === undefined) throw new TypeError(`hanscribe.${name}: the tone form is missing ('marks', 'digits' or 'none')`);
  const form = toneForms.indexOf(tones);
  if (form < 0) throw new RangeError(`hanscribe.${name}: tones must be 'marks', 'digits', 'none' or 'zhuyin', not ${describe(tones)}`);
  return form;
}

// The address of the caller's words in the module, 0 for none.
function wordsOf(name, words) {
  if (words === undefined || words === null) return 0;
  if (!isUserWords(words)) throw new TypeError(`hanscribe.${name}: words must be a hanscribe.UserWords, not ${describe(words)}`);
  return words[address](name);
}

// Each option is read once and checked before the text goes into the module: a getter that calls
// the package cannot change what this call converts.

// The readings of each character of the text that has any, in text order: string[][]. With context,
// a character takes the reading of the word it stands in; without (the default, as in the library
// and the Python package), each character is read on its own.
export function pinyin(text, options) {
  checkReady('pinyin');
  checkText('pinyin', text);
  const o = optionsOf('pinyin', options, pinyinOptions);
  const style = styleOf('pinyin', o.style);
  const heteronym = flagOf(o.heteronym, false);
  const context = flagOf(o.context, false);
  const toneSandhi = flagOf(o.toneSandhi, false);
  if (toneSandhi && !context) throw new TypeError('hanscribe.pinyin: toneSandhi needs context: true (tones change only between the words of a text read in context)');
  const words = wordsOf('pinyin', o.words);
  if (words !== 0 && !context) throw new TypeError('hanscribe.pinyin: words needs context: true (they are words of a text read in context)');
  const commonReadings = flagOf(o.commonReadings, false);
  if (commonReadings && !context) throw new TypeError('hanscribe.pinyin: commonReadings needs context: true (they follow the reading in context)');
  try {
    wasm.hs_pinyin(writeInput(text), style, heteronym, context, toneSandhi, words, commonReadings);
    return readLists();
  } catch (error) {
    throw failed('pinyin', text.length, error);
  }
}

// A personal name: the surname with its surname readings, the given name in context.
export function namePinyin(name, options) {
  checkReady('namePinyin');
  checkText('namePinyin', name);
  const o = optionsOf('namePinyin', options, nameOptions);
  const style = styleOf('namePinyin', o.style);
  const heteronym = flagOf(o.heteronym, false);
  try {
    wasm.hs_name(writeInput(name), style, heteronym);
    return readLists();
  } catch (error) {
    throw failed('namePinyin', name.length, error);
  }
}

// The text with its Chinese written in pinyin orthography, everything else kept.
export function romanize(text, options) {
  checkReady('romanize');
  checkText('romanize', text, 'text', maxRomanizeLength);
  const o = optionsOf('romanize', options, romanizeOptions);
  const tones = toneFormOf('romanize', o.tones);
  const capitalize = flagOf(o.capitalize, true);
  const toneSandhi = flagOf(o.toneSandhi, false);
  const words = wordsOf('romanize', o.words);
  try {
    wasm.hs_romanize(writeInput(text), tones, capitalize, toneSandhi, words);
  } catch (error) {
    throw failed('romanize', text.length, error, maxRomanizeLength);
  }
  return readOutput();
}

// The text as an HTML fragment, each Chinese character in a ruby element with its reading in
// context; everything else HTML-escaped, each line break written <br>.
export function ruby(text, options) {
  checkReady('ruby');
  checkText('ruby', text, 'text', maxRubyLength);
  const o = optionsOf('ruby', options, rubyOptions);
  const tones = toneFormOf('ruby', o.tones);
  const toneSandhi = flagOf(o.toneSandhi, false);
  const words = wordsOf('ruby', o.words);
  try {
    wasm.hs_ruby(writeInput(text), tones, toneSandhi, words);
  } catch (error) {
    throw failed('ruby', text.length, error, maxRubyLength);
  }
  return readOutput();
}

// The text cut into words, in order, as the conversion in context reads it: each { text, readings,
// capitals }, the words' texts put together giving the text back.
export function segment(text, options) {
  checkReady('segment');
  checkText('segment', text);
  const o = optionsOf('segment', options, segmentOptions);
  const toneSandhi = flagOf(o.toneSandhi, false);
  const words = wordsOf('segment', o.words);
  let lines, ends;
  try {
    wasm.hs_segment(writeInput(text), toneSandhi, words);
    lines = readOutput().split('\n');
    ends = stringIndexes(text, readNumbers());
  } catch (error) {
    throw failed('segment', text.length, error);
  }
  return ends.map((end, k) => {
    const [readings, capitals] = lines[k].split('\t');
    return {
      text: text.slice(k === 0 ? 0 : ends[k - 1], end),
      readings: readings === '' ? [] : readings.split(' '),
      capitals: Array.from(capitals, (c) => c === '1'),
    };
  });
}

function zhuyinOf(pinyin) {
  try {
    wasm.hs_convert_tones(writeInput(pinyin), toneForms.indexOf('zhuyin'));
  } catch (error) {
    throw failed('convertTones', pinyin.length, error);
  }
  return readOutput();
}

// Made from the module's readings at the first call; they are the same in every instance.
let toneConverter = null;

// Pinyin rewritten, syllable by syllable, in another tone form; what is not toned pinyin is kept.
export function convertTones(pinyin, tones) {
  // Most calls are short strings, for which the checks below would cost a good part of the call:
  // those that pass them, the same checks in a few loads.
  if (toneConverter !== null && wasm !== null && typeof pinyin === 'string' && pinyin.length <= maxTextLength) {
    const form = toneForms.indexOf(tones);
    if (form >= 0 && form !== zhuyinForm) return toneConverter.convert(pinyin, form);
  }
  checkReady('convertTones');
  checkText('convertTones', pinyin, 'pinyin');
  const form = toneFormOf('convertTones', tones, -1);
  if (form === zhuyinForm) return zhuyinOf(pinyin);
  if (toneConverter === null) {
    wasm.hs_tone_readings();
    toneConverter = new ToneConverter(readOutput().split(' '));
  }
  return toneConverter.convert(pinyin, form);
}

function sortOptionsOf(name, options) {
  const o = optionsOf(name, options, sortOptions);
  return [flagOf(o.names, false), wordsOf(name, o.words)];
}

function keyOf(name, text, names, words) {
  try {
    wasm.hs_sort_key(writeInput(text), names, words);
  } catch (error) {
    throw failed(name, text.length, error);
  }
  return readOutput();
}

// The sort key of a text: a string of ASCII that compares with < as the texts sort by pinyin,
// letters first, then tones, then the text itself (the library's key, seven bits to a unit).
export function sortKey(text, options) {
  checkReady('sortKey');
  checkText('sortKey', text);
  const [names, words] = sortOptionsOf('sortKey', options);
  return keyOf('sortKey', text, names, words);
}

// A list's texts go into the module this many UTF-16 units at a time, or fewer (keptBytes of UTF-8).
const keysBatchUnits = keptBytes / 3;

// Makes the keys of texts[begin, end), none holding a NUL, in one call: the texts go in each ended
// by a NUL, and each key comes out a string of its own (a part of one long string compares slower).
function makeKeys(texts, begin, end, names, words, keys) {
  const joined = `${texts.slice(begin, end).join('\0')}\0`;
  try {
    wasm.hs_sort_keys(writeInput(joined), names, words);
  } catch (error) {
    throw failed('sortKeys', joined.length, error);
  }
  const all = memoryWords();
  const ends = all[results] >>> 2;
  const made = memory().subarray(all[results + 3], all[results + 3] + all[results + 4]);
  for (let i = begin, at = 0; i < end; i++) {
    const keyEnd = all[ends + i - begin];
    keys[i] = decoder.decode(made.subarray(at, keyEnd));
    at = keyEnd;
  }
}

// The sort keys of an array of texts, in its order, as sortKey gives them: a list's keys in a few
// calls into the module rather than one call each.
export function sortKeys(texts, options) {
  checkReady('sortKeys');
  if (!Array.isArray(texts)) throw new TypeError(`hanscribe.sortKeys: texts must be an array of strings, not ${describe(texts)}`);
  const [names, words] = sortOptionsOf('sortKeys', options);
  for (const text of texts) checkText('sortKeys', text, 'each text');
  const keys = new Array(texts.length);
  let begin = 0;
  let units = 0;
  for (let i = 0; i < texts.length; i++) {
    const text = texts[i];
    const alone = text.includes('\0');
    if (begin < i && (alone || units + text.length >= keysBatchUnits)) {
      makeKeys(texts, begin, i, names, words, keys);
      begin = i;
      units = 0;
    }
    if (alone) {
      keys[i] = keyOf('sortKeys', text, names, words);
      begin = i + 1;
    } else {
      units += text.length + 1;
    }
  }
  if (begin < texts.length) makeKeys(texts, begin, texts.length, names, words, keys);
  return keys;
}

// The keys compare made last, of texts read as text and as names (not with words of the caller's,
// which may be gone by the next call): a sort compares each text with many others, and so needs
// its key many times. Emptied when full.
const compareKeys = [new Map(), new Map()];
const comparedTexts = 1 << 16;

function keyToCompare(text, names, words) {
  if (words !== 0) return keyOf('compare', text, names, words);
  const keys = compareKeys[names ? 1 : 0];
  let key = keys.get(text);
  if (key === undefined) {
    if (keys.size >= comparedTexts) keys.clear();
    key = keyOf('compare', text, names, words);
    keys.set(text, key);
  }
  return key;
}

// -1, 0 or 1 as a sorts before, with or after b: for Array.prototype.sort. It keeps the keys of the
// last texts it met, so a list of up to some 65,000 texts sorts at the speed of its keys; a longer
// one sorts faster by its keys made once (sortKey).
export function compare(a, b, options) {
  checkReady('compare');
  checkText('compare', a, 'a');
  checkText('compare', b, 'b');
  const [names, words] = sortOptionsOf('compare', options);
  const keyA = keyToCompare(a, names, words);
  const keyB = keyToCompare(b, names, words);
  return keyA < keyB ? -1 : keyA > keyB ? 1 : 0;
}

function matchOptionsOf(name, options) {
  const o = optionsOf(name, options, matchOptions);
  return [flagOf(o.initials, true), flagOf(o.continuous, false)];
}

function checkQuery(name, query) {
  checkText(name, query, 'query');
}

// The numbers the last search wrote.
function readNumbers() {
  const all = memoryWords();
  const begin = all[results] >>> 2;
  return Array.from(all.subarray(begin, begin + all[results + 1]));
}

const surrogatePair = /[\uD800-\uDBFF][\uDC00-\uDFFF]/;

// Code point positions as indexes into the string: a character outside the BMP takes two units.
function stringIndexes(text, positions) {
  if (positions.length === 0 || !surrogatePair.test(text)) return positions;
  let unit = 0;
  let codePoint = 0;
  for (let k = 0; k < positions.length; k++) {
    for (; codePoint < positions[k]; codePoint++) {
      const c = text.charCodeAt(unit);
      unit += c >= 0xd800 && c < 0xdc00 && (text.charCodeAt(unit + 1) & 0xfc00) === 0xdc00 ? 2 : 1;
    }
    positions[k] = unit;
  }
  return positions;
}

// The numbers a search of the module (hs_match or hs_match_all) writes for the query in the text.
function search(name, text, query, options, run) {
  checkReady(name);
  checkText(name, text);
  checkQuery(name, query);
  const [initials, continuous] = matchOptionsOf(name, options);
  try {
    reserveInput(text.length + query.length);
    const textSize = encoder.encodeInto(text, inputView).written;
    run(textSize, writeInputAfter(textSize, query), initials, continuous);
  } catch (error) {
    throw failed(name, text.length, error);
  }
  return readNumbers();
}

// The indexes into the text of the characters that a pinyin query spells, in order, or [].
export function match(text, query, options) {
  return stringIndexes(text, search('match', text, query, options, (...args) => wasm.hs_match(...args)));
}

// Every match of a pinyin query in the text, in order and without overlaps: a list of what match
// gives, each next match found after the last character of the one before, in one pass.
export function matchAll(text, query, options) {
  const numbers = search('matchAll', text, query, options, (...args) => wasm.hs_match_all(...args));
  const count = numbers[0];
  // The positions of all the matches rise, so they become string indexes in one walk.
  const positions = stringIndexes(text, numbers.slice(1 + count));
  const matches = [];
  for (let k = 0, at = 0; k < count; at += numbers[1 + k], k++) matches.push(positions.slice(at, at + numbers[1 + k]));
  return matches;
}

// The module's objects that JavaScript objects own: each is freed by its owner's dispose(), or once
// the owner is garbage-collected. One of an instance that aborted went with it; the owner makes it
// again in the fresh instance from what it was made from.
const owned = new FinalizationRegistry((held) => held.free());
const address = Symbol('address');

class Owned {
  constructor(name, make, free) {
    this.name = name;
    this.make = make;
    this.freeAddress = free;
    this.at = 0;
    this.instance = 0;
    this.disposed = false;
  }

  address(caller) {
    if (this.disposed) throw new Error(`hanscribe.${caller}: this ${this.name} was disposed of`);
    if (this.instance !== instanceNumber) {
      this.at = this.make();
      this.instance = instanceNumber;
    }
    return this.at;
  }

  free() {
    if (this.instance === instanceNumber && wasm !== null) this.freeAddress(this.at);
    this.instance = 0;
  }
}

function checkEntry(word, readings) {
  if (typeof word !== 'string') throw new TypeError(`hanscribe.UserWords: a word must be a string, not ${describe(word)}`);
  if (typeof readings === 'string') return readings;
  if (Array.isArray(readings) && readings.every((r) => typeof r === 'string')) return readings.join(' ');
  throw new TypeError(`hanscribe.UserWords: the readings of ${describe(word)} must be a string or an array of strings, not ${describe(readings)}`);
}

// [word, readings] pairs from an object, a Map or an iterable of pairs.
function entriesOf(words) {
  if (typeof words === 'string') {
    throw new TypeError('hanscribe.UserWords: takes an object, a Map or [word, readings] pairs; for lines of text use UserWords.fromText(text)');
  }
  if (words === null || typeof words !== 'object') {
    throw new TypeError(`hanscribe.UserWords: takes an object, a Map or [word, readings] pairs, not ${describe(words)}`);
  }
  const pairs = typeof words[Symbol.iterator] === 'function' ? words : Object.entries(words);
  const entries = [];
  for (const pair of pairs) {
    if (!Array.isArray(pair) || pair.length !== 2) {
      throw new TypeError(`hanscribe.UserWords: each entry must be a [word, readings] pair, not ${describe(pair)}`);
    }
    entries.push([pair[0], checkEntry(pair[0], pair[1])]);
  }
  return entries;
}

function wordsFromEntries(entries) {
  const words = wasm.hs_words_new();
  for (const [word, readings] of entries) {
    reserveInput(word.length + readings.length);
    const wordSize = encoder.encodeInto(word, inputView).written;
    if (!wasm.hs_words_add(words, wordSize, writeInputAfter(wordSize, readings))) {
      const reason = readOutput();
      wasm.hs_words_free(words);
      throw new RangeError(`hanscribe.UserWords: ${visible(reason)}`);
    }
  }
  return words;
}

function wordsFromText(text) {
  const words = wasm.hs_words_from_text(writeInput(text));
  if (words === 0) throw new RangeError(`hanscribe.UserWords.fromText: ${visible(readOutput())}`);
  return words;
}

let isUserWords;

// The lines UserWords.fromText hands to the constructor.
class WordsText {
  constructor(text) {
    this.text = text;
  }
}

// Words of the caller's own, each with its readings, which the conversions in context read before
// the built-in words. Read-only once made; dispose() frees its memory in the module at once.
export class UserWords {
  #held;
  #size;

  static {
    // Made by the constructor, not merely with its prototype (Object.create(UserWords.prototype)).
    isUserWords = (value) => typeof value === 'object' && #held in value;
  }

  constructor(words) {
    checkReady('UserWords');
    let make;
    if (words instanceof WordsText) {
      const { text } = words;
      make = () => wordsFromText(text);
    } else {
      const entries = entriesOf(words ?? []);
      make = () => wordsFromEntries(entries);
    }
    this.#held = new Owned('UserWords', make, (at) => wasm.hs_words_free(at));
    try {
      this.#size = wasm.hs_words_size(this.#held.address('UserWords'));
    } catch (error) {
      throw error instanceof RangeError ? error : failed('UserWords', 0, error);
    }
    owned.register(this, this.#held, this.#held);
  }

  // The words of lines "word<TAB>readings" (blank lines and lines starting with # skipped).
  static fromText(text) {
    checkReady('UserWords.fromText');
    checkText('UserWords.fromText', text);
    // A byte order mark, which editors may write at the start of a file, is no part of its words.
    return new UserWords(new WordsText(text.charCodeAt(0) === 0xfeff ? text.slice(1) : text));
  }

  // The number of distinct words.
  get size() {
    return this.#size;
  }

  [address](caller) {
    return this.#held.address(caller);
  }

  dispose() {
    if (this.#held.disposed) return;
    owned.unregister(this.#held);
    this.#held.free();
    this.#held.disposed = true;
  }
}

// Many strings (names, places, contacts) indexed for pinyin search. Read-only once made; dispose()
// frees its memory in the module at once.
export class MatchIndex {
  #held;
  #size;

  constructor(entries) {
    checkReady('MatchIndex');
    if (typeof entries === 'string' || entries === null || typeof entries?.[Symbol.iterator] !== 'function') {
      throw new TypeError(`hanscribe.MatchIndex: entries must be an iterable of strings, not ${describe(entries)}`);
    }
    // One text of the entries, each ended by a line break: a line break inside an entry becomes a
    // space, which matches the same (neither is a Chinese character).
    let text = '';
    for (const entry of entries) {
      if (typeof entry !== 'string') throw new TypeError(`hanscribe.MatchIndex: entries must be strings, not ${describe(entry)}`);
      text += `${entry.includes('\n') ? entry.replaceAll('\n', ' ') : entry}\n`;
    }
    checkText('MatchIndex', text);
    this.#held = new Owned('MatchIndex', () => wasm.hs_index_new(writeInput(text)), (at) => wasm.hs_index_free(at));
    try {
      this.#size = wasm.hs_index_size(this.#held.address('MatchIndex'));
    } catch (error) {
      throw failed('MatchIndex', text.length, error);
    }
    owned.register(this, this.#held, this.#held);
  }

  // The indexes of the entries that the pinyin query spells (as match does), in ascending order.
  find(query, options) {
    checkReady('MatchIndex.find');
    checkQuery('MatchIndex.find', query);
    const [initials, continuous] = matchOptionsOf('MatchIndex.find', options);
    const index = this.#held.address('MatchIndex.find');
    try {
      reserveInput(query.length);
      wasm.hs_index_find(index, writeInput(query), initials, continuous);
    } catch (error) {
      throw failed('MatchIndex.find', query.length, error);
    }
    return readNumbers();
  }

  // The number of entries.
  get size() {
    return this.#size;
  }

  dispose() {
    if (this.#held.disposed) return;
    owned.unregister(this.#held);
    this.#held.free();
    this.#held.disposed = true;
  }
}

if (typeof Symbol.dispose === 'symbol') {
  UserWords.prototype[Symbol.dispose] = UserWords.prototype.dispose;
  MatchIndex.prototype[Symbol.dispose] = MatchIndex.prototype.dispose;
}

// For the package's own tests only, outside the interface (lib/index.mjs, the entry, leaves them
// out): bytes of the WebAssembly heap in use.
export function _heapBytesInUse() {
  checkReady('_heapBytesInUse');
  return wasm.hs_heap_in_use();
}

// For the package's own tests only: runs the module out of memory, as a text too large for it would.
export function _exhaustMemory() {
  checkReady('_exhaustMemory');
  try {
    wasm.hs_exhaust_memory();
  } catch (error) {
    throw failed('_exhaustMemory', 0, error);
  }
}
