// Serves the browser build (a folder of static files) on 127.0.0.1 only.
//   node tools/web/serve.mjs [SITE_DIR] [PORT]     (PORT 0 picks a free one)
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { resolve, sep, extname } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon',
};

// Resolves with { server, url } once listening.
export function serve(root, port = 8080) {
  const base = resolve(root);
  const server = createServer((req, res) => {
    let path;
    try { path = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { path = null; }
    if (!path || (req.method !== 'GET' && req.method !== 'HEAD')) { res.writeHead(400).end(); return; }
    if (path.endsWith('/')) path += 'index.html';
    const file = resolve(base, '.' + path);
    // Nothing outside the site folder, whatever the address says.
    if (file !== base && !file.startsWith(base + sep)) { res.writeHead(403).end(); return; }
    let st;
    try { st = statSync(file); } catch { st = null; }
    if (!st || !st.isFile()) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found\n'); return; }
    res.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Content-Length': st.size,
      'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') { res.end(); return; }
    createReadStream(file).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || 'build-web/site';
  const port = Number(process.argv[3] ?? 8080);
  try { statSync(resolve(root, 'index.html')); } catch {
    console.error(`No browser build in ${root}: run bash tools/setup.sh web`);
    process.exit(1);
  }
  serve(root, port).then(({ url }) => console.log(`Tankful is served at ${url} (Ctrl-C stops)`),
    (e) => { console.error(`Cannot serve on 127.0.0.1:${port}: ${e.message}`); process.exit(1); });
}
