// The teacher's controls on the page: 一時停止 / 再開 (F7, Pause) holds the
// program and lets it go on where it stood, at its pace; コマ送り (F8) steps a
// held sweep one dot at a time; もう一度見る (F9) shows the sweep again, frame
// for frame; under reduced motion a sweep starts held. Pictures and texts are
// kiseki-play's for the same keys.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { AxeBuilder } = require('@axe-core/playwright');
const web = require('./support.js');

const shared = web.sharedServerAndBrowser();

// The page in a context of its own (axe-core wants one), with its timers and
// animation frames counted from the start: a callback run is a turn the page
// took by itself.
async function openHoldPage({ reducedMotion = 'no-preference', query = 'time=0' } = {}) {
  const context = await shared.browser.newContext({ viewport: { width: 1400, height: 1000 }, reducedMotion });
  await context.addInitScript(() => {
    window.pageTurns = 0;
    for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
      const original = window[name];
      window[name] = function (callback, ...rest) {
        if (typeof callback !== 'function') return original.call(this, callback, ...rest);
        return original.call(
          this,
          function (...args) {
            ++window.pageTurns;
            return callback.apply(this, args);
          },
          ...rest,
        );
      };
    }
  });
  const { page, errors } = await web.openPage(context, shared.server.url, query);
  return { context, page, errors };
}

const holdChanges = (page) => page.evaluate(() => window.kiseki.holdChanges.length);

// Presses a key of the hold and waits until the host has answered with
// `answers` more changes of the hold (held, or going on); the last one's.
async function pressHoldKey(page, key, answers = 1) {
  const before = await holdChanges(page);
  await page.keyboard.press(key);
  await page.waitForFunction((n) => window.kiseki.holdChanges.length >= n, before + answers);
  return page.evaluate(() => window.kiseki.holdChanges[window.kiseki.holdChanges.length - 1]);
}

// Held for `ms` by F7, then F7 again: the page's times of the hold's start and end.
async function holdFor(page, ms) {
  const from = await pressHoldKey(page, 'F7');
  assert.equal(from.held, true);
  await page.waitForTimeout(ms);
  const to = await pressHoldKey(page, 'F7');
  assert.equal(to.held, false);
  return { from: from.ms, to: to.ms };
}

// The point lesson's sweep from its key (pushed by the page itself, so that
// its time is the page's own) to its last frame; held for a second after
// `holdAfterFrames` frames of it when given.
async function pointSweep(page, holdAfterFrames = null) {
  await web.typeKeys(page, ['1', '5']);
  const start = await page.evaluate(() => ({
    ms: performance.now(),
    count: window.kiseki.idleCount,
    frames: window.kiseki.frames,
    push: window.kiseki.push(13),
  }));
  let hold = null;
  if (holdAfterFrames !== null) {
    await page.waitForFunction((n) => window.kiseki.frames >= n, start.frames + holdAfterFrames);
    hold = await holdFor(page, 1000);
  }
  await web.waitIdle(page, start.count, 60000);
  const endMs = await page.evaluate(() => window.kiseki.lastFrameMs);
  return { startMs: start.ms, endMs, hold };
}

// The character screen's rows in the live region, and kiseki-play's for the keys.
const liveRows = (page) => page.locator('#texts p').allTextContents();
const playRows = (keys) =>
  web
    .play(keys)
    .state.text.map((row) => row.trim())
    .filter((row) => row !== '');

