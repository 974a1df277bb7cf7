// The program in headless Chromium: its canvas against kiseki-play's picture for
// the same keys and clock, the on-screen keypad, and the page around the canvas.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./support.js');

const shared = web.sharedServerAndBrowser();

// The layout the page chose, measured in the page: the boxes of the canvas,
// the keypad and the tools, whether the page scrolls, and the room the picture
// has there, from that layout's own boxes (whatever fonts set their text in):
// the viewport less the stage's padding (8 px), the notes over and under the
// picture, the hold's buttons when they stand under it, and the panel below
// the picture or beside it with the gap between them (16 px).
function measureLayout() {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const outerHeight = (element) => {
    if (element.hidden || element.getClientRects().length === 0) return 0;
    const style = getComputedStyle(element);
    return element.getBoundingClientRect().height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
  };
  const panel = document.getElementById('panel');
  const hold = document.getElementById('hold-tools');
  const beside = document.getElementById('page').dataset.layout === 'beside';
  const notes = ['note', 'touch-help', 'fatal', 'ended', 'ruby', 'description'].reduce(
    (sum, id) => sum + outerHeight(document.getElementById(id)),
    0,
  );
  const underPicture = hold.parentElement.id === 'picture' ? outerHeight(hold) : 0;
  return {
    canvas: box(document.getElementById('screen')),
    keypad: box(document.getElementById('keypad')),
    toolbar: box(document.getElementById('toolbar')),
    kind: document.getElementById('screen').dataset.scale,
    scrolls: document.documentElement.scrollWidth > innerWidth || document.documentElement.scrollHeight > innerHeight,
    room: {
      width: innerWidth - 8 - (beside ? panel.offsetWidth + 16 : 0),
      height: innerHeight - 8 - notes - underPicture - (beside ? 0 : panel.offsetHeight + 16),
    },
  };
}

// The picture the scale's rule gives a room of CSS pixels at a device pixel
// ratio: the largest whole number of device pixels per program pixel with
// which it fits, unless that leaves it less than two thirds of the room's
// width or does not fit at all; then all the room at a fractional scale.
function pictureFor(room, ratio) {
  const scale = Math.max(1, Math.floor(Math.min((room.width * ratio) / 640, (room.height * ratio) / 400)));
  const width = (640 * scale) / ratio;
  if (width <= room.width && (400 * scale) / ratio <= room.height && width * 3 >= room.width * 2) {
    return { kind: 'whole', width, scale };
  }
  return { kind: 'fractional', width: Math.max(1, Math.min(room.width, (room.height * 640) / 400)) };
}

// The canvas is the picture the rule gives the room it has, at its own shape;
// layout keeps CSS sizes to 1/64 of a pixel.
function assertPictureFillsItsRoom(layout, ratio, kind) {
  const expected = pictureFor(layout.room, ratio);
  const room = `${layout.room.width.toFixed(1)} x ${layout.room.height.toFixed(1)}`;
  assert.equal(expected.kind, kind, `the rule gives a ${expected.kind} scale in ${room}, expected ${kind}`);
  assert.equal(layout.kind, kind);
  assert.ok(
    Math.abs(layout.canvas.width - expected.width) < 0.1,
    `canvas ${layout.canvas.width} CSS pixels wide in ${room} at ratio ${ratio}, expected ${expected.width}`,
  );
  assert.ok(
    Math.abs(layout.canvas.height - (expected.width * 400) / 640) < 0.1,
    `canvas ${layout.canvas.height} CSS pixels high`,
  );
}

