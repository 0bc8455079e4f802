// Every style and mode of the binding gives the C++ library's own results, read from the reference
// program: so the binding is right whatever the conversions in context come to return. So are the
// caller's own words in each conversion in context, ruby, the tone forms and the pinyin search.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import * as hs from '../lib/hanscribe.mjs';
import { jsDir, joined, names, noReference, referenceLines, texts } from './support.mjs';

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

// The caller's own words of the tests, lines "word<TAB>readings", for the reference program and for
// the package.
const wordsFile = join(jsDir, 'test/fixtures/words.txt');
const fixtureWords = () => hs.UserWords.fromText(readFileSync(wordsFile, 'utf8'));
// Lines with the words of the library's own tests of them.
const wordsLines = ['花园里开着花，花儿很香。', '长江大桥很长', '他去银行了，行长不在。'];

test('the caller\'s words in pinyin in context, romanize and ruby', { skip: noReference }, async (t) => {
  const inputs = [...texts(), ...wordsLines];
  const words = fixtureWords();
  for (const style of [hs.Style.TONE, hs.Style.TONE3, hs.Style.INITIALS]) {
    for (const heteronym of [false, true]) {
      for (const toneSandhi of [false, true]) {
        const options = { style, heteronym, context: true, toneSandhi, words };
        await t.test(`pinyin ${JSON.stringify({ style, heteronym, toneSandhi })}`, () => {
          const expected = referenceLines(['pinyin', String(style), flag(heteronym), '1', flag(toneSandhi), wordsFile], inputs);
          assert.deepEqual(inputs.map((text) => joined(hs.pinyin(text, options))), expected);
        });
      }
    }
  }
  for (const tones of ['marks', 'digits', 'none']) {
    for (const toneSandhi of [false, true]) {
      await t.test(`romanize and ruby ${JSON.stringify({ tones, toneSandhi })}`, () => {
        for (const capitalize of [true, false]) {
          const expected = referenceLines(['romanize', tones, flag(capitalize), flag(toneSandhi), wordsFile], inputs);
          assert.deepEqual(inputs.map((text) => hs.romanize(text, { tones, capitalize, toneSandhi, words })), expected);
        }
        const expected = referenceLines(['ruby', tones, flag(toneSandhi), wordsFile], inputs);
        assert.deepEqual(inputs.map((text) => hs.ruby(text, { tones, toneSandhi, words })), expected);
      });
    }
  }
  words.dispose();
});

test('ruby: every tone form, with and without tone sandhi', { skip: noReference }, () => {
  const inputs = texts();
  for (const tones of ['marks', 'digits', 'none']) {
    for (const toneSandhi of [false, true]) {
      const expected = referenceLines(['ruby', tones, flag(toneSandhi)], inputs);
      assert.deepEqual(inputs.map((text) => hs.ruby(text, { tones, toneSandhi })), expected, JSON.stringify({ tones, toneSandhi }));
    }
  }
});

test('convertTones: the texts romanized, and lines partly pinyin, into every tone form', { skip: noReference }, () => {
  const lines = [
    'Zhōngguó rén, nǐ hǎo!', 'zhong1guo2 ren2', 'lü4 lv4 nü3 Lüe4', 'huār hua1r huar1 yi2huir4', "fāngàn Xi'ān",
    'ma5 ma0 de', 'mp3 Wi-Fi 2026 hello world', 'pinyin without tones', 'ZHONG1 Guo2', '', 'a1 e2 o3 ê4 m2 ng3',
    // The library's own tests' lines.
    'zhi1r wanr2 nǎr', 'zhi1ran2', 'Bei3jing1 ZHONG1 LÜ4 Ōu', "Xī'ān Zhōng-guó xi1'an1", "fāngàn fāng'àn",
    "xi1an1 ka5o4 Xī'ān", 'n2 ng2 m3en', 'm̄ ê̄', '(ni3hao3!), "hao3"', 'xiān1 zhong12 a0\u0300 ma\u0300\u0301',
    'xīa xīān', 'café naïve', '中文 «ni» ÷', 'hao3 mei2 gou3 gui4 liu2',
    ...texts().flatMap((text) => [hs.romanize(text), hs.romanize(text, { tones: 'digits' })]),
  ];
  // Each word alone too, as most calls give it: a string of one word is read in a pass of its own.
  lines.push(...lines.flatMap((line) => line.split(' ')));
  for (const tones of ['marks', 'digits', 'none']) {
    assert.deepEqual(lines.map((line) => hs.convertTones(line, tones)), referenceLines(['tones', tones], lines), tones);
  }
});

