// Nothing stays behind after a call: a million calls leave the WebAssembly heap and memory as they
// were, once the first calls have sized the buffers and numbered the reading lists.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import * as hs from '../lib/hanscribe.mjs';

await hs.ready;

// The module's objects the calls use, made once; after an abort they are made again.
const words = new hs.UserWords({ 银行: 'yín xíng', 重庆: 'Zhòng qìng' });
const index = new hs.MatchIndex(['北京', '上海', '重庆', '银行行长']);

const calls = [
  () => hs.pinyin('我们都是中国人。'),
  () => hs.pinyin('我们去银行和重庆', { context: true, words }),
  () => hs.ruby('银行<b>\n重庆', { words }),
  () => hs.convertTones('zhong1guo2 Bei3jing1', 'marks'),
  () => hs.match('我们在北京见面', 'bjjm'),
  () => index.find('yh'),
  () => hs.pinyin('重庆的重量', { context: false, heteronym: true, style: hs.Style.TONE2 }),
  () => hs.pinyin('一个不是', { context: true, toneSandhi: true, style: hs.Style.FINALS_TONE3 }),
  () => hs.namePinyin('欧阳修', { heteronym: true }),
  () => hs.romanize('北京欢迎你！a\ud800b', { tones: 'digits' }),
  () => hs.pinyin(''),
];

// The memory of the WebAssembly instance is counted in the process's external memory.
const externalBytes = () => process.memoryUsage().external;

// Whole rounds of the calls, so that both measurements follow the same last call: the buffers a
// call leaves sized for its result are part of what is in use.
function callRounds(rounds) {
  for (let round = 0; round < rounds; round++) for (const call of calls) call();
}

test('a million calls keep the memory flat', () => {
  callRounds(2_000);
  const heapBefore = hs._heapBytesInUse();
  const memoryBefore = externalBytes();
  callRounds(Math.ceil(1_000_000 / calls.length));
  assert.equal(hs._heapBytesInUse(), heapBefore);
  const grown = externalBytes() - memoryBefore;
  assert.ok(grown < 1 << 20, `memory grew by ${grown} bytes`);
});

// A text longer than this many UTF-16 units is refused before it goes into the module.
const maxTextLength = 32 * 1024 * 1024;

test('a text too long for one call is a RangeError, and the calls after it work as before', () => {
  callRounds(1);
  const expected = calls.map((call) => call());
  const heapBefore = hs._heapBytesInUse();
  const tooLong = '中'.repeat(100_000_000);
  for (let i = 0; i < 20; i++) {
    for (const [convert, limit] of [[hs.pinyin, 33554432], [(text) => hs.pinyin(text, { context: true }), 33554432],
      [hs.namePinyin, 33554432], [hs.romanize, 16777216], [hs.ruby, 4194304]]) {
      assert.throws(() => convert(tooLong), {
        name: 'RangeError',
        message: new RegExp(`^hanscribe\\.\\w+: the text is too large: 100000000 UTF-16 units, at most ${limit} in one call`),
      });
    }
  }
  assert.deepEqual(calls.map((call) => call()), expected);
  assert.ok(hs._heapBytesInUse() <= heapBefore, `heap in use ${hs._heapBytesInUse()} bytes, ${heapBefore} before`);
  // A text of 12.5 MB, and one at the limit, convert in full.
  const lists = hs.pinyin('中国人'.repeat(12.5e6 / 9), { context: true });
  assert.deepEqual(lists.slice(-3), [['zhōng'], ['guó'], ['rén']]);
  assert.equal(hs.pinyin('人'.repeat(maxTextLength)).length, maxTextLength);
});

