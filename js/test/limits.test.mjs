// Each call converts a text at its documented limit, of the characters that need the most memory
// and give the most output, and refuses one a unit longer before anything goes into the module;
// queries are held to the limit of texts. (Slow: each call converts up to 100 MB.)
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as hs from '../lib/hanscribe.mjs';

await hs.ready;
const Mi = 1024 * 1024;

test('every call converts what its limit allows, and refuses more', () => {
  const index = new hs.MatchIndex(['中国']);
  // 创 chuàng: a Chinese character with one of the longest readings, three bytes of UTF-8; a query
  // of letters; a words text of comment lines.
  for (const [name, what, limit, unit, convert, check] of [
    ['pinyin', 'text', 32 * Mi, '创', (text) => hs.pinyin(text, { context: true }), (lists) => lists.length === 32 * Mi],
    ['namePinyin', 'text', 32 * Mi, '创', (text) => hs.namePinyin(text), (lists) => lists.length === 32 * Mi],
    ['romanize', 'text', 16 * Mi, '创', (text) => hs.romanize(text, { tones: 'digits' }), (text) => text.endsWith('chuang4')],
    ['ruby', 'text', 4 * Mi, '创', (text) => hs.ruby(text, { tones: 'digits' }), (html) => html.endsWith('<rt>chuang4</rt><rp>)</rp></ruby>')],
    ['match', 'text', 32 * Mi, '创', (text) => hs.match(text, 'chuangx'), (found) => found.length === 0],
    ['match', 'query', 32 * Mi, 'c', (query) => hs.match('创', query), (found) => found.length === 0],
    ['MatchIndex.find', 'query', 32 * Mi, 'c', (query) => index.find(query), (found) => found.length === 0],
    ['UserWords.fromText', 'text', 32 * Mi, '#', (text) => hs.UserWords.fromText(text), (words) => words.size === 0],
    ['convertTones', 'pinyin', 32 * Mi, 'bā', (text) => hs.convertTones(text, 'digits'), (text) => text.length === 48 * Mi],
  ]) {
    const text = unit.repeat(limit / unit.length);
    assert.ok(check(convert(text)), `${name} at its limit`);
    assert.throws(() => convert(`${text}c`), {
      name: 'RangeError',
      message: new RegExp(`^hanscribe\\.${name}: the ${what} is too large: ${limit + 1} UTF-16 units, at most ${limit} in one call`),
    });
  }
  index.dispose();
});
