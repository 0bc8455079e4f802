// The package's start and its tone forms, the two costs a short run feels:
//   node bench/start.mjs [--runs=N] [--against=PATH] [--json] FILE...
// Start: a fresh Node process imports the package, awaits ready and converts one sentence in
// context; the time from before the import to after the call, best and median of the runs. Tone
// forms: convertTones on 20,000 short strings, the words of the FILEs' sentences (plain text, one
// sentence a line, or labelled .tsv as bench/prose.mjs reads them) romanized with tone digits, into
// marks, and those marks back into digits; MB of UTF-8 input per second, best of the runs. With
// --against, PATH is the lib/hanscribe.mjs of another build, measured in turn in the same runs. With
// --json, the figures as one JSON object, for js/bench/run, in place of the table.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import * as hs from '../lib/hanscribe.mjs';

const args = process.argv.slice(2);
const option = (name) => args.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3);
const runs = Number(option('runs') ?? 15);
const against = option('against');
const json = args.includes('--json');
const files = args.filter((a) => !a.startsWith('--'));
if (files.length === 0) {
  console.error('usage: node bench/start.mjs [--runs=N] [--against=PATH] [--json] FILE... (plain text one sentence a line, or labelled .tsv)');
  process.exit(2);
}

const entries = [[against, against], ['this build', fileURLToPath(new URL('../lib/hanscribe.mjs', import.meta.url))]].filter(([, path]) => path);

// Milliseconds from the import to the end of the first call, in a process of its own.
function startMilliseconds(path) {
  const program = `const started = performance.now();
    const hs = await import(${JSON.stringify(pathToFileURL(path).href)});
    await hs.ready;
    hs.pinyin('我们都是中国人，银行在人行道旁边。', { context: true });
    console.log(performance.now() - started);`;
  return Number(execFileSync(process.execPath, ['--input-type=module', '-e', program], { encoding: 'utf8' }));
}

const sentences = files.flatMap((file) => readFileSync(file, 'utf8').split('\n')
  .map((line) => (file.endsWith('.tsv') ? line.split('\t')[0].replaceAll('\u2581', '') : line).trim()).filter((line) => line !== ''));

await hs.ready;
// Short strings of pinyin in digits, and the same in marks.
const digits = [];
for (const sentence of sentences) {
  for (const word of hs.romanize(sentence, { tones: 'digits' }).split(' ')) if (/[0-9]/.test(word) && digits.length < 20000) digits.push(word);
  if (digits.length === 20000) break;
}
const marks = digits.map((word) => hs.convertTones(word, 'marks'));
const bytes = (strings) => strings.reduce((sum, s) => sum + Buffer.byteLength(s), 0);

// MB/s of each package, best of the runs, the packages in turn within each run.
function bestRates(strings, form) {
  const best = packages.map(() => Infinity);
  for (let i = 0; i < runs; i++) {
    packages.forEach(([, p], k) => {
      const start = process.hrtime.bigint();
      for (const s of strings) p.convertTones(s, form);
      best[k] = Math.min(best[k], Number(process.hrtime.bigint() - start) / 1e9);
    });
  }
  return best.map((seconds) => bytes(strings) / 1e6 / seconds);
}

const packages = [];
for (const [name, path] of entries) {
  const p = await import(pathToFileURL(path).href);
  await p.ready;
  packages.push([name, p]);
}
const starts = entries.map(() => []);
for (let i = 0; i < runs; i++) entries.forEach(([, path], k) => starts[k].push(startMilliseconds(path)));
// One pass first, unmeasured, for the optimizing tier.
for (const [, p] of packages) for (const s of digits) p.convertTones(s, 'marks');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const toMarks = bestRates(digits, 'marks');
const toDigits = bestRates(marks, 'digits');
if (json) {
  console.log(JSON.stringify({
    runs,
    strings: digits.length,
    bytes: bytes(digits),
    builds: packages.map(([name], k) => ({
      name, startBest: Math.min(...starts[k]), startMedian: median(starts[k]), toMarks: toMarks[k], toDigits: toDigits[k],
    })),
  }));
  process.exit(0);
}
console.log(`start: best and median of ${runs} processes; convertTones: ${digits.length} strings (${(bytes(digits) / 1e6).toFixed(2)} MB in digits), best of ${runs} runs`);
console.log(`| build | import, ready and a first call | convertTones digits → marks | marks → digits |`);
console.log('|---|---|---|---|');
const rates = packages.map((_, k) => [toMarks[k], toDigits[k]]);
packages.forEach(([name], k) => {
  const ms = (v) => `${v.toFixed(1)} ms`;
  console.log(`| ${name} | ${ms(Math.min(...starts[k]))} (median ${ms(median(starts[k]))}) | ${rates[k][0].toFixed(1)} MB/s | ${rates[k][1].toFixed(1)} MB/s |`);
});
if (packages.length === 2) {
  const ratio = (k) => (rates[1][k] / rates[0][k]).toFixed(1);
  console.log(`| × against | ${(median(starts[0]) / median(starts[1])).toFixed(2)} as fast (medians) | ${ratio(0)} | ${ratio(1)} |`);
}
