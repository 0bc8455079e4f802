// The caller's own words, ruby, tone forms and pinyin search as JavaScript sees them: what each takes,
// the shape of the results, string indexes, the lifetime of the module's objects, and the errors a
// caller can cause.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as hs from '../lib/hanscribe.mjs';

await hs.ready;

const ruby = (pairs) => pairs.map(([han, reading]) => `<ruby>${han}<rp>(</rp><rt>${reading}</rt><rp>)</rp></ruby>`).join('');

test('UserWords from an object, a Map, pairs, an iterable or lines, in every conversion in context', () => {
  const lines = '# a note\n银行\tyín xíng\n\n重庆\tZhong4 qing4\r\n';
  function* pairs() {
    yield ['银行', ['yín', 'xíng']];
    yield ['重庆', 'Zhong4 qing4'];
  }
  for (const words of [
    new hs.UserWords({ 银行: 'yín xíng', 重庆: 'Zhong4 qing4' }),
    new hs.UserWords(new Map([['银行', 'yín xíng'], ['重庆', ['Zhong4', 'qing4']]])),
    new hs.UserWords([['银行', 'yín xíng'], ['重庆', 'Zhong4 qing4']]),
    new hs.UserWords(pairs()),
    hs.UserWords.fromText(lines),
  ]) {
    assert.ok(words instanceof hs.UserWords);
    assert.equal(words.size, 2);
    assert.deepEqual(hs.pinyin('去银行', { context: true, words }), [['qù'], ['yín'], ['xíng']]);
    assert.deepEqual(hs.pinyin('银行', { context: true, words, style: hs.Style.TONE3, heteronym: true }), [['yin2'], ['xing2', 'hang2', 'xing4', 'hang4', 'heng2']]);
    assert.equal(hs.romanize('去银行和重庆', { words }), 'Qù yínxíng hé Zhòngqìng');
    assert.equal(hs.ruby('银行', { words, tones: 'digits' }), ruby([['银', 'yin2'], ['行', 'xing2']]));
    words.dispose();
  }
  assert.equal(new hs.UserWords().size, 0);
  assert.equal(new hs.UserWords([['银行', 'yín xíng'], ['银行', 'yin2 hang2']]).size, 1);
  assert.deepEqual(hs.pinyin('银行', { context: true, words: null }), [['yín'], ['háng']]);
});

test('a bad entry is a RangeError with the reason; what is no list of words a TypeError', () => {
  for (const [words, message] of [
    [{ 银行: 'yin' }, 'user word "银行": 2 characters, 1 reading'],
    [{ 银行: 'xx yy' }, 'user word "银行": "xx" is not a pinyin syllable'],
    [[['abc', 'a b c']], 'user word "abc": no Chinese characters'],
    [[['', 'a']], 'user word "": empty'],
  ]) {
    assert.throws(() => new hs.UserWords(words), { name: 'RangeError', message: `hanscribe.UserWords: ${message}` });
  }
  assert.throws(() => hs.UserWords.fromText('银行\tyín xíng\n\n重庆\n'),
    { name: 'RangeError', message: 'hanscribe.UserWords.fromText: line 3: user word "重庆": no readings' });
  for (const [words, message] of [
    ['银行\tyín xíng', /for lines of text use UserWords\.fromText\(text\)/],
    [42, /takes an object, a Map or \[word, readings\] pairs, not number 42/],
    [[['银行']], /each entry must be a \[word, readings\] pair/],
    [[['银行', 'yín', 'xíng']], /each entry must be a \[word, readings\] pair/],
    [[[1, 'yī']], /a word must be a string, not number 1/],
    [{ 银行: null }, /the readings of "银行" must be a string or an array of strings, not null/],
    [{ 银行: ['yín', 2] }, /the readings of "银行" must be a string or an array of strings/],
  ]) {
    assert.throws(() => new hs.UserWords(words), { name: 'TypeError', message });
  }
  assert.throws(() => hs.UserWords.fromText(['银行\tyín xíng']), { name: 'TypeError', message: /^hanscribe\.UserWords\.fromText: text must be a string/ });
});

