// Serves js/ on 127.0.0.1 for the demo page (demo/index.html): `npm run demo`, then open the URL it
// prints. PORT sets the port (default 8080; 0 for any free one). Files only, read-only, nothing
// outside js/.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { dirname, extname, join, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = dirname(dirname(fileURLToPath(import.meta.url)));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  // The package's loader inflates the module itself: served as a gzip file, not gzip-encoded.
  '.gz': 'application/gzip',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

export function createDemoServer() {
  return createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (path === '/' || path === '/demo') {
      response.writeHead(302, { location: '/demo/' });
      response.end();
      return;
    }
    const file = join(root, path.endsWith('/') ? `${path}index.html` : path);
    const type = types[extname(file)];
    if (!file.startsWith(root + sep) || path.includes('/.') || type === undefined || !['GET', 'HEAD'].includes(request.method)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': type, 'content-length': body.length, 'cache-control': 'no-cache' });
      // HEAD: the headers a GET would have, without the body.
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404).end();
    }
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const server = createDemoServer();
  server.on('error', (error) => {
    console.error(`demo-server: ${error.message}`);
    process.exit(1);
  });
  server.listen(Number(process.env.PORT ?? 8080), '127.0.0.1', () => {
    console.log(`hanscribe demo: http://127.0.0.1:${server.address().port}/demo/`);
  });
}
