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

function checkText(name, text) {
  if (typeof text !== 'string') throw new TypeError(`hanscribe.${name}: text must be a string, not ${describe(text)}`);
  if (text.length > maxTextLength) {
    throw new RangeError(`hanscribe.${name}: the text is too large: ${text.length} UTF-16 units, at most ${maxTextLength} in one call; convert it in pieces`);
  }
}

// Writes the text into the module's input buffer as UTF-8 (a lone surrogate becomes U+FFFD) and
// returns its length in bytes.
function writeInput(text) {
  // UTF-8 takes at most three bytes for each UTF-16 unit.
  const needed = text.length * 3;
  if (needed > inputCapacity || (inputCapacity > keptBytes && needed <= keptBytes)) {
    inputPointer = wasm.hs_input(needed);
    inputCapacity = needed;
    inputView = null;
  }
  if (inputView === null) inputView = memory().subarray(inputPointer, inputPointer + inputCapacity);
  return encoder.encodeInto(text, inputView).written;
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

function toneFormOf(tones) {
  if (tones === undefined) return 0;
  const form = toneForms.indexOf(tones);
  if (form < 0) throw new RangeError(`hanscribe.romanize: tones must be 'marks', 'digits' or 'none', not ${describe(tones)}`);
  return form;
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
  try {
    wasm.hs_pinyin(writeInput(text), style, heteronym, context, toneSandhi);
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
  const tones = toneFormOf(o.tones);
  const capitalize = flagOf(o.capitalize, true);
  const toneSandhi = flagOf(o.toneSandhi, false);
  try {
    wasm.hs_romanize(writeInput(text), tones, capitalize, toneSandhi);
  } catch (error) {
    throw failed('romanize', text.length, error);
  }
  return readOutput();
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
