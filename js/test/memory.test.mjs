// Nothing stays behind after a call: a million calls leave the WebAssembly heap and memory as they
// were, once the first calls have sized the buffers and numbered the reading lists.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as hs from '../lib/hanscribe.mjs';

await hs.ready;

const calls = [
  () => hs.pinyin('我们都是中国人。'),
  () => hs.pinyin('重庆的重量', { context: false, heteronym: true, style: hs.Style.TONE2 }),
  () => hs.pinyin('一个不是', { toneSandhi: true, style: hs.Style.FINALS_TONE3 }),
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
