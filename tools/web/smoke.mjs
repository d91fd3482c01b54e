// The browser build's smoke test: headless Chromium plays the page from a local server.
//   node tools/web/smoke.mjs [SITE_DIR] [--shots DIR]
// A phone-shaped, touch tab loads the game, opens the fish shop and takes the free fish; the page
// is reloaded and the fish is still in the saved state (read back from the game in the page); a
// second tab of the same profile is refused until the first closes; then the browser is closed
// and started again on the same profile in a desktop-shaped, mouse tab, and the fish is still
// there. Screenshots of each step are written to the shots folder and checked to be real pictures.
// Exit 0 passed, 1 failed, 77 (skipped) when there is no browser build.
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import { Browser, findChromium } from './cdp.mjs';
import { serve } from './serve.mjs';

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

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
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

// ---- playing -----------------------------------------------------------------------------

async function load(page, url, what) {
  const t0 = Date.now();
  await page.goto(url);
  await page.until('window.tankfulFirstFrameMs', 60000, `the first frame (${what})`);
  const ms = await page.eval('window.tankfulFirstFrameMs');
  console.log(`first frame ${what}: ${Math.round(ms)} ms after the page started loading (${Date.now() - t0} ms here)`);
  return ms;
}

async function tapObject(page, name, wait = 800) {
  const at = await page.until(`Module.locate(${JSON.stringify(name)})`, 15000, `${name} on screen`);
  await page.tap(at.x, at.y);
  await sleep(wait);
}

// The fish of all tanks in the saved state, as "TANK/uid".
async function savedFish(page) {
  const state = await page.eval('Module.savedState()');
  return Object.entries(state).filter(([k]) => k.startsWith('FISHUID')).map(([k, v]) => `${k}=${v}`).sort();
}

// From wherever the game starts (the splash, home), to a tank screen: a new player makes a tank
// named on the game's keyboard, then opens it; guides are closed on the way.
async function toTank(page) {
  const end = Date.now() + 45000;
  while (Date.now() < end) {
    const seen = await page.eval('Module.touchable()').catch(() => []);
    if (process.env.TANKFUL_SMOKE_TRACE) console.log(`on screen: ${seen.join(' ')}`);
    if (seen.includes('OpenFishPanel') && !seen.some((n) => /Guide/.test(n))) return;
    // What stands in a new player's way: the ad choice, the daily bonus, guides.
    const dismiss = seen.find((n) => ['AcceptBtn', 'CloseBonusPanel', 'GuideSkip'].includes(n) || /^Close.*Guide/.test(n));
    if (dismiss) await tapObject(page, dismiss);
    else if (seen.includes('Enter')) {
      for (const k of ['R', 'E', 'E', 'F', 'Enter']) await tapObject(page, k, 150);
      await sleep(800);
    } else if (seen.includes('fishTankInputName')) await tapObject(page, 'fishTankInputName');
    else if (await page.eval('!!Module.locate("AllTanksObj0")')) await tapObject(page, 'AllTanksObj0', 1200);
    else if (await page.eval('!!Module.locate("AddEntry")')) await tapObject(page, 'AddEntry', 1200);
    else await sleep(250);
  }
  throw new Error(`no tank screen; on screen: ${(await page.eval('Module.touchable()')).join(' ')}`);
}

const { server, url } = await serve(site, 0);
const profile = mkdtempSync(join(tmpdir(), 'tankful-profile-'));
let browser = null;
let failed = false;
const pages = [];
try {
  browser = await Browser.launch({ profile });
  const phone = await browser.newPage();
  pages.push(phone);
  await phone.viewport(915, 412, { mobile: true, scale: 2 });
  await load(phone, url, 'on a phone, fresh profile');
  await phone.until('Module.locate("button")', 20000, 'the home screen');
  await sleep(800);
  expectRealPicture(await phone.screenshot(), 'phone_01_home.png');
  await toTank(phone);
  check((await savedFish(phone)).length === 0, 'a new player has no fish');
  await tapObject(phone, 'OpenFishPanel');
  expectRealPicture(await phone.screenshot(), 'phone_02_fish_shop.png');
  await tapObject(phone, 'FishList0', 1500);
  const bought = await savedFish(phone);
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

  const second = await browser.newPage();
  pages.push(second);
  await second.viewport(915, 412, { mobile: true, scale: 2 });
  await second.goto(url);
  await second.until('document.getElementById("note").textContent.includes("another tab")', 15000, 'the second tab to say so');
  await sleep(1500);
  check(!(await second.eval('window.tankfulFirstFrameMs')), 'a second tab does not start the game');
  writeFileSync(join(shots, 'phone_05_second_tab.png'), await second.screenshot());
  await browser.send('Target.closeTarget', { targetId: phone.targetId });
  await second.until('window.tankfulFirstFrameMs', 30000, 'the second tab to start once the first closed');
  check(JSON.stringify(await savedFish(second)) === JSON.stringify(bought), 'the waiting tab starts with the saved fish once the first closes');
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
} catch (e) {
  failed = true;
  console.error(`FAILED: ${e.message}`);
  for (const p of pages) console.error(`-- the page's last lines:\n${p.console.slice(-30).join('\n')}`);
} finally {
  if (browser) await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`screenshots in ${shots}`);
process.exit(failed ? 1 : 0);
