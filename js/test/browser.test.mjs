// The ES module entry in a real browser: headless Chromium loads test/browser/page.html from a server
// on 127.0.0.1, which imports lib/hanscribe.mjs as it is, runs the cases and posts the results back.
// They must be those of Node.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, normalize } from 'node:path';
import { test } from 'node:test';
import * as hs from '../lib/hanscribe.mjs';
import { jsDir } from './support.mjs';

const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const cases = [
  ['pinyin', '我们都是中国人。长城很长。', {}],
  ['pinyin', '重庆的重量𠀀\ud800', { style: 8, heteronym: true, context: false }],
  ['pinyin', '一个不是', { context: true, toneSandhi: true, style: 2 }],
  ['namePinyin', '欧阳修', { style: 0 }],
  ['romanize', '北京欢迎你！Hello, 世界。', { tones: 'digits' }],
  ['romanize', '他一个人去了上海', {}],
  ['ruby', '银行<br>\n重庆', { tones: 'digits' }],
  ['convertTones', 'zhong1guo2 Bei3jing1', 'marks'],
];

const types = { '.mjs': 'text/javascript', '.html': 'text/html; charset=utf-8', '.gz': 'application/gzip' };

// Serves the package's files and the cases, and resolves with the results the page posts.
function serve() {
  let deliver;
  const results = new Promise((resolve) => { deliver = resolve; });
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    if (request.method === 'POST' && path === '/results') {
      let body = '';
      request.setEncoding('utf8');
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => { response.end(); deliver(JSON.parse(body)); });
      return;
    }
    if (path === '/cases') {
      response.setHeader('content-type', 'application/json');
      response.end(JSON.stringify(cases));
      return;
    }
    const file = path === '/' ? join(jsDir, 'test/browser/page.html') : normalize(join(jsDir, path));
    const served = [join(jsDir, 'lib/'), join(jsDir, 'dist/'), join(jsDir, 'test/browser/')].some((dir) => file.startsWith(dir));
    const type = types[file.slice(file.lastIndexOf('.'))];
    if (!served || !type || !existsSync(file)) {
      response.statusCode = 404;
      response.end();
      return;
    }
    response.setHeader('content-type', type);
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, results })));
}

test('the ES module runs in headless Chromium with the results of Node', {
  skip: existsSync(chromium) ? false : `no browser at ${chromium}`,
  timeout: 120_000,
}, async () => {
  await hs.ready;
  const { server, results } = await serve();
  const profile = mkdtempSync(join(tmpdir(), 'hanscribe-chromium-'));
  const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  // In a process group of its own, so that its helper processes end with it.
  const browser = spawn(chromium, [...flags, `http://127.0.0.1:${server.address().port}/`], { stdio: 'ignore', detached: true });
  const exited = new Promise((resolve) => browser.once('exit', resolve));
  try {
    const page = await Promise.race([
      results,
      exited.then((code) => ({ failure: `chromium exited with ${code} before the page posted its results` })),
      new Promise((resolve) => setTimeout(resolve, 90_000, { failure: 'the page posted no results in 90 s' }).unref()),
    ]);
    assert.equal(page.failure, undefined);
    assert.match(page.early, /^Error: hanscribe\.pinyin: .*await hanscribe\.ready/);
    assert.deepEqual(page.results, cases.map(([name, text, options]) => hs[name](text, options)));
    assert.equal(page.typeError, 'TypeError');
    assert.equal(page.wordsError, 'RangeError: hanscribe.UserWords: user word "银行": 2 characters, 1 reading');
    const withWords = [hs.romanize('去银行', { words: new hs.UserWords({ 银行: 'yín xíng' }) }), hs.match('𠀀北京', 'bj'), [1]];
    assert.deepEqual(page.withWords, [withWords, withWords]);
    assert.equal(page.abort, 'RangeError');
    assert.deepEqual(page.afterAbort, page.results);
  } finally {
    process.kill(-browser.pid);
    await exited;
    server.close();
    // Chromium's helper processes may still be writing the profile as they exit.
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
});
