// The packed tarball: it carries the built module and nothing of the build, installs offline into an
// empty project, works there from require and from import, and stays small.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import * as hs from '../lib/hanscribe.mjs';
import { jsDir, repoDir } from './support.mjs';

await hs.ready;
const work = mkdtempSync(join(tmpdir(), 'hanscribe-package-'));
after(() => rmSync(work, { recursive: true, force: true }));

const npm = (args, cwd) => execFileSync('npm', [...args, '--no-audit', '--no-fund', '--loglevel=error'], { cwd, encoding: 'utf8' });
const packed = JSON.parse(npm(['pack', '--json', '--pack-destination', work], jsDir))[0];

function bytesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile())
    .reduce((sum, entry) => sum + statSync(join(entry.path, entry.name)).size, 0);
}

test('the version is the library\'s', () => {
  const header = readFileSync(join(repoDir, 'include/hanscribe/version.h'), 'utf8');
  assert.equal(packed.version, /#define HANSCRIBE_VERSION "([^"]+)"/.exec(header)[1]);
});

test('the tarball holds the package and none of its build', () => {
  assert.deepEqual(packed.files.map((file) => file.path).sort(), [
    'LICENSE', 'NOTICE', 'README.md', 'dist/hanscribe.cjs', 'dist/hanscribe.wasm.gz', 'lib/hanscribe.d.ts', 'lib/hanscribe.mjs', 'lib/index.mjs', 'lib/tone_forms.mjs', 'package.json',
  ]);
});

test('installed offline into an empty project, it works from require and import, in under 1.25 MB', () => {
  const project = join(work, 'project');
  execFileSync('mkdir', [project]);
  writeFileSync(join(project, 'package.json'), '{ "name": "consumer", "private": true }\n');
  npm(['install', '--offline', join(work, packed.filename)], project);

  const text = '我们都是中国人。重庆的重量。';
  const expected = JSON.stringify([hs.pinyin(text), hs.namePinyin('欧阳修'), hs.romanize(text, { tones: 'digits' })]);
  const program = (load) => `${load}.then(async (hs) => { await hs.ready;
    console.log(JSON.stringify([hs.pinyin(${JSON.stringify(text)}), hs.namePinyin('欧阳修'), hs.romanize(${JSON.stringify(text)}, { tones: 'digits' })])); })`;
  const run = (args) => execFileSync(process.execPath, args, { cwd: project, encoding: 'utf8' }).trim();
  assert.equal(run(['-e', program("Promise.resolve(require('hanscribe'))")]), expected);
  assert.equal(run(['--input-type=module', '-e', program("import('hanscribe')")]), expected);
  // The hooks of the package's own tests stay out of its entry.
  assert.equal(run(['--input-type=module', '-e', "import('hanscribe').then((hs) => console.log(Object.keys(hs).filter((name) => name.startsWith('_')).join()))"]), '');

  const installed = bytesUnder(join(project, 'node_modules/hanscribe'));
  // The package's budget: the tables of readings, words and the polyphone model are most of it.
  assert.ok(installed < 1.25e6, `installed size ${installed} bytes`);
});
