// The figure in words and in sound on the page: the canvas named and described
// by the program's description (the same as kiseki-play's), the announcements
// and their rate, the tone's pitch and pan, readings, English and contrast, and
// no accessibility violation with every option on, in both languages.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { AxeBuilder } = require('@axe-core/playwright');
const web = require('./support.js');

const shared = web.sharedServerAndBrowser();

// The canvas's node in Chromium's accessibility tree: its role, name and description.
async function canvasNode(page) {
  const client = await page.context().newCDPSession(page);
  const { nodes } = await client.send('Accessibility.getFullAXTree');
  const canvasNodes = nodes.filter(
    (node) => node.role && node.role.value === 'image' && node.name && /軌跡|locus/i.test(node.name.value),
  );
  await client.detach();
  assert.equal(canvasNodes.length, 1, 'one image named as the figure');
  const node = canvasNodes[0];
  return { name: node.name.value, description: node.description ? node.description.value : '' };
}

async function withPage(query, run) {
  const { page, errors } = await web.openPage(shared.browser, shared.server.url, query);
  try {
    await run(page);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
}

test("the accessibility tree names the canvas and carries kiseki-play's description", async (t) => {
  const cases = [
    { name: 'menu', keys: [] },
    { name: 'point lesson after moves and a mark', keys: ['1', 'UP', 'ENTER'] },
    { name: 'line demonstration at its wait', keys: ['2', '5'] },
    { name: 'point-and-line lesson after its sweep', keys: ['3', '5', 'ENTER'] },
  ];
  for (const { name, keys } of cases) {
    await t.test(name, () =>
      withPage('time=0', async (page) => {
        await web.typeKeys(page, keys);
        const expected = web.play(keys).state.description;
        const node = await canvasNode(page);
        assert.equal(node.name, '軌跡の図');
        assert.equal(node.description, expected.ja);
      }),
    );
  }
});

test("a demonstration's progress grows on the page while it sweeps", () =>
  withPage('time=0', async (page) => {
    await web.typeKeys(page, ['1', '5']);
    assert.match(await page.textContent('#description-text'), /進み具合 0%/);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => {
      const f = window.kiseki.words.facts;
      return f.screen === 'demonstration' && f.done * 2 > f.total;
    });
    const mid = await page.evaluate(() => window.kiseki.words.facts);
    assert.ok(mid.done > 0 && mid.done < mid.total, JSON.stringify(mid));
    assert.match(await page.textContent('#description-text'), /進み具合 \d+%（\d+\/181）/);
    await web.waitIdle(page, await page.evaluate(() => window.kiseki.idleCount - 1));
    await page.waitForFunction(() => window.kiseki.words.facts.after);
    const said = await page.evaluate(() => window.kiseki.words.announcements.map((a) => a.text));
    for (const words of ['始まりました', '半分', '終わりました'])
      assert.ok(
        said.some((text) => text.includes(words)),
        `${words} in ${said}`,
      );
  }));

test('a held arrow key is announced at most once a second, and once it settles', () =>
  withPage('time=0', async (page) => {
    await web.typeKeys(page, ['1']);
    // Key repeats as a keyboard sends them while the key is held: 30 a second.
    const heldMs = 3000;
    const start = await page.evaluate(() => performance.now());
    await page.keyboard.down('ArrowDown');
    for (let k = 0; k < heldMs / 33; ++k) {
      await page.keyboard.down('ArrowDown');
      await page.waitForTimeout(33);
    }
    await page.keyboard.up('ArrowDown');
    await page.waitForTimeout(2000);
    const said = await page.evaluate((from) => window.kiseki.words.announcements.filter((a) => a.ms >= from), start);
    const moved = await page.evaluate(() => window.kiseki.words.facts.angle);
    assert.ok(moved > 10, `P turned to ${moved}`);
    assert.ok(said.length >= 1, 'the move is announced once it settles');
    for (let k = 1; k < said.length; ++k)
      assert.ok(said[k].ms - said[k - 1].ms >= 999, `${said[k].ms - said[k - 1].ms} ms apart`);
    assert.ok(said.length <= Math.ceil((heldMs + 2000) / 1000), `${said.length} announcements`);
    assert.match(said[said.length - 1].text, new RegExp(`角度 ${moved} 度`));
    // AP is named with the angle: it stays the same however P turns.
    const ap = await page.evaluate(() => Math.round(window.kiseki.words.facts.ap));
    assert.ok(ap >= 50, `AP ${ap}`);
    assert.match(said[said.length - 1].text, new RegExp(`ＡＰ ${ap}、`));
  }));

