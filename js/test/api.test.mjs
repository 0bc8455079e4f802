// The interface as JavaScript sees it: loading, defaults, what each kind of character gives, the
// shape of the results, and the errors a caller can cause.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as hs from '../lib/hanscribe.mjs';

// Before the module is compiled; `await` below lets it finish.
const earlyError = (() => {
  try {
    hs.pinyin('中国');
  } catch (error) {
    return error;
  }
  return null;
})();
await hs.ready;

test('a call before ready throws a clear Error', () => {
  assert.ok(earlyError instanceof Error);
  assert.match(earlyError.message, /^hanscribe\.pinyin: .*await hanscribe\.ready/);
});

test('Style holds the style codes, zhuyin after the ten', () => {
  assert.deepEqual(hs.Style, {
    NORMAL: 0, TONE: 1, TONE2: 2, INITIALS: 3, FIRST_LETTER: 4,
    FINALS: 5, FINALS_TONE: 6, FINALS_TONE2: 7, TONE3: 8, FINALS_TONE3: 9, ZHUYIN: 10,
  });
  assert.ok(Object.isFrozen(hs.Style));
});

test('defaults: tone marks, first readings, each character on its own, no tone sandhi, capitals', () => {
  const text = '他一个人去了重庆，不是北京。';
  assert.deepEqual(hs.pinyin(text), hs.pinyin(text, { style: hs.Style.TONE, heteronym: false, context: false, toneSandhi: false }));
  assert.deepEqual(hs.pinyin(text, {}), hs.pinyin(text, null));
  assert.deepEqual(hs.namePinyin('欧阳修'), hs.namePinyin('欧阳修', { style: hs.Style.TONE, heteronym: false }));
  assert.equal(hs.romanize(text), hs.romanize(text, { tones: 'marks', capitalize: true, toneSandhi: false }));
  assert.deepEqual(hs.pinyin('中国', { context: false }), [['zhōng'], ['guó']]);
  assert.deepEqual(hs.pinyin('中国', { style: hs.Style.TONE3, heteronym: true, context: false }), [['zhong1', 'zhong4'], ['guo2']]);
});

test('only characters with readings give lists; romanize keeps everything else', () => {
  for (const text of ['', 'abc 123', '，。！？、', ' \t\r\n', '\u0000']) {
    assert.deepEqual(hs.pinyin(text), [], JSON.stringify(text));
    assert.equal(hs.romanize(text), text, JSON.stringify(text));
  }
  assert.equal(hs.pinyin('Wi-Fi 中 OK 国！').length, 2);
});

test('characters outside the BMP convert like the others', () => {
  // U+20000 and U+2A6A5 are in the dictionary, as two UTF-16 units each.
  assert.deepEqual(hs.pinyin('𠀀𪚥', { context: false }), [['hē'], ['zhé']]);
  assert.equal(hs.pinyin('a𠀀b中').length, 2);
  assert.match(hs.romanize('a𠀀b'), /^a.+b$/u);
});

test('a lone surrogate converts as U+FFFD', () => {
  for (const [text, replaced] of [['中\ud800国', '中\ufffd国'], ['\udfff中', '\ufffd中'], ['中\ud83d', '中\ufffd']]) {
    assert.deepEqual(hs.pinyin(text), hs.pinyin(replaced));
    assert.equal(hs.romanize(text), hs.romanize(replaced));
  }
  assert.equal(hs.romanize('a\ud800b'), 'a\ufffdb');
});

test('a short text goes into the module as the same text made long does', () => {
  // Characters of one to four bytes of UTF-8 and lone surrogates, at the start, the middle and the
  // end; the long text ends with a line of letters, which the conversion keeps as they are.
  const long = `\n${'x'.repeat(300)}`;
  for (const text of ['中国', 'aé中ü国', '\u07ff\u0800中\uffff', '𠀀中文😀', '\udc00中\ud800', '中\ud83d', 'ñ\ud83d\ude00x', '']) {
    assert.equal(`${hs.romanize(text)}${long}`, hs.romanize(`${text}${long}`), text);
    assert.deepEqual(hs.pinyin(text, { context: true }), hs.pinyin(`${text}${long}`, { context: true }), text);
  }
});

test('results: a new array each call, of frozen reading lists', () => {
  const first = hs.pinyin('中国中');
  const second = hs.pinyin('中国中');
  assert.notEqual(first, second);
  assert.deepEqual(first, second);
  first.push(['x']);
  assert.equal(second.length, 3);
  assert.ok(second.every((list) => Object.isFrozen(list) && Array.isArray(list)));
  assert.throws(() => { 'use strict'; second[0].push('x'); }, TypeError);
});