test('words: only a UserWords, and in pinyin only in context', () => {
  const words = new hs.UserWords({ 银行: 'yín xíng' });
  // Made with the prototype but not by the constructor, it holds no words.
  for (const notWords of [{ 银行: 'yín xíng' }, Object.create(hs.UserWords.prototype)]) {
    for (const [convert, name, options] of [[hs.pinyin, 'pinyin', { context: true }], [hs.romanize, 'romanize', {}], [hs.ruby, 'ruby', {}]]) {
      assert.throws(() => convert('银行', { ...options, words: notWords }),
        { name: 'TypeError', message: `hanscribe.${name}: words must be a hanscribe.UserWords, not an object` });
    }
  }
  assert.throws(() => hs.pinyin('银行', { words }), { name: 'TypeError', message: /^hanscribe\.pinyin: words needs context: true/ });
  words.dispose();
});

test('dispose() frees the words at once; a disposed object throws where it is used', () => {
  const words = new hs.UserWords({ 银行: 'yín xíng' });
  const index = new hs.MatchIndex(['北京']);
  words.dispose();
  words.dispose();
  index[Symbol.dispose]();
  assert.equal(hs.UserWords.prototype[Symbol.dispose], hs.UserWords.prototype.dispose);
  assert.throws(() => hs.romanize('银行', { words }), { name: 'Error', message: 'hanscribe.romanize: this UserWords was disposed of' });
  assert.throws(() => index.find('bj'), { name: 'Error', message: 'hanscribe.MatchIndex.find: this MatchIndex was disposed of' });
  assert.equal(words.size, 1);
});

test('ruby: the readings in context over each character, the rest escaped, line breaks as <br>', () => {
  assert.equal(hs.ruby(''), '');
  assert.equal(hs.ruby('银行'), ruby([['银', 'yín'], ['行', 'háng']]));
  assert.equal(hs.ruby(`<a href='x'>&"</a>`), '&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;');
  assert.equal(hs.ruby('中\n国\r\nok\r'), `${ruby([['中', 'zhōng']])}<br>\n${ruby([['国', 'guó']])}<br>\nok<br>\n`);
  assert.equal(hs.ruby('一个', { tones: 'none', toneSandhi: true }), ruby([['一', 'yi'], ['个', 'ge']]));
  assert.equal(hs.ruby('不是', { toneSandhi: true }), ruby([['不', 'bú'], ['是', 'shì']]));
  assert.throws(() => hs.ruby('中', { tones: 'digit' }), { name: 'RangeError', message: /^hanscribe\.ruby: tones must be 'marks', 'digits', 'none' or 'zhuyin', not "digit"/ });
  assert.throws(() => hs.ruby(1), { name: 'TypeError', message: /^hanscribe\.ruby: text must be a string/ });
});

test('convertTones: into each tone form, what is not toned pinyin kept', () => {
  for (const [pinyin, tones, expected] of [
    ['zhong1guo2', 'marks', 'zhōngguó'],
    ['Běijīng', 'digits', 'Bei3jing1'],
    ['Běijīng', 'none', 'Beijing'],
    ['lv4 nü3', 'marks', 'lǜ nǚ'],
    ['hua1r', 'marks', 'huār'],
    ['mp3 and Wi-Fi', 'marks', 'mp3 and Wi-Fi'],
    ['', 'digits', ''],
  ]) {
    assert.equal(hs.convertTones(pinyin, tones), expected, pinyin);
  }
  for (const tones of ['mark', 1, null]) {
    assert.throws(() => hs.convertTones('zhong1', tones), { name: 'RangeError', message: /^hanscribe\.convertTones: tones must be 'marks', 'digits', 'none' or 'zhuyin'/ });
  }
  assert.throws(() => hs.convertTones(null, 'marks'), { name: 'TypeError', message: /^hanscribe\.convertTones: pinyin must be a string, not null/ });
});

test('match: the string indexes of the characters a query spells', () => {
  for (const [text, query, options, expected] of [
    ['我们在北京见面', 'bj', undefined, [3, 4]],
    ['我们在北京见面', 'beijing', { initials: false }, [3, 4]],
    ['我们在北京见面', 'bj', { initials: false }, []],
    ['北方的京剧', 'bj', {}, [0, 3]],
    ['北方的京剧', 'bj', { continuous: true }, []],
    ['重庆', 'cq', null, [0, 1]],
    ['重庆', 'zq', null, [0, 1]],
    ['𠀀 北京𠀀上海', 'bjshanghai', { continuous: false }, [3, 4, 7, 8]],  // a character outside the BMP takes two units
    ['\ud800北京', 'bj', {}, [1, 2]],  // a lone surrogate takes one
    ['北京', '', {}, []],
    ['Beijing', 'bj', {}, []],
    ['打着灯笼找不着！', 'zhzh', {}, [1, 4]],  // ends where any cut of the query lets it
  ]) {
    const found = hs.match(text, query, options);
    assert.deepEqual(found, expected, `${text} ${query}`);
    assert.equal(found.map((i) => text[i]).join(''), expected.map((i) => text[i]).join(''));
  }
  assert.throws(() => hs.match('北京', 1), { name: 'TypeError', message: /^hanscribe\.match: query must be a string, not number 1/ });
  assert.throws(() => hs.match(['北京'], 'bj'), { name: 'TypeError', message: /^hanscribe\.match: text must be a string/ });
  assert.throws(() => hs.match('北京', 'bj', 'continuous'), { name: 'TypeError', message: /^hanscribe\.match: options must be an object/ });
});

