// The page as it loads: its layout is fixed before the first paint, however late
// its script comes; a clock value in the address that kiseki-play would refuse is
// answered with a note; the page is valid HTML and describes itself.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const web = require('./support.js');

const shared = web.sharedServerAndBrowser();

// The sum of every layout shift the page made by itself from the start until the
// program waits for its first key, the page's scripts after its layout held back by `delayMs`: more
// than the cumulative layout shift, which takes the worst window of shifts only.
async function layoutShiftWhileLoading({ width, height, ratio, lang = 'ja' }, delayMs) {
  const context = await shared.browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio });
  try {
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.layoutShifts = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          if (!entry.hadRecentInput) window.layoutShifts.push({ value: entry.value, at: entry.startTime });
        }
      }).observe({ type: 'layout-shift', buffered: true });
    });
    await page.route(/\/(bridge|hold|input|offline|page)\.js$/, async (route) => {
      await new Promise((resolve) => setTimeout(resolve, delayMs));
      await route.continue();
    });
    await page.goto(`${shared.server.url}?time=0&lang=${lang}`);
    await web.waitIdle(page);
    // Two frames more: every shift of the last change is reported.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const { shifts, painted } = await page.evaluate(() => ({
      shifts: window.layoutShifts,
      painted: performance.getEntriesByName('first-paint').length > 0,
    }));
    assert.ok(painted, 'the page reports no first paint');
    return shifts.reduce((sum, shift) => sum + shift.value, 0);
  } finally {
    await context.close();
  }
}

test("the layout is fixed before the first paint, however late the page's script comes", async (t) => {
  const viewports = [
    { name: 'desktop', width: 1350, height: 940, ratio: 1 },
    { name: 'desktop at ratio 2', width: 1400, height: 1000, ratio: 2 },
    { name: 'phone', width: 412, height: 823, ratio: 1.75 },
    { name: 'phone on its side', width: 915, height: 412, ratio: 2.625 },
    // The hold's buttons after エンター.
    { name: 'small phone', width: 360, height: 640, ratio: 2 },
    { name: 'small phone in English', width: 360, height: 640, ratio: 2, lang: 'en' },
    // The English words are longer, and come from the scripts.
    { name: 'desktop in English', width: 1350, height: 940, ratio: 1, lang: 'en' },
    { name: 'phone in English', width: 412, height: 823, ratio: 1.75, lang: 'en' },
  ];
  for (const viewport of viewports) {
    await t.test(`${viewport.name}, ${viewport.width} x ${viewport.height} at ratio ${viewport.ratio}`, async () => {
      const shift = await layoutShiftWhileLoading(viewport, 1000);
      t.diagnostic(`${viewport.name}: layout shift ${shift.toFixed(4)}`);
      assert.ok(shift <= 0.01, `layout shift ${shift.toFixed(4)} while loading`);
    });
  }
});

// The clock values an address may give: those kiseki-play takes for --time are
// the clock; any other is noted above the picture and the page keeps its own clock.
test("?time= takes what kiseki-play's --time takes and notes anything else", async (t) => {
  const values = [
    '7',
    '-3',
    '.5',
    '1.',
    '2.5e3',
    '1e+2',
    'abc',
    'Infinity',
    '',
    'NaN',
    '1e400',
    '1e-400',
    '0x10',
    '1e',
    ' 7',
    '+5',
  ];
  for (const value of values) {
    await t.test(JSON.stringify(value), async () => {
      const out = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-time-'));
      const played = spawnSync(web.playPath, ['--time', value, '--out', out], { encoding: 'utf8' });
      fs.rmSync(out, { recursive: true, force: true });
      assert.ok(
        played.status === 0 || played.status === 64,
        `kiseki-play --time ${JSON.stringify(value)}: ${played.status} ${played.stderr}`,
      );
      const taken = played.status === 0;
      const { page, errors } = await web.openPage(
        shared.browser,
        shared.server.url,
        `time=${encodeURIComponent(value)}`,
      );
      try {
        const seen = await page.evaluate(() => {
          const note = document.getElementById('note');
          const now = new Date();
          return {
            clock: window.kiseki.clockValue(),
            ownClock: now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000,
            note: note && !note.hidden ? note.textContent : null,
            noteAbovePicture: note
              ? note.getBoundingClientRect().bottom <= document.getElementById('screen').getBoundingClientRect().top
              : false,
          };
        });
        if (taken) {
          assert.equal(seen.clock, Number(value));
          assert.equal(seen.note, null);
          await web.assertSameAsPlay(page, [], `the menu at time ${value}`, Number(value));
        } else {
          assert.ok(seen.note !== null, 'no note on the page');
          assert.ok(seen.note.includes(`time=${value}`), `the note does not name the value: ${seen.note}`);
          assert.ok(seen.noteAbovePicture, 'the note is not above the picture');
          // The page's own clock, as without ?time (a day's seconds apart at midnight).
          const apart = Math.abs(seen.clock - seen.ownClock);
          assert.ok(
            Number.isFinite(seen.clock) && Math.min(apart, 86400 - apart) < 5,
            `clock ${seen.clock}, the time of day ${seen.ownClock}`,
          );
        }
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }
});

test('the page is valid HTML and describes itself as the app does', async () => {
  const checker = path.join(__dirname, 'node_modules/vnu-jar/build/dist/vnu.jar');
  const checked = spawnSync('java', ['-jar', checker, '--format', 'json', path.join(web.webDir, 'index.html')], {
    encoding: 'utf8',
  });
  assert.notEqual(checked.status, null, `java did not run: ${checked.error}`);
  const messages = JSON.parse(checked.stderr).messages.map((m) => `${m.type} at line ${m.lastLine}: ${m.message}`);
  assert.deepEqual(messages, []);

  const page = await shared.browser.newPage();
  try {
    await page.goto(`${shared.server.url}?time=0`);
    const description = await page.evaluate(() => document.querySelector('meta[name="description"]')?.content ?? null);
    const manifest = JSON.parse(fs.readFileSync(path.join(web.webDir, 'manifest.webmanifest'), 'utf8'));
    assert.equal(description, manifest.description);
  } finally {
    await page.close();
  }
});
