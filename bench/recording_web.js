// A long 録画 on the page: two headless Chromiums, one page each, run the three
// demonstrations over and over at 4x for KISEKI_BENCH_MINUTES real minutes
// (default 10); one page records all the while, the other does not. Prints
// each browser's memory every minute (the resident memory of all its
// processes, and the page's JavaScript heap) and the recording's extra memory
// at the end (goal: under 50 MB more than without), then stops the recording:
// how long the stop click holds the main thread (goal: at most a frame,
// 16.7 ms) and how long from the click to the saved file (goal: at most
// 100 ms), and the GIF's size.
'use strict';

const fs = require('node:fs');
const web = require('../tests/web/support.js');

const minutes = Number(process.env.KISEKI_BENCH_MINUTES || 10);

// Each process's children.
function childrenOf() {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch { /* gone meanwhile */ }
  }
  return children;
}

// The resident memory of a process and all its descendants, in kB.
function treeRssKb(pid) {
  const children = childrenOf();
  let total = 0;
  const walk = (p) => {
    try {
      const match = fs.readFileSync(`/proc/${p}/status`, 'utf8').match(/^VmRSS:\s+(\d+)/m);
      if (match) total += Number(match[1]);
    } catch { /* gone meanwhile */ }
    for (const child of children.get(p) || []) walk(child);
  };
  walk(pid);
  return total;
}

async function open(server) {
  const before = new Set(childrenOf().get(process.pid) || []);
  const browser = await web.launch();
  const browserPid = (childrenOf().get(process.pid) || []).find((pid) => !before.has(pid));
  const { page } = await web.openPage(browser, server.url);
  page.on('crash', () => console.error('the page crashed'));
  await page.waitForFunction(() => window.kiseki.exportReady);
  const steps = await page.evaluate(() => window.kiseki.paceNames);
  await page.evaluate((k) => window.kiseki.setPace(k), steps.length - 1);  // 4x
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const heapMb = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'JSHeapUsedSize').value / 1048576;
  const rssMb = () => treeRssKb(browserPid) / 1024;
  let running = true;
  // As bench/recording.sh types them into the window: a lesson, its
  // demonstration, 3 s for it at 4x, the end confirmation's 9.
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const demonstrations = (async () => {
    while (running) {
      for (const lesson of ['1', '2', '3']) {
        if (!running) break;
        for (const key of [lesson, '5', 'Enter']) {
          await page.keyboard.press(key);
          await pause(150);
        }
        await pause(3000);
        await page.keyboard.press('9');
        await pause(500);
      }
    }
  })();
  return { browser, page, heapMb, rssMb, stop: async () => { running = false; await demonstrations; } };
}

(async () => {
  const server = await web.startServer();
  const plain = await open(server);
  const recording = await open(server);
  try {
    await recording.page.click('#record');
    console.log('minute  without recording: RSS, JS heap   recording: RSS, JS heap   (MB)');
    console.log(`${'0'.padStart(6)}  ${plain.rssMb().toFixed(1).padStart(18)}, ${(await plain.heapMb()).toFixed(1).padStart(7)}` +
                `   ${recording.rssMb().toFixed(1).padStart(14)}, ${(await recording.heapMb()).toFixed(1).padStart(7)}`);
    for (let minute = 1; minute <= minutes; ++minute) {
      await new Promise((resolve) => setTimeout(resolve, 60000));
      console.log(`${String(minute).padStart(6)}  ${plain.rssMb().toFixed(1).padStart(18)}, ${(await plain.heapMb()).toFixed(1).padStart(7)}` +
                  `   ${recording.rssMb().toFixed(1).padStart(14)}, ${(await recording.heapMb()).toFixed(1).padStart(7)}`);
    }
    await plain.stop();
    await recording.stop();
    const plainMb = plain.rssMb(), recordingMb = recording.rssMb();
    const frames = await recording.page.evaluate(() => window.kiseki.frames || 0);

    const clickedAt = Date.now();
    const [download, heldMs] = await Promise.all([
      recording.page.waitForEvent('download', { timeout: 120000 }).then((d) => ({ d, ms: Date.now() - clickedAt })),
      recording.page.evaluate(() => {
        const start = performance.now();
        document.getElementById('record').click();
        return performance.now() - start;
      }),
    ]);
    const bytes = fs.statSync(await download.d.path()).size;
    console.log(`\nafter ${minutes} minutes at 4x${frames ? `, ${frames} frames` : ''}`);
    console.log(`browser without recording: ${plainMb.toFixed(1)} MB`);
    console.log(`browser while recording:   ${recordingMb.toFixed(1)} MB`);
    console.log(`the recording takes:       ${(recordingMb - plainMb).toFixed(1)} MB more (goal < 50 MB)`);
    console.log(`the stop click holds the main thread ${heldMs.toFixed(1)} ms (goal: at most a frame, 16.7 ms)`);
    console.log(`the stop click to the saved file:    ${download.ms} ms (goal <= 100 ms; as Playwright sees the download)`);
    console.log(`the GIF: ${(bytes / 1048576).toFixed(2)} MB`);
  } finally {
    await plain.browser.close();
    await recording.browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