test('a trace mark is announced with its count, and 説明 reads the whole description', () =>
  withPage('time=0', async (page) => {
    await web.typeKeys(page, ['1', 'ENTER', 'DOWN', 'ENTER']);
    await page.waitForTimeout(1200);
    const said = await page.evaluate(() => window.kiseki.words.announcements.map((a) => a.text));
    assert.ok(
      said.some((text) => text.includes('跡の印 2 個目')),
      said.join(' / '),
    );
    await page.getByRole('button', { name: '説明' }).click();
    const description = web.play(['1', 'ENTER', 'DOWN', 'ENTER']).state.description.ja;
    assert.equal(await page.textContent('#announce'), description);
    assert.equal(await page.isVisible('#description-text'), true);
  }));

test("sound: nothing before the pupil turns it on; then pitch follows P's height and pan its x", () =>
  withPage('time=0', async (page) => {
    await web.typeKeys(page, ['1', 'DOWN']);
    assert.equal(await page.evaluate(() => window.kiseki.words.sound.context), null, 'no audio before the 音 button');
    await page.getByRole('button', { name: '音' }).click();
    assert.equal(await page.getAttribute('#sound', 'aria-pressed'), 'true');
    assert.equal(await page.evaluate(() => localStorage.getItem('kiseki.sound')), 'on');
    await page.locator('#screen').focus();
    await web.typeKeys(page, ['5']);
    const samples = await page.evaluate(async () => {
      const words = window.kiseki.words;
      // What the oscillator and the panner really play, read as the sweep goes.
      const heard = [];
      const listen = setInterval(() => {
        const voice = words.sound.voices[0];
        const facts = words.facts;
        if (voice && facts.screen === 'demonstration' && facts.done > 0)
          heard.push({ x: facts.px, y: facts.py, hz: voice.oscillator.frequency.value, pan: voice.panner.pan.value });
      }, 97);
      window.kiseki.push(13);
      await new Promise((resolve) => {
        const check = () => (words.facts && words.facts.after ? resolve() : setTimeout(check, 50));
        check();
      });
      clearInterval(listen);
      return { heard, state: words.sound.context.state };
    });
    const heard = samples.heard;
    assert.equal(samples.state, 'running');
    assert.ok(heard.length > 20, `${heard.length} samples`);
    // Over every two samples whose places differ clearly: the higher place has
    // the higher pitch, the place further right the pan further right (the
    // parameters glide for a few milliseconds, so a few pairs may lag).
    const agreeing = (value, place) => {
      let pairs = 0,
        agree = 0;
      for (let i = 0; i < heard.length; ++i)
        for (let j = i + 1; j < heard.length; ++j) {
          const apart = place(heard[i]) - place(heard[j]);
          if (Math.abs(apart) < 15) continue;
          ++pairs;
          if ((value(heard[i]) - value(heard[j])) * apart > 0) ++agree;
        }
      return agree / pairs;
    };
    assert.ok(
      agreeing(
        (h) => h.hz,
        (h) => -h.y,
      ) > 0.95,
      'pitch rises as P rises',
    );
    assert.ok(
      agreeing(
        (h) => h.pan,
        (h) => h.x,
      ) > 0.95,
      'pan follows x',
    );
    const hz = heard.map((h) => h.hz);
    assert.ok(Math.max(...hz) / Math.min(...hz) > 1.3, 'the circle sweeps the pitch up and down');
    // The oscillator itself follows: its frequency near the last target.
    const last = await page.evaluate(() => ({
      hz: window.kiseki.words.sound.voices[0].oscillator.frequency.value,
      blips: window.kiseki.words.sound.blips.map((b) => b.hz),
    }));
    assert.ok(last.hz >= 220 && last.hz <= 220 * 2 ** 1.5 + 1, `${last.hz} Hz`);
    assert.deepEqual(last.blips.slice(-2), [523.25, 783.99], 'two notes at the end');
  }));

