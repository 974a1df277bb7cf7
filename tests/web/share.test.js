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
const vm = require('node:vm');
const { execFileSync } = require('node:child_process');
const { AxeBuilder } = require('@axe-core/playwright');
const jsQR = require('jsqr');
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

// A link pasted from mail or chat may bring blanks and line ends after the
// record (or before it), percent-encoded in the address: the page reads the
// record within them.
test("a record's link opens at its picture with blanks and line ends around the record", async () => {
  const original = playRun(['--time', '3', '1', 'RIGHT', 'UP', 'ENTER']);
  for (const [before, after] of [
    ['', '%20'],
    ['', '%0A'],
    ['', '%0D%0A'],
    ['%20%09', '%20%0A%0A'],
  ]) {
    const { page, errors } = await web.openPage(
      shared.browser,
      shared.server.url,
      `time=999#r=${before}${original.record}${after}`,
    );
    try {
      await assertCanvasIs(page, original.picture, `${JSON.stringify([before, after])} around the record`);
      assert.equal(await page.evaluate(() => document.getElementById('note').hidden), true, 'a note for a good record');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  }
});

test("a record's link opens at its picture from the offline copy", async () => {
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
        await new Promise((resolve) =>
          worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()),
        );
    });
    await context.setOffline(true);
    shared.server.setDown(true);
    await page.goto(`${shared.server.url}?time=5#r=${original.record}`);
    await web.waitIdle(page);
    await assertCanvasIs(page, original.picture, 'the record offline');
    await web.typeKeys(page, ['LEFT']);
    await assertCanvasIs(page, playRun(['--replay', original.record, 'LEFT']).picture, 'the next key offline');
  } finally {
    shared.server.setDown(false);
    await context.close();
  }
});

// Each gets a note that says why, in the page's language throughout, and the
// menu, as without a record. A run that cannot follow its record says so in
// English words of its own, which the Japanese page tells without their detail.
const BAD_RECORDS = [
  { what: 'malformed', record: 'hello', ja: /版番号で始まって/, en: /record/ },
  { what: 'cut short', record: '1_3_1DDEU__ees', ja: /途中で切れて/, en: /cut short/ },
  { what: 'changed', record: '1_3_1DDEU__eesb', ja: /検査文字が合いません/, en: /check does not match/ },
  {
    what: 'a blank inside',
    record: '1_3_1%20DDEU__eesa',
    ja: /6 文字目 \('%'\)/,
    en: /character 6 of the record \('%'\)/,
  },
  { what: 'over-long', record: withCheck(`1_0_${'D'.repeat(4100)}__`), ja: /4,?096/, en: /4,?096|long/ },
  { what: 'of an unknown version', record: withCheck('2_0___'), ja: /版 2/, en: /version 2/ },
  {
    what: 'more clock values than the run reads',
    record: withCheck('1_0~0~0___'),
    ja: /記録どおり/,
    en: /3 clock values/,
  },
  {
    what: 'a key after the program ended',
    record: withCheck('1_0_1E1E1E1E1E1E1E1E1E__'),
    ja: /記録どおり/,
    en: /ended before/,
  },
  {
    what: 'a key due where the program waits',
    record: withCheck('1_0_-999999999-1__'),
    ja: /記録どおり/,
    en: /waits for a key/,
  },
];

test("a record the page cannot use is noted above the menu, in the page's language", async () => {
  const menu = playRun(['--time', '0']).picture;
  for (const [bad, language] of BAD_RECORDS.flatMap((bad) => [
    [bad, 'ja'],
    [bad, 'en'],
  ])) {
    const { page, errors } = await web.openPage(
      shared.browser,
      shared.server.url,
      `time=0&lang=${language}#r=${bad.record}`,
    );
    try {
      const note = await page.evaluate(() => {
        const element = document.getElementById('note');
        return {
          hidden: element.hidden,
          text: element.textContent,
          above:
            element.getBoundingClientRect().bottom <= document.getElementById('screen').getBoundingClientRect().top,
        };
      });
      assert.equal(note.hidden, false, `${bad.what}: no note`);
      assert.ok(note.above, `${bad.what}: the note is not above the picture`);
      assert.match(note.text, bad[language], `${bad.what}, ${language}: ${note.text}`);
      if (language === 'ja') {
        assert.match(note.text, /記録/, `${bad.what}: ${note.text}`);
        // Nothing in English: at most a character of the record, shown as it is.
        assert.doesNotMatch(note.text, /[A-Za-z]{2,}/, `${bad.what}: ${note.text}`);
      } else {
        assert.doesNotMatch(note.text, /[\u3040-\u30ff\u4e00-\u9fff]/, `${bad.what}, en: ${note.text}`);
      }
      await assertCanvasIs(page, menu, `${bad.what}: the menu`);
      await web.typeKeys(page, ['1']);
      await assertCanvasIs(page, playRun(['--time', '0', '1']).picture, `${bad.what}: the menu answers`);
      assert.deepEqual(errors, [], bad.what);
    } finally {
      await page.close();
    }
  }
});

