// Throughput of the package on real prose, the two ways applications call it: 1 MB of text in one
// call, and one sentence a call. MB of UTF-8 input per second, best of several runs.
//   node bench/prose.mjs [--runs=N] [--mb=N] FILE...
// A FILE is either plain text, one sentence a line, or a file of labelled sentences (.tsv: the
// sentence, a tab and a label, with the character of the label between two U+2581 marks), such as
// the labelled polyphone sentences; duplicate sentences are dropped.
import { readFileSync } from 'node:fs';
import * as hs from '../lib/hanscribe.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => Number(args.find((a) => a.startsWith(`--${name}=`))?.split('=')[1] ?? fallback);
const runs = option('runs', 5);
const megabytes = option('mb', 1);
const files = args.filter((a) => !a.startsWith('--'));
if (files.length === 0) {
  console.error('usage: node bench/prose.mjs [--runs=N] [--mb=N] FILE... (plain text one sentence a line, or labelled .tsv)');
  process.exit(2);
}

function sentencesOf(file) {
  const lines = readFileSync(file, 'utf8').split('\n');
  const labelled = file.endsWith('.tsv');
  return lines.map((line) => (labelled ? line.split('\t')[0].replaceAll('\u2581', '') : line).trim()).filter((line) => line !== '');
}

const sentences = [...new Set(files.flatMap(sentencesOf))];
const utf8Bytes = (text) => Buffer.byteLength(text);
const allBytes = sentences.reduce((sum, s) => sum + utf8Bytes(s), 0);

// The first sentences up to the size asked for, one a line.
function wholeText() {
  const taken = [];
  let size = 0;
  for (const sentence of sentences) {
    if (size >= megabytes * 1e6) break;
    taken.push(sentence);
    size += utf8Bytes(sentence) + 1;
  }
  return taken.join('\n');
}
const text = wholeText();
const textBytes = utf8Bytes(text);

function best(bytes, convert) {
  let fastest = Infinity;
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    convert();
    fastest = Math.min(fastest, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return bytes / 1e6 / fastest;
}

const cases = [
  ['pinyin, context', (t) => hs.pinyin(t, { context: true })],
  ['pinyin, per character', (t) => hs.pinyin(t)],
  ['romanize', (t) => hs.romanize(t)],
];

await hs.ready;
console.log(`prose: ${sentences.length} sentences, ${(allBytes / 1e6).toFixed(2)} MB; one call: ${(textBytes / 1e6).toFixed(2)} MB; best of ${runs} runs`);
console.log(`| case | ${(textBytes / 1e6).toFixed(1)} MB in one call | one sentence a call |`);
console.log('|---|---|---|');
// One pass first, unmeasured, for the optimizing tier and the numbering of the reading lists.
for (const [, convert] of cases) for (const sentence of sentences) convert(sentence);
for (const [name, convert] of cases) {
  const whole = best(textBytes, () => convert(text));
  const bySentence = best(allBytes, () => { for (const sentence of sentences) convert(sentence); });
  console.log(`| ${name} | ${whole.toFixed(1)} MB/s | ${bySentence.toFixed(1)} MB/s |`);
}