test('sound turned on is remembered and starts only at a key', async () => {
  const context = await shared.browser.newContext();
  try {
    await context.addInitScript(() => localStorage.setItem('kiseki.sound', 'on'));
    const { page } = await web.openPage(context, shared.server.url);
    assert.equal(await page.getAttribute('#sound', 'aria-pressed'), 'true');
    assert.equal(await page.evaluate(() => window.kiseki.words.sound.context), null);
    await web.typeKeys(page, ['1']);
    assert.notEqual(
      await page.evaluate(() => window.kiseki.words.sound.context && window.kiseki.words.sound.context.state),
      null,
    );
  } finally {
    await context.close();
  }
});

test('よみがな shows the texts with <ruby> and gives the live region kana', () =>
  withPage('time=0', async (page) => {
    await web.typeKeys(page, ['1']);
    await page.getByRole('button', { name: 'よみがな' }).click();
    assert.equal(await page.isVisible('#ruby'), true);
    const readings = await page.locator('#ruby rt').allTextContents();
    assert.ok(readings.includes('てん') && readings.includes('いどう'), readings.join(','));
    const live = (await page.locator('#texts p').allTextContents()).join('');
    assert.doesNotMatch(live, /[\u4e00-\u9fff]/, 'no kanji in the live region');
    assert.match(live, /てんＰ/);
  }));

test("English: the page's words, the live region and the description", async (t) => {
  await t.test('by the link', () =>
    withPage('time=0&lang=en', async (page) => {
      await web.typeKeys(page, ['2', 'RIGHT']);
      assert.equal(await page.getAttribute('html', 'lang'), 'en');
      assert.equal(await page.textContent('#fullscreen'), 'Full screen');
      assert.equal(await page.textContent('#describe'), 'Describe');
      const live = await page.locator('#texts p').allTextContents();
      assert.ok(live.includes('Point P is at a fixed distance from line L (point A).'), live.join(' / '));
      const node = await canvasNode(page);
      assert.equal(node.name, 'The locus figure');
      assert.equal(node.description, web.play(['2', 'RIGHT']).state.description.en);
    }),
  );
  await t.test('by the control, remembered', async () => {
    const context = await shared.browser.newContext();
    try {
      const { page } = await web.openPage(context, shared.server.url);
      await page.getByRole('button', { name: '言語 / Language: English' }).click();
      assert.equal(await page.getAttribute('html', 'lang'), 'en');
      await page.reload();
      await web.waitIdle(page);
      assert.equal(await page.textContent('#print'), 'Print');
    } finally {
      await context.close();
    }
  });
});

test('コントラスト paints the same picture in the high-contrast palette', () =>
  withPage('time=0', async (page) => {
    await web.typeKeys(page, ['1']);
    const before = await web.canvasRgb(page);
    await page.getByRole('button', { name: 'コントラスト' }).click();
    const after = await web.canvasRgb(page);
    const palettes = await page.evaluate(() => ({
      normal: window.kiseki.words.normalPalette,
      high: window.kiseki.words.contrastPalette,
    }));
    const rgbOf = (buffer, k) => (buffer[k] << 16) | (buffer[k + 1] << 8) | buffer[k + 2];
    let changed = 0;
    for (let k = 0; k < before.length; k += 3) {
      const index = palettes.normal.indexOf(rgbOf(before, k));
      assert.ok(index >= 0);
      assert.equal(rgbOf(after, k), palettes.high[index]);
      if (palettes.high[index] !== palettes.normal[index]) ++changed;
    }
    assert.ok(changed > 1000, `${changed} pixels in other colours`);
  }));

