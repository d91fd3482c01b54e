// Playing the browser build from a test or a measuring script: finding and tapping the game's
// objects by name (the page's Module.locate), reading the saved state, walking a new player to a
// tank screen.
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function load(page, url, what) {
  const t0 = Date.now();
  await page.goto(url);
  await page.until('window.tankfulFirstFrameMs', 60000, `the first frame (${what})`);
  const ms = await page.eval('window.tankfulFirstFrameMs');
  console.log(`first frame ${what}: ${Math.round(ms)} ms after the page started loading (${Date.now() - t0} ms here)`);
  return ms;
}

export async function tapObject(page, name, wait = 800) {
  const at = await page.until(`Module.locate(${JSON.stringify(name)})`, 15000, `${name} on screen`);
  await page.tap(at.x, at.y);
  await sleep(wait);
}

// The fish of all tanks in the saved state, as "TANK/uid".
export async function savedFish(page) {
  const state = await page.eval('Module.savedState()');
  return Object.entries(state).filter(([k]) => k.startsWith('FISHUID')).map(([k, v]) => `${k}=${v}`).sort();
}

// From wherever the game starts (the splash, home), to a tank screen: a new player makes a tank
// named on the game's keyboard, then opens it; guides are closed on the way.
export async function toTank(page) {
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
