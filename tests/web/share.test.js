// A run in the page's address (#r=RECORD): the page opens at the record's
// picture and state, as kiseki-play makes them for --replay, online and from
// the offline copy, and goes on live; a record it cannot use is noted and the
// program starts at its menu.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const web = require('./support.js');

const shared = web.sharedServerAndBrowser();

// kiseki-play's run of the keys (or of a record, then the keys): its picture
// and its record.
function playRun(args) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-web-share-'));
  try {
    execFileSync(web.playPath, ['--out', out, ...args]);
    const state = JSON.parse(fs.readFileSync(path.join(out, 'state.json'), 'utf8'));
    return { picture: web.readPng(fs.readFileSync(path.join(out, 'screen.png'))), record: state.replay };
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
}

async function assertCanvasIs(page, expected, what) {
  const diff = web.difference(await web.canvasRgb(page), expected.rgb);
  assert.equal(diff.count, 0, `${what}: ${diff.count} pixels differ, first at ${JSON.stringify(diff.first)}`);
}

// A record's text with its check (FNV-1a of the body, modulo 36^4, in base 36).
function withCheck(body) {
  let hash = 0x811c9dc5;
  for (const byte of Buffer.from(body)) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
  return body + (hash % 36 ** 4).toString(36).padStart(4, '0');
}

// Runs: a lesson's figure moved, a demonstration to its end, a return to the
// menu with its new seed.
const RUNS = [
  { what: 'the point lesson, P moved', time: 3, keys: ['1', 'RIGHT', 'RIGHT', 'UP', 'ENTER', 'DOWN'], next: 'LEFT' },
  { what: 'the line lesson demonstrated', time: 0, keys: ['2', '5', 'ENTER'], next: '9' },
  { what: 'back at the menu, seeded again', time: 61234.5, keys: ['3', '1', '9', '2', 'UP'], next: 'RIGHT' },
];

for (const run of RUNS) {
  test(`a record's link opens at its picture, then goes on live: ${run.what}`, async () => {
    const original = playRun(['--time', String(run.time), ...run.keys]);
    assert.ok(original.record, 'kiseki-play wrote no record');
    const replayed = playRun(['--replay', original.record]);
    const next = playRun(['--replay', original.record, run.next]);
    // The page's own clock differs from the record's: only the record may count.
    const { page, errors } = await web.openPage(shared.browser, shared.server.url, `time=999#r=${original.record}`);
    try {
      await assertCanvasIs(page, replayed.picture, `${run.what}, opened`);
      await assertCanvasIs(page, original.picture, `${run.what}, as the original run`);
      assert.equal(await page.evaluate(() => document.getElementById('note').hidden), true, 'a note for a good record');
      await web.typeKeys(page, [run.next]);
      await assertCanvasIs(page, next.picture, `${run.what}, after ${run.next}`);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
}

test('a record\'s link opens at its picture from the offline copy', async () => {
  const keys = ['1', '5', 'ENTER', 'UP', 'UP'];
  const original = playRun(['--time', '0', ...keys]);
  const context = await shared.browser.newContext({ viewport: { width: 1400, height: 1000 } });
  try {
    const page = await context.newPage();
    await page.goto(`${shared.server.url}?time=0`);
    await web.waitIdle(page);
    await page.evaluate(async () => {
      const worker = (await navigator.serviceWorker.ready).active;
      if (worker.state !== 'activated')
        await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()));
    });
    await context.setOffline(true);
    shared.server.setDown(true);
    await page.goto(`${shared.server.url}?time=5#r=${original.record}`);
    await page.reload();  // a new fragment alone loads nothing
    await web.waitIdle(page);
    await assertCanvasIs(page, original.picture, 'the record offline');
    await web.typeKeys(page, ['LEFT']);
    await assertCanvasIs(page, playRun(['--replay', original.record, 'LEFT']).picture, 'the next key offline');
  } finally {
    shared.server.setDown(false);
    await context.close();
  }
});

// Each gets a note that says why, and the menu, as without a record.
const BAD_RECORDS = [
  { what: 'malformed', record: 'hello', says: /record/ },
  { what: 'cut short', record: '1_3_1DDEU__ees', says: /cut short/ },
  { what: 'changed', record: '1_3_1DDEU__eesb', says: /check does not match/ },
  { what: 'over-long', record: withCheck(`1_0_${'D'.repeat(4100)}__`), says: /4,?096|long/ },
  { what: 'of an unknown version', record: withCheck('2_0___'), says: /version 2/ },
  { what: 'more clock values than the run reads', record: withCheck('1_0~0~0___'), says: /3 clock values/ },
  { what: 'a key after the program ended', record: withCheck('1_0_1E1E1E1E1E1E1E1E1E__'), says: /ended before/ },
  { what: 'a key due where the program waits', record: withCheck('1_0_-999999999-1__'), says: /waits for a key/ },
];

test('a record the page cannot use is noted above the menu', async () => {
  const menu = playRun(['--time', '0']).picture;
  for (const bad of BAD_RECORDS) {
    const { page, errors } = await web.openPage(shared.browser, shared.server.url, `time=0#r=${bad.record}`);
    try {
      const note = await page.evaluate(() => {
        const element = document.getElementById('note');
        return { hidden: element.hidden, text: element.textContent, above: element.getBoundingClientRect().bottom <= document.getElementById('screen').getBoundingClientRect().top };
      });
      assert.equal(note.hidden, false, `${bad.what}: no note`);
      assert.ok(note.above, `${bad.what}: the note is not above the picture`);
      assert.match(note.text, /記録/, `${bad.what}: ${note.text}`);
      assert.match(note.text, bad.says, `${bad.what}: ${note.text}`);
      await assertCanvasIs(page, menu, `${bad.what}: the menu`);
      await web.typeKeys(page, ['1']);
      await assertCanvasIs(page, playRun(['--time', '0', '1']).picture, `${bad.what}: the menu answers`);
      assert.deepEqual(errors, [], bad.what);
    } finally {
      await page.close();
    }
  }
});
