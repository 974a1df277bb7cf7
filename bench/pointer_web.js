// The page: pointer -> next frame. In headless Chromium with a touch screen,
// the point lesson takes taps (the browser's own touch input) alternately
// straight below and straight above A, each turning P half round towards it;
// the latency is from the pointerdown event's time to the first frame the host
// presents after it. Goal: within one display frame (16.7 ms), as for a key.
'use strict';

const web = require('../tests/web/support.js');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const taps = Number(process.env.KISEKI_BENCH_PRESSES || 30);
  const server = await web.startServer();
  const browser = await web.launch();
  try {
    const context = await browser.newContext({ viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, hasTouch: true });
    const page = await context.newPage();
    await page.goto(`${server.url}?time=0`);
    await web.waitIdle(page);
    await web.typeKeys(page, ['1']);
    const a = web.play(['1']).state.vars;
    await page.evaluate(() => {
      window.pointerLatencies = [];
      let pressedAt = null;
      document.getElementById('screen').addEventListener('pointerdown', (event) => { pressedAt = event.timeStamp; }, true);
      const present = window.kiseki.present.bind(window.kiseki);
      window.kiseki.present = (...args) => {
        present(...args);
        if (pressedAt !== null) window.pointerLatencies.push(performance.now() - pressedAt);
        pressedAt = null;
      };
    });
    const cdp = await context.newCDPSession(page);
    for (let k = 0; k < taps; ++k) {
      const box = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { left: r.left, top: r.top, scale: r.width / 640 };
      });
      const y = a.CY + (k % 2 ? -40 : 40);
      const at = { x: box.left + (a.CX + 0.5) * box.scale, y: box.top + (y + 0.5) * box.scale, id: 1 };
      const count = await page.evaluate(() => window.kiseki.idleCount);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await web.waitIdle(page, count);
      await page.waitForTimeout(100);
    }
    const latencies = await page.evaluate(() => window.pointerLatencies);
    console.log(`pointer -> next frame on the page: median ${median(latencies).toFixed(2)} ms, ` +
                `max ${Math.max(...latencies).toFixed(2)} ms over ${latencies.length} taps (goal: within 16.7 ms)`);
    await context.close();
  } finally {
    await browser.close();
    await server.close();
  }
})();
