// What the tests share: the texts they convert, and the library's own results for them from the
// reference program (tests/reference_main.cpp), which the binding must give to the byte.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { mixedText } from '../bench/mixed_text.mjs';

export const jsDir = dirname(dirname(fileURLToPath(import.meta.url)));
export const repoDir = dirname(jsDir);

export const referenceProgram = process.env.HANSCRIBE_REFERENCE ?? join(repoDir, 'build/tests/hanscribe_reference');
export const noReference = existsSync(referenceProgram)
  ? false
  : `no reference program at ${referenceProgram}: build the C++ tests (tests/run) or set HANSCRIBE_REFERENCE`;

function fixture(name) {
  const lines = readFileSync(join(jsDir, 'test/fixtures', name), 'utf8').split('\n');
  return lines.filter((line) => line !== '' && !line.startsWith('#'));
}

// The fixture, then some sentences of generated prose with rare characters and ASCII among them.
export function texts() {
  return [...fixture('texts.txt'), ...mixedText(30000, 7).split('\n')];
}

export const names = () => fixture('names.txt');

// The reference program's line for each text: lists joined by " ", a list's readings by ",".
export function referenceLines(args, inputs) {
  const run = spawnSync(referenceProgram, args, { input: `${inputs.join('\n')}\n`, encoding: 'utf8', maxBuffer: 1 << 28 });
  if (run.status !== 0) throw new Error(`${referenceProgram} ${args.join(' ')} failed: ${run.stderr || run.error}`);
  const lines = run.stdout.split('\n');
  lines.pop();
  return lines;
}

// The same join as the reference program's, which puts no space after leading empty readings.
export function joined(lists) {
  let line = '';
  for (const readings of lists) {
    if (line !== '') line += ' ';
    line += readings.join(',');
  }
  return line;
}
