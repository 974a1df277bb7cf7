// The browser host's figures: the compressed size of every file the page loads
// (the service worker's list, the worker itself), the time from page load to the
// first menu frame from the server and from the offline copy, the point lesson's
// demonstration at every pace step, each demonstration's wall time against its
// pace and how busy the main thread is during it (goal: at most 3 %; the median
// of three runs), and how busy it is while the menu waits and while a sweep
// is held.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const web = require('../tests/web/support.js');

const STATEMENTS_PER_SECOND = 4000000;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const worker = fs.readFileSync(path.join(web.webDir, 'sw.js'), 'utf8');
  const files = [...JSON.parse(worker.match(/const FILES = (\[.*\]);/)[1]), 'sw.js'];
  let total = 0;
  for (const name of files) {
    const bytes = fs.readFileSync(path.join(web.webDir, name));
    const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
    total += gzipped;
    console.log(`${name}: ${bytes.length} bytes, ${gzipped} gzipped`);
  }
  console.log(`all ${files.length} files of the site gzipped: ${(total / 1024).toFixed(1)} KiB (goal: under 300 KB)`);

  const server = await web.startServer();
  const browser = await web.launch();
  try {
    const firsts = [];
    for (let run = 0; run < 7; ++run) {
      const { page } = await web.openPage(browser, server.url);
      firsts.push(await page.evaluate(() => window.kiseki.firstFrameMs));
      await page.close();
    }
    console.log(`page load to first menu frame: median ${median(firsts).toFixed(1)} ms, ` +
                `max ${Math.max(...firsts).toFixed(1)} ms over ${firsts.length} loads (goal: within 300 ms)`);

    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
    const offline = [];
    {
      const { page } = await web.openPage(context, server.url);
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
      await context.setOffline(true);
      for (let run = 0; run < 7; ++run) {
        await page.reload();
        await web.waitIdle(page);
        offline.push(await page.evaluate(() => window.kiseki.firstFrameMs));
      }
    }
    await context.close();
    console.log(`offline, from the kept copy: median ${median(offline).toFixed(1)} ms, ` +
                `max ${Math.max(...offline).toFixed(1)} ms over ${offline.length} loads (goal: within 300 ms)`);

    // A demonstration from the key that starts its sweep to its last frame. The
    // key goes in from the page itself, so that its time is the page's own.
    const demonstration = async (page, lesson, factor) => {
      await web.typeKeys(page, [lesson, '5']);
      const start = await page.evaluate(() => ({ ms: performance.now(), statements: window.kiseki.statements, count: window.kiseki.idleCount, push: window.kiseki.push(13) }));
      await web.waitIdle(page, start.count, 120000);
      const end = await page.evaluate(() => ({ ms: window.kiseki.lastFrameMs, statements: window.kiseki.statements }));
      const wall = (end.ms - start.ms) / 1000;
      const pace = (end.statements - start.statements) / (STATEMENTS_PER_SECOND * factor);
      return { wall, pace, statements: end.statements - start.statements, off: ((wall - pace) / pace) * 100 };
    };

    {
      const { page } = await web.openPage(browser, server.url);
      const steps = await page.evaluate(() => window.kiseki.paceNames);
      const factors = [0.25, 0.5, 1, 2, 4];
      for (let step = 0; step < steps.length; ++step) {
        await page.evaluate((k) => window.kiseki.setPace(k), step);
        const d = await demonstration(page, '1', factors[step]);
        console.log(`point demonstration at ${steps[step]}: ${d.wall.toFixed(3)} s wall, ${d.pace.toFixed(3)} s at that pace: ` +
                    `${d.off.toFixed(2)} % off (goal: within 2 %)`);
        await web.typeKeys(page, ['9']);
      }
      await page.close();
    }

    // The main thread's busy time as Chromium's own task accounting counts it.
    const taskSeconds = async (cdp) =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    for (const lesson of ['1', '2', '3']) {
      const offs = [];
      const busyShares = [];
      for (let run = 0; run < 3; ++run) {
        const { page } = await web.openPage(browser, server.url);
        const cdp = await page.context().newCDPSession(page);
        await cdp.send('Performance.enable');
        await web.typeKeys(page, [lesson, '5']);
        const busy0 = await taskSeconds(cdp);
        // The key that starts the sweep goes in from the page itself, so that its
        // time is the page's own.
        const start = await page.evaluate(() => ({ ms: performance.now(), statements: window.kiseki.statements, count: window.kiseki.idleCount, push: window.kiseki.push(13) }));
        // Polled every 200 ms, not every animation frame: the wait itself must not
        // load the main thread that it measures.
        await page.waitForFunction((n) => window.kiseki.idle && window.kiseki.idleCount > n, start.count,
                                   { timeout: 60000, polling: 200 });
        const busy = (await taskSeconds(cdp)) - busy0;
        const end = await page.evaluate(() => ({ ms: window.kiseki.lastFrameMs, statements: window.kiseki.statements, now: performance.now() }));
        const wall = (end.ms - start.ms) / 1000;
        const pace = (end.statements - start.statements) / STATEMENTS_PER_SECOND;
        offs.push(((wall - pace) / pace) * 100);
        busyShares.push((busy / ((end.now - start.ms) / 1000)) * 100);
        await page.close();
      }
      console.log(`demonstration of lesson ${lesson}: wall ${median(offs).toFixed(2)} % off its pace (goal: within 2 %), ` +
                  `main thread ${median(busyShares).toFixed(2)} % busy (goal: at most 3 %; runs: ${busyShares.map((b) => b.toFixed(2)).join(' ')})`);
    }

    const { page } = await web.openPage(browser, server.url);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
    const busy0 = await metric('TaskDuration');
    const script0 = await metric('ScriptDuration');
    const seconds = 3;
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const busy = (await metric('TaskDuration')) - busy0;
    const script = (await metric('ScriptDuration')) - script0;
    console.log(`main thread while the menu waits ${seconds} s: tasks ${(busy * 1000).toFixed(1)} ms, ` +
                `script ${(script * 1000).toFixed(1)} ms (${((busy / seconds) * 100).toFixed(2)} % busy)`);

    // Held mid-sweep (F7): the program sleeps in one browser turn that only a
    // control ends.
    await web.typeKeys(page, ['1', '5']);
    const frames0 = await page.evaluate(() => { window.kiseki.push(13); return window.kiseki.frames; });
    await page.waitForFunction((n) => window.kiseki.frames >= n, frames0 + 60, { polling: 200 });
    await page.keyboard.press('F7');
    await page.waitForFunction(() => window.kiseki.held, null, { polling: 200 });
    await new Promise((resolve) => setTimeout(resolve, 500));
    const heldSeconds = 5;
    const heldBusy0 = await metric('TaskDuration');
    const heldScript0 = await metric('ScriptDuration');
    await new Promise((resolve) => setTimeout(resolve, heldSeconds * 1000));
    const heldBusy = (await metric('TaskDuration')) - heldBusy0;
    const heldScript = (await metric('ScriptDuration')) - heldScript0;
    console.log(`main thread while a sweep is held ${heldSeconds} s: tasks ${(heldBusy * 1000).toFixed(1)} ms, ` +
                `script ${(heldScript * 1000).toFixed(1)} ms (${((heldBusy / heldSeconds) * 100).toFixed(2)} % busy; goal: at most 0.5 %)`);
    await page.close();
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
