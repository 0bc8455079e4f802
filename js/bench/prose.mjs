// Throughput of the package on real prose, the two ways applications call it: 1 MB of text in one
// call, and one sentence a call. MB of UTF-8 input per second, best of several runs.
//   node bench/prose.mjs [--runs=N] [--mb=N] [--against=PATH] [--json] FILE...
// A FILE is either plain text, one sentence a line, or a file of labelled sentences (.tsv: the
// sentence, a tab and a label, with the character of the label between two U+2581 marks), such as
// the labelled polyphone sentences; duplicate sentences are dropped. With --against, PATH is the
// lib/hanscribe.mjs of another build of the package (an older one, say): both run in this process,
// their runs in turn, and the table gives both and how many times as fast this build is. With
// --json, the figures as one JSON object, for js/bench/run, in place of the table.
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import * as hs from '../lib/hanscribe.mjs';

const args = process.argv.slice(2);
const option = (name) => args.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3);
const runs = Number(option('runs') ?? 5);
const megabytes = Number(option('mb') ?? 1);
const against = option('against');
const json = args.includes('--json');
const files = args.filter((a) => !a.startsWith('--'));
if (files.length === 0) {
  console.error('usage: node bench/prose.mjs [--runs=N] [--mb=N] [--against=PATH] [--json] FILE... (plain text one sentence a line, or labelled .tsv)');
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

const cases = [
  ['pinyin, context', (p, t) => p.pinyin(t, { context: true })],
  ['pinyin, per character', (p, t) => p.pinyin(t)],
  ['romanize', (p, t) => p.romanize(t)],
];

function seconds(run) {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e9;
}

// MB/s of each package, whole text and by sentence, best of the runs, the packages in turn.
function measure(packages, convert) {
  const best = packages.map(() => [Infinity, Infinity]);
  for (let i = 0; i < runs; i++) {
    packages.forEach((p, k) => { best[k][0] = Math.min(best[k][0], seconds(() => convert(p, text))); });
    packages.forEach((p, k) => {
      best[k][1] = Math.min(best[k][1], seconds(() => { for (const sentence of sentences) convert(p, sentence); }));
    });
  }
  return best.map(([whole, bySentence]) => [textBytes / 1e6 / whole, allBytes / 1e6 / bySentence]);
}

const other = against === undefined ? null : await import(pathToFileURL(against).href);
const packages = other === null ? [hs] : [other, hs];
for (const p of packages) await p.ready;
// One pass first, unmeasured, for the optimizing tier and the numbering of the reading lists.
for (const [, convert] of cases) for (const p of packages) for (const sentence of sentences) convert(p, sentence);
const figures = cases.map(([name, convert]) => [name, measure(packages, convert)]);
if (json) {
  // Each case's rates of the builds, the one against first: [MB/s in one call, MB/s a sentence a call].
  console.log(JSON.stringify({ runs, sentences: sentences.length, bytes: allBytes, oneCallBytes: textBytes, cases: Object.fromEntries(figures) }));
  process.exit(0);
}
const mb = (n) => `${n.toFixed(1)} MB/s`;
const whole = `${(textBytes / 1e6).toFixed(1)} MB in one call`;
console.log(`prose: ${sentences.length} sentences, ${(allBytes / 1e6).toFixed(2)} MB; one call: ${(textBytes / 1e6).toFixed(2)} MB; best of ${runs} runs`);
if (other === null) {
  console.log(`| case | ${whole} | one sentence a call |`);
  console.log('|---|---|---|');
} else {
  console.log(`against: ${against}`);
  console.log(`| case | against: ${whole} | against: one sentence a call | ${whole} | one sentence a call | × against (one call) | × against (a sentence) |`);
  console.log('|---|---|---|---|---|---|---|');
}
for (const [name, [[oldWhole, oldSentence], [newWhole, newSentence] = []]] of figures) {
  if (other === null) {
    console.log(`| ${name} | ${mb(oldWhole)} | ${mb(oldSentence)} |`);
  } else {
    console.log(`| ${name} | ${mb(oldWhole)} | ${mb(oldSentence)} | ${mb(newWhole)} | ${mb(newSentence)} | ${(newWhole / oldWhole).toFixed(2)} | ${(newSentence / oldSentence).toFixed(2)} |`);
  }
}
