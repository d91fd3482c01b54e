// What the browser build costs the page's main thread on a 915 x 412 phone at 2.625, for each site
// given (an older build's site first, for figures before a change):
//   node tools/web/still_cost.mjs SITE_DIR [SITE_DIR ...] [--seconds N] [--fish 20,100] [--rounds N]
//                                 [--build DIR] [--shots DIR]
// - the share of wall time the main thread's tasks take (Chromium's Performance.getMetrics
//   TaskDuration) on the home screen left alone and on an empty tank;
// - what a still screen sends to the canvas: WebGL draw calls and texture uploads, and the 2D
//   canvas's putImageData and drawImage calls, counted by wrapping them in the page, over the
//   home screen held still (the store's reduced motion on) — none when nothing changes;
// - with --fish: frames a second and main-thread busy time on a tank of each count of fish (13
//   plants and 13 decorations with them), through WebGL and through the 2D canvas (Chromium
//   without WebGL). The tank is a saved game written by the host build's tankful_make_store
//   (--build, default build) and put into the page's storage before the game starts.
// With --rounds N the sites are measured in turn N times and a table of medians follows; --shots
// DIR keeps a screenshot of each screen measured. Figures only; nothing is asserted.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Browser } from './cdp.mjs';
import { serve } from './serve.mjs';
import { sleep, tapObject, toTank } from './play.mjs';

const args = process.argv.slice(2);
function option(name, def) {
  const i = args.indexOf(name);
  return i >= 0 ? args.splice(i, 2)[1] : def;
}
const seconds = Number(option('--seconds', 10));
const fishCounts = option('--fish', '').split(',').filter(Boolean).map(Number);
const hostBuild = resolve(option('--build', 'build'));
const shots = option('--shots', '');
const rounds = Number(option('--rounds', 1));
const sites = args.length ? args : ['build-web/site'];
const PHONE = [915, 412, { mobile: true, scale: 2.625 }];

// A returning player's saved game, written by the host build: `fish` fish in the first tank (and
// the plants and decorations when there are fish), the first visit's panels seen, today's bonus
// claimed a moment ago, reduced motion as asked.
function savedGame(fish, reducedMotion) {
  const dir = mkdtempSync(join(tmpdir(), 'tankful-still-cost-'));
  try {
    const store = join(dir, 'prefs.sqlite');
    const extras = fish > 0 ? ['13', '13'] : [];
    execFileSync(join(hostBuild, 'tankful_make_store'), [store, String(fish), ...extras]);
    const game = join(hostBuild, 'tankful');
    const set = (key, type, value) => execFileSync(game, ['prefs', 'set', key, type, value, '--prefs', store]);
    for (const flag of ['ADSETTINGFIRST', 'MAINGUIDE', 'TANKGUIDE1', 'TANKGUIDE2', 'DCLAIMED']) set(flag, 'int', '1');
    set('TANKCOUNT', 'int', '1');
    set('TANKNAMES0', 'string', 'Tank02');
    if (reducedMotion) set('REDUCEDMOTION', 'int', '1');
    const now = new Date();
    const h = now.getHours() % 12 || 12, pad = (n) => String(n).padStart(2, '0');
    set('DAYCHECKBONUS', 'string', `${now.getMonth() + 1}/${now.getDate()}/${now.getFullYear()} ${h}:${pad(now.getMinutes())}:` +
      `${pad(now.getSeconds())} ${now.getHours() < 12 ? 'AM' : 'PM'}`);
    return readFileSync(store).toString('base64');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Runs in the page before its own scripts: counts what reaches the canvas, and, given a saved
// game, writes it into the store's folder once the page has loaded that folder from IndexedDB
// (before main opens it).
const pageHooks = (store) => `(() => {
  const calls = window.tankfulCanvasCalls = { draws: 0, uploads: 0, puts: 0 };
  const wrap = (proto, names, what) => {
    for (const n of names) {
      const f = proto && proto[n];
      if (typeof f !== 'function') continue;
      proto[n] = function () { calls[what]++; return f.apply(this, arguments); };
    }
  };
  for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!gl) continue;
    wrap(gl.prototype, ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements'], 'draws');
    wrap(gl.prototype, ['texImage2D', 'texSubImage2D', 'compressedTexSubImage2D'], 'uploads');
  }
  wrap(window.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, ['putImageData', 'drawImage'], 'puts');
  const store = ${JSON.stringify(store)};
  if (!store) return;
  let module;
  Object.defineProperty(window, 'Module', { configurable: true, get() { return module; }, set(m) {
    module = m;
    if (!m || m.tankfulSeeded) return;
    m.tankfulSeeded = true;
    m.preRun = [function () {
      const fs = m.FS, sync = fs.syncfs;
      let done = false;
      fs.syncfs = function (populate, callback) {
        if (populate !== true || done) return sync.apply(this, arguments);
        done = true;
        return sync.call(this, true, (err) => {
          const bytes = Uint8Array.from(atob(store), (c) => c.charCodeAt(0));
          fs.mkdirTree('/save/Tankful');
          fs.writeFile('/save/Tankful/prefs.sqlite', bytes);
          callback(err);
        });
      };
    }].concat(m.preRun || []);
  } });
})()`;

async function open(browser, url, store) {
  const page = await browser.newPage();
  await page.viewport(...PHONE);
  await page.send('Performance.enable');
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: pageHooks(store) });
  await page.goto(url);
  await page.until('window.tankfulFirstFrameMs', 90000, 'the first frame');
  return page;
}

