// What a caller who gets a call wrong is told: which argument is missing, which option is unknown,
// each message one line whatever the text holds.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as hs from '../lib/hanscribe.mjs';

await hs.ready;

test('a missing argument is a TypeError that names it', () => {
  const index = new hs.MatchIndex(['北京']);
  for (const [call, message] of [
    [() => hs.pinyin(), 'hanscribe.pinyin: the text is missing'],
    [() => hs.namePinyin(), 'hanscribe.namePinyin: the text is missing'],
    [() => hs.romanize(undefined, {}), 'hanscribe.romanize: the text is missing'],
    [() => hs.ruby(), 'hanscribe.ruby: the text is missing'],
    [() => hs.convertTones(), 'hanscribe.convertTones: the pinyin is missing'],
    [() => hs.convertTones('zhong1'), "hanscribe.convertTones: the tone form is missing ('marks', 'digits' or 'none')"],
    [() => hs.match('北京'), 'hanscribe.match: the query is missing'],
    [() => index.find(), 'hanscribe.MatchIndex.find: the query is missing'],
    [() => hs.UserWords.fromText(), 'hanscribe.UserWords.fromText: the text is missing'],
  ]) {
    assert.throws(call, { name: 'TypeError', message });
  }
  index.dispose();
});

test('an option the call does not know is a TypeError that names it and the known ones', () => {
  const index = new hs.MatchIndex(['北京']);
  for (const [call, name, option, known] of [
    [(o) => hs.pinyin('银行', o), 'pinyin', 'contxt', 'style, heteronym, context, toneSandhi, words, commonReadings'],
    [(o) => hs.namePinyin('单田芳', o), 'namePinyin', 'context', 'style, heteronym'],
    [(o) => hs.romanize('银行', o), 'romanize', 'style', 'tones, capitalize, toneSandhi, words'],
    [(o) => hs.ruby('银行', o), 'ruby', 'capitalize', 'tones, toneSandhi, words'],
    [(o) => hs.match('北京', 'bj', o), 'match', 'initial', 'initials, continuous'],
    [(o) => index.find('bj', o), 'MatchIndex.find', 'tones', 'initials, continuous'],
  ]) {
    const message = `hanscribe.${name}: unknown option "${option}"; the options are ${known}`;
    assert.throws(() => call({ [option]: true }), { name: 'TypeError', message });
    // Known options beside it change nothing, nor does its value.
    assert.throws(() => call({ [known.split(', ')[0]]: undefined, [option]: undefined }), { name: 'TypeError', message });
  }
  assert.deepEqual(hs.pinyin('银行', { context: true, style: undefined }), [['yín'], ['háng']]);
  index.dispose();
});

test('a message is one line: control and invisible characters are written as escapes', () => {
  for (const [word, shown] of [
    ['银\u0000行', '银\\u0000行'],
    ['银\n行', '银\\u000A行'],
    ['\ufeff银行', '\\uFEFF银行'],
    ['银\u200b行\u2028', '银\\u200B行\\u2028'],
    ['"银\\行"', '\\"银\\\\行\\"'],
  ]) {
    assert.throws(() => new hs.UserWords([[word, 42]]), (error) => {
      assert.equal(error.name, 'TypeError');
      assert.equal(error.message, `hanscribe.UserWords: the readings of "${shown}" must be a string or an array of strings, not number 42`);
      return true;
    });
    // The module's own reasons are shown the same way.
    assert.throws(() => new hs.UserWords({ [word]: 'yín' }), (error) => {
      assert.equal(error.name, 'RangeError');
      assert.match(error.message, /^hanscribe\.UserWords: /);
      assert.doesNotMatch(error.message, /[\u0000-\u001f\u2028\ufeff\u200b]/);
      return true;
    });
  }
});

test('a byte order mark at the start of a words text is skipped', () => {
  const plain = '银行\tyín xíng\n# a comment\n重庆\tZhòng qìng\n';
  for (const text of [`\ufeff${plain}`, plain]) {
    const words = hs.UserWords.fromText(text);
    assert.equal(words.size, 2);
    assert.equal(hs.romanize('银行', { words }), 'Yínxíng');
    words.dispose();
  }
  // Only at the start: elsewhere it is part of a line, and the line's error says where it is.
  assert.throws(() => hs.UserWords.fromText(`${plain}\ufeff中国\tzhōng guó\n`), { name: 'RangeError', message: /^hanscribe\.UserWords\.fromText: line 4: .*\\uFEFF/ });
});
