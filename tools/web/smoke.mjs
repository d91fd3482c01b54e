// The browser build's smoke test: headless Chromium plays the page from a local server.
//   node tools/web/smoke.mjs [SITE_DIR] [--shots DIR]
// A phone-shaped, touch tab loads the game, opens the fish shop and takes the free fish; the page
// is reloaded and the fish is still in the saved state (read back from the game in the page); a
// second tab of the same profile is refused until the first closes; then the browser is closed
// and started again on the same profile in a desktop-shaped, mouse tab, and the fish is still
// there. Screenshots of each step are written to the shots folder and checked to be real pictures.
// On the way, under the browser's autoplay rule: sound starts with the first touches and stops
// while the tab is hidden; the page is installable and plays with the server stopped; a 40 px
// notch moves the controls clear of it;
// the back gesture opens the exit panel and Quit goes back to the splash screen; ten purchases
// each followed by a reload 50 ms later are all kept; a page opened as a file says to serve it;
// without WebGL the page at 2.625 device pixels per CSS pixel looks as it does with WebGL; and a
// newer build on the server is played from the next start on, never while a page runs. A
// browser set to German, then Russian, plays in that language.
// Exit 0 passed, 1 failed, 77 (skipped) when there is no browser build.
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import { Browser, findChromium } from './cdp.mjs';
import { serve } from './serve.mjs';
import { load, savedFish, sleep, tapObject, toTank } from './play.mjs';

const args = process.argv.slice(2);
const shotsAt = args.indexOf('--shots');
const shots = resolve(shotsAt >= 0 ? args.splice(shotsAt, 2)[1] : 'build-web/smoke');
const site = resolve(args[0] || 'build-web/site');
if (!existsSync(join(site, 'index.html'))) {
  console.log(`No browser build in ${site} (bash tools/setup.sh web makes it): skipped`);
  process.exit(77);
}
if (!findChromium()) {
  console.error('No Chromium to test the browser build with: install Debian\'s chromium or set TANKFUL_CHROMIUM');
  process.exit(1);
}
mkdirSync(shots, { recursive: true });

function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log(`ok: ${what}`);
}

// ---- a screenshot is a real picture ------------------------------------------------------

// RGBA pixels of an 8-bit, non-interlaced PNG (what Chromium writes).
function decodePng(buf) {
  let pos = 8, w = 0, h = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const name = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (name === 'IHDR') { w = data.readUInt32BE(0); h = data.readUInt32BE(4); type = data[9]; }
    if (name === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const bpp = { 2: 3, 6: 4 }[type];
  if (!bpp) throw new Error(`unexpected PNG colour type ${type}`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = w * bpp, out = Buffer.alloc(w * h * 4), prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)];
    raw.copy(row, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? row[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = 0;
      if (f === 1) p = a; else if (f === 2) p = b; else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) { const q = a + b - c; const pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c); p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      row[i] = (row[i] + p) & 255;
    }
    for (let x = 0; x < w; x++) {
      row.copy(out, (y * w + x) * 4, x * bpp, x * bpp + 3);
      out[(y * w + x) * 4 + 3] = bpp === 4 ? row[x * bpp + 3] : 255;
    }
    row.copy(prev);
  }
  return { w, h, px: out };
}

// Many colours and no colour covering most of the picture: not a blank or a one-colour page.
function expectRealPicture(png, name) {
  writeFileSync(join(shots, name), png);
  const { w, h, px } = decodePng(png);
  const counts = new Map();
  let n = 0;
  for (let y = 0; y < h; y += 4)
    for (let x = 0; x < w; x += 4) {
      const i = (y * w + x) * 4;
      const key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
      n++;
    }
  const top = Math.max(...counts.values()) / n;
  check(counts.size >= 64 && top < 0.6, `${name} (${w} x ${h}) is a real picture: ${counts.size} colours, the commonest on ${Math.round(top * 100)}%`);
}

// The page in a fresh profile of its own at a phone's size (no WebGL when told), on its home
// screen: the screenshot, then the browser goes.
async function homeShot(name, extraArgs, query) {
  const b = await Browser.launch({ extraArgs });
  try {
    const p = await b.newPage();
    await p.viewport(915, 412, { mobile: true, scale: 2.625 });
    await p.goto(url + query);
    await p.until('window.tankfulFirstFrameMs', 60000, 'the first frame');
    await p.until('Module.locate("AcceptBtn")', 20000, 'the home screen');
    await sleep(1500);
    const png = await p.screenshot();
    writeFileSync(join(shots, name), png);
    return decodePng(png);
  } finally {
    await b.close();
  }
}

