// Measures the browser build as a phone on a 4G-like link sees it, in headless Chromium:
//   node tools/web/measure.mjs [SITE_DIR] [--down MBIT] [--rtt MS] [--runs N] [--server MODULE]
// (--server: another serve.mjs to serve with, such as an older build's, for figures before a change)
// - a first visit (a fresh profile) and a later one (the tab closed and opened again): bytes
//   over the network and the first frame, with the link throttled (9 Mbit/s down, 150 ms round
//   trip unless told);
// - the time each flush of the saved game to IndexedDB takes (a new tank and a bought fish);
// - frames a second on the tank screen of a 915 x 412 phone at 2.625, through WebGL and through
//   the 2D canvas (Chromium without WebGL).
// Figures only; nothing is asserted. The site is served by tools/web/serve.mjs.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Browser } from './cdp.mjs';
import { sleep, tapObject, toTank } from './play.mjs';

const args = process.argv.slice(2);
function option(name, def) {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args.splice(i, 2)[1]) : def;
}
const downMbit = option('--down', 9), rtt = option('--rtt', 150), runs = option('--runs', 1);
const serverAt = args.indexOf('--server');
const serverModule = serverAt >= 0 ? resolve(args.splice(serverAt, 2)[1]) : new URL('./serve.mjs', import.meta.url).pathname;
const { serve } = await import(serverModule);
const site = resolve(args[0] || 'build-web/site');
const PHONE = [915, 412, { mobile: true, scale: 2.625 }];

async function throttledPage(browser) {
  const page = await browser.newPage();
  await page.viewport(...PHONE);
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: false });
  await page.send('Network.emulateNetworkConditions', {
    offline: false, latency: rtt, downloadThroughput: downMbit * 1e6 / 8, uploadThroughput: 3e6 / 8,
  });
  page.bytes = 0;
  browser.on((m) => {
    if (m.sessionId === page.sessionId && m.method === 'Network.loadingFinished') page.bytes += m.params.encodedDataLength;
  });
  return page;
}

// Times every flush of the store to IndexedDB from now on (wrapping the file system's sync works
// on any build of the page).
const timeFlushes = `(() => {
  window.flushMs = [];
  const fs = Module.FS, sync = fs.syncfs;
  fs.syncfs = function (populate, done) {
    const t0 = performance.now();
    return sync.call(this, populate, (e) => { if (!populate && !e) window.flushMs.push(performance.now() - t0); done(e); });
  };
  return true;
})()`;

async function visit(page, url) {
  page.bytes = 0;
  await page.goto(url);
  await page.until('window.tankfulFirstFrameMs', 90000, 'the first frame');
  await sleep(300);
  return { ms: await page.eval('window.tankfulFirstFrameMs'), bytes: page.bytes };
}

const fpsFor = (ms) => `new Promise((done) => {
  let n = 0; const t0 = performance.now();
  const f = () => { n++; if (performance.now() - t0 < ${ms}) requestAnimationFrame(f); else done(n * 1000 / (performance.now() - t0)); };
  requestAnimationFrame(f);
})`;

const { server, url } = await serve(site, 0);
const mb = (b) => `${(b / 1e6).toFixed(2)} MB`;
const s = (ms) => `${(ms / 1000).toFixed(2)} s`;
try {
  for (let run = 0; run < runs; run++) {
    const profile = mkdtempSync(join(tmpdir(), 'tankful-measure-'));
    const browser = await Browser.launch({ profile });
    try {
      let page = await throttledPage(browser);
      const first = await visit(page, url);
      await page.eval(timeFlushes);
      await toTank(page);
      await tapObject(page, 'OpenFishPanel');
      await tapObject(page, 'FishList0', 2000);
      const flushes = await page.eval('window.flushMs');
      // Whatever the page keeps for later visits is kept by now.
      await page.eval(`(async () => {
        const reg = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
        if (reg) await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 20000))]);
      })()`).catch(() => 0);
      await sleep(1000);
      await browser.send('Target.closeTarget', { targetId: page.targetId });
      await sleep(500);
      page = await throttledPage(browser);
      const later = await visit(page, url);
      const sorted = flushes.slice().sort((a, b) => a - b);
      console.log(`link: ${downMbit} Mbit/s down, ${rtt} ms round trip`);
      console.log(`first visit: ${mb(first.bytes)} over the network, first frame after ${s(first.ms)}`);
      console.log(`later visit: ${mb(later.bytes)} over the network, first frame after ${s(later.ms)}`);
      console.log(`IndexedDB flushes: ${sorted.length}, median ${Math.round(sorted[sorted.length >> 1] || 0)} ms, ` +
        `longest ${Math.round(sorted[sorted.length - 1] || 0)} ms`);
      await browser.send('Target.closeTarget', { targetId: page.targetId });
    } finally {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }

  // Frames a second on a tank screen: through WebGL as Chromium gives it here, and on the 2D
  // canvas (no WebGL at all).
  for (const [what, query, extraArgs] of [['WebGL', '?draw=webgl', []], ['2D canvas (no WebGL)', '', ['--disable-webgl', '--disable-webgl2']]]) {
    const browser = await Browser.launch({ extraArgs });
    try {
      const page = await browser.newPage();
      await page.viewport(...PHONE);
      await page.goto(url + query);
      await page.until('window.tankfulFirstFrameMs', 90000, 'the first frame');
      await toTank(page);
      await tapObject(page, 'OpenFishPanel');
      await tapObject(page, 'FishList0', 1000);
      await tapObject(page, 'CloseFishPanel', 2000);
      const fps = await page.eval(fpsFor(5000));
      const gl = await page.eval('Module.webglRenderer || ""').catch(() => '');
      console.log(`frames a second on the tank screen, 915 x 412 at 2.625, ${what}: ${fps.toFixed(1)}${gl ? ` (WebGL: ${gl})` : ''}`);
    } finally {
      await browser.close();
    }
  }
} finally {
  server.close();
}