test('a text that grows the memory, and small ones after it', () => {
  const before = hs.pinyin('银行行长', { heteronym: true });
  const large = '中国人'.repeat(1_000_000);
  const lists = hs.pinyin(large, { context: false });
  assert.equal(lists.length, large.length);
  assert.deepEqual(lists.slice(-3), [['zhōng'], ['guó'], ['rén']]);
  assert.equal(hs.romanize(large).length > large.length, true);
  assert.deepEqual(hs.pinyin('银行行长', { heteronym: true }), before);
});

const textErrors = [null, 42, true, ['中'], { toString: () => '中' }, new String('中'), Symbol('中')];

test('a text that is not a string is a TypeError', () => {
  for (const [name, convert] of [['pinyin', hs.pinyin], ['namePinyin', hs.namePinyin], ['romanize', hs.romanize]]) {
    for (const text of textErrors) {
      assert.throws(() => convert(text), { name: 'TypeError', message: new RegExp(`^hanscribe\\.${name}: text must be a string`) });
    }
    assert.throws(() => convert('中', 'tone'), { name: 'TypeError', message: new RegExp(`^hanscribe\\.${name}: options must be an object`) });
  }
});

test('a style outside 0 to 10 and unknown tones are RangeErrors', () => {
  for (const style of [-1, 11, 1.5, NaN, '1', null, 2 ** 40]) {
    for (const convert of [hs.pinyin, hs.namePinyin]) {
      assert.throws(() => convert('中', { style }), { name: 'RangeError', message: /style must be an integer from 0 to 10/ });
    }
  }
  for (const tones of ['mark', 'MARKS', 1, null, true]) {
    assert.throws(() => hs.romanize('中', { tones }), { name: 'RangeError', message: /tones must be 'marks', 'digits', 'none' or 'zhuyin'/ });
  }
});

test('toneSandhi without context is a TypeError', () => {
  for (const options of [{ toneSandhi: true }, { toneSandhi: 1, context: false }, { toneSandhi: true, context: 0 }]) {
    assert.throws(() => hs.pinyin('一个', options), { name: 'TypeError', message: /^hanscribe\.pinyin: toneSandhi needs context: true/ });
  }
  assert.deepEqual(hs.pinyin('一个', { toneSandhi: false }), hs.pinyin('一个'));
  assert.deepEqual(hs.pinyin('不是', { toneSandhi: true, context: true }), [['bú'], ['shì']]);
});

// An option whose getter converts another text first: the call must still convert its own text.
function convertingGetter(options, name, value) {
  return Object.defineProperty({ ...options }, name, {
    get() {
      hs.pinyin('一二三四五六七八九十', { context: true });
      hs.romanize('一二三四五六七八九十');
      return value;
    },
  });
}

test('options are read before the text goes into the module', () => {
  const text = '中国银行';
  const words = new hs.UserWords({ 银行: 'yín xíng' });
  const cases = [
    [hs.pinyin, ['style', 'heteronym', 'context', 'toneSandhi', 'words'], { style: hs.Style.TONE3, heteronym: true, context: true, toneSandhi: true, words }],
    [hs.namePinyin, ['style', 'heteronym'], { style: hs.Style.TONE3, heteronym: true }],
    [hs.romanize, ['tones', 'capitalize', 'toneSandhi', 'words'], { tones: 'digits', capitalize: false, toneSandhi: true, words }],
    [hs.ruby, ['tones', 'toneSandhi', 'words'], { tones: 'digits', toneSandhi: true, words }],
    [(t, options) => hs.match(`${t}北京`, 'zgbj', options), ['initials', 'continuous'], { initials: true, continuous: true }],
  ];
  for (const [convert, names, options] of cases) {
    const expected = convert(text, options);
    for (const name of names) {
      assert.deepEqual(convert(text, convertingGetter(options, name, options[name])), expected, `${convert.name} ${name}`);
    }
  }
});

test('text in traditional characters reads and writes as its simplified twin, its characters kept', () => {
  const withoutCharacters = (markup) => markup.replace(/<ruby>[^<]*/gu, '<ruby>');
  for (const [traditional, simplified] of [['我們是中國人。', '我们是中国人。'], ['她的頭髮長了，乾隆年間的事。', '她的头发长了，乾隆年间的事。']]) {
    assert.deepEqual(hs.pinyin(traditional, { context: true }), hs.pinyin(simplified, { context: true }));
    assert.equal(hs.romanize(traditional), hs.romanize(simplified));
    const annotated = hs.ruby(traditional);
    assert.equal(withoutCharacters(annotated), withoutCharacters(hs.ruby(simplified)));
    assert.equal([...annotated.matchAll(/<ruby>([^<]*)/gu)].map((m) => m[1]).join(''), traditional.replace(/[^\u3400-\u9fff]/gu, ''));
  }
});