// The page says the program's reasons for refusing a record as the native
// programs do under a Japanese locale: po/ja.po's translation of each.
test("the page's reasons for refusing a record are po/ja.po's", () => {
  const root = path.resolve(__dirname, '../..');
  const strings = (lines) => lines.map((line) => JSON.parse(line.replace(/^msg(id|str) /, ''))).join('');
  const catalogue = new Map();
  for (const entry of fs.readFileSync(path.join(root, 'po/ja.po'), 'utf8').split(/\n\n+/)) {
    const lines = entry.split('\n');
    if (!lines.some((line) => line.startsWith('#:') && line.includes('src/hosts/replay/'))) continue;
    const id = lines.findIndex((line) => line.startsWith('msgid '));
    const str = lines.findIndex((line) => line.startsWith('msgstr '));
    catalogue.set(
      strings(lines.slice(id, str)),
      strings(lines.slice(str).filter((line) => line.startsWith('"') || line.startsWith('msgstr '))),
    );
  }
  // The table as the page's script writes it: a literal of its own.
  const words = fs.readFileSync(path.join(root, 'web/page_words.js'), 'utf8');
  const start = words.indexOf('new Map([', words.indexOf('const REPLAY_REASONS'));
  const table = words.slice(start, words.indexOf(']);', start) + 2);
  const page = new Map(vm.runInNewContext(table)); // a Map of this realm
  assert.ok(catalogue.size >= 20, `${catalogue.size} reasons in po/ja.po`);
  assert.deepEqual(page, catalogue);
});

// The panel's QR code as its canvas holds it, and its size on the page.
async function readQr(page) {
  const drawn = await page.evaluate(() => {
    const qr = document.getElementById('share-qr');
    const rgba = qr.getContext('2d').getImageData(0, 0, qr.width, qr.height).data;
    let text = '';
    for (const byte of rgba) text += String.fromCharCode(byte);
    return {
      width: qr.width,
      height: qr.height,
      cssWidth: qr.getBoundingClientRect().width,
      modules: Number(qr.dataset.modules),
      ratio: window.devicePixelRatio,
      rgba: btoa(text),
    };
  });
  return { ...drawn, rgba: new Uint8ClampedArray(Buffer.from(drawn.rgba, 'base64')) };
}

test('共有: the link of the run so far, its QR code and the code to embed it', async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1920, height: 1080 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: shared.server.url });
  try {
    const page = await context.newPage();
    await page.goto(`${shared.server.url}?time=3`);
    await web.waitIdle(page);
    const keys = ['1', 'RIGHT', 'RIGHT', 'UP', 'ENTER'];
    await web.typeKeys(page, keys);
    const expected = playRun(['--time', '3', ...keys]);

    // Reached by Tab, opened from the keyboard.
    let tabs = 0;
    while (!(await page.evaluate(() => document.activeElement && document.activeElement.id === 'share'))) {
      assert.ok(++tabs < 40, '共有 is not reached by Tab');
      await page.keyboard.press('Tab');
    }
    const before = await page.evaluate(() => window.kiseki.idleCount);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#share-panel[data-ready]');
    assert.equal(await page.evaluate(() => window.kiseki.idleCount), before, 'Enter on 共有 went to the program');

    const link = await page.inputValue('#share-link');
    assert.equal(link, `${shared.server.url}#r=${expected.record}`);
    const embed = await page.inputValue('#share-embed');
    assert.match(embed, /^<iframe src="[^"]+&amp;embed" width="\d+" height="\d+" title="[^"]+"/);
    assert.ok(embed.includes(link.replace(/&/g, '&amp;')), embed);

    const qr = await readQr(page);
    const decoded = jsQR(qr.rgba, qr.width, qr.height);
    assert.ok(decoded, 'the QR code does not decode');
    assert.equal(decoded.data, link);
    // Each module 4 screen pixels or more, with a quiet zone of 4 modules.
    const side = qr.modules + 8;
    const moduleScreenPx = (qr.cssWidth * qr.ratio) / side;
    assert.ok(moduleScreenPx >= 4, `a module is ${moduleScreenPx} screen pixels`);
    const devicePx = qr.width / side;
    for (let y = 0; y < qr.height; ++y)
      for (let x = 0; x < qr.width; ++x) {
        const inZone =
          x < 4 * devicePx || y < 4 * devicePx || x >= qr.width - 4 * devicePx || y >= qr.height - 4 * devicePx;
        if (inZone) assert.equal(qr.rgba[4 * (y * qr.width + x)], 255, `the quiet zone is dark at ${x}, ${y}`);
      }

    const axe = await new AxeBuilder({ page }).analyze();
    assert.deepEqual(
      axe.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`),
      [],
      'axe-core with the panel open',
    );

    // Its buttons: at least 44 x 44, labelled.
    for (const id of ['share-copy', 'share-close']) {
      const box = await page.locator(`#${id}`).boundingBox();
      assert.ok(box.width >= 44 && box.height >= 44, `${id}: ${box.width} x ${box.height}`);
      assert.notEqual((await page.locator(`#${id}`).textContent()).trim(), '');
    }
    await page.click('#share-copy');
    await page.waitForFunction(() => document.getElementById('share-status').textContent !== '');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);

    // Closed, the keys go to the program again.
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.getElementById('share-panel').open), false);
    await page.evaluate(() => document.getElementById('screen').focus());
    await web.typeKeys(page, ['DOWN']);
    await assertCanvasIs(page, playRun(['--time', '3', ...keys, 'DOWN']).picture, 'after the panel, the next key');

    // The link, pasted into the same tab, opens at the same picture.
    const loads = await page.evaluate(() => performance.timeOrigin);
    await page.evaluate(
      (hash) => {
        location.hash = hash;
      },
      link.slice(link.indexOf('#')),
    );
    await page.waitForFunction((before) => performance.timeOrigin !== before, loads);
    await web.waitIdle(page);
    await assertCanvasIs(page, expected.picture, 'the shared link');
  } finally {
    await context.close();
  }
});

