// Throughput of the package through its JavaScript interface, strings in and out included: MB of
// UTF-8 input per second, best of several runs, over a generated text of mixed Chinese prose.
//   node bench/throughput.mjs [--mb=N] [--runs=N]
import * as hs from '../lib/hanscribe.mjs';
import { mixedText } from './mixed_text.mjs';

const option = (name, fallback) => Number(process.argv.find((a) => a.startsWith(`--${name}=`))?.split('=')[1] ?? fallback);
const megabytes = option('mb', 4);
const runs = option('runs', 5);

await hs.ready;
const text = mixedText(megabytes * 1e6);
const bytes = Buffer.byteLength(text);
// The same text as sentences of about 60 characters, as a page or a search box hands them over.
const lines = text.match(/[^。？！\n]+[。？！\n]?/g);

function best(convert) {
  let fastest = Infinity;
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    convert();
    fastest = Math.min(fastest, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return bytes / 1e6 / fastest;
}

const cases = [
  ['pinyin, context, tone marks', (t) => hs.pinyin(t, { context: true })],
  ['pinyin, per character, tone marks', (t) => hs.pinyin(t, { context: false })],
  ['pinyin, context, tone digits at the end', (t) => hs.pinyin(t, { context: true, style: hs.Style.TONE3 })],
  ['pinyin, per character, all readings', (t) => hs.pinyin(t, { context: false, heteronym: true })],
  ['romanize, tone marks', (t) => hs.romanize(t)],
];

console.log(`text: ${(bytes / 1e6).toFixed(1)} MB, ${text.length} UTF-16 units, ${lines.length} sentences; best of ${runs} runs`);
console.log('| case | one call for the whole text | one call per sentence |');
console.log('|---|---|---|');
// One pass first, unmeasured: the module compiles its hot functions in its optimizing tier as they
// run, and numbers the reading lists of each style the first time it meets them.
for (const [, convert] of cases) convert(text);
for (const [name, convert] of cases) {
  const whole = best(() => convert(text));
  const bySentence = best(() => { for (const line of lines) convert(line); });
  console.log(`| ${name} | ${whole.toFixed(1)} MB/s | ${bySentence.toFixed(1)} MB/s |`);
}