test('after a call that runs the module out of memory, a fresh module takes its place', () => {
  callRounds(1);
  const expected = calls.map((call) => call());
  const heapBefore = hs._heapBytesInUse();
  for (let i = 0; i < 5; i++) {
    assert.throws(() => hs._exhaustMemory(), { name: 'RangeError', message: /^hanscribe\._exhaustMemory: the text is too large: out of WebAssembly memory/ });
    assert.deepEqual(calls.map((call) => call()), expected);
  }
  assert.ok(hs._heapBytesInUse() <= heapBefore, `heap in use ${hs._heapBytesInUse()} bytes, ${heapBefore} before`);
  assert.equal(hs.romanize('中国人'.repeat(12.5e6 / 9)).length > 12.5e6 / 3, true);
});

test('UserWords and MatchIndex leave nothing behind: disposed of, or collected', async () => {
  const make = () => [new hs.UserWords({ 银行: 'yín xíng' }), hs.UserWords.fromText('重庆\tZhòng qìng\n'), new hs.MatchIndex(['北京', '上海'])];
  for (const made of make()) made.dispose();
  const heapBefore = hs._heapBytesInUse();
  for (let i = 0; i < 10_000; i++) for (const made of make()) made.dispose();
  assert.equal(hs._heapBytesInUse(), heapBefore);
  // Dropped without dispose(): freed once collected.
  setFlagsFromString('--expose-gc');
  const gc = runInNewContext('gc');
  for (let i = 0; i < 2_000; i++) make();
  assert.ok(hs._heapBytesInUse() > heapBefore);
  for (let round = 0; round < 100 && hs._heapBytesInUse() > heapBefore; round++) {
    gc();
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  assert.equal(hs._heapBytesInUse(), heapBefore);
});

// Under an address-space limit the fresh instance cannot be made while the memory of the one that
// aborted is still held: until it is collected, each call must say the module could not restart,
// never give a result of the aborted instance.
test('after an abort the module cannot restart from, every call throws until it can', { skip: process.platform !== 'linux' && 'ulimit -v is for Linux' }, (t) => {
  const program = `
    import * as hs from ${JSON.stringify(new URL('../lib/hanscribe.mjs', import.meta.url).href)};
    await hs.ready;
    const words = new hs.UserWords({ 银行: 'yín xíng' });
    const index = new hs.MatchIndex(['北京', '银行']);
    const calls = [
      () => hs.romanize('银行'), () => hs.romanize('银行', { words }), () => hs.pinyin('银行', { context: true }),
      () => hs.pinyin('银行'), () => hs.namePinyin('单田芳'), () => hs.ruby('银行'), () => hs.match('北京', 'bj'),
      () => index.find('yh'), () => new hs.UserWords({ 重庆: 'Zhòng qìng' }).size, () => hs.convertTones('yin2hang2', 'marks'),
    ];
    const outcome = () => calls.map((call) => { try { return call(); } catch (error) { return { error: error.name + ': ' + error.message }; } });
    const expected = outcome();
    const report = { expected, aborted: null, after: [] };
    try { hs._exhaustMemory(); } catch (error) { report.aborted = error.name + ': ' + error.message; }
    for (let i = 0; i < 3; i++) report.after.push(outcome());
    globalThis.gc();
    await new Promise((resolve) => setTimeout(resolve, 200));
    globalThis.gc();
    report.collected = outcome();
    console.log(JSON.stringify(report));`;
  const run = spawnSync('bash', ['-c', 'ulimit -v 14000000 && exec "$0" --expose-gc --input-type=module -e "$1"', process.execPath, program], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const report = JSON.parse(run.stdout);
  assert.match(report.aborted, /^RangeError: hanscribe\._exhaustMemory: the text is too large: out of WebAssembly memory/);
  const refused = /^Error: hanscribe\.[\w.]+: the WebAssembly module could not restart after running out of memory \(.*\); the next call tries again$/;
  let refusals = 0;
  for (const round of report.after) {
    round.forEach((got, k) => {
      if (got?.error !== undefined && refused.test(got.error)) refusals++;
      else assert.deepEqual(got, report.expected[k], `call ${k} after the abort`);
    });
  }
  assert.deepEqual(report.collected, report.expected);
  if (refusals === 0) t.skip('the fresh instance started at once even under the limit');
});
