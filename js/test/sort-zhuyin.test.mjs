// Sort keys and compare, zhuyin as a style and a tone form, and the common readings.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as hs from '../lib/hanscribe.mjs';

await hs.ready;

test('sortKey orders texts as a pinyin index, reading each character in context', () => {
  const list = ['重要', '张三', '长城', '中国', '涨价', '常州', '成都', '重庆', 'Zoe', '2号'];
  const byKey = [...list].sort((a, b) => (hs.sortKey(a) < hs.sortKey(b) ? -1 : 1));
  assert.deepEqual(byKey, ['2号', '长城', '常州', '成都', '重庆', '涨价', '张三', '中国', '重要', 'Zoe']);
  assert.deepEqual([...list].sort((a, b) => hs.compare(a, b)), byKey);
  // Names: 曾 zēng after 增加 zēngjiā.
  assert.deepEqual(['曾先生', '增加'].sort((a, b) => hs.compare(a, b, { names: true })), ['增加', '曾先生']);
});

test('a sort key is a string of ASCII, its order that of the library', () => {
  const key = hs.sortKey('长城 A1!');
  assert.ok([...key].every((c) => c.charCodeAt(0) < 128));
  assert.equal(hs.compare('李', '李'), 0);
  assert.equal(hs.compare('理', '李'), 1);
  assert.notEqual(hs.sortKey('Li'), hs.sortKey('li'));
  // Keys that begin one another, of texts long and short.
  const long = '中'.repeat(20000);
  assert.ok(hs.sortKey(long) < hs.sortKey(`${long}中`));
  assert.ok(hs.sortKey(long) > hs.sortKey(long.slice(1)));
  assert.ok(hs.sortKey('a') < hs.sortKey('a\0') && hs.sortKey('') < hs.sortKey('\0'));
});

test('sortKeys gives each text its sortKey, for lists long and short, texts with NUL among them', () => {
  const texts = ['长城', '', 'a\0b', '\0', '中'.repeat(400000), ...Array.from({ length: 5000 }, (_, i) => `张${i}`), '国'];
  for (const options of [undefined, { names: true }]) {
    assert.deepEqual(hs.sortKeys(texts, options), texts.map((text) => hs.sortKey(text, options)));
  }
  assert.deepEqual(hs.sortKeys([]), []);
  assert.throws(() => hs.sortKeys('长城'), { name: 'TypeError', message: /^hanscribe\.sortKeys: texts must be an array of strings/ });
  assert.throws(() => hs.sortKeys(['a', 1]), { name: 'TypeError', message: /^hanscribe\.sortKeys: each text must be a string/ });
});

test('sortKey and compare read the caller\'s words, and check their options', () => {
  const words = new hs.UserWords({ 长安: 'zhǎng ān' });
  assert.equal(hs.compare('长安', '常州'), -1);
  assert.equal(hs.compare('长安', '常州', { words }), 1);
  assert.ok(hs.sortKey('长安', { words }) > hs.sortKey('常州', { words }));
  assert.throws(() => hs.sortKey(1), { name: 'TypeError', message: /^hanscribe\.sortKey: text must be a string/ });
  assert.throws(() => hs.compare('a', null), { name: 'TypeError', message: /^hanscribe\.compare: b must be a string/ });
  assert.throws(() => hs.sortKey('a', { words: {} }), { name: 'TypeError', message: /^hanscribe\.sortKey: words must be a hanscribe\.UserWords/ });
});

test('zhuyin: a style, a form of ruby and convertTones', () => {
  assert.deepEqual(hs.pinyin('中文的', { style: hs.Style.ZHUYIN, context: true }), [['ㄓㄨㄥ'], ['ㄨㄣˊ'], ['˙ㄉㄜ']]);
  assert.deepEqual(hs.pinyin('中', { style: hs.Style.ZHUYIN, heteronym: true }), [['ㄓㄨㄥ', 'ㄓㄨㄥˋ']]);
  assert.deepEqual(hs.namePinyin('曾', { style: 'zhuyin' }), [['ㄗㄥ']]);
  assert.throws(() => hs.pinyin('中', { style: 'ZHUYIN' }), { name: 'RangeError', message: /style must be an integer from 0 to 10 \(see hanscribe\.Style\) or 'zhuyin'/ });
  assert.equal(hs.ruby('中', { tones: 'zhuyin' }), '<ruby>中<rp>(</rp><rt>ㄓㄨㄥ</rt><rp>)</rp></ruby>');
  assert.equal(hs.convertTones('zhong1wen2 huār', 'zhuyin'), 'ㄓㄨㄥ ㄨㄣˊ ㄏㄨㄚㄦ');
});

test('commonReadings: after the reading in context, the readings people use', () => {
  assert.deepEqual(hs.pinyin('银行分', { heteronym: true, context: true, commonReadings: true }),
    [['yín'], ['háng', 'xíng', 'héng', 'xing'], ['fēn', 'fèn', 'fen']]);
  assert.deepEqual(hs.pinyin('分', { context: true, commonReadings: true }), [['fēn']]);
  assert.throws(() => hs.pinyin('分', { heteronym: true, commonReadings: true }),
    { name: 'TypeError', message: /^hanscribe\.pinyin: commonReadings needs context: true/ });
});