test('axe-core finds no violation with every option on, in both languages', async (t) => {
  for (const lang of ['ja', 'en']) {
    for (const keys of [
      ['1', 'DOWN', 'ENTER'],
      ['3', '5', 'ENTER'],
    ]) {
      await t.test(`${lang} ${keys.join(' ')}`, async () => {
        const context = await shared.browser.newContext({ viewport: { width: 1400, height: 1000 } });
        try {
          await context.addInitScript((language) => {
            localStorage.setItem('kiseki.language', language);
            localStorage.setItem('kiseki.furigana', 'on');
            localStorage.setItem('kiseki.contrast', 'high');
            localStorage.setItem('kiseki.sound', 'on');
          }, lang);
          const { page } = await web.openPage(context, shared.server.url);
          await web.typeKeys(page, keys);
          await page.locator('#describe').click();
          assert.equal(await page.getAttribute('#furigana', 'aria-pressed'), 'true');
          const { violations } = await new AxeBuilder({ page }).analyze();
          assert.deepEqual(
            violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
            [],
          );
        } finally {
          await context.close();
        }
      });
    }
  }
});

// The page's own words outside the picture and the program's texts: every text
// node and every named attribute, with the language its element is marked in.
// The live region of the program's texts, the readings and the language button
// (which offers 日本語) are left out.
async function pageOwnWords(page) {
  return page.evaluate(() => {
    const skipped = ['#screen', '#texts', '#ruby', '#language', '#fatal-details', 'script', 'style'];
    const words = [];
    const languageOf = (element) => (element.closest('[lang]') || document.documentElement).lang;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.nodeType === Node.TEXT_NODE ? node.parentElement : node;
      if (skipped.some((selector) => element.closest(selector))) continue;
      if (node.nodeType === Node.TEXT_NODE) {
        if (node.nodeValue.trim() !== '')
          words.push({ where: element.id || element.tagName, text: node.nodeValue, lang: languageOf(element) });
        continue;
      }
      for (const attribute of ['aria-label', 'alt', 'title', 'placeholder']) {
        if (node.hasAttribute(attribute))
          words.push({
            where: `${node.id || node.tagName}[${attribute}]`,
            text: node.getAttribute(attribute),
            lang: languageOf(node),
          });
      }
    }
    words.push({ where: 'title', text: document.title, lang: document.documentElement.lang });
    words.push({
      where: 'meta description',
      text: document.querySelector('meta[name="description"]').content,
      lang: document.documentElement.lang,
    });
    return words;
  });
}

const KANA_OR_KANJI = /[\u3040-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uff66-\uff9f]/;

function assertAllEnglish(words, when) {
  const japanese = words.filter((w) => KANA_OR_KANJI.test(w.text));
  assert.deepEqual(japanese, [], `Japanese left ${when}`);
  const unmarked = words.filter((w) => /[A-Za-z]/.test(w.text) && w.lang !== 'en');
  assert.deepEqual(unmarked, [], `English not marked as English ${when}`);
}