test("held at the menu and mid-sweep for a second, the run ends as kiseki-play's, the held time not counted", async (t) => {
  const { context, page, errors } = await openHoldPage();
  try {
    const unheld = await pointSweep(page);
    const whole = unheld.endMs - unheld.startMs;
    await web.typeKeys(page, ['9']);

    // At the menu: nothing runs, the keys wait; then they go on as typed.
    const atMenu = await pressHoldKey(page, 'F7');
    assert.equal(atMenu.held, true);
    assert.equal(await page.textContent('#hold'), '再開');
    assert.equal(await page.isVisible('#hold-status'), true);
    await page.keyboard.press('1');
    await page.waitForTimeout(1000);
    assert.deepEqual(await page.evaluate(() => window.kiseki.keys), [49]);
    await web.assertSameAsPlay(page, ['1', '5', 'ENTER', '9'], 'the menu held with a key waiting');
    const count = await page.evaluate(() => window.kiseki.idleCount);
    await pressHoldKey(page, 'F7');
    await web.waitIdle(page, count);
    assert.equal(await page.textContent('#hold'), '一時停止');
    assert.equal(await page.isVisible('#hold-status'), false);
    await web.assertSameAsPlay(page, ['1', '5', 'ENTER', '9', '1'], 'the lesson after the key that waited');
    await web.typeKeys(page, ['1', '9']); // the end confirmation, the menu

    const held = await pointSweep(page, 60);
    const keys = ['1', '5', 'ENTER', '9', '1', '1', '9', '1', '5', 'ENTER'];
    await web.assertSameAsPlay(page, keys, 'the end confirmation after the held sweep');
    assert.deepEqual(await liveRows(page), playRows(keys));
    // From the end of the hold to the sweep's end: what was left of it unheld.
    const left = whole - (held.hold.from - held.startMs);
    const after = held.endMs - held.hold.to;
    t.diagnostic(
      `after the hold ${after.toFixed(1)} ms, left unheld ${left.toFixed(1)} ms: ${((after / left - 1) * 100).toFixed(2)} % off`,
    );
    assert.ok(
      Math.abs(after / left - 1) <= 0.02,
      `${after.toFixed(1)} ms after the hold, ${left.toFixed(1)} ms left of the unheld sweep (${whole.toFixed(1)} ms)`,
    );
    assert.ok(held.hold.to - held.hold.from >= 1000, 'held for a second');
    const announced = await page.evaluate(() => window.kiseki.words.announcements.map((a) => a.text));
    assert.ok(announced.includes('一時停止しました。') && announced.includes('再開しました。'), announced.join(' / '));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('コマ送り from a hold mid-sweep: N steps, N dots, each one presented picture; held, nothing changes', async () => {
  const { context, page, errors } = await openHoldPage();
  try {
    await web.typeKeys(page, ['1', '5']);
    const start = await page.evaluate(() => ({ frames: window.kiseki.frames, push: window.kiseki.push(13) }));
    await page.waitForFunction((n) => window.kiseki.frames >= n, start.frames + 30);
    await pressHoldKey(page, 'F7');
    const shown = () =>
      page.evaluate(() => ({
        frames: window.kiseki.frames,
        statements: window.kiseki.statements,
        dots: window.kiseki.words.facts.done,
      }));
    assert.equal(await page.getAttribute('#step', 'aria-disabled'), 'false');
    let before = await shown();
    let picture = await web.canvasRgb(page);
    const steps = 5;
    for (let k = 0; k < steps; ++k) {
      // By the button and by F8 in turn: each goes on (a step) and is held again.
      let last;
      if (k % 2 === 0) {
        const n = await holdChanges(page);
        await page.click('#step');
        await page.waitForFunction((m) => window.kiseki.holdChanges.length >= m, n + 2);
        last = await page.evaluate(() => window.kiseki.holdChanges.slice(-2));
      } else {
        await pressHoldKey(page, 'F8', 2);
        last = await page.evaluate(() => window.kiseki.holdChanges.slice(-2));
      }
      assert.deepEqual(
        last.map((c) => [c.held, c.why]),
        [
          [false, 2],
          [true, 2],
        ],
        `step ${k + 1}: going on for a step, held after it`,
      );
      const now = await shown();
      assert.equal(now.frames, before.frames + 1, `step ${k + 1}: one presented picture`);
      assert.equal(now.dots, before.dots + 1, `step ${k + 1}: one dot more`);
      const next = await web.canvasRgb(page);
      assert.ok(web.difference(next, picture).count > 0, `step ${k + 1}: the picture changed`);
      picture = next;
      before = now;
    }
    // Held: two seconds without a statement, a frame, a changed pixel, or a
    // timer or animation frame of the page's.
    await page.waitForTimeout(500);
    const turns = await page.evaluate(() => window.pageTurns);
    await page.waitForTimeout(2000);
    assert.deepEqual(await shown(), before);
    assert.equal(web.difference(await web.canvasRgb(page), picture).count, 0, 'the picture held');
    assert.equal(await page.evaluate(() => window.pageTurns), turns, 'a timer or animation frame ran while held');
    // F8 while going on does nothing; the sweep ends as it would have.
    const count = await page.evaluate(() => window.kiseki.idleCount);
    await pressHoldKey(page, 'F7');
    await page.keyboard.press('F8');
    await web.waitIdle(page, count, 60000);
    assert.equal(await page.evaluate(() => window.kiseki.held), false);
    await web.assertSameAsPlay(page, ['1', '5', 'ENTER'], 'the end confirmation after the steps');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('コマ送り in a lesson: one pass of its key loop; with no key waiting the step ends at the next key', async () => {
  const { context, page, errors } = await openHoldPage();
  try {
    await web.typeKeys(page, ['1']);
    await pressHoldKey(page, 'F7');
    // No key waiting: going on, the program waits for one, still shown as held.
    const count = await page.evaluate(() => window.kiseki.idleCount);
    const going = await pressHoldKey(page, 'F8');
    assert.deepEqual([going.held, going.why], [false, 2]);
    await web.waitIdle(page, count);
    assert.equal(await page.textContent('#hold'), '再開');
    assert.equal(await page.isVisible('#hold-status'), true);
    await web.assertSameAsPlay(page, ['1'], 'the lesson before the key');
    const before = await holdChanges(page);
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction((n) => window.kiseki.holdChanges.length > n, before);
    assert.equal(await page.evaluate(() => window.kiseki.held), true);
    await web.assertSameAsPlay(page, ['1', 'DOWN'], "held after the key's pass");
    // Two keys typed while held: one pass takes the first and drains the other.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await page.evaluate(() => window.kiseki.keys), [31, 31]);
    await pressHoldKey(page, 'F8', 2);
    assert.equal(await page.evaluate(() => window.kiseki.held), true);
    await web.assertSameAsPlay(page, ['1', 'DOWN', 'DOWN+DOWN'], 'held after one pass with two keys');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// Every picture the page shows, as a hash of its colour indices, with the
// showing it belongs to (0 the first, 1 after もう一度見る) and whether the
// sweep could be shown again then (from its first frame on).
function watchPictures() {
  window.shownPictures = [];
  const present = window.kiseki.present;
  window.kiseki.present = (indices, rects, statements) => {
    let a = 0x811c9dc5,
      b = 0;
    for (let k = 0; k < indices.length; ++k) {
      a = Math.imul(a ^ indices[k], 16777619);
      b = (Math.imul(b, 31) + indices[k] + k) | 0;
    }
    window.shownPictures.push({
      hash: `${a >>> 0}:${b >>> 0}`,
      showing: window.kiseki.showings,
      sweep: window.kiseki.showAgainOffered,
    });
    present(indices, rects, statements);
  };
}

test('もう一度見る shows the sweep again on the same figure with the same marks, frame for frame', async (t) => {
  const keys = ['1', 'DOWN', 'ENTER', 'DOWN', 'DOWN', 'ENTER', '5', 'ENTER'];
  await t.test('at the end confirmation, by the button', async () => {
    const { context, page, errors } = await openHoldPage();
    try {
      await page.evaluate(watchPictures);
      assert.equal(await page.getAttribute('#show-again', 'aria-disabled'), 'true');
      await web.typeKeys(page, keys);
      assert.equal(await page.getAttribute('#show-again', 'aria-disabled'), 'false');
      const count = await page.evaluate(() => window.kiseki.idleCount);
      await page.click('#show-again');
      await page.waitForFunction(() => window.kiseki.showings === 1);
      await web.waitIdle(page, count, 60000);
      const pictures = await page.evaluate(() => window.shownPictures);
      const first = pictures.filter((p) => p.showing === 0 && p.sweep).map((p) => p.hash);
      const again = pictures.filter((p) => p.showing === 1).map((p) => p.hash);
      assert.ok(first.length > 150, `${first.length} pictures of the first showing`);
      assert.equal(again.length, first.length, 'as many pictures in both showings');
      again.forEach((hash, k) => assert.equal(hash, first[k], `picture ${k + 1} of the showing`));
      await web.assertSameAsPlay(page, keys, 'the end confirmation after the second showing');
      assert.deepEqual(await liveRows(page), playRows(keys));
      // The run goes on as after the first showing.
      await web.typeKeys(page, ['9']);
      await web.assertSameAsPlay(page, [...keys, '9'], 'the menu after the second showing');
      assert.equal(await page.getAttribute('#show-again', 'aria-disabled'), 'true');
      const announced = await page.evaluate(() => window.kiseki.words.announcements.map((a) => a.text));
      assert.ok(announced.includes('デモンストレーションをもう一度見せます。'), announced.join(' / '));
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  await t.test('mid-sweep while held, by F9: shown again from its start, running', async () => {
    const { context, page, errors } = await openHoldPage();
    try {
      await web.typeKeys(page, keys.slice(0, -1));
      const start = await page.evaluate(() => ({ frames: window.kiseki.frames, push: window.kiseki.push(13) }));
      await page.waitForFunction((n) => window.kiseki.frames >= n, start.frames + 40);
      await pressHoldKey(page, 'F7');
      const count = await page.evaluate(() => window.kiseki.idleCount);
      const dots = await page.evaluate(() => window.kiseki.words.facts.done);
      await page.keyboard.press('F9');
      await page.waitForFunction(() => window.kiseki.showings === 1);
      assert.equal(await page.evaluate(() => window.kiseki.held), false);
      // From its start: the new run's first picture has fewer dots than where it
      // was held (until it is presented the words are still the held run's).
      await page.waitForFunction(
        (n) => window.kiseki.words.facts.screen === 'demonstration' && window.kiseki.words.facts.done < n,
        dots,
        { timeout: 10000 },
      );
      await web.waitIdle(page, count, 60000);
      await web.assertSameAsPlay(page, keys, 'the end confirmation after the second showing');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

test('under reduced motion a sweep starts held at its first frame, 再開 focused; a second showing too', async () => {
  const { context, page, errors } = await openHoldPage({ reducedMotion: 'reduce' });
  try {
    assert.equal(await page.evaluate(() => window.kiseki.reducedMotion), true);
    await web.typeKeys(page, ['1', '5']);
    const before = await holdChanges(page);
    await page.keyboard.press('Enter');
    await page.waitForFunction((n) => window.kiseki.holdChanges.length > n && window.kiseki.held, before);
    const heldAt = await page.evaluate(() => ({
      why: window.kiseki.holdChanges.at(-1).why,
      focused: document.activeElement.id,
      dots: window.kiseki.words.facts.done,
      label: document.getElementById('hold').textContent,
    }));
    assert.deepEqual(heldAt, { why: 1, focused: 'hold', dots: 1, label: '再開' });
    const picture = await web.canvasRgb(page);
    await page.waitForTimeout(1000);
    assert.equal(web.difference(await web.canvasRgb(page), picture).count, 0, 'the first frame held');
    const { violations } = await new AxeBuilder({ page }).analyze();
    assert.deepEqual(
      violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
      [],
    );

    // Enter on the focused 再開 runs it; the keys go to the program again after it.
    let count = await page.evaluate(() => window.kiseki.idleCount);
    await page.keyboard.press('Enter');
    await web.waitIdle(page, count, 60000);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await web.assertSameAsPlay(page, ['1', '5', 'ENTER'], 'the end confirmation');

    // Shown again: held at its first frame too; F7 runs it.
    await page.click('#show-again');
    await page.waitForFunction(() => window.kiseki.showings === 1 && window.kiseki.held);
    assert.equal(await page.evaluate(() => window.kiseki.holdChanges.at(-1).why), 1);
    assert.equal(web.difference(await web.canvasRgb(page), picture).count, 0, 'the same first frame');
    count = await page.evaluate(() => window.kiseki.idleCount);
    await page.keyboard.press('F7');
    await web.waitIdle(page, count, 60000);
    await web.typeKeys(page, ['9']);
    await web.assertSameAsPlay(page, ['1', '5', 'ENTER', '9'], 'the menu after the second showing');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('without reduced motion a sweep runs at once; axe-core finds no violation with the program held, in both languages', async (t) => {
  for (const lang of ['ja', 'en']) {
    await t.test(lang, async () => {
      const { context, page, errors } = await openHoldPage({ query: `time=0&lang=${lang}` });
      try {
        await web.typeKeys(page, ['1', '5']);
        const start = await page.evaluate(() => ({ frames: window.kiseki.frames, push: window.kiseki.push(13) }));
        await page.waitForFunction((n) => window.kiseki.frames >= n, start.frames + 20);
        assert.equal(await page.evaluate(() => window.kiseki.holdChanges.length), 0, 'held without being asked');
        await pressHoldKey(page, 'F7');
        const names = await page.locator('#hold-tools').getByRole('button').allTextContents();
        assert.deepEqual(
          names,
          lang === 'en' ? ['Resume', 'Step', 'Show again'] : ['再開', 'コマ送り', 'もう一度見る'],
        );
        assert.equal(await page.textContent('#hold-status'), lang === 'en' ? 'Paused' : '一時停止中');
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
});

// A row of the character screen as its 80 cells: a full-width character takes two.
function rowCells(row) {
  const cells = [];
  for (const character of row) {
    cells.push(character);
    if (character.codePointAt(0) > 0x7f) cells.push(character);
  }
  assert.equal(cells.length, 80, `a row of ${cells.length} cells: ${row}`);
  return cells;
}

// 一時停止中 stands over the picture: at every moment a run may be held, on a
// phone's small picture as on a desktop's, it covers none of the program's texts.
test("一時停止中 covers none of the program's texts, on a phone, a tablet and a desktop", async (t) => {
  const moments = [
    ['the menu', []],
    ['the point-and-line lesson', ['3']],
    ['the end question over it', ['1']],
    ['the line lesson', ['9', '2']],
    ['the point lesson', ['1', '9', '1']],
    ["its demonstration's instruction", ['5']],
  ];
  for (const [width, height, lang] of [
    [360, 640, 'ja'],
    [360, 640, 'en'],
    [820, 1180, 'ja'],
    [1400, 1000, 'ja'],
  ]) {
    await t.test(`${width} x ${height}, ${lang}`, async () => {
      const context = await shared.browser.newContext({
        viewport: { width, height },
        hasTouch: width < 1000,
        deviceScaleFactor: 2,
      });
      try {
        const { page, errors } = await web.openPage(context, shared.server.url, `time=0&lang=${lang}`);
        const typed = [];
        for (const [moment, keys] of moments) {
          await web.typeKeys(page, keys);
          typed.push(...keys);
          assert.equal((await pressHoldKey(page, 'F7')).held, true);
          const picture = await page.locator('#screen').boundingBox();
          const badge = await page.locator('#hold-status').boundingBox();
          assert.ok(badge !== null && badge.width > 0 && badge.height > 0, `${moment}: 一時停止中 not shown`);
          const column = (x) => Math.floor(((x - picture.x) * 80) / picture.width);
          const row = (y) => Math.floor(((y - picture.y) * 25) / picture.height);
          const text = web.play(typed).state.text;
          const covered = [];
          for (let r = Math.max(row(badge.y), 0); r <= Math.min(row(badge.y + badge.height), 24); ++r) {
            const cells = rowCells(text[r]);
            for (let c = Math.max(column(badge.x), 0); c <= Math.min(column(badge.x + badge.width), 79); ++c) {
              if (cells[c] !== ' ') covered.push(`(${c}, ${r}) ${cells[c]}`);
            }
          }
          assert.deepEqual(covered, [], `${moment}: 一時停止中 over text`);
          assert.equal((await pressHoldKey(page, 'F7')).held, false);
        }
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

test("the hold's keys reach neither the browser nor the program; Tab reaches the hold's buttons", async () => {
  const { context, page, errors } = await openHoldPage();
  try {
    // Each pressed twice: the program is held and goes on again (F8 and F9
    // have nothing to act on at the menu).
    const kept = await page.evaluate(() =>
      ['F7', 'F7', 'Pause', 'Pause', 'F8', 'F9'].map((key) => {
        const event = new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true });
        document.getElementById('screen').dispatchEvent(event);
        return event.defaultPrevented;
      }),
    );
    assert.deepEqual(kept, [true, true, true, true, true, true]);
    await page.waitForTimeout(300);
    assert.deepEqual(await page.evaluate(() => ({ keys: window.kiseki.keys, held: window.kiseki.held })), {
      keys: [],
      held: false,
    });
    await web.assertSameAsPlay(page, [], "the menu after the hold's keys");

    const reached = [];
    for (let k = 0; k < 30 && reached.length < 3; ++k) {
      await page.keyboard.press('Tab');
      const id = await page.evaluate(() => document.activeElement.id);
      if (['hold', 'step', 'show-again'].includes(id)) reached.push(id);
    }
    assert.deepEqual(reached, ['hold', 'step', 'show-again']);
    // Enter on the focused 一時停止 holds the program and keeps the focus there.
    await page.focus('#hold');
    const n = await holdChanges(page);
    await page.keyboard.press('Enter');
    await page.waitForFunction((m) => window.kiseki.holdChanges.length > m, n);
    assert.deepEqual(await page.evaluate(() => ({ held: window.kiseki.held, focused: document.activeElement.id })), {
      held: true,
      focused: 'hold',
    });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
