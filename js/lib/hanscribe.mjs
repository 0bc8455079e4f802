// The package: the WebAssembly build of the hanscribe library behind a JavaScript interface. This
// ES module is the implementation; the CommonJS entry (dist/hanscribe.cjs, written by
// scripts/build.mjs) loads it. In a page it uses nothing beyond what browsers have as globals, so it
// loads there as it is; only in Node does it read the module from disk.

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
});

// In the order of hanscribe::ToneForm.
const toneForms = ['marks', 'digits', 'none'];

// The most UTF-16 units a text may have in one call. The module's memory is at most 2 GB, and a
// conversion needs up to some 45 bytes of it for each unit of its text (the text as UTF-8, the
// characters read in context, the results), so that a text this long converts whatever is in it,
// with room to spare; a longer one is refused before anything is written, with a RangeError.
const maxTextLength = 32 * 1024 * 1024;
// The module's buffers beyond this many bytes are given back once a smaller one will do (as
// kKeptBytes in js/src/binding.cpp).
const keptBytes = 1 << 20;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

let compiled = null;  // the WebAssembly.Module, kept to start a fresh instance after an abort
let wasm = null;  // the instance's exports, once ready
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

// Read from disk where the package is a file (Node), fetched where it is served (a page).
async function compressedModule() {
  if (moduleUrl.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return readFile(moduleUrl);
  }
  const response = await fetch(moduleUrl);
  if (!response.ok) throw new Error(`hanscribe: could not load ${moduleUrl}: HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

// Through the stream's own reader: Response and Blob would do it in one line, but in Node they load
// a whole HTTP client first, which triples the time to get ready.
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
  compiled = await WebAssembly.compile(await inflate(await compressedModule()));
  start(await WebAssembly.instantiate(compiled, imports));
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
  if (loadError !== null) throw new Error(`hanscribe.${name}: the WebAssembly module failed to load: ${loadError.message}`);
  throw new Error(`hanscribe.${name}: the module is not ready yet; await hanscribe.ready before converting`);
}

function checkText(name, text, what = 'text') {
  if (typeof text !== 'string') throw new TypeError(`hanscribe.${name}: ${what} must be a string, not ${describe(text)}`);
  if (text.length > maxTextLength) {
    throw new RangeError(`hanscribe.${name}: the text is too large: ${text.length} UTF-16 units, at most ${maxTextLength} in one call; convert it in pieces`);
  }
}

// Makes the module's input buffer hold at least `units` UTF-16 units of text as UTF-8.
function reserveInput(units) {
  // UTF-8 takes at most three bytes for each UTF-16 unit.
  const needed = units * 3;
  if (needed > inputCapacity || (inputCapacity > keptBytes && needed <= keptBytes)) {
    inputPointer = wasm.hs_input(needed);
    inputCapacity = needed;
    inputView = null;
  }
  if (inputView === null) inputView = memory().subarray(inputPointer, inputPointer + inputCapacity);
}

// Writes the text into the module's input buffer as UTF-8 (a lone surrogate becomes U+FFFD) and
// returns its length in bytes.
function writeInput(text) {
  reserveInput(text.length);
  return encoder.encodeInto(text, inputView).written;
}

// Writes two texts one after the other (reserve room for both first); returns the second's bytes.
function writeInputAfter(offset, text) {
  return encoder.encodeInto(text, inputView.subarray(offset)).written;
}

// What a conversion that threw leaves behind. Should the module abort (out of memory), what the call
// had allocated stays allocated and its stack is not unwound, so the instance is dropped for a fresh
// one, which starts at once from the compiled module.
function failed(name, length, error) {
  start(new WebAssembly.Instance(compiled, imports));
  if (!(error instanceof Aborted)) return error;
  return new RangeError(`hanscribe.${name}: the text is too large: out of WebAssembly memory for ${length} UTF-16 units (at most ${maxTextLength} in one call)`);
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

function describe(value) {
  if (value === null) return 'null';
  if (typeof value === 'string') return JSON.stringify(value);
  return typeof value === 'object' ? 'an object' : `${typeof value} ${String(value)}`;
}

const noOptions = Object.freeze({});

function optionsOf(name, options) {
  if (options === undefined || options === null) return noOptions;
  if (typeof options !== 'object') throw new TypeError(`hanscribe.${name}: options must be an object, not ${describe(options)}`);
  return options;
}

function flagOf(value, unset) {
  return value === undefined ? unset : Boolean(value);
}

function styleOf(name, style) {
  if (style === undefined) return Style.TONE;
  if (!Number.isInteger(style) || style < 0 || style > 9) {
    throw new RangeError(`hanscribe.${name}: style must be an integer from 0 to 9 (see hanscribe.Style), not ${describe(style)}`);
  }
  return style;
}

function toneFormOf(name, tones, unset = 0) {
  if (tones === undefined && unset >= 0) return unset;
  const form = toneForms.indexOf(tones);
  if (form < 0) throw new RangeError(`hanscribe.${name}: tones must be 'marks', 'digits' or 'none', not ${describe(tones)}`);
  return form;
}

// The address of the caller's words in the module, 0 for none.
function wordsOf(name, words) {
  if (words === undefined || words === null) return 0;
  if (!(words instanceof UserWords)) throw new TypeError(`hanscribe.${name}: words must be a hanscribe.UserWords, not ${describe(words)}`);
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
  const o = optionsOf('pinyin', options);
  const style = styleOf('pinyin', o.style);
  const heteronym = flagOf(o.heteronym, false);
  const context = flagOf(o.context, false);
  const toneSandhi = flagOf(o.toneSandhi, false);
  if (toneSandhi && !context) throw new TypeError('hanscribe.pinyin: toneSandhi needs context: true (tones change only between the words of a text read in context)');
  const words = wordsOf('pinyin', o.words);
  if (words !== 0 && !context) throw new TypeError('hanscribe.pinyin: words needs context: true (they are words of a text read in context)');
  try {
    wasm.hs_pinyin(writeInput(text), style, heteronym, context, toneSandhi, words);
    return readLists();
  } catch (error) {
    throw failed('pinyin', text.length, error);
  }
}

// A personal name: the surname with its surname readings, the given name in context.
export function namePinyin(name, options) {
  checkReady('namePinyin');
  checkText('namePinyin', name);
  const o = optionsOf('namePinyin', options);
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
  checkText('romanize', text);
  const o = optionsOf('romanize', options);
  const tones = toneFormOf('romanize', o.tones);
  const capitalize = flagOf(o.capitalize, true);
  const toneSandhi = flagOf(o.toneSandhi, false);
  const words = wordsOf('romanize', o.words);
  try {
    wasm.hs_romanize(writeInput(text), tones, capitalize, toneSandhi, words);
  } catch (error) {
    throw failed('romanize', text.length, error);
  }
  return readOutput();
}

// The text as an HTML fragment, each Chinese character in a ruby element with its reading in
// context; everything else HTML-escaped, each line break written <br>.
export function ruby(text, options) {
  checkReady('ruby');
  checkText('ruby', text);
  const o = optionsOf('ruby', options);
  const tones = toneFormOf('ruby', o.tones);
  const toneSandhi = flagOf(o.toneSandhi, false);
  const words = wordsOf('ruby', o.words);
  try {
    wasm.hs_ruby(writeInput(text), tones, toneSandhi, words);
  } catch (error) {
    throw failed('ruby', text.length, error);
  }
  return readOutput();
}

// The text cut into words, in order, as the conversion in context reads it: each { text, readings,
// capitals }, the words' texts put together giving the text back.
export function segment(text, options) {
  checkReady('segment');
  checkText('segment', text);
  const o = optionsOf('segment', options);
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

// Pinyin rewritten, syllable by syllable, in another tone form; what is not toned pinyin is kept.
export function convertTones(pinyin, tones) {
  checkReady('convertTones');
  checkText('convertTones', pinyin, 'pinyin');
  const form = toneFormOf('convertTones', tones, -1);
  try {
    wasm.hs_convert_tones(writeInput(pinyin), form);
  } catch (error) {
    throw failed('convertTones', pinyin.length, error);
  }
  return readOutput();
}

function matchOptionsOf(name, options) {
  const o = optionsOf(name, options);
  return [flagOf(o.initials, true), flagOf(o.continuous, false)];
}

function checkQuery(name, query) {
  if (typeof query !== 'string') throw new TypeError(`hanscribe.${name}: query must be a string, not ${describe(query)}`);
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

// The indexes into the text of the characters that a pinyin query spells, in order, or [].
export function match(text, query, options) {
  checkReady('match');
  checkText('match', text);
  checkQuery('match', query);
  const [initials, continuous] = matchOptionsOf('match', options);
  try {
    reserveInput(text.length + query.length);
    const textSize = encoder.encodeInto(text, inputView).written;
    wasm.hs_match(textSize, writeInputAfter(textSize, query), initials, continuous);
  } catch (error) {
    throw failed('match', text.length, error);
  }
  return stringIndexes(text, readNumbers());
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
  throw new TypeError(`hanscribe.UserWords: the readings of ${word} must be a string or an array of strings, not ${describe(readings)}`);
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
      throw new RangeError(`hanscribe.UserWords: ${reason}`);
    }
  }
  return words;
}

function wordsFromText(text) {
  const words = wasm.hs_words_from_text(writeInput(text));
  if (words === 0) throw new RangeError(`hanscribe.UserWords.fromText: ${readOutput()}`);
  return words;
}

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
    return new UserWords(new WordsText(text));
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

// For the package's own tests only, outside the interface: bytes of the WebAssembly heap in use.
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
