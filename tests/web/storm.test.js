// Key storms on the page: 10,000 keys in one second, in the point lesson and
// after the program has ended. The page's key queue never holds more than the
// program's 16-key buffer, a key afterwards changes the picture within one frame,
// and the JavaScript heap is back within 1 MB of what it was before.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const MB = 1024 * 1024;
const FRAME_MS = 1000 / 60;

const shared = web.sharedServerAndBrowser();

async function heapUsed(cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  return (await cdp.send('Runtime.getHeapUsage')).usedSize;
}

// 10,000 arrow keys through the page's keyboard handler in 100 bursts, 10 ms
// apart; returns the longest the page's queue was right after a burst, before the
// program had its turn to take keys.
async function storm(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        const names = ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown'];
        const canvas = document.getElementById('screen');
        let burst = 0,
          longest = 0;
        const timer = setInterval(() => {
          for (let k = 0; k < 100; ++k) {
            const key = names[(burst * 100 + k) % names.length];
            canvas.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
            canvas.dispatchEvent(new KeyboardEvent('keyup', { key, bubbles: true }));
          }
          longest = Math.max(longest, window.kiseki.keys.length);
          if (++burst === 100) {
            clearInterval(timer);
            resolve(longest);
          }
        }, 10);
      }),
  );
}

// The program has taken the storm: it waits for a key with everything shown.
async function settle(page) {
  await page.waitForFunction(() => window.kiseki.idle && window.kiseki.keys.length === 0, null, { timeout: 30000 });
}

// Types KEY and returns how long after it the next frame came, and whether the
// canvas changed.
async function answer(page, key) {
  const before = await web.canvasRgb(page);
  const frames = await page.evaluate(() => window.kiseki.frames);
  const sentMs = await page.evaluate((name) => {
    const now = performance.now();
    document
      .getElementById('screen')
      .dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true }));
    return now;
  }, key);
  await page.waitForFunction((n) => window.kiseki.frames > n, frames, { timeout: 5000 });
  const frameMs = await page.evaluate(() => window.kiseki.lastFrameMs);
  const afterRgb = await web.canvasRgb(page);
  return { lateMs: frameMs - sentMs, changed: web.difference(afterRgb, before).count > 0 };
}

test('10,000 keys in a second in the point lesson', async () => {
  const { page, errors } = await web.openPage(shared.browser, shared.server.url);
  const cdp = await page.context().newCDPSession(page);
  try {
    await web.typeKeys(page, ['1']);
    const heapBefore = await heapUsed(cdp);
    const longest = await storm(page);
    assert.ok(longest <= 16, `the page's queue held ${longest} keys`);
    await settle(page);
    const { lateMs, changed } = await answer(page, 'ArrowDown');
    assert.ok(changed, 'a key after the storm does not change the picture');
    assert.ok(lateMs <= FRAME_MS, `the first frame came ${lateMs.toFixed(1)} ms after the key`);
    const heapAfter = await heapUsed(cdp);
    assert.ok(Math.abs(heapAfter - heapBefore) <= MB, `heap ${heapBefore} bytes before, ${heapAfter} after`);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test('10,000 keys in a second after the program has ended', async () => {
  const { page, errors } = await web.openPage(shared.browser, shared.server.url);
  const cdp = await page.context().newCDPSession(page);
  try {
    await web.typeKeys(page, ['2']);
    await page.keyboard.press('1'); // the end confirmation
    await page.waitForFunction(() => window.kiseki.idle);
    await page.keyboard.press('1'); // the end
    await page.waitForFunction(() => window.kiseki.outcome !== null);
    const heapBefore = await heapUsed(cdp);
    // Nobody takes keys any more: the queue is all there is to fill.
    const longest = await storm(page);
    assert.ok(longest <= 16, `the page's queue held ${longest} keys`);
    const heapAfter = await heapUsed(cdp);
    assert.ok(Math.abs(heapAfter - heapBefore) <= MB, `heap ${heapBefore} bytes before, ${heapAfter} after`);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});
