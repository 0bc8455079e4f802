// The CommonJS entry, through the package's own name and its exports map: the same interface and
// the same results as the ES module, which it loads.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const hs = require('hanscribe');

const earlyError = (() => {
  try {
    hs.romanize('中国');
  } catch (error) {
    return error;
  }
  return null;
})();
// The classes can be taken before ready; making an object needs the module.
const { UserWords } = hs;
const earlyWordsError = (() => {
  try {
    UserWords.fromText('');
  } catch (error) {
    return error;
  }
  return null;
})();

test('a call before ready throws a clear Error', () => {
  assert.ok(earlyError instanceof Error);
  assert.match(earlyError.message, /^hanscribe\.romanize: .*await hanscribe\.ready/);
  assert.match(earlyWordsError.message, /^hanscribe\.UserWords\.fromText: .*await hanscribe\.ready/);
});

test('require gives the interface of the ES module, with its results', async () => {
  await hs.ready;
  const esm = await import('hanscribe');
  assert.deepEqual(Object.keys(hs).sort(), Object.keys(esm).sort());
  // The hooks of the package's own tests are not part of it.
  assert.deepEqual(Object.keys(esm).filter((name) => name.startsWith('_')), []);
  assert.deepEqual(hs.Style, esm.Style);
  const text = '长城很长，银行在人行道旁边。';
  assert.deepEqual(hs.pinyin(text, { heteronym: true }), esm.pinyin(text, { heteronym: true }));
  assert.deepEqual(hs.namePinyin('单田芳'), esm.namePinyin('单田芳'));
  assert.equal(hs.romanize(text, { tones: 'none' }), esm.romanize(text, { tones: 'none' }));
  assert.throws(() => hs.pinyin(1), TypeError);
  const words = hs.UserWords.fromText('银行\tyín xíng\n');
  const index = new hs.MatchIndex(['北京']);
  assert.ok(words instanceof hs.UserWords && words instanceof esm.UserWords && !(words instanceof hs.MatchIndex));
  assert.ok(new hs.UserWords({ 银行: 'yín xíng' }) instanceof esm.UserWords);
  assert.ok(index instanceof hs.MatchIndex && index instanceof esm.MatchIndex);
  assert.deepEqual(index.find('bj'), [0]);
  assert.equal(hs.ruby(text, { words, tones: 'digits' }), esm.ruby(text, { words, tones: 'digits' }));
  assert.deepEqual(hs.match(text, 'yhz', { continuous: true }), esm.match(text, 'yhz', { continuous: true }));
  assert.deepEqual(hs.matchAll(text, 'y'), esm.matchAll(text, 'y'));
  assert.equal(hs.convertTones('zhong1guo2', 'marks'), 'zhōngguó');
  assert.equal(hs.sortKey(text, { words }), esm.sortKey(text, { words }));
  assert.deepEqual(hs.sortKeys([text, '中'], { words }), esm.sortKeys([text, '中'], { words }));
  assert.equal(hs.compare('长城', '张三'), -1);
});
