// Sorting names by pinyin through the package, beside the engine's own collator on the same list:
// the keys of 1,000,000 names, one call each and a list a call, the list sorted by them, and sorted
// by the collator's compare; then compare against the collator on a tenth of the list. Best of several runs, wall-clock time.
//   node bench/sort.mjs [--count=N] [--runs=N] [--json]
// --json prints the seconds of each case, by its key, as one JSON object (js/bench/run reads it).
import * as hs from '../lib/hanscribe.mjs';
import { names } from './names.mjs';

const option = (name, fallback) => Number(process.argv.find((a) => a.startsWith(`--${name}=`))?.split('=')[1] ?? fallback);
const count = option('count', 1_000_000);
const runs = option('runs', 3);
const json = process.argv.includes('--json');

await hs.ready;
const list = names(count);
const tenth = list.slice(0, Math.max(1, Math.floor(count / 10)));
const collator = new Intl.Collator('zh-u-co-pinyin');
const options = { names: true };

function best(run) {
  let fastest = Infinity;
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    run();
    fastest = Math.min(fastest, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return fastest;
}

const keysOf = (items) => items.map((name) => hs.sortKey(name, options));
const listKeysOf = (items) => hs.sortKeys(items, options);
function sortedByKeys(items) {
  const keys = listKeysOf(items);
  const order = items.map((_, i) => i);
  order.sort((a, b) => (keys[a] < keys[b] ? -1 : keys[a] > keys[b] ? 1 : 0));
  return order.map((i) => items[i]);
}

const rate = (items, seconds) => `${(items / seconds / 1e6).toFixed(2)} M names/s`;
const cases = [
  ['sortKey', `sortKey, ${count} names`, count, () => keysOf(list)],
  ['sortKeys', `sortKeys, ${count} names`, count, () => listKeysOf(list)],
  ['sortedByKeys', `sorted by sortKeys (keys made, then sorted), ${count} names`, count, () => sortedByKeys(list)],
  ['sortedByCollator', `sorted by Intl.Collator('zh-u-co-pinyin').compare, ${count} names`, count, () => [...list].sort(collator.compare)],
  ['sortedByCompare', `sorted by compare, ${tenth.length} names`, tenth.length, () => [...tenth].sort((a, b) => hs.compare(a, b, options))],
  ['tenthByCollator', `sorted by Intl.Collator('zh-u-co-pinyin').compare, ${tenth.length} names`, tenth.length, () => [...tenth].sort(collator.compare)],
];

// One pass first, unmeasured, for the engine's optimizing tier.
keysOf(tenth);
const seconds = Object.fromEntries(cases.map(([key, , , run]) => [key, best(run)]));
if (json) {
  console.log(JSON.stringify({ count, tenth: tenth.length, runs, seconds }));
} else {
  console.log(`Node ${process.version}; best of ${runs} runs`);
  console.log('| case | time | rate |');
  console.log('|---|---|---|');
  for (const [key, name, items] of cases) console.log(`| ${name} | ${seconds[key].toFixed(2)} s | ${rate(items, seconds[key])} |`);
}
