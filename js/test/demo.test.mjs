// The demo page (demo/index.html) in headless Chromium, served by scripts/demo-server.mjs: the test
// types into it through the DevTools protocol (over a pipe) and reads what the page shows.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { createDemoServer } from '../scripts/demo-server.mjs';

const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

// The DevTools protocol on the pipe Chromium opens with --remote-debugging-pipe: requests on its fd
// 3, answers and events on its fd 4, each message JSON ended by a NUL.
class DevTools {
  constructor(browser) {
    this.input = browser.stdio[3];
    this.pending = new Map();
    this.nextId = 1;
    let buffered = '';
    browser.stdio[4].setEncoding('utf8');
    browser.stdio[4].on('data', (chunk) => {
      const messages = (buffered + chunk).split('\0');
      buffered = messages.pop();
      for (const message of messages) this.receive(JSON.parse(message));
    });
  }

  receive(message) {
    const waiting = this.pending.get(message.id);
    if (waiting === undefined) return;
    this.pending.delete(message.id);
    if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
    else waiting.resolve(message.result);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.input.write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
    return new Promise((resolve, reject) => this.pending.set(id, { method, resolve, reject }));
  }
}

// The demo's tab, driven as a user would: focus a field, select what it holds, type.
class Page {
  constructor(devTools, sessionId) {
    this.devTools = devTools;
    this.sessionId = sessionId;
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.devTools.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true }, this.sessionId);
    if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  async type(id, text) {
    await this.evaluate(`{ const field = document.getElementById(${JSON.stringify(id)}); field.focus(); field.select(); }`);
    await this.devTools.send('Input.insertText', { text }, this.sessionId);
  }

  // Polls until what the page shows passes the check, or the time is up: then fails with the last.
  async shows(expression, check, message) {
    let value;
    for (const started = Date.now(); Date.now() - started < 20_000;) {
      value = await this.evaluate(expression);
      try {
        check(value);
        return value;
      } catch {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    }
    check(value, message);
    return value;
  }
}

async function openDemo(devTools, url) {
  const { targetInfos } = await devTools.send('Target.getTargets');
  const tab = targetInfos.find((target) => target.type === 'page');
  const { sessionId } = await devTools.send('Target.attachToTarget', { targetId: tab.targetId, flatten: true });
  const page = new Page(devTools, sessionId);
  await page.evaluate(`location.href = ${JSON.stringify(url)}`);
  await page.shows('document.body?.dataset.ready === "true" && document.URL', (ready) => assert.equal(ready, url),
    'the demo page never got ready');
  return page;
}

// Each Chinese character of the ruby view with its reading.
const rubyPairs = `[...document.querySelectorAll('#ruby ruby')].map((r) => [r.firstChild.textContent, r.querySelector('rt').textContent])`;
const readingOf = (pairs, character) => pairs.find(([han]) => han === character)?.[1];

