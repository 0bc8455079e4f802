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

const encoder = new TextEncoder();
const decoder = new TextDecoder();

let wasm = null;  // the instance's exports, once ready
let loadError = null;
let bytes = null;  // views of the whole wasm memory, made anew when the memory grows
let words = null;
// The reading list of each number the module has given out (see js/src/binding.cpp), frozen: every
// result shares them, which saves allocating an array for each character.
const lists = [];
let inputPointer = 0;
let inputCapacity = 0;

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

async function load() {
  const imports = {
    env: { emscripten_notify_memory_growth: () => { bytes = null; words = null; } },
    wasi_snapshot_preview1: {
      // The module exits only when it aborts, which a conversion does only when memory runs out.
      proc_exit: (code) => { throw new Error(`hanscribe: the WebAssembly module aborted (code ${code}), out of memory for the text`); },
    },
  };
  const { instance } = await WebAssembly.instantiate(await inflate(await compressedModule()), imports);
  instance.exports._initialize();
  wasm = instance.exports;
}

// Resolves once the module is compiled and started; the conversions throw until then.
export const ready = load().catch((error) => {
  loadError = error;
  throw error;
});
// A failed load is reported by the calls too, so a rejection nobody awaited is not an error of its own.
ready.catch(() => {});

function memory() {
  if (bytes === null || bytes.buffer !== wasm.memory.buffer) bytes = new Uint8Array(wasm.memory.buffer);
  return bytes;
}

function memoryWords() {
  if (words === null || words.buffer !== wasm.memory.buffer) words = new Uint32Array(wasm.memory.buffer);
  return words;
}

function checkReady(name) {
  if (wasm !== null) return;
  if (loadError !== null) throw new Error(`hanscribe.${name}: the WebAssembly module failed to load: ${loadError.message}`);
  throw new Error(`hanscribe.${name}: the module is not ready yet; await hanscribe.ready before converting`);
}

// Writes the text into the module's input buffer as UTF-8 (a lone surrogate becomes U+FFFD) and
// returns its length in bytes.
function writeInput(name, text) {
  if (typeof text !== 'string') throw new TypeError(`hanscribe.${name}: text must be a string, not ${describe(text)}`);
  // UTF-8 takes at most three bytes for each UTF-16 unit.
  const needed = text.length * 3;
  if (needed > inputCapacity) {
    inputPointer = wasm.hs_input(needed);
    inputCapacity = needed;
  }
  return encoder.encodeInto(text, memory().subarray(inputPointer, inputPointer + needed)).written;
}

function readOutput() {
  const pointer = wasm.hs_output_data();
  return decoder.decode(memory().subarray(pointer, pointer + wasm.hs_output_size()));
}

// Takes the lists numbered since the last call.
function learnNewLists() {
  const count = wasm.hs_list_count();
  if (count === lists.length) return;
  wasm.hs_lists_from(lists.length);
  const texts = readOutput().split('\n');
  texts.pop();
  for (const text of texts) lists.push(Object.freeze(text.split(',')));
}

// The lists of the last conversion, from their numbers.
function readLists() {
  learnNewLists();
  const all = memoryWords();
  const begin = wasm.hs_numbers_data() >>> 2;
  const result = new Array(wasm.hs_numbers_size());
  for (let i = 0; i < result.length; i++) result[i] = lists[all[begin + i]];
  return result;
}

function describe(value) {
  if (value === null) return 'null';
  if (typeof value === 'string') return JSON.stringify(value);
  return typeof value === 'object' ? 'an object' : `${typeof value} ${String(value)}`;
}

function optionsOf(name, options) {
  if (options === undefined || options === null) return {};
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

// The readings of each character of the text that has any, in text order: string[][]. With context,
// a character takes the reading of the word it stands in; without (the default, as in the library
// and the Python package), each character is read on its own.
export function pinyin(text, options) {
  checkReady('pinyin');
  const o = optionsOf('pinyin', options);
  const style = styleOf('pinyin', o.style);
  const heteronym = flagOf(o.heteronym, false);
  const size = writeInput('pinyin', text);
  wasm.hs_pinyin(size, style, heteronym, flagOf(o.context, false), flagOf(o.toneSandhi, false));
  return readLists();
}

// A personal name: the surname with its surname readings, the given name in context.
export function namePinyin(name, options) {
  checkReady('namePinyin');
  const o = optionsOf('namePinyin', options);
  const style = styleOf('namePinyin', o.style);
  const heteronym = flagOf(o.heteronym, false);
  const size = writeInput('namePinyin', name);
  wasm.hs_name(size, style, heteronym);
  return readLists();
}

// The text with its Chinese written in pinyin orthography, everything else kept.
export function romanize(text, options) {
  checkReady('romanize');
  const o = optionsOf('romanize', options);
  const tones = toneFormOf(o.tones);
  const size = writeInput('romanize', text);
  wasm.hs_romanize(size, tones, flagOf(o.capitalize, true), flagOf(o.toneSandhi, false));
  return readOutput();
}

// For the package's own tests only, outside the interface: bytes of the WebAssembly heap in use.
export function _heapBytesInUse() {
  checkReady('_heapBytesInUse');
  return wasm.hs_heap_in_use();
}
