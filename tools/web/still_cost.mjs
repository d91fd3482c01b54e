// What a still screen costs the browser's main thread: the share of wall time its tasks take
// (Chromium's Performance.getMetrics TaskDuration) on a 915 x 412 phone at 2.625, on the home
// screen left alone and on an empty tank, for each site given (an older build's site first,
// for figures before a change):
//   node tools/web/still_cost.mjs SITE_DIR [SITE_DIR ...] [--seconds N]
// Figures only; nothing is asserted.
import { resolve } from 'node:path';
import { Browser } from './cdp.mjs';
import { serve } from './serve.mjs';
import { sleep, tapObject, toTank } from './play.mjs';

const args = process.argv.slice(2);
const at = args.indexOf('--seconds');
const seconds = at >= 0 ? Number(args.splice(at, 2)[1]) : 10;
const sites = args.length ? args : ['build-web/site'];

async function busy(page) {
  const read = async () => {
    const { metrics } = await page.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const t0 = Date.now(), d0 = await read();
  await sleep(seconds * 1000);
  return (100 * (await read() - d0)) / ((Date.now() - t0) / 1000);
}

for (const site of sites) {
  const { server, url } = await serve(resolve(site), 0);
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.viewport(915, 412, { mobile: true, scale: 2.625 });
    await page.send('Performance.enable');
    await page.goto(url);
    await page.until('window.tankfulFirstFrameMs', 90000, 'the first frame');
    // a returning player's home: the ad choice made, the day's bonus and the guide put away
    for (let i = 0; i < 12; ++i) {
      const seen = await page.eval('Module.touchable()').catch(() => []);
      const dismiss = seen.find((n) => ['AcceptBtn', 'CloseBonusPanel', 'GuideSkip'].includes(n) || /^Close.*Guide/.test(n));
      if (!dismiss) break;
      await tapObject(page, dismiss);
    }
    await sleep(3000);
    const home = await busy(page);
    await toTank(page);
    await sleep(3000);
    const tank = await busy(page);
    console.log(`${site}: main thread busy ${home.toFixed(1)} % on a still home, ${tank.toFixed(1)} % on an empty tank`);
  } finally {
    await browser.close();
    server.closeAllConnections();
    server.close();
  }
}