test('matchAll: every match without overlaps, in string indexes', () => {
  for (const [text, query, options, expected] of [
    ['北京和北方的京城', 'bj', undefined, [[0, 1], [3, 6]]],
    ['北京和北方的京城', 'bj', { continuous: true }, [[0, 1]]],
    ['𠀀北京𠀀北京', 'bj', {}, [[2, 3], [6, 7]]],
    ['北京', 'sh', {}, []],
    ['北京', '', {}, []],
  ]) {
    assert.deepEqual(hs.matchAll(text, query, options), expected, `${text} ${query}`);
  }
  assert.throws(() => hs.matchAll('北京', 1), { name: 'TypeError', message: /^hanscribe\.matchAll: query must be a string, not number 1/ });
});

test('MatchIndex: the indexes of the entries matched, in order', () => {
  const entries = ['北京', '上海', '南京', '北海', '背景', '北\n京'];
  const index = new hs.MatchIndex(entries.values());
  assert.equal(index.size, 6);
  assert.deepEqual(index.find('bj'), [0, 4, 5]);
  assert.deepEqual(index.find('jing'), [0, 2, 4, 5]);
  assert.deepEqual(index.find('bj', { continuous: true }), [0, 4]);
  assert.deepEqual(index.find('bei3jing1'), [0, 5]);
  assert.deepEqual(index.find('xyz'), []);
  for (const query of ['bh', 'nj', 'shanghai', 'b']) {
    assert.deepEqual(index.find(query), entries.flatMap((entry, i) => (hs.match(entry, query).length > 0 ? [i] : [])), query);
  }
  assert.equal(new hs.MatchIndex([]).size, 0);
  assert.deepEqual(new hs.MatchIndex(['', '北京']).find('bj'), [1]);
  for (const [value, message] of [['北京', /entries must be an iterable of strings/], [3, /entries must be an iterable of strings/],
    [undefined, /entries must be an iterable of strings/], [['北京', 1], /entries must be strings, not number 1/]]) {
    assert.throws(() => new hs.MatchIndex(value), { name: 'TypeError', message });
  }
  assert.throws(() => index.find(null), { name: 'TypeError', message: /^hanscribe\.MatchIndex\.find: query must be a string/ });
  index.dispose();
});

test('segment gives the words with the readings and capitals the library gives, and the text back', () => {
  const words = new hs.UserWords({ 银行: 'yín xíng' });
  for (const [text, options, expected] of [
    ['他在银行工作。', undefined, [['他', ['tā'], [false]], ['在', ['zài'], [false]], ['银行', ['yín', 'háng'], [false, false]],
      ['工作', ['gōng', 'zuò'], [false, false]], ['。', [], []]]],
    ['去北京', undefined, [['去', ['qù'], [false]], ['北京', ['běi', 'jīng'], [true, false]]]],
    ['去银行', { words }, [['去', ['qù'], [false]], ['银行', ['yín', 'xíng'], [false, false]]]],
    ['不会', { toneSandhi: true }, [['不会', ['bú', 'huì'], [false, false]]]],
    ['𠀀a中', undefined, [['𠀀', ['hē'], [false]], ['a', [], []], ['中', ['zhōng'], [false]]]],
    ['', undefined, []],
  ]) {
    const got = hs.segment(text, options);
    assert.deepEqual(got.map((w) => [w.text, w.readings, w.capitals]), expected, text);
    assert.equal(got.map((w) => w.text).join(''), text);
  }
  assert.throws(() => hs.segment(42), { name: 'TypeError', message: /^hanscribe\.segment: text must be a string/ });
  words.dispose();
});
