// The page's service worker: keeps one build's files for offline play.
//
// Each build has its own cache, filled whole while the worker installs (a file missing fails the
// install, and the build already kept stays). A newer build's worker waits until the page starts
// again and asks it to take over (index.html), so a running game never mixes two builds' files;
// once it is active, the older builds' caches go. The build writes the version and the list.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `tankful-${VERSION}`;

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) =>
    // Asked again of the server (a cheap 304 when the page has just fetched it).
    c.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('tankful-') && k !== CACHE).map((k) => caches.delete(k)))));
});

self.addEventListener('message', (e) => {
  if (e.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (e) => {
  const req = e.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  e.respondWith(caches.open(CACHE).then(async (c) => {
    const hit = await c.match(req, { ignoreSearch: true }) ||
      (req.mode === 'navigate' ? await c.match('./') : undefined);
    if (hit) return hit;
    const r = await fetch(req);
    // A file of this site that is not in the list (fetched when first needed) is kept too.
    if (r.ok && url.pathname.startsWith(new URL('./', self.location).pathname)) c.put(req, r.clone());
    return r;
  }));
});
