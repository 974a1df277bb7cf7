// The page by touch alone, in headless Chromium with a touch screen: a pupil
// goes from the menu through each lesson, moves the points by dragging them,
// leaves a mark, runs a demonstration and answers the end confirmation; after
// each drag the canvas is kiseki-play's picture for the arrow keys it stands
// for, and the page neither scrolled nor zoomed. Then the targets' sizes and
// gaps, the help, the keypad's labels and its repeat, fullscreen with the
// keypad, and the mouse on the canvas.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const shared = web.sharedServerAndBrowser();

async function touchPage(width, height, ratio = 2, query = '') {
  const context = await shared.browser.newContext({
    viewport: { width, height },
    deviceScaleFactor: ratio,
    hasTouch: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${shared.server.url}?time=0${query}`);
  await web.waitIdle(page);
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, errors };
}

// Where picture place (x, y) is on the page, in CSS pixels.
async function onPage(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + ((x + 0.5) * box.width) / 640, y: box.top + ((y + 0.5) * box.height) / 400 };
}

// Fingers through the browser's touch input: each step touches the picture
// places given (one finger each, ids 1, 2, ...; a step may add fingers but not
// lift some of them), or none to lift them all; the program takes everything
// before the next step, and is idle at the end.
async function touch(page, cdp, steps) {
  let down = 0;
  for (const fingers of steps) {
    const points = [];
    for (let k = 0; k < fingers.length; ++k) points.push({ ...(await onPage(page, ...fingers[k])), id: k + 1 });
    const type = fingers.length === 0 ? 'touchEnd' : down === 0 || fingers.length > down ? 'touchStart' : 'touchMove';
    const count = await page.evaluate(() => window.kiseki.idleCount);
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    down = fingers.length;
    await web.waitIdle(page, count);
  }
}
const tap = (page, cdp, x, y) => touch(page, cdp, [[[x, y]], []]);

// A drag by one finger: from the first place through the others, then lifted.
const drag = (page, cdp, ...places) => touch(page, cdp, [...places.map((place) => [place]), []]);

async function tapKeypad(page, key) {
  const count = await page.evaluate(() => window.kiseki.idleCount);
  const box = await page.locator(`#keypad button[data-key="${key}"]`).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await web.waitIdle(page, count);
}

const times = (key, n) => Array(n).fill(key);
const around = (a, radius, degrees) => [
  a[0] + radius * Math.cos((degrees * Math.PI) / 180),
  a[1] + radius * Math.sin((degrees * Math.PI) / 180),
];

for (const [width, height] of [
  [820, 1180],
  [1180, 820],
]) {
  test(`${width} x ${height}: the menu, each lesson and the end confirmation by touch alone`, async () => {
    const { context, page, cdp, errors } = await touchPage(width, height);
    try {
      // The figures of ?time=0, as kiseki-play draws them.
      const point = web.play(['1']).state.vars;
      const line = web.play(['2']).state.vars;
      const both = web.play(['3']).state.vars;
      const a = [point.CX, point.CY];
      const keys = [];

      // The point lesson: item 1, P dragged round A to 30 degrees, a tap on P.
      await tap(page, cdp, 304, 88);
      keys.push('1');
      await drag(page, cdp, [point.CX + point.HAN, point.CY], around(a, 90, 10), around(a, 80, 30));
      keys.push(...times('DOWN', 15));
      await web.assertSameAsPlay(page, keys, 'the point lesson after the drag');
      await tap(page, cdp, ...around(a, point.HAN, 30));
      keys.push('ENTER');
      assert.equal(await page.evaluate(() => window.kiseki.keys.length), 0);
      // The demonstration from the keypad, its wait answered by a tap.
      await tapKeypad(page, 53);
      await tap(page, cdp, 600, 300);
      keys.push('5', 'ENTER');
      await web.assertSameAsPlay(page, keys, 'the end confirmation after the sweep');
      // "Ｎ＝９": back to the menu.
      await tap(page, cdp, 276, 376);
      keys.push('9');

      // The line lesson: P dragged along L to x 150, a tap on it, 1 to leave.
      await tap(page, cdp, 304, 120);
      keys.push('2');
      await drag(page, cdp, [50, line.CY], [90, line.CY + 30], [150, line.CY + 60]);
      keys.push(...times('RIGHT', 50));
      await web.assertSameAsPlay(page, keys, 'the line lesson after the drag');
      await tap(page, cdp, 150, line.CY);
      await tapKeypad(page, 49);
      await tap(page, cdp, 276, 376);
      keys.push('ENTER', '1', '9');

      // The point-and-line lesson: Q to x 100, then P to 30 degrees.
      await tap(page, cdp, 304, 152);
      keys.push('3');
      await drag(page, cdp, [50, both.DY], [100, both.DY - 20]);
      keys.push(...times('RIGHT', 25));
      const a3 = [both.CX, both.CY];
      await drag(page, cdp, [both.CX + both.HAN, both.CY], around(a3, 80, 30));
      keys.push(...times('DOWN', 15));
      await web.assertSameAsPlay(page, keys, 'the point-and-line lesson after two drags');

      // Nothing scrolled or zoomed the page meanwhile.
      const view = await page.evaluate(() => ({
        x: scrollX,
        y: scrollY,
        scale: visualViewport.scale,
        top: document.scrollingElement.scrollTop,
      }));
      assert.deepEqual(view, { x: 0, y: 0, scale: 1, top: 0 });

      // "Ｙ＝１" ends the program.
      await tapKeypad(page, 49);
      await cdp.send('Input.dispatchTouchEvent', {
        type: 'touchStart',
        touchPoints: [{ ...(await onPage(page, 204, 376)), id: 1 }],
      });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await page.waitForFunction(() => window.kiseki.outcome !== null);
      assert.equal(await page.evaluate(() => window.kiseki.outcome), 0);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test("a second finger neither moves the point nor ends the first one's drag", async () => {
  const { context, page, cdp } = await touchPage(820, 1180);
  try {
    const line = web.play(['2']).state.vars;
    await tap(page, cdp, 304, 120);
    await touch(page, cdp, [
      [[50, line.CY]],
      [
        [50, line.CY],
        [400, 300],
      ],
      [
        [120, line.CY],
        [500, 300],
      ],
      [
        [200, line.CY],
        [500, 300],
      ],
      [],
    ]);
    await web.assertSameAsPlay(page, ['2', ...times('RIGHT', 75)], 'after the drag with two fingers');
  } finally {
    await context.close();
  }
});

test('the canvas takes no browser gesture', async () => {
  const { context, page } = await touchPage(820, 1180);
  try {
    const style = await page.evaluate(() => {
      const s = getComputedStyle(document.getElementById('screen'));
      const menu = new MouseEvent('contextmenu', { cancelable: true, bubbles: true });
      document.getElementById('screen').dispatchEvent(menu);
      return {
        touchAction: s.touchAction,
        userSelect: s.userSelect,
        rendering: s.imageRendering,
        menu: menu.defaultPrevented,
      };
    });
    assert.deepEqual(style, { touchAction: 'none', userSelect: 'none', rendering: 'pixelated', menu: true });
    assert.equal(await page.isVisible('#touch-help'), true);
    assert.match(await page.textContent('#touch-help'), /指/);
  } finally {
    await context.close();
  }
});

test('the keypad says what its keys do on each screen, and a held button repeats', async () => {
  const { context, page, cdp } = await touchPage(820, 1180);
  try {
    const labels = () =>
      page.evaluate(() =>
        Object.fromEntries(
          [...document.querySelectorAll('#keypad button')]
            .map((b) => [b.dataset.key, b.querySelector('.does')?.textContent ?? null])
            .filter(([, t]) => t),
        ),
      );
    assert.deepEqual(await labels(), { 49: '点', 50: '直線', 51: '点と直線' });
    await tap(page, cdp, 304, 88);
    assert.deepEqual(await labels(), { 49: '終了', 53: 'デモ', 13: '跡' });
    // Held for a second, ↓ turns P by more than one step, by as many as it typed.
    const box = await page.locator('#keypad button[data-key="31"]').boundingBox();
    const at = { x: box.x + box.width / 2, y: box.y + box.height / 2, id: 7 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await page.waitForTimeout(1000);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(200);
    await web.waitIdle(page);
    const turned = await page.evaluate(() => window.kiseki.keypadTyped);
    assert.ok(turned > 5, `a held ↓ typed ${turned} keys in a second`);
    await web.assertSameAsPlay(page, ['1', ...times('DOWN', turned)], 'after holding ↓');
    await tapKeypad(page, 49);
    assert.deepEqual(await labels(), { 49: '終わる', 57: 'メニュー' });
  } finally {
    await context.close();
  }
});

test('on a touch screen 全画面 keeps the keypad', async () => {
  const { context, page } = await touchPage(820, 1180);
  try {
    await page.locator('#fullscreen').tap();
    await page.waitForFunction(() => document.fullscreenElement?.id === 'page');
    assert.equal(await page.isVisible('#keypad'), true);
    await page.evaluate(() => document.exitFullscreen());
  } finally {
    await context.close();
  }
});

// Every button of the page at least 44 x 44 CSS pixels, and 8 pixels or more
// from every other.
// In both languages: the English names are longer.
// At 360 x 640 the hold's buttons stand after エンター.
for (const [width, height, lang] of [
  [360, 640, 'ja'],
  [390, 844, 'ja'],
  [844, 390, 'ja'],
  [820, 1180, 'ja'],
  [1920, 1080, 'ja'],
  [360, 640, 'en'],
  [390, 844, 'en'],
  [844, 390, 'en'],
  [820, 1180, 'en'],
  [1920, 1080, 'en'],
]) {
  test(`${width} x ${height}, ${lang}: every target at least 44 x 44, 8 pixels apart`, async () => {
    const { context, page } = await touchPage(width, height, 2, `&lang=${lang}`);
    try {
      const boxes = await page.evaluate(() =>
        [...document.querySelectorAll('button')]
          .filter((b) => b.offsetParent !== null)
          .map((b) => {
            const r = b.getBoundingClientRect();
            return { id: b.id, name: b.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
          }),
      );
      assert.ok(boxes.length >= 20, `${boxes.length} buttons`);
      const measured = new Set(boxes.map((b) => b.id));
      for (const id of [
        'fullscreen',
        'describe',
        'sound',
        'furigana',
        'contrast',
        'language',
        'save-picture',
        'record',
        'print',
        'hold',
        'step',
        'show-again',
      ])
        assert.ok(measured.has(id), `#${id} not shown, so not measured`);
      let smallest = Infinity,
        nearest = Infinity;
      for (const a of boxes) {
        smallest = Math.min(smallest, a.right - a.left, a.bottom - a.top);
        assert.ok(
          a.right - a.left >= 44 && a.bottom - a.top >= 44,
          `${a.name}: ${a.right - a.left} x ${a.bottom - a.top}`,
        );
        assert.ok(a.left >= 0 && a.top >= 0 && a.right <= width && a.bottom <= height, `${a.name} off the page`);
        for (const b of boxes) {
          if (a === b) continue;
          const gap = Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
          nearest = Math.min(nearest, gap);
          assert.ok(gap >= 8 - 1 / 64, `${a.name} and ${b.name} ${gap} pixels apart`);
        }
      }
      console.log(
        `# ${width} x ${height}, ${lang}: ${boxes.length} targets, the smallest side ${smallest} px, the nearest two ${nearest} px apart`,
      );
    } finally {
      await context.close();
    }
  });
}

// Among the keypad's keys the hold's buttons are still a group of their own,
// with its name, and the Tab order is the one they have among the tools (the
// keys and the export's buttons take no focus); axe-core finds no violation there.
for (const [lang, groupName] of [
  ['ja', '一時停止とコマ送り'],
  ['en', 'Pause and step'],
]) {
  test(`360 x 640, ${lang}: the hold's buttons after エンター keep their group, their names and their Tab order`, async () => {
    const { AxeBuilder } = require('@axe-core/playwright');
    const { context, page, errors } = await touchPage(360, 640, 2, `&lang=${lang}`);
    try {
      assert.equal(await page.locator('#keypad #hold-tools').count(), 1, "the hold's buttons are not among the keys");
      const group = page.locator('#keypad').getByRole('group', { name: groupName, exact: true });
      assert.deepEqual(await group.getByRole('button').evaluateAll((buttons) => buttons.map((b) => b.id)), [
        'hold',
        'step',
        'show-again',
      ]);
      // From the canvas, Tab by Tab to the last of the page's buttons.
      const tabOrder = async () => {
        await page.focus('#screen');
        const order = [];
        for (let k = 0; k < 30 && !order.includes('show-again'); ++k) {
          await page.keyboard.press('Tab');
          order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent));
        }
        return order;
      };
      const afterEnter = await tabOrder();
      assert.deepEqual(afterEnter.slice(-4), ['4×', 'hold', 'step', 'show-again']);
      await page.evaluate(() => window.pageLayout.placeHoldTools('tools'));
      assert.deepEqual(afterEnter, await tabOrder());
      await page.evaluate(() => window.pageLayout.fit());
      // Among the keys, 一時停止 is still the hold's button, not a key.
      await page.locator('#hold').tap();
      await page.waitForFunction(() => window.kiseki.held);
      assert.equal(await page.evaluate(() => window.kiseki.keypadTyped), 0);
      assert.equal(await page.isVisible('#hold-status'), true);
      await page.locator('#hold').tap();
      await page.waitForFunction(() => !window.kiseki.held);
      const { violations } = await new AxeBuilder({ page }).analyze();
      assert.deepEqual(
        violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
        [],
      );
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test("the mouse's main button taps and drags as a finger does; the other buttons do nothing", async () => {
  const { page } = await web.openPage(shared.browser, shared.server.url);
  try {
    const line = web.play(['2']).state.vars;
    const settle = async (action) => {
      const count = await page.evaluate(() => window.kiseki.idleCount);
      await action();
      await web.waitIdle(page, count);
    };
    const at = async (x, y) => onPage(page, x, y);
    let p = await at(304, 120);
    await settle(() => page.mouse.click(p.x, p.y));
    p = await at(50, line.CY);
    await page.mouse.move(p.x, p.y); // no button held: nothing for the program
    await settle(() => page.mouse.down());
    p = await at(150, line.CY);
    await settle(() => page.mouse.move(p.x, p.y));
    await settle(() => page.mouse.up());
    p = await at(300, 300);
    await page.mouse.click(p.x, p.y, { button: 'right' });
    await page.waitForTimeout(300);
    await web.waitIdle(page);
    await web.assertSameAsPlay(page, ['2', ...times('RIGHT', 50)], 'after a drag with the mouse');
  } finally {
    await page.close();
  }
});

test("on a touch screen in English the help and the keypad's notes are English, and axe-core finds no violation", async () => {
  const { AxeBuilder } = require('@axe-core/playwright');
  const { context, page, errors } = await touchPage(820, 1180, 2, '&lang=en');
  try {
    assert.equal(await page.isVisible('#touch-help'), true);
    assert.match(await page.textContent('#touch-help'), /^Trace a point of the figure with a finger/);
    assert.equal(await page.getAttribute('html', 'lang'), 'en');
    await web.typeKeys(page, ['2']);
    assert.deepEqual((await page.locator('#keypad .does').allTextContents()).filter(Boolean), ['quit', 'demo', 'mark']);
    const { violations } = await new AxeBuilder({ page }).analyze();
    assert.deepEqual(
      violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
      [],
    );
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