test("English leaves none of the page's own words in Japanese, on every screen", async (t) => {
  // Each screen's keypad notes; the demonstration's wait; the end confirmation.
  const screens = [[], ['1'], ['1', '5'], ['1', '5', 'ENTER'], ['1', '5', 'ENTER', '9']];
  const visit = async (page, when) => {
    let typed = [];
    for (const keys of screens) {
      await web.typeKeys(page, keys.slice(typed.length));
      typed = keys;
      if (keys.length === 3)
        assert.deepEqual((await page.locator('#keypad .does').allTextContents()).filter(Boolean), ['end', 'menu']);
      assertAllEnglish(await pageOwnWords(page), `${when} after ${keys.join(' ') || 'the start'}`);
    }
    const keyNotes = await page.locator('#keypad .does').allTextContents();
    assert.ok(
      keyNotes.some((note) => note === 'point'),
      `the menu's key notes: ${keyNotes}`,
    );
  };
  await t.test('by the link, with a time that is no clock value', () =>
    withPage('time=soon&lang=en', async (page) => {
      assert.equal(
        await page.textContent('#note'),
        "The address's time=soon is not a clock value, so the page started with the time of day.",
      );
      assert.equal(await page.getAttribute('#note', 'lang'), 'en');
      await page.locator('#record').click();
      assert.equal(await page.textContent('#export-status'), 'Recording');
      await visit(page, 'by the link');
      const download = page.waitForEvent('download');
      await page.locator('#record').click();
      const file = await download;
      await page.waitForFunction(() => document.getElementById('export-status').textContent.startsWith('Saved'));
      assert.equal(await page.textContent('#export-status'), `Saved: ${file.suggestedFilename()}`);
    }),
  );
  await t.test('by the control, live', () =>
    withPage('time=soon', async (page) => {
      await web.typeKeys(page, ['1']);
      await page.locator('#record').click();
      assert.equal(await page.textContent('#export-status'), '録画中');
      assert.match(await page.textContent('#note'), /時計の値/);
      assert.ok((await page.locator('#keypad .does').allTextContents()).includes('終了'));
      await page.getByRole('button', { name: '言語 / Language: English' }).click();
      assert.equal(await page.textContent('#export-status'), 'Recording');
      assert.match(await page.textContent('#note'), /^The address's time=soon is not a clock value/);
      assert.ok((await page.locator('#keypad .does').allTextContents()).includes('quit'));
      assertAllEnglish(await pageOwnWords(page), 'after the switch');
      await page.getByRole('button', { name: '言語 / Language: 日本語' }).click();
      assert.equal(await page.textContent('#export-status'), '録画中');
      assert.equal(await page.getAttribute('#export-status', 'lang'), 'ja');
      assert.match(await page.textContent('#touch-help'), /指でなぞる/);
      assert.ok((await page.locator('#keypad .does').allTextContents()).includes('終了'));
    }),
  );
});

test('a fatal fault is reported in English on an English page, its module and line kept', async () => {
  const page = await shared.browser.newPage();
  try {
    await page.route('**/kiseki.js', (route) =>
      route.fulfill({ path: `${web.webDir}/probe/fault-probe.js`, contentType: 'text/javascript' }),
    );
    await page.route('**/fault-probe.wasm', (route) =>
      route.fulfill({ path: `${web.webDir}/probe/fault-probe.wasm`, contentType: 'application/wasm' }),
    );
    await page.goto(`${shared.server.url}?time=0&lang=en`);
    await page.waitForFunction(() => window.kiseki.outcome !== null);
    assert.equal(
      await page.textContent('#fatal-report'),
      'A fault the program cannot go on from: KISEKI.BAS, line 1100',
    );
    assert.equal(await page.getAttribute('#fatal-report', 'lang'), 'en');
    assert.equal(await page.title(), 'A fault the program cannot go on from: KISEKI.BAS, line 1100');
    assertAllEnglish(await pageOwnWords(page), 'after the fault');
    await page.getByRole('button', { name: '言語 / Language: 日本語' }).click();
    assert.equal(await page.textContent('#fatal-report'), '続行不可能なエラーが発生しました KISEKI.BAS [1100行]');
    assert.equal(await page.title(), '続行不可能なエラーが発生しました KISEKI.BAS [1100行]');
  } finally {
    await page.close();
  }
});