// The mean difference of two pictures of one size, per channel (0..255), over each quarter,
// compared as 16-pixel blocks: animation and the softer upscaled drawing barely count, a picture
// drawn in the wrong place or at the wrong size differs by much.
function quarterDifferences(a, b) {
  const B = 16, out = [0, 0, 0, 0], n = [0, 0, 0, 0];
  const mean = (p, bx, by, c) => {
    let sum = 0;
    for (let y = by; y < by + B; y++) for (let x = bx; x < bx + B; x++) sum += p.px[(y * p.w + x) * 4 + c];
    return sum / (B * B);
  };
  for (let by = 0; by + B <= a.h; by += B)
    for (let bx = 0; bx + B <= a.w; bx += B) {
      const q = (by + B / 2 >= a.h / 2) * 2 + (bx + B / 2 >= a.w / 2);
      let d = 0;
      for (let c = 0; c < 3; c++) d += Math.abs(mean(a, bx, by, c) - mean(b, bx, by, c));
      out[q] += d / 3;
      n[q]++;
    }
  return out.map((v, q) => v / n[q]);
}

// The phone browser's autoplay rule: sound only after a touch, click or key on the page. (This
// Chromium reads "user-gesture-required" for media elements only; an audio context obeys this.)
const autoplay = ['--autoplay-policy=document-user-activation-required'];
let { server, url } = await serve(site, 0);
const port = Number(new URL(url).port);
async function stopServer() {
  server.closeAllConnections();
  await new Promise((r) => server.close(r));
}
const profile = mkdtempSync(join(tmpdir(), 'tankful-profile-'));
let browser = null;
let failed = false;
const pages = [];
try {
  browser = await Browser.launch({ profile, extraArgs: autoplay });
  const phone = await browser.newPage();
  pages.push(phone);
  await phone.viewport(915, 412, { mobile: true, scale: 2.625 });
  await load(phone, url, 'on a phone, fresh profile');
  await phone.until('Module.locate("button")', 20000, 'the home screen');
  await sleep(800);
  const silent = await phone.eval('Module.audioState()');
  check(silent !== 'running', `no sound before the first touch under the autoplay rule (audio: ${silent})`);
  expectRealPicture(await phone.screenshot(), 'phone_01_home.png');
  await toTank(phone);
  await phone.until('Module.audioState() === "running"', 5000, 'sound after the first touches');
  check(true, 'the first touches start the sound');
  const other = await browser.newPage();
  await browser.send('Target.activateTarget', { targetId: other.targetId });
  await phone.until('document.visibilityState === "hidden" && Module.audioState() === "suspended"', 5000,
    'the sound to stop in a hidden tab');
  await browser.send('Target.closeTarget', { targetId: other.targetId });
  await browser.send('Target.activateTarget', { targetId: phone.targetId });
  await phone.until('Module.audioState() === "running"', 5000, 'the sound to come back when the tab is shown');
  check(true, 'a hidden tab is silent, and its sound comes back when it is shown');
  check((await savedFish(phone)).length === 0, 'a new player has no fish');
  await tapObject(phone, 'OpenFishPanel');
  expectRealPicture(await phone.screenshot(), 'phone_02_fish_shop.png');
  await tapObject(phone, 'FishList0', 1500);
  let bought = await savedFish(phone);
  check(bought.length === 1, `a tap on the free fish buys it (${bought.join(', ')})`);
  await phone.eval('Module.storeIdle()');
  await tapObject(phone, 'CloseFishPanel', 1500);
  expectRealPicture(await phone.screenshot(), 'phone_03_tank_with_fish.png');

  await phone.reload();
  await phone.until('window.tankfulFirstFrameMs', 60000, 'the first frame after a reload');
  check(JSON.stringify(await savedFish(phone)) === JSON.stringify(bought), 'the fish is still there after a reload');
  await toTank(phone);
  await sleep(1500);
  expectRealPicture(await phone.screenshot(), 'phone_04_tank_after_reload.png');

  // Installable, and playable with the server gone.
  await phone.until('navigator.serviceWorker.ready.then((r) => r.active && r.active.state === "activated")', 30000,
    'the service worker to keep the game');
  const { installabilityErrors } = await phone.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, `the page is installable (${installabilityErrors.map((e) => e.errorId).join(', ') || 'no errors'})`);
  check(phone.warnings.length === 0, `the game's log lines are plain messages (${phone.warnings.length} warnings)`);
  await stopServer();
  await phone.reload();
  await phone.until('window.tankfulFirstFrameMs', 60000, 'the first frame with the server stopped');
  check(JSON.stringify(await savedFish(phone)) === JSON.stringify(bought), 'with the server stopped the page loads, with the fish');
  await phone.until('Module.FS.analyzePath("/content/art/sand/sand7.svg").exists', 10000, 'the sands fetched after the first frame');
  check(true, 'the sands, fetched after the first frame, are kept for offline play too');
  await toTank(phone);
  await sleep(1000);
  expectRealPicture(await phone.screenshot(), 'phone_05_offline_tank.png');
  ({ server } = await serve(site, port));

  // A 40 px notch on the left: the controls move clear of it.
  const homeAt = await phone.until('Module.locate("Home")', 10000, 'the Home button');
  await phone.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 40, leftMax: 40, top: 0, right: 0, bottom: 0 } });
  const clear = await phone.until('(() => { const h = Module.locate("Home"); return h && h.left >= 40 ? h : null; })()', 5000,
    'the Home button to move clear of a 40 px notch');
  check(true, `a 40 px notch moves the Home button's left edge from ${homeAt.left.toFixed(1)} to ${clear.left.toFixed(1)} px`);
  await sleep(600);
  expectRealPicture(await phone.screenshot(), 'phone_06_notch_40px.png');
  await phone.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });

  // The back gesture asks whether to quit; Quit goes back to the splash screen.
  const { currentIndex, entries } = await phone.send('Page.getNavigationHistory');
  check(currentIndex > 0, 'the page stands on a history entry of its own');
  await phone.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
  await phone.until('Module.locate("Quit")', 5000, 'the exit panel after the back gesture');
  await sleep(700);
  check((await phone.eval('location.href')) === entries[currentIndex - 1].url, 'the back gesture stays on the page');
  expectRealPicture(await phone.screenshot(), 'phone_07_back_gesture_exit_panel.png');
  await tapObject(phone, 'Quit', 300);
  await phone.until('!Module.locate("Quit") && !document.getElementById("note").textContent', 5000, 'the panel to go');
  await phone.until('Module.locate("AllTanksObj0")', 15000, 'the home screen again after the splash');
  check(true, 'Quit goes back to the splash screen and on to the home screen');

  // A purchase survives a reload 50 ms after the frame that made it.
  let kept = 0;
  for (let i = 0; i < 10; i++) {
    await toTank(phone);
    await tapObject(phone, 'OpenFishPanel');
    const before = (await savedFish(phone)).length;
    const at = await phone.until('Module.locate("FishList0")', 15000, 'the free fish');
    await phone.tap(at.x, at.y);
    await phone.until(`Module.savedState() && Object.keys(Module.savedState()).filter((k) => k.startsWith('FISHUID')).length > ${before}`,
      5000, 'the purchase');
    bought = await savedFish(phone);
    await sleep(50);
    await phone.reload();
    await phone.until('window.tankfulFirstFrameMs', 60000, 'the first frame after a reload');
    if (JSON.stringify(await savedFish(phone)) === JSON.stringify(bought)) kept++;
  }
  check(kept === 10, `a purchase followed by a reload 50 ms later is kept: ${kept} of 10`);

  const second = await browser.newPage();
  pages.push(second);
  await second.viewport(915, 412, { mobile: true, scale: 2 });
  await second.goto(url);
  await second.until('document.getElementById("note").textContent.includes("another tab")', 15000, 'the second tab to say so');
  await sleep(1500);
  check(!(await second.eval('window.tankfulFirstFrameMs')), 'a second tab does not start the game');
  writeFileSync(join(shots, 'phone_08_second_tab.png'), await second.screenshot());
  await browser.send('Target.closeTarget', { targetId: phone.targetId });
  await second.until('window.tankfulFirstFrameMs', 30000, 'the second tab to start once the first closed');
  check(JSON.stringify(await savedFish(second)) === JSON.stringify(bought), 'the waiting tab starts with the saved fish once the first closes');

  const file = await browser.newPage();
  await file.goto(pathToFileURL(join(site, 'index.html')).href);
  await file.until('document.getElementById("note").textContent.includes("tools/setup.sh serve")', 5000, 'the file page to say so');
  check(true, 'a page opened as a file says to serve it');
  await browser.close();
  browser = null;

  browser = await Browser.launch({ profile });
  const desk = await browser.newPage();
  pages.push(desk);
  await desk.viewport(1280, 720);
  await load(desk, url, 'on a desktop, after a browser restart');
  check(JSON.stringify(await savedFish(desk)) === JSON.stringify(bought), 'the fish is still there after the browser restarted');
  await desk.until('Module.locate("button")', 20000, 'the home screen');
  await sleep(800);
  expectRealPicture(await desk.screenshot(), 'desktop_01_home.png');
  await toTank(desk);
  await sleep(1500);
  expectRealPicture(await desk.screenshot(), 'desktop_02_tank.png');
  await tapObject(desk, 'OpenFishPanel');
  expectRealPicture(await desk.screenshot(), 'desktop_03_fish_shop.png');
  check((await desk.eval('Module.language()')) === 'en', 'an English browser plays in English');

  // The browser's languages choose the game's: German, then Russian, each from the next start.
  const userAgent = await desk.eval('navigator.userAgent');
  for (const [languages, code, shot] of [['de-DE,de,en', 'de', 'desktop_04_home_german.png'],
    ['ru-RU,ru', 'ru', 'desktop_05_home_russian.png']]) {
    await desk.send('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: languages });
    await desk.reload();
    await desk.until('window.tankfulFirstFrameMs', 60000, `the first frame in ${languages}`);
    const spoken = await desk.until(`Module.language() === ${JSON.stringify(code)} && Module.language()`, 5000,
      `the game to speak ${code}`).catch(async () => desk.eval('Module.language()'));
    check(spoken === code, `a browser set to ${languages} plays in ${code} (${spoken})`);
    await desk.until('Module.locate("AllTanksObj0")', 20000, 'the home screen');
    await sleep(800);
    expectRealPicture(await desk.screenshot(), shot);
  }
  await browser.close();
  browser = null;

  // Without WebGL, at 2.625 device pixels to a CSS pixel, the page looks as it does with WebGL.
  const gl = await homeShot('phone_home_webgl.png', [], '?draw=webgl');
  const flat = await homeShot('phone_home_no_webgl.png', ['--disable-webgl', '--disable-webgl2'], '');
  check(gl.w === flat.w && gl.h === flat.h, `both pictures are ${gl.w} x ${gl.h}`);
  const diff = quarterDifferences(gl, flat);
  check(diff.every((d) => d < 8), `without WebGL the page is drawn as with it (mean difference per quarter: ${diff.map((d) => d.toFixed(1)).join(', ')})`);

  // A newer build on the server: the running page keeps its own build, the next start takes the
  // new one whole.
  const copy = mkdtempSync(join(tmpdir(), 'tankful-site-'));
  cpSync(site, copy, { recursive: true });
  const old = await serve(copy, 0);
  try {
    browser = await Browser.launch({});
    const p = await browser.newPage();
    pages.push(p);
    await p.viewport(915, 412, { mobile: true, scale: 2 });
    await load(p, old.url, 'for the update');
    await p.until('navigator.serviceWorker.ready.then((r) => r.active && r.active.state === "activated")', 30000,
      'the service worker to keep the game');
    const sw = readFileSync(join(copy, 'sw.js'), 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'");
    writeFileSync(join(copy, 'sw.js'), sw);
    writeFileSync(join(copy, 'index.html'), readFileSync(join(copy, 'index.html'), 'utf8')
      .replace('<title>', '<meta name="tankful-build" content="next">\n<title>'));
    const isNext = '!!document.querySelector("meta[name=tankful-build]")';
    await p.reload();
    await p.until('window.tankfulFirstFrameMs', 60000, 'the first frame while a newer build installs');
    check(!(await p.eval(isNext)), 'a visit while a newer build is on the server plays the build it has');
    await p.until('navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting))', 30000,
      'the newer build to wait for the next start');
    await p.reload();
    await p.until(`${isNext} && window.tankfulFirstFrameMs`, 60000, 'the newer build at the next start');
    check(true, 'the next start plays the newer build');
    await browser.close();
    browser = null;
  } finally {
    old.server.close();
    rmSync(copy, { recursive: true, force: true });
  }
} catch (e) {
  failed = true;
  console.error(`FAILED: ${e.message}`);
  for (const p of pages) console.error(`-- the page's last lines:\n${p.console.slice(-30).join('\n')}`);
} finally {
  if (browser) await browser.close();
  if (server.listening) server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`screenshots in ${shots}`);
process.exit(failed ? 1 : 0);
