// Builds the package's generated files: the WebAssembly module from the library's sources (with
// Emscripten, through the repository's CMake build), gzip-compressed as dist/hanscribe.wasm.gz; the CommonJS entry dist/hanscribe.cjs; and copies of the licence and the notice.
// Run from js/ with `npm run build`.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { constants, gzipSync } from 'node:zlib';

const js = dirname(dirname(fileURLToPath(import.meta.url)));
const root = dirname(js);
const buildDir = process.env.HANSCRIBE_WASM_BUILD_DIR ?? join(js, 'build');
const dist = join(js, 'dist');
const wasmFile = join(buildDir, 'js/hanscribe_wasm.wasm');

function fail(message) {
  console.error(`build: ${message}`);
  process.exit(1);
}

// The one version is the library's; the package must carry the same.
function checkVersion() {
  const header = readFileSync(join(root, 'include/hanscribe/version.h'), 'utf8');
  const version = /#define HANSCRIBE_VERSION "([^"]+)"/.exec(header)?.[1];
  const packageVersion = JSON.parse(readFileSync(join(js, 'package.json'), 'utf8')).version;
  if (version !== packageVersion) {
    fail(`package.json has version ${packageVersion}, include/hanscribe/version.h has ${version}`);
  }
}

function run(command, args, env) {
  try {
    execFileSync(command, args, { stdio: 'inherit', env });
  } catch (error) {
    fail(`${command} ${args.join(' ')} failed (${error.code ?? `exit ${error.status}`}); is Emscripten installed?`);
  }
}

// Emscripten's JavaScript optimizer needs acorn, which Debian installs under /usr/share/nodejs.
function emscriptenEnv() {
  const paths = [process.env.NODE_PATH, existsSync('/usr/share/nodejs') ? '/usr/share/nodejs' : undefined];
  return { ...process.env, NODE_PATH: paths.filter(Boolean).join(':') };
}

function buildWasm() {
  const env = emscriptenEnv();
  // Speed over size: the code is some 5% of the module, the tables the rest, and at -Os or -Oz it
  // runs four times slower for 2 KB less. (emcc must see one -O flag only: given two, it optimizes
  // at neither.)
  run('emcmake', ['cmake', '-S', root, '-B', buildDir, '-DCMAKE_BUILD_TYPE=Release', '-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG',
    '-DHANSCRIBE_BUILD_JS=ON', '-DHANSCRIBE_INSTALL=OFF'], env);
  run('cmake', ['--build', buildDir, '--target', 'hanscribe_wasm', `-j${availableParallelism()}`], env);
  return readFileSync(wasmFile);
}

// The gzip file of the module, the smallest that the tools at hand make: zopfli's is 6% smaller than
// Debian's gzip -9 (in some 10 s), whose is some 10% smaller than Node's zlib at its best level.
// Each is plain gzip, which the package's loader inflates alike.
function gzip(data) {
  // zopfli reads the file; gzip reads standard input.
  for (const [command, args, input] of [['zopfli', ['-c', wasmFile]], ['gzip', ['-9', '-n', '-c'], data]]) {
    try {
      return execFileSync(command, args, { input, maxBuffer: 64 << 20, stdio: ['pipe', 'pipe', 'ignore'] });
    } catch {
      // not installed: the next
    }
  }
  return gzipSync(data, { level: constants.Z_BEST_COMPRESSION });
}

function writeWasmModule(wasm) {
  const gzipped = gzip(wasm);
  writeFileSync(join(dist, 'hanscribe.wasm.gz'), gzipped);
  console.log(`build: wasm ${wasm.length} bytes, gzipped ${gzipped.length}`);
}

// The CommonJS entry loads the ES module, so both share one implementation and one copy of the
// module. Style is copied in, so that it is there at once, before `ready`.
// The functions with their parameters, and the classes, which are there once the module is.
const functions = {
  pinyin: 'text, options',
  namePinyin: 'name, options',
  romanize: 'text, options',
  ruby: 'text, options',
  segment: 'text, options',
  convertTones: 'pinyin, tones',
  match: 'text, query, options',
  matchAll: 'text, query, options',
  sortKey: 'text, options',
  sortKeys: 'texts, options',
  compare: 'a, b, options',
};
// The classes with their static methods. Their stand-ins in the CommonJS entry are there at once, so
// that they can be taken from it before `ready`; once it has resolved, each makes an object of the
// real class, and instanceof knows those.
const classes = { UserWords: ['fromText'], MatchIndex: [] };

async function writeCommonJsEntry() {
  const { Style } = await import(join(js, 'lib/hanscribe.mjs'));
  const forward = (name) => `  ${name}: (${functions[name]}) => loaded('${name}').${name}(${functions[name]}),`;
  const standIn = (name) => [
    `  ${name}: class ${name} {`,
    '    constructor(...args) {',
    `      return new (loaded('${name}').${name})(...args);`,
    '    }',
    ...classes[name].map((method) => `    static ${method}(...args) {\n      return loaded('${name}.${method}').${name}.${method}(...args);\n    }`),
    '    static [Symbol.hasInstance](value) {',
    `      return implementation !== null && value instanceof implementation.${name};`,
    '    }',
    '  },',
  ].join('\n');
  writeFileSync(join(dist, 'hanscribe.cjs'), `// The CommonJS entry of hanscribe, which loads lib/hanscribe.mjs. Generated by scripts/build.mjs;
// regenerate with \`npm run build\` in js/.
'use strict';

let implementation = null;
const ready = import('../lib/hanscribe.mjs').then((module) => {
  implementation = module;
  return module.ready;
});
ready.catch(() => {});

function loaded(name) {
  if (implementation === null) {
    throw new Error(\`hanscribe.\${name}: the module is not ready yet; await hanscribe.ready before converting\`);
  }
  return implementation;
}

module.exports = {
  Style: Object.freeze(${JSON.stringify(Style)}),
  ready,
${Object.keys(functions).map(forward).join('\n')}
${Object.keys(classes).map(standIn).join('\n')}
};
`);
}

checkVersion();
mkdirSync(dist, { recursive: true });
writeWasmModule(buildWasm());
await writeCommonJsEntry();
for (const file of ['LICENSE', 'NOTICE']) copyFileSync(join(root, file), join(js, file));