// Lines made of the pieces pinyin is written with, in random order: syllables in each form, in
// capitals, with erhua, glued together, and letters, digits, marks and signs between them.
function pinyinLikeLines(count, seed) {
  let state = seed;
  const random = (n) => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) % n;
  };
  const syllables = ['zhong1', 'guo2', "xi'an", 'xian1', 'hua1r', 'huar1', 'nü3', 'lv4', 'lüe4', 'Zhōng', 'guó', 'ér', 'ê̄', 'ế',
    'm2', 'ḿ', 'ńg', 'hm', 'hng5', 'sei2', 'ka5o4', 'yi2huir4', 'fāngàn', 'ma0', 'er', 'a1', 'e2', 'o4', 'ou3', 'ang'];
  const pieces = [...syllables, 'a', 'e', 'n', 'g', 'r', 'v', 'V', 'E', 'Ü', 'Ǘ', 'Ā', 'Ḿ', '1', '3', '5', '6', '7', '9', '0',
    '\u0301', '\u0304', '\u030c', '\u0300', '\u0302', "'", '-', ' ', ',', '中', '\ud800', '𠀀', 'K', 'ß'];
  // Every spelling of initial and final in every tone, many of them in tones no reading has.
  const initials = ['', 'b', 'p', 'm', 'f', 'd', 't', 'n', 'l', 'g', 'k', 'h', 'j', 'q', 'x', 'zh', 'ch', 'sh', 'r', 'z', 'c', 's', 'y', 'w'];
  const finals = ['a', 'o', 'e', 'ai', 'ei', 'ao', 'ou', 'an', 'en', 'ang', 'eng', 'ong', 'er', 'i', 'ia', 'ie', 'iao', 'iu', 'ian', 'in',
    'iang', 'ing', 'iong', 'u', 'ua', 'uo', 'uai', 'ui', 'uan', 'un', 'uang', 'ueng', 'v', 've', 'van', 'vn', 'ue', 'ng', 'm', 'n'];
  const spellings = [];
  for (const initial of initials) for (const final of finals) for (let tone = 0; tone <= 5; tone++) spellings.push(`${initial}${final}${tone}`);
  return Array.from({ length: count }, () => {
    let line = '';
    for (let k = random(8); k >= 0; k--) {
      line += random(2) === 0 ? pieces[random(pieces.length)] : spellings[random(spellings.length)];
      if (random(2) === 0) line += ' ';
    }
    return random(3) === 0 ? line.toUpperCase() : line;
  });
}

test('convertTones: lines of syllables, letters, digits and marks in random order', { skip: noReference }, () => {
  const lines = pinyinLikeLines(50000, 7);
  // Long runs too, which are read from their end back: lines glued without their spaces.
  for (let k = 0; k + 40 <= 20000; k += 40) lines.push(lines.slice(k, k + 40).join('').replaceAll(' ', ''));
  // And the words of lines alone, which are read in a pass of their own.
  lines.push(...lines.slice(0, 20000).flatMap((line) => line.split(' ')));
  for (const tones of ['marks', 'digits', 'none']) {
    const expected = referenceLines(['tones', tones], lines.map((line) => line.replaceAll(/[\ud800-\udfff](?![\udc00-\udfff])/gu, '\ufffd')));
    assert.deepEqual(lines.map((line) => hs.convertTones(line, tones)), expected, tones);
  }
});

// Pinyin search: each query against each text, and against them all as an index.
const queries = ['bj', 'beijing', 'Bei3 jing1', "bei'j", 'zhong', 'zq', 'cq', 'zhong4', 'xian', 'yiqi', 'yq', 'y', 'lü',
  'lv', 'yinyue', 'hang', 'xing', 'hh', 'ab', '', '123', ' ', 'dczz', 'zhangdade', 'shanghai', 'hao', 'he', 'ye'];
// The texts and queries of the library's own tests of the search.
const libraryMatches = [
  ['北京', 'beij'], ['北京', 'BeiJing'], ['北京', 'bei jing'], ['北京', 'be ijing'], ['西安', "xi'an"], ['先', 'xian'],
  ['中', 'zhong1'], ['种', 'zhong1'], ['种', 'zhong4'], ['中', 'zh1'], ['的', 'de5'], ['女儿', 'nver'],
  ['女儿', 'nüer'], ['略', 'lue'], ['去', 'qv'], ['女', 'nu'], ['我住在北京市', 'bj'], ['abc，北京', 'bj'],
  ['南京北京', 'j'], ['北方的京城北京', 'bj'], ['北 京', 'bj'], ['北京大学京', 'bjdx'], ['西安', 'x'],
  ['北京', "12 '"], ['北京', 'bjdx'],
];
const matchOptions = [[true, false], [false, false], [true, true], [false, true]];

// Code point positions, which the reference program writes, as indexes into the string.
function codePointPositions(text, indexes) {
  return indexes.map((index) => [...text.slice(0, index)].length);
}

test('match: every query against every text, with and without initials and continuity', { skip: noReference }, () => {
  const inputs = [...texts(), ...names()].filter((text) => !text.includes('\t'));
  const pairs = [...inputs.flatMap((text) => queries.map((query) => [text, query])), ...libraryMatches];
  for (const [initials, continuous] of matchOptions) {
    const expected = referenceLines(['match', flag(initials), flag(continuous)], pairs.map(([text, query]) => `${text}\t${query}`));
    const got = pairs.map(([text, query]) => codePointPositions(text, hs.match(text, query, { initials, continuous })).join(' '));
    assert.deepEqual(got, expected, JSON.stringify({ initials, continuous }));
  }
});

const work = mkdtempSync(join(tmpdir(), 'hanscribe-reference-'));
after(() => rmSync(work, { recursive: true, force: true }));

test('MatchIndex: every query, with and without initials and continuity', { skip: noReference }, () => {
  const entries = [...texts(), ...names()];
  const entriesFile = join(work, 'entries.txt');
  writeFileSync(entriesFile, entries.map((entry) => `${entry}\n`).join(''));
  const index = new hs.MatchIndex(entries);
  for (const [initials, continuous] of matchOptions) {
    const expected = referenceLines(['index', flag(initials), flag(continuous), entriesFile], queries);
    assert.deepEqual(queries.map((query) => index.find(query, { initials, continuous }).join(' ')), expected, JSON.stringify({ initials, continuous }));
  }
  index.dispose();
});
