// Every style and mode of the binding gives the C++ library's own results, read from the reference
// program: so the binding is right whatever the conversions in context come to return.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as hs from '../lib/hanscribe.mjs';
import { joined, names, noReference, referenceLines, texts } from './support.mjs';

await hs.ready;
const flag = (value) => (value ? '1' : '0');

test('pinyin: every style, with and without all readings, per character and in context', { skip: noReference }, async (t) => {
  const inputs = texts();
  for (let style = 0; style <= 9; style++) {
    for (const heteronym of [false, true]) {
      for (const [context, toneSandhi] of [[false, false], [true, false], [true, true]]) {
        const options = { style, heteronym, context, toneSandhi };
        await t.test(JSON.stringify(options), () => {
          const expected = referenceLines(['pinyin', String(style), flag(heteronym), flag(context), flag(toneSandhi)], inputs);
          assert.deepEqual(inputs.map((text) => joined(hs.pinyin(text, options))), expected);
        });
      }
    }
  }
});

test('namePinyin: every style, with and without all readings', { skip: noReference }, async (t) => {
  const inputs = [...names(), ...texts().slice(0, 20)];
  for (let style = 0; style <= 9; style++) {
    for (const heteronym of [false, true]) {
      await t.test(JSON.stringify({ style, heteronym }), () => {
        const expected = referenceLines(['name', String(style), flag(heteronym)], inputs);
        assert.deepEqual(inputs.map((name) => joined(hs.namePinyin(name, { style, heteronym }))), expected);
      });
    }
  }
});

test('romanize: every tone form, with and without capitals and tone sandhi', { skip: noReference }, async (t) => {
  const inputs = texts();
  for (const tones of ['marks', 'digits', 'none']) {
    for (const capitalize of [true, false]) {
      for (const toneSandhi of [false, true]) {
        const options = { tones, capitalize, toneSandhi };
        await t.test(JSON.stringify(options), () => {
          const expected = referenceLines(['romanize', tones, flag(capitalize), flag(toneSandhi)], inputs);
          assert.deepEqual(inputs.map((text) => hs.romanize(text, options)), expected);
        });
      }
    }
  }
});
