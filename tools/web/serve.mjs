// Serves the browser build (a folder of static files) on 127.0.0.1 only.
//   node tools/web/serve.mjs [SITE_DIR] [PORT]     (PORT 0 picks a free one)
// As a good static host does: a file's pre-compressed twin (FILE.br, FILE.gz, written by the
// build) goes to a browser that accepts it, with Content-Encoding; every answer carries an ETag
// and "Cache-Control: no-cache", so a browser asks again each visit and gets a bodiless 304 when
// nothing changed.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { resolve, sep, extname } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon',
};

function fileAt(file) {
  try { const st = statSync(file); return st.isFile() ? st : null; } catch { return null; }
}

// The encodings a request accepts (q=0 refuses one).
function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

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
    const st = fileAt(file);
    if (!st) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found\n'); return; }
    let sent = file, size = st.size, encoding = null, tag = `${st.size.toString(36)}-${Math.floor(st.mtimeMs).toString(36)}`;
    const ok = accepted(req.headers['accept-encoding']);
    for (const [enc, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!ok.has(enc)) continue;
      const twin = fileAt(file + suffix);
      // A twin older than its file is left from an earlier build: never sent.
      if (twin && twin.mtimeMs >= st.mtimeMs) { sent = file + suffix; size = twin.size; encoding = enc; tag += '-' + enc; break; }
    }
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'ETag': `"${tag}"`,
      'Vary': 'Accept-Encoding',
    };
    const asked = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (asked.includes(headers.ETag)) { res.writeHead(304, headers).end(); return; }
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    createReadStream(sent).pipe(res);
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