test('the demo page shows the readings, the orthography, the search, your words, zhuyin and sorting', {
  skip: existsSync(chromium) ? false : `no browser at ${chromium}`,
  timeout: 120_000,
}, async () => {
  const server = createDemoServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/demo/`;
  const profile = mkdtempSync(join(tmpdir(), 'hanscribe-chromium-'));
  const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--remote-debugging-pipe'];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  // In a process group of its own, so that its helper processes end with it.
  const browser = spawn(chromium, [...flags, 'about:blank'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'], detached: true });
  const exited = new Promise((resolve) => browser.once('exit', resolve));
  try {
    const page = await Promise.race([
      openDemo(new DevTools(browser), url),
      exited.then((code) => { throw new Error(`chromium exited with ${code}`); }),
    ]);

    await page.type('text', '我去银行，然后去北京。');
    let pairs = await page.shows(rubyPairs, (p) => assert.equal(readingOf(p, '行'), 'háng'));
    assert.equal(readingOf(pairs, '北'), 'běi');
    assert.match(await page.evaluate(`document.getElementById('digits').textContent`), /yin2hang2/);
    assert.match(await page.evaluate(`document.getElementById('none').textContent`), /yinhang/);
    // 行 a polyphone: its cell reads háng in context, all its readings in its title.
    const cell = await page.evaluate(`(() => { const cell = [...document.querySelectorAll('#chars .char')].find((c) => c.firstChild.textContent === '行');
      return { reading: cell.lastChild.textContent, title: cell.title, polyphone: cell.classList.contains('polyphone') }; })()`);
    assert.equal(cell.reading, 'háng');
    assert.ok(cell.polyphone);
    assert.match(cell.title, /^行: .*háng.*xíng|^行: .*xíng.*háng/);

    await page.type('query', 'bj');
    await page.shows(`[...document.querySelectorAll('#found mark')].map((m) => m.textContent).join('')`,
      (marked) => assert.equal(marked, '北京'));
    assert.equal(await page.evaluate(`document.getElementById('found').textContent`), '我去银行，然后去北京。');

    await page.type('words', '银行 yín xíng');
    pairs = await page.shows(rubyPairs, (p) => assert.equal(readingOf(p, '行'), 'xíng'));
    assert.equal(await page.evaluate(`document.getElementById('words-status').textContent`), '1 word of yours');
    await page.type('words', '银行\tyín');
    await page.shows(`document.getElementById('words-status').textContent`,
      (status) => assert.equal(status, 'line 1: user word "银行": 2 characters, 1 reading'));
    pairs = await page.evaluate(rubyPairs);
    assert.equal(readingOf(pairs, '行'), 'háng');

    // The zhuyin switch: the ruby view and the characters' cells in bopomofo.
    await page.evaluate(`document.getElementById('zhuyin').click()`);
    pairs = await page.shows(rubyPairs, (p) => assert.equal(readingOf(p, '北'), 'ㄅㄟˇ'));
    assert.equal(readingOf(pairs, '行'), 'ㄏㄤˊ');
    assert.equal(await page.evaluate(`[...document.querySelectorAll('#chars .char')].find((c) => c.firstChild.textContent === '京').lastChild.textContent`), 'ㄐㄧㄥ');

    // The sorting box: our order beside the browser's collator's, the lines at other places marked.
    await page.type('sort-lines', '张三\n长城\n常州\n涨价\n成都\n重庆');
    const listed = (id) => `[...document.querySelectorAll('#${id} li')].map((li) => [li.textContent, li.classList.contains('moved')])`;
    const sorted = await page.shows(listed('sorted'), (s) => assert.deepEqual(s.map(([line]) => line), ['长城', '常州', '成都', '重庆', '涨价', '张三']));
    const collated = await page.evaluate(listed('collated'));
    const expected = await page.evaluate(`['张三', '长城', '常州', '涨价', '成都', '重庆'].sort(new Intl.Collator('zh-u-co-pinyin').compare)`);
    assert.deepEqual(collated.map(([line]) => line), expected);
    const moved = new Set(sorted.filter(([line], i) => expected[i] !== line).map(([line]) => line));
    assert.ok(moved.has('长城'), 'the collator files 长城 under zhǎng');
    for (const [line, marked] of [...sorted, ...collated]) assert.equal(marked, moved.has(line), line);
  } finally {
    process.kill(-browser.pid);
    await exited;
    server.close();
    // Chromium's helper processes may still be writing the profile as they exit.
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
});

test('the demo server answers HEAD as GET without the body, and refuses what it does not serve', async () => {
  const server = createDemoServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  try {
    for (const path of ['/demo/', '/lib/hanscribe.mjs', '/dist/hanscribe.wasm.gz']) {
      const get = await fetch(base + path);
      const body = await get.arrayBuffer();
      const head = await fetch(base + path, { method: 'HEAD' });
      assert.equal(head.status, 200, path);
      assert.equal(head.headers.get('content-type'), get.headers.get('content-type'), path);
      assert.equal(Number(head.headers.get('content-length')), body.byteLength, path);
      assert.equal((await head.arrayBuffer()).byteLength, 0, path);
    }
    for (const [path, method] of [['/demo/', 'POST'], ['/scripts/ci-build', 'HEAD'], ['/../README.md', 'GET']]) {
      assert.equal((await fetch(base + path, { method })).status, 404, `${method} ${path}`);
    }
  } finally {
    server.close();
  }
});