test('the canvas shows what kiseki-play shows for the same keys', async (t) => {
  const cases = [
    { name: 'menu', keys: [] },
    { name: 'a key that chooses nothing', keys: ['4', 'ENTER'] },
    { name: 'point lesson: set-up, turns, a mark', keys: ['1', 'DOWN', 'DOWN', 'ENTER', 'UP', 'UP', 'UP'] },
    { name: 'line lesson: slides and a mark', keys: ['2', 'RIGHT', 'RIGHT', 'ENTER', 'LEFT'] },
    { name: 'point-and-line lesson: both points move', keys: ['3', 'DOWN', 'RIGHT', 'UP', 'LEFT', 'LEFT'] },
    { name: 'line demonstration to the end confirmation', keys: ['2', 'ENTER', '5', 'SPACE'] },
    { name: 'end confirmation: other keys, then 9 back to the menu and a new lesson', keys: ['1', '1', '5', '9', '3'] },
  ];
  for (const { name, keys } of cases) {
    await t.test(name, async () => {
      const { page, errors } = await web.openPage(shared.browser, shared.server.url);
      try {
        await web.typeKeys(page, keys);
        await web.assertSameAsPlay(page, keys, name);
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }
});

test('the keypad leads through the point lesson into its demonstration and the end confirmation', async () => {
  const { page, errors } = await web.openPage(shared.browser, shared.server.url);
  try {
    await web.clickKeypad(page, ['1', '↓', '↓', 'Enter', '↑']);
    await web.assertSameAsPlay(page, ['1', 'DOWN', 'DOWN', 'ENTER', 'UP'], 'after the arrows and Enter');
    await web.clickKeypad(page, ['5']);
    await web.assertSameAsPlay(page, ['1', 'DOWN', 'DOWN', 'ENTER', 'UP', '5'], 'the demonstration asks for a key');
    await web.clickKeypad(page, ['Enter']);
    await web.assertSameAsPlay(
      page,
      ['1', 'DOWN', 'DOWN', 'ENTER', 'UP', '5', 'ENTER'],
      'the end confirmation after the sweep',
    );
    // The keypad leaves the focus on the canvas, so the keyboard still reaches the program.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await web.clickKeypad(page, ['9']);
    await web.assertSameAsPlay(page, [], 'the menu again after 9');
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("the end confirmation's 1 ends the program and the page says so", async () => {
  const { page } = await web.openPage(shared.browser, shared.server.url);
  try {
    await web.typeKeys(page, ['2']);
    await page.keyboard.press('1'); // leaves the lesson for the end confirmation
    await page.waitForFunction(() => window.kiseki.idle);
    await page.keyboard.press('1');
    await page.waitForFunction(() => window.kiseki.outcome !== null);
    assert.equal(await page.evaluate(() => window.kiseki.outcome), 0); // Outcome::Ended
    assert.equal(await page.isVisible('#ended'), true);
    assert.equal(await page.isVisible('#fatal'), false);
  } finally {
    await page.close();
  }
});

test('the page: focus on load, arrows do not scroll, the scale', async (t) => {
  await t.test('the canvas has the focus and arrow keys are kept from the page', async () => {
    const { page } = await web.openPage(shared.browser, shared.server.url);
    try {
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
      const prevented = await page.evaluate(() =>
        ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' '].map((key) => {
          const event = new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true });
          document.getElementById('screen').dispatchEvent(event);
          return event.defaultPrevented;
        }),
      );
      assert.deepEqual(prevented, [true, true, true, true, true]);
      // A browser shortcut is left to the shared.browser.
      const shortcut = await page.evaluate(() => {
        const event = new KeyboardEvent('keydown', { key: 'r', ctrlKey: true, cancelable: true, bubbles: true });
        document.getElementById('screen').dispatchEvent(event);
        return event.defaultPrevented;
      });
      assert.equal(shortcut, false);
    } finally {
      await page.close();
    }
  });

  // The scale is device pixels per program pixel: the largest whole number with
  // which the canvas and the keypad fit, the keypad below the canvas or beside it;
  // where that leaves the picture less than two thirds of the width it could
  // take, or does not fit at all, the picture takes all the room it has at a
  // fractional scale, nothing of it cut off. The room is measured in the page,
  // so the sizes follow the rows its fonts make; `kind` is what the rule gives.
  const viewports = [
    // Phones, upright and on their side.
    // The hold's buttons share エンター's row here: no row of their own.
    { width: 360, height: 640, ratio: 2, kind: 'whole' }, // 1x: 320 of 352
    { width: 360, height: 640, ratio: 3, kind: 'fractional' }, // 1x: 213 of 352
    { width: 390, height: 844, ratio: 1, kind: 'fractional' }, // 1x does not fit
    { width: 390, height: 844, ratio: 2, kind: 'whole' },
    { width: 390, height: 844, ratio: 3, kind: 'fractional' }, // 1x: 213 of 382
    { width: 844, height: 390, ratio: 2, kind: 'fractional', beside: true }, // 1x: 320; the hold's buttons under the picture
    { width: 844, height: 390, ratio: 3, kind: 'whole', beside: true },
    { width: 932, height: 430, ratio: 2, kind: 'whole', beside: true },
    { width: 932, height: 430, ratio: 3, kind: 'whole', beside: true },
    // Tablets and desktops.
    { width: 768, height: 1024, ratio: 1, kind: 'whole' },
    { width: 768, height: 1024, ratio: 2, kind: 'whole' },
    { width: 820, height: 1180, ratio: 2, kind: 'whole' },
    { width: 1180, height: 820, ratio: 2, kind: 'whole' },
    { width: 1024, height: 768, ratio: 1, kind: 'fractional' }, // 1x: 640 of 1016
    { width: 1024, height: 768, ratio: 2, kind: 'whole' },
    { width: 1366, height: 768, ratio: 1, kind: 'fractional', beside: true }, // below, the tools take two rows
    { width: 1366, height: 768, ratio: 2, kind: 'whole' },
    { width: 1920, height: 1080, ratio: 1, kind: 'whole' },
    { width: 1920, height: 1080, ratio: 2, kind: 'whole', beside: true }, // below, the hold's buttons take a second row
    { width: 1400, height: 1000, ratio: 1, kind: 'whole' },
    { width: 2000, height: 1400, ratio: 1, kind: 'whole' },
    { width: 2000, height: 1100, ratio: 1, kind: 'fractional' }, // 2x: 1280 of 1992
    { width: 1000, height: 800, ratio: 1.5, kind: 'whole' },
    // Too small for the picture at 1 pixel a pixel: smaller, all of it shown.
    { width: 500, height: 400, ratio: 1, kind: 'fractional', beside: true },
  ];
  for (const { width, height, ratio, kind, beside = false } of viewports) {
    await t.test(`${width} x ${height} at ratio ${ratio}`, async () => {
      const page = await shared.browser.newPage({ viewport: { width, height }, deviceScaleFactor: ratio });
      try {
        await page.goto(`${shared.server.url}?time=0`);
        await web.waitIdle(page); // the pace buttons are there
        const layout = await page.evaluate(measureLayout);
        assertPictureFillsItsRoom(layout, ratio, kind);
        assert.equal(
          layout.keypad.left >= layout.canvas.right,
          beside,
          `keypad beside the canvas: ${!beside} expected ${beside}`,
        );
        assert.equal(layout.scrolls, false);
        for (const part of ['canvas', 'keypad', 'toolbar']) {
          const r = layout[part];
          assert.ok(
            r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height,
            `${part} ${JSON.stringify(r)} outside ${width} x ${height}`,
          );
        }
      } finally {
        await page.close();
      }
    });
  }
});

// The picture at the menu on phones, with a touch screen (whose help takes
// room under the picture) and without: whether it is a whole scale, and its
// size from the room the page measures. Upright the hold's buttons take no row
// of their own (they share エンター's), so the picture is as large as with no
// hold's buttons at all. On its side the panel beside the picture (252 px wide,
// 390 high) has room for seven rows of targets and the speed's name, and has
// seven already; the picture leaves less under it than a target needs, so the
// hold's buttons go under the picture and take their row from its height.
test("the picture's width on phones, upright and on their side", async (t) => {
  const phones = [
    { width: 360, height: 640, touch: true, kind: 'fractional', holdAfterEnter: true },
    { width: 360, height: 640, touch: false, kind: 'whole', holdAfterEnter: true },
    { width: 844, height: 390, touch: true, kind: 'fractional', holdAfterEnter: false },
    { width: 844, height: 390, touch: false, kind: 'fractional', holdAfterEnter: false },
  ];
  const cases = [
    ...phones.map((phone) => ({ ...phone, lang: 'ja' })),
    // The English words are longer; upright they still share the rows.
    ...phones.filter((phone) => phone.width === 360).map((phone) => ({ ...phone, lang: 'en' })),
  ];
  for (const { width, height, touch, kind, holdAfterEnter, lang } of cases) {
    await t.test(`${width} x ${height}, ${touch ? 'touch' : 'no touch'}, ${lang}`, async () => {
      const context = await shared.browser.newContext({
        viewport: { width, height },
        deviceScaleFactor: 2,
        hasTouch: touch,
        isMobile: touch,
      });
      try {
        const page = await context.newPage();
        await page.goto(`${shared.server.url}?time=5&lang=${lang}`);
        await web.waitIdle(page);
        const layout = await page.evaluate(measureLayout);
        const seen = await page.evaluate(() => {
          const box = (element) => element.getBoundingClientRect();
          const enter = box(document.querySelector('#keypad [data-key="13"]'));
          const hold = [...document.querySelectorAll('#hold-tools button')].map(box);
          return {
            help: getComputedStyle(document.getElementById('touch-help')).display !== 'none',
            holdAfterEnter: hold.every((r) => r.top < enter.bottom && r.bottom > enter.top && r.left > enter.right),
            holdUnderPicture: hold.every(
              (r) => r.top >= document.getElementById('screen').getBoundingClientRect().bottom,
            ),
            holdShown: hold.every((r) => r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth),
          };
        });
        assert.equal(seen.help, touch);
        assertPictureFillsItsRoom(layout, 2, kind);
        assert.equal(seen.holdAfterEnter, holdAfterEnter);
        if (width > height) assert.ok(seen.holdUnderPicture, "on its side the hold's buttons not under the picture");
        assert.ok(seen.holdShown, 'a hold button off the page');
      } finally {
        await context.close();
      }
    });
  }
});

test('a fatal runtime fault shows its report in the page', async () => {
  const page = await shared.browser.newPage();
  try {
    // The page loads the faulting program in place of the lessons.
    await page.route('**/kiseki.js', (route) =>
      route.fulfill({ path: `${web.webDir}/probe/fault-probe.js`, contentType: 'text/javascript' }),
    );
    await page.route('**/fault-probe.wasm', (route) =>
      route.fulfill({ path: `${web.webDir}/probe/fault-probe.wasm`, contentType: 'application/wasm' }),
    );
    await page.goto(`${shared.server.url}?time=0`);
    await page.waitForFunction(() => window.kiseki.outcome !== null);
    assert.equal(await page.evaluate(() => window.kiseki.outcome), 3); // Outcome::Fatal
    assert.equal(await page.isVisible('#fatal'), true);
    assert.equal(await page.textContent('#fatal-report'), '続行不可能なエラーが発生しました KISEKI.BAS [1100行]');
    assert.match(await page.textContent('#fatal-details'), /array DA: index 31 is outside 0 to 30/);
    assert.equal(await page.isVisible('#ended'), false);
  } finally {
    await page.close();
  }
});

// The numbers the host and the page exchange come from the program's own
// table: it names every control and pointer kind the page sends and every wait
// kind, hold reason and keypad screen the page is told, each group's numbers
// apart from one another and from the answer for none; and the page acts on
// them (the keypad's labels at the menu and in a lesson, a hold by F7).
test("the program's table names every number the page exchanges, and the page acts by it", async () => {
  const { page, errors } = await web.openPage(shared.browser, shared.server.url);
  try {
    const { numbers, names } = await page.evaluate(() => ({
      numbers: window.kiseki.numbers,
      names: window.kiseki.exchangedNames,
    }));
    assert.ok(Number.isInteger(numbers.nothing));
    for (const [group, expected] of Object.entries(names)) {
      assert.deepEqual(Object.keys(numbers[group]).sort(), [...expected].sort(), `the names of ${group}`);
      const values = Object.values(numbers[group]);
      assert.ok(values.every(Number.isInteger), `${group}: whole numbers`);
      assert.equal(new Set(values).size, values.length, `${group}: every number once`);
      if (group === 'controls' || group === 'pointerKinds')
        assert.ok(!values.includes(numbers.nothing), `${group}: none apart`);
    }
    assert.equal(await page.evaluate(() => window.kiseki.screen), 'menu');
    assert.equal(await page.textContent('#keypad [data-key="51"] .does'), '点と直線');
    await page.keyboard.press('F7');
    await page.waitForFunction(() => window.kiseki.held);
    assert.equal(await page.evaluate(() => window.kiseki.holdChanges.at(-1).why), numbers.holdReasons.teacher);
    await page.keyboard.press('F7');
    await page.waitForFunction(() => !window.kiseki.held);
    // The menu's third item: the point-and-line lesson.
    const count = await page.evaluate(() => window.kiseki.idleCount);
    await page.evaluate(() => window.kiseki.push(51));
    await web.waitIdle(page, count);
    assert.equal(await page.evaluate(() => window.kiseki.screen), 'pointLineFigure');
    assert.equal(await page.textContent('#fatal-report'), '');
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test('a program whose table lacks a name the page exchanges is reported as a fault', async () => {
  const { page, errors } = await web.openPage(shared.browser, shared.server.url);
  try {
    await page.evaluate(() => {
      const controls = { ...window.kiseki.numbers.controls };
      delete controls.step;
      window.kiseki.setNumbers({ ...window.kiseki.numbers, controls });
    });
    assert.equal(await page.isVisible('#fatal'), true);
    assert.match(await page.textContent('#fatal-details'), /controls\.step/);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});