test('embedded in a page of another origin: the picture, the keypad and 共有', async () => {
  const keys = ['2', 'UP', 'UP'];
  const original = playRun(['--time', '0', ...keys]);
  const hostDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-web-embed-'));
  const host = await web.startServer(hostDir);
  try {
    assert.notEqual(new URL(host.url).origin, new URL(shared.server.url).origin);
    const source = `${shared.server.url}?time=0#r=${original.record}&embed`;
    fs.writeFileSync(
      path.join(hostDir, 'index.html'),
      `<!DOCTYPE html><title>school</title><iframe src="${source.replace(/&/g, '&amp;')}" width="680" height="600"></iframe>\n`,
    );
    const page = await shared.browser.newPage({ viewport: { width: 1000, height: 800 } });
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(host.url);
    const frame = page.frames().find((candidate) => candidate.url().startsWith(shared.server.url));
    assert.ok(frame, 'no frame of the page');
    await frame.waitForFunction(() => window.kiseki && window.kiseki.idle, null, { timeout: 20000 });
    await assertCanvasIs(frame, original.picture, 'the embedded record');
    const shown = await frame.evaluate(() => {
      const visible = (element) => element !== null && element.getClientRects().length > 0;
      return {
        picture: visible(document.getElementById('screen')),
        keypad: visible(document.getElementById('keypad')),
        share: visible(document.getElementById('share')),
        others: [...document.querySelectorAll('#toolbar button')]
          .filter((b) => b.id !== 'share' && visible(b))
          .map((b) => b.textContent),
      };
    });
    assert.deepEqual(shown, { picture: true, keypad: true, share: true, others: [] });
    // The keypad answers inside the frame.
    const count = await frame.evaluate(() => window.kiseki.idleCount);
    await frame.locator('#keypad').getByRole('button', { name: '右', exact: true }).click();
    await frame.waitForFunction((n) => window.kiseki.idle && window.kiseki.idleCount > n, count);
    await assertCanvasIs(frame, playRun(['--replay', original.record, 'RIGHT']).picture, 'the keypad in the frame');
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    await host.close();
    fs.rmSync(hostDir, { recursive: true, force: true });
  }
});

test('a link taken during a demonstration goes on with it at its pace', async () => {
  const { page, errors } = await web.openPage(shared.browser, shared.server.url, 'time=0');
  let link;
  try {
    await web.typeKeys(page, ['1', '5']);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.kiseki.frames > 40);
    link = await page.evaluate(() => window.kiseki.share.link());
    assert.match(link, /_[1-9]\d*_[0-9a-z]{4}$/, `${link} does not end in the middle of work`);
    await web.waitIdle(page, await page.evaluate(() => window.kiseki.idleCount));
  } finally {
    await page.close();
  }
  const record = link.slice(link.indexOf('#r=') + 3);
  const expected = playRun(['--replay', record]); // runs on to the next wait
  const opened = await shared.browser.newPage({ viewport: { width: 1400, height: 1000 } });
  try {
    await opened.goto(link);
    // The first frame comes with the demonstration still under way, and more follow.
    await opened.waitForFunction(() => window.kiseki.frames > 0);
    const first = await opened.evaluate(() => ({ idle: window.kiseki.idle, frames: window.kiseki.frames }));
    assert.equal(first.idle, false, 'the demonstration did not go on');
    await web.waitIdle(opened);
    const last = await opened.evaluate(() => ({
      frames: window.kiseki.frames,
      note: document.getElementById('note').hidden,
    }));
    assert.ok(last.frames > first.frames + 10, `only ${last.frames - first.frames} frames after the first`);
    assert.equal(last.note, true);
    await assertCanvasIs(opened, expected.picture, 'the demonstration carried on');
    assert.deepEqual(errors, []);
  } finally {
    await opened.close();
  }
});