const busyNow = async (page) => (await page.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;

// Over `seconds`: the main thread's busy share (%), the page's frames a second, and the canvas
// calls counted.
async function measure(page) {
  const calls0 = await page.eval('({ ...window.tankfulCanvasCalls })');
  const t0 = Date.now(), d0 = await busyNow(page);
  const fps = await page.eval(`new Promise((done) => {
    let n = 0; const t0 = performance.now();
    const f = () => { n++; if (performance.now() - t0 < ${seconds * 1000}) requestAnimationFrame(f); else done(n * 1000 / (performance.now() - t0)); };
    requestAnimationFrame(f);
  })`);
  const busy = (100 * (await busyNow(page) - d0)) / ((Date.now() - t0) / 1000);
  const calls1 = await page.eval('({ ...window.tankfulCanvasCalls })');
  const calls = Object.fromEntries(Object.keys(calls1).map((k) => [k, calls1[k] - calls0[k]]));
  return { busy, fps, calls };
}
let shotCount = 0;
async function shot(page, what) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, `${String(++shotCount).padStart(2, '0')}-${what.replace(/[^A-Za-z0-9]+/g, '-')}.png`), await page.screenshot());
}
const callText = ({ draws, uploads, puts }) => `${draws} WebGL draws, ${uploads} texture uploads, ${puts} 2D canvas puts`;

const WAYS = [['WebGL', '?draw=webgl', []], ['2D canvas', '?draw=2d', ['--disable-webgl', '--disable-webgl2']]];
const stillStore = savedGame(0, true);
const tanks = fishCounts.map((n) => [n, savedGame(n, false)]);

// Each figure of a round, by site and what it is, for the medians over rounds.
const figures = new Map();
function note(site, what, value, unit) {
  const key = `${what}\t${unit}`;
  if (!figures.has(key)) figures.set(key, new Map());
  const bySite = figures.get(key);
  if (!bySite.has(site)) bySite.set(site, []);
  bySite.get(site).push(value);
}

async function measureSite(site) {
  const { server, url } = await serve(resolve(site), 0);
  try {
    {
      const browser = await Browser.launch();
      try {
        const page = await open(browser, url, null);
        // a returning player's home: the ad choice made, the day's bonus and the guide put away
        for (let i = 0; i < 12; ++i) {
          const seen = await page.eval('Module.touchable()').catch(() => []);
          const dismiss = seen.find((n) => ['AcceptBtn', 'CloseBonusPanel', 'GuideSkip'].includes(n) || /^Close.*Guide/.test(n));
          if (!dismiss) break;
          await tapObject(page, dismiss);
        }
        await sleep(3000);
        const home = await measure(page);
        await toTank(page);
        await sleep(3000);
        const tank = await measure(page);
        console.log(`${site}: main thread busy ${home.busy.toFixed(1)} % on a home, ${tank.busy.toFixed(1)} % on an empty tank`);
        note(site, 'home (its own drawing way), main thread busy', home.busy, '%');
        note(site, 'empty tank (its own drawing way), main thread busy', tank.busy, '%');
      } finally {
        await browser.close();
      }
    }
    for (const [way, query, extraArgs] of WAYS) {
      const browser = await Browser.launch({ extraArgs });
      try {
        const page = await open(browser, url + query, stillStore);
        await sleep(3000);
        const still = await measure(page);
        await shot(page, `${way} still home`);
        console.log(`${site}, ${way}: a home held still for ${seconds} s: ${callText(still.calls)}; ` +
          `main thread busy ${still.busy.toFixed(1)} %`);
        note(site, `${way}, home held still: canvas calls a second`, (still.calls.draws + still.calls.uploads + still.calls.puts) / seconds, '/s');
        note(site, `${way}, home held still: main thread busy`, still.busy, '%');
      } finally {
        await browser.close();
      }
      for (const [fish, store] of tanks) {
        const b = await Browser.launch({ extraArgs });
        try {
          const page = await open(b, url + query, store);
          await toTank(page);
          await sleep(3000);
          const tank = await measure(page);
          await shot(page, `${way} ${fish} fish`);
          const shown = await page.eval('Module.touchable().length').catch(() => 0);
          console.log(`${site}, ${way}: a tank of ${fish} fish: ${tank.fps.toFixed(1)} frames a second, ` +
            `main thread busy ${tank.busy.toFixed(1)} %${shown ? '' : ' (nothing on screen?)'}`);
          note(site, `${way}, ${fish} fish: frames a second`, tank.fps, 'fps');
          note(site, `${way}, ${fish} fish: main thread busy`, tank.busy, '%');
        } finally {
          await b.close();
        }
      }
    }
  } finally {
    server.closeAllConnections();
    server.close();
  }
}

// The sites in turn, round after round, so that all see the same load on the machine.
for (let round = 1; round <= rounds; ++round) {
  if (rounds > 1) console.log(`round ${round} of ${rounds}`);
  for (const site of sites) await measureSite(site);
}
if (rounds > 1) {
  const median = (v) => {
    const s = v.slice().sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
  };
  console.log(`\nmedians of ${rounds} rounds of ${seconds} s, 915 x 412 at 2.625`);
  console.log(`| What | ${sites.join(' | ')} |`);
  console.log(`|---|${sites.map(() => '---|').join('')}`);
  for (const [key, bySite] of figures) {
    const [what, unit] = key.split('\t');
    console.log(`| ${what} | ${sites.map((s) => (bySite.has(s) ? `${median(bySite.get(s)).toFixed(1)} ${unit}` : '-')).join(' | ')} |`);
  }
}
