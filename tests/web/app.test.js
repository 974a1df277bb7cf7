// The page as a classroom app: offline after one visit, a new build taken up
// whole, installable, fullscreen, the pace steps, the character screen as text,
// no accessibility violations, and the site archive.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');
const { AxeBuilder } = require('@axe-core/playwright');
const web = require('./support.js');

const root = path.resolve(__dirname, '../..');
const STATEMENTS_PER_SECOND = 4000000;

const shared = web.sharedServerAndBrowser();

// The files the service worker keeps, as its build lists them.
function siteFiles(dir) {
  const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  return JSON.parse(worker.match(/const FILES = (\[.*\]);/)[1]);
}

function buildOf(dir) {
  return fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').match(/const BUILD = '([0-9a-f]+)';/)[1];
}

// The cache of the build in `dir` when served at the address `scope`.
function cacheName(dir, scope) {
  return `kiseki ${scope} ${buildOf(dir)}`;
}

// Until the page's service worker is active and done with its activation (the
// caches it removes are gone).
async function waitForOfflineCopy(page) {
  await page.evaluate(async () => {
    const worker = (await navigator.serviceWorker.ready).active;
    if (worker.state !== 'activated')
      await new Promise((resolve) =>
        worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()),
      );
  });
}

// The site of the build folder, copied into `dir`.
function copySite(dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const file of [...siteFiles(web.webDir), 'sw.js'])
    fs.copyFileSync(path.join(web.webDir, file), path.join(dir, file));
}

// Turns the site in `dir` into another build: every text file and the program
// changed by `mark`, and its service worker written anew for them.
function nextBuild(dir, mark) {
  const files = siteFiles(dir);
  const append = (file, text) => fs.appendFileSync(path.join(dir, file), text);
  append('index.html', `<!-- ${mark} -->\n`);
  append('page.js', `\n// ${mark}\n`);
  append('page.css', `\n/* ${mark} */\n`);
  append('kiseki.js', `\n// ${mark}\n`);
  append('manifest.webmanifest', '\n');
  // A custom section "build" at the end of the module leaves the program as it is.
  const payload = Buffer.concat([Buffer.from([5]), Buffer.from('build'), Buffer.from(mark)]);
  append('kiseki.wasm', Buffer.concat([Buffer.from([0x00, payload.length]), payload]));
  execFileSync('cmake', [
    `-DSITE_DIR=${dir}`,
    `-DTEMPLATE=${path.join(root, 'web/sw.js')}`,
    `-DFILES=${files.join(';')}`,
    '-P',
    path.join(root, 'web/service_worker.cmake'),
  ]);
}

// The site's files in `dir` as they are now.
function readSite(dir) {
  return Object.fromEntries(siteFiles(dir).map((file) => [file, fs.readFileSync(path.join(dir, file))]));
}

// The page's files as loaded, all of the build `expected` (file -> bytes).
function assertBuild(served, expected, which) {
  const names = served.map((response) => fileOf(response.url));
  for (const file of ['index.html', 'page.js', 'page.css', 'kiseki.js', 'kiseki.wasm'])
    assert.ok(names.includes(file), `${file} not loaded (${names.join(', ')})`);
  for (const response of served) {
    const file = fileOf(response.url);
    if (!(file in expected)) continue;
    assert.ok(response.body.equals(expected[file]), `${file} is not the ${which} build's`);
  }
}

// Loads the page at `url` (in `page`, or a new page of `context`) with the
// network off: the program runs, every file from the service worker, all of the
// build `expected`.
async function assertOffline(pageOrContext, url, expected, which) {
  const page = 'goto' in pageOrContext ? pageOrContext : await pageOrContext.newPage();
  const responses = recordResponses(page);
  await page.goto(`${url}?time=0`);
  await web.waitIdle(page);
  const served = await responses();
  assertBuild(served, expected, which);
  for (const response of served) assert.ok(response.fromServiceWorker, `${response.url} came from the network`);
  await web.assertSameAsPlay(page, [], `the menu of the ${which} build offline`);
  if (page !== pageOrContext) await page.close();
}

// The network off for the pages of `context` and for their service workers,
// whose requests the browser's offline switch lets through: `server` answers none.
async function setOffline(context, server, offline) {
  await context.setOffline(offline);
  server.setDown(offline);
}

// The caches of the page's origin, after `until` holds of their names (10 s at most).
async function cachesWhen(page, until, what) {
  for (let tries = 0; ; ++tries) {
    const names = await page.evaluate(() => caches.keys());
    if (until(names)) return names;
    assert.ok(tries < 200, `${what}: caches after 10 s: ${names.join(', ')}`);
    await page.waitForTimeout(50);
  }
}

// Every response the page gets from now on, with its body.
function recordResponses(page) {
  const responses = [];
  page.on('response', (response) => {
    responses.push(
      response.body().then(
        (body) => ({ url: response.url(), fromServiceWorker: response.fromServiceWorker(), body }),
        () => null,
      ),
    );
  });
  return async () => (await Promise.all(responses)).filter((r) => r !== null);
}

// The site's files are all in its folder: a file is known by its last name.
function fileOf(url) {
  const name = new URL(url).pathname.split('/').pop();
  return name === '' ? 'index.html' : name;
}

test('after one visit the page works without the network', async () => {
  const context = await shared.browser.newContext({ viewport: { width: 1400, height: 1000 } });
  try {
    const page = await context.newPage();
    await page.goto(`${shared.server.url}?time=0`);
    await web.waitIdle(page);
    await waitForOfflineCopy(page);
    await setOffline(context, shared.server, true);

    const responses = recordResponses(page);
    await page.reload();
    await web.waitIdle(page);
    await web.assertSameAsPlay(page, [], 'the menu offline');
    const served = await responses();
    assert.ok(served.length >= 5, `only ${served.length} files loaded`);
    for (const response of served) assert.ok(response.fromServiceWorker, `${response.url} came from the network`);

    // The point lesson's demonstration runs to the end confirmation.
    await web.typeKeys(page, ['1', '5', 'ENTER']);
    await web.assertSameAsPlay(page, ['1', '5', 'ENTER'], 'the demonstration offline');

    // Any query, as the tests' and a teacher's bookmarks have them.
    await page.goto(`${shared.server.url}index.html?time=7`);
    await web.waitIdle(page);
    await web.assertSameAsPlay(page, [], 'index.html?time=7 offline', 7);
  } finally {
    shared.server.setDown(false);
    await context.close();
  }
});

test('a new build put over an old one is taken up whole, never mixed', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-site-'));
  const site = await web.startServer(dir);
  const context = await shared.browser.newContext({ viewport: { width: 1400, height: 1000 } });
  try {
    copySite(dir);
    const oldFiles = readSite(dir);
    const oldCache = cacheName(dir, site.url);

    const page = await context.newPage();
    await page.goto(`${site.url}?time=0`);
    await web.waitIdle(page);
    await waitForOfflineCopy(page);

    nextBuild(dir, 'the next build');
    const newFiles = readSite(dir);
    const newCache = cacheName(dir, site.url);
    assert.notEqual(newCache, oldCache);

    // The load that finds the new build still shows the old one, whole...
    let responses = recordResponses(page);
    await page.reload();
    await web.waitIdle(page);
    assertBuild(await responses(), oldFiles, 'old');
    // ...and the new build takes over once it has every file; the old cache goes.
    await cachesWhen(page, (names) => names.length === 1 && names[0] === newCache, 'the new build');

    responses = recordResponses(page);
    await page.reload();
    await web.waitIdle(page);
    const served = await responses();
    assertBuild(served, newFiles, 'new');
    for (const response of served) assert.ok(response.fromServiceWorker, `${response.url} came from the network`);
    await web.assertSameAsPlay(page, [], 'the menu of the new build');
  } finally {
    await context.close();
    await site.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('two copies of different builds at two paths of one site both work offline', async () => {
  const siteRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-sites-'));
  const server = await web.startServer(siteRoot);
  const context = await shared.browser.newContext({ viewport: { width: 1400, height: 1000 } });
  try {
    // Last year's copy and this year's, side by side.
    const copies = ['math/kiseki', 'math/kiseki2'].map((folder) => ({
      dir: path.join(siteRoot, folder),
      url: `${server.url}${folder}/`,
    }));
    copies.forEach((copy) => copySite(copy.dir));
    nextBuild(copies[1].dir, 'this year');
    for (const copy of copies) {
      copy.files = readSite(copy.dir);
      copy.cache = cacheName(copy.dir, copy.url);
    }
    assert.notEqual(copies[0].cache, copies[1].cache);

    const page = await context.newPage();
    for (const copy of copies) {
      await page.goto(`${copy.url}?time=0`);
      await web.waitIdle(page);
      await waitForOfflineCopy(page);
    }
    await setOffline(context, server, true);
    for (const [k, copy] of copies.entries()) await assertOffline(context, copy.url, copy.files, `copy ${k + 1}'s`);
    await setOffline(context, server, false);
    assert.deepEqual((await page.evaluate(() => caches.keys())).sort(), copies.map((copy) => copy.cache).sort());

    // Caches that builds before the caches had their copy's address in their
    // names left, one for each copy: the second copy's next build removes its
    // own, and leaves the first's.
    const earlier = await page.evaluate(
      async (urls) => {
        const names = ['kiseki-0123456789abcdef', 'kiseki-fedcba9876543210'];
        for (const [k, url] of urls.entries())
          await (await caches.open(names[k])).put(`${url}index.html`, new Response('earlier'));
        return names;
      },
      copies.map((copy) => copy.url),
    );
    nextBuild(copies[1].dir, 'this year, once more');
    const newFiles = readSite(copies[1].dir);
    const newCache = cacheName(copies[1].dir, copies[1].url);
    await page.goto(`${copies[1].url}?time=0`);
    await web.waitIdle(page);
    // The new worker deletes the caches it finds one after another: wait for
    // the last of them, then ask for the whole list.
    const names = await cachesWhen(
      page,
      (list) => list.includes(newCache) && !list.includes(copies[1].cache) && !list.includes(earlier[1]),
      "the second copy's next build",
    );
    assert.deepEqual(names.sort(), [copies[0].cache, earlier[0], newCache].sort());

    await setOffline(context, server, true);
    await assertOffline(context, copies[0].url, copies[0].files, "first copy's");
    await assertOffline(context, copies[1].url, newFiles, "second copy's next");
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(siteRoot, { recursive: true, force: true });
  }
});

// A school copies a new build over the old one file by file; while the copy is
// under way the server has some files of each, or one cut short.
test('a half-copied site leaves offline pupils on the old build, whole, until the copy is done', async (t) => {
  const cases = [
    { name: 'the new index.html and sw.js beside the old page.js and the rest', copy: ['sw.js', 'index.html'] },
    { name: 'every file new, kiseki.wasm cut short', copy: 'all', cut: 'kiseki.wasm' },
    { name: 'every file new but kiseki.js, not there yet', copy: 'all', missing: 'kiseki.js' },
  ];
  for (const { name, copy, cut, missing } of cases) {
    await t.test(name, async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-site-'));
      const staging = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-next-'));
      const site = await web.startServer(dir);
      const context = await shared.browser.newContext({ viewport: { width: 1400, height: 1000 } });
      try {
        copySite(dir);
        const oldFiles = readSite(dir);
        const oldCache = cacheName(dir, site.url);
        copySite(staging);
        nextBuild(staging, 'the next build');
        const newFiles = readSite(staging);
        const newCache = cacheName(staging, site.url);

        const page = await context.newPage();
        await page.goto(`${site.url}?time=0`);
        await web.waitIdle(page);
        await waitForOfflineCopy(page);
        // The page asks the server again soon, not minutes later.
        await page.evaluate(() => {
          window.kiseki.offlineRetryMs = 250;
        });

        // Half copied: the new service worker finds files that are not its build's.
        for (const file of copy === 'all' ? [...Object.keys(newFiles), 'sw.js'] : copy) {
          if (file !== missing) fs.copyFileSync(path.join(staging, file), path.join(dir, file));
        }
        if (cut) fs.truncateSync(path.join(dir, cut), Math.floor(newFiles[cut].length / 2));
        if (missing) fs.rmSync(path.join(dir, missing));
        const state = await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          await registration.update().catch(() => undefined);
          while (registration.installing || registration.waiting)
            await new Promise((resolve) => setTimeout(resolve, 50));
          return { active: registration.active.state, caches: await caches.keys() };
        });
        assert.deepEqual(state, { active: 'activated', caches: [oldCache] });

        await setOffline(context, site, true);
        await assertOffline(context, site.url, oldFiles, 'old');
        await setOffline(context, site, false);
        // The browser checks for a new build by itself a second after a load;
        // this one's check finds the copy still half done.
        await page.waitForTimeout(2500);

        // The copy done: the open page's next try takes the new build up.
        for (const file of [...Object.keys(newFiles), 'sw.js'])
          fs.copyFileSync(path.join(staging, file), path.join(dir, file));
        await cachesWhen(page, (names) => names.length === 1 && names[0] === newCache, 'the finished copy');
        await setOffline(context, site, true);
        await assertOffline(page, site.url, newFiles, 'new');
      } finally {
        await context.close();
        await site.close();
        fs.rmSync(dir, { recursive: true, force: true });
        fs.rmSync(staging, { recursive: true, force: true });
      }
    });
  }
});

test('Chromium finds the page installable and its icons load', async () => {
  // An ordinary context counts as incognito, where nothing installs: a profile folder.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: web.chromiumPath,
    args: ['--no-sandbox'],
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(`${shared.server.url}?time=0`);
    await web.waitIdle(page);
    await waitForOfflineCopy(page);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.equal(manifest.lang, 'ja');
    assert.equal(manifest.display, 'standalone');
    const purposes = manifest.icons.map((icon) => `${icon.sizes} ${icon.purpose}`).sort();
    assert.deepEqual(purposes, ['192x192 any', '512x512 any', '512x512 maskable']);
    for (const icon of manifest.icons) {
      const loaded = await page.evaluate(async (src) => {
        const response = await fetch(src);
        const bitmap = await createImageBitmap(await response.blob());
        return { type: response.headers.get('content-type'), size: `${bitmap.width}x${bitmap.height}` };
      }, icon.src);
      assert.deepEqual(loaded, { type: 'image/png', size: icon.sizes }, icon.src);
    }
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('全画面 puts the canvas alone on the display at its whole scale', async () => {
  // A window of its own, on a 1920 x 1200 display: 3x fills it exactly.
  const windowed = await chromium.launch({
    executablePath: web.chromiumPath,
    args: ['--no-sandbox', '--window-size=1000,700', '--screen-info={1920x1200}'],
  });
  try {
    const page = await windowed.newPage({ viewport: null });
    await page.goto(`${shared.server.url}?time=0`);
    await web.waitIdle(page);
    await web.typeKeys(page, ['1', 'DOWN', 'ENTER']);
    const before = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);

    await page.getByRole('button', { name: '全画面' }).click();
    await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
    // Headless Chromium leaves its window as it is for element fullscreen; a
    // browser with a display fills the display, as this does.
    const cdp = await page.context().newCDPSession(page);
    const { windowId } = await cdp.send('Browser.getWindowForTarget');
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'fullscreen' } });
    await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 1920);
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, focus: document.activeElement.id };
    });
    assert.deepEqual(box, { x: 0, y: 0, width: 1920, height: 1200, focus: 'screen' });

    // Every program pixel is 3 x 3 pixels of the display, and the picture is kiseki-play's.
    const shot = web.readPng(await page.screenshot({ clip: { x: 0, y: 0, width: 1920, height: 1200 } }));
    const expected = web.playRgb(['1', 'DOWN', 'ENTER']).rgb;
    let wrong = 0;
    for (let y = 0; y < 1200; ++y) {
      for (let x = 0; x < 1920; ++x) {
        const s = (y * 1920 + x) * 3,
          e = (Math.floor(y / 3) * 640 + Math.floor(x / 3)) * 3;
        if (shot.rgb[s] !== expected[e] || shot.rgb[s + 1] !== expected[e + 1] || shot.rgb[s + 2] !== expected[e + 2])
          ++wrong;
      }
    }
    assert.equal(wrong, 0, `${wrong} display pixels differ from kiseki-play's picture at 3x`);

    // Keys still reach the program.
    await web.typeKeys(page, ['UP']);
    await web.assertSameAsPlay(page, ['1', 'DOWN', 'ENTER', 'UP'], 'a key in fullscreen');

    // Headless Chromium ignores Esc for fullscreen: leave it as Esc does.
    await page.evaluate(() => document.exitFullscreen());
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { width: 1000, height: 700 } });
    await page.waitForFunction(
      (width) => document.getElementById('screen').getBoundingClientRect().width === width,
      before,
    );
    assert.equal(await page.isVisible('#keypad'), true);
  } finally {
    await windowed.close();
  }
});

test('速さ: the pace buttons and keys slow the demonstration down and speed it up', async (t) => {
  const { page, errors } = await web.openPage(shared.browser, shared.server.url);
  const pressed = () =>
    page.evaluate(() =>
      [...document.querySelectorAll('#pace button')].map((b) => `${b.textContent}:${b.getAttribute('aria-pressed')}`),
    );
  // The point lesson's demonstration, from the key that starts its sweep to the
  // end confirmation, against its statements at the program's own pace.
  const demonstration = async () => {
    await web.typeKeys(page, ['1', '5']);
    const start = await page.evaluate(() => ({
      ms: performance.now(),
      statements: window.kiseki.statements,
      count: window.kiseki.idleCount,
      push: window.kiseki.push(13),
    }));
    await web.waitIdle(page, start.count, 60000);
    const end = await page.evaluate(() => ({ ms: window.kiseki.lastFrameMs, statements: window.kiseki.statements }));
    await web.typeKeys(page, ['9']); // back to the menu
    return { wall: (end.ms - start.ms) / 1000, atOwnPace: (end.statements - start.statements) / STATEMENTS_PER_SECOND };
  };
  try {
    const group = page.getByRole('group', { name: '速さ' });
    assert.deepEqual(await group.getByRole('button').allTextContents(), ['¼×', '½×', '1×', '2×', '4×']);
    assert.deepEqual(await pressed(), ['¼×:false', '½×:false', '1×:true', '2×:false', '4×:false']);

    await t.test('½× takes twice as long', async () => {
      await group.getByRole('button', { name: '½×' }).click();
      assert.deepEqual(await pressed(), ['¼×:false', '½×:true', '1×:false', '2×:false', '4×:false']);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
      const { wall, atOwnPace } = await demonstration();
      assert.ok(
        Math.abs(wall / (2 * atOwnPace) - 1) <= 0.03,
        `${wall.toFixed(3)} s at ½×, ${atOwnPace.toFixed(3)} s at 1×`,
      );
    });

    await t.test('PageUp twice from ½×: 2×, half as long', async () => {
      await page.keyboard.press('PageUp');
      await page.keyboard.press('PageUp');
      assert.deepEqual(await pressed(), ['¼×:false', '½×:false', '1×:false', '2×:true', '4×:false']);
      const { wall, atOwnPace } = await demonstration();
      assert.ok(
        Math.abs(wall / (atOwnPace / 2) - 1) <= 0.03,
        `${wall.toFixed(3)} s at 2×, ${atOwnPace.toFixed(3)} s at 1×`,
      );
    });

    await t.test("the pace keys stop at the ends and never reach the program; F5 stays the browser's", async () => {
      for (let k = 0; k < 3; ++k) await page.keyboard.press('PageUp');
      assert.deepEqual(await pressed(), ['¼×:false', '½×:false', '1×:false', '2×:false', '4×:true']);
      for (let k = 0; k < 6; ++k) await page.keyboard.press('PageDown');
      assert.deepEqual(await pressed(), ['¼×:true', '½×:false', '1×:false', '2×:false', '4×:false']);
      assert.deepEqual(await page.evaluate(() => window.kiseki.keys), []);
      await web.assertSameAsPlay(page, [], 'the menu after the pace keys');
      const reloadKept = await page.evaluate(() => {
        const event = new KeyboardEvent('keydown', { key: 'F5', cancelable: true, bubbles: true });
        document.getElementById('screen').dispatchEvent(event);
        return !event.defaultPrevented;
      });
      assert.equal(reloadKept, true);
    });
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("the live region holds the character screen's rows as kiseki-play has them", async (t) => {
  // kiseki-play's rows as a reader reads them: without surrounding blanks, blank rows left out.
  const rowsOf = (keys) =>
    web
      .play(keys)
      .state.text.map((row) => row.trim())
      .filter((row) => row !== '');
  const liveRows = (page) => page.locator('#texts p').allTextContents();
  const cases = [
    { name: 'menu', keys: [] },
    { name: 'point lesson', keys: ['1', 'DOWN', 'ENTER'] },
    { name: 'line demonstration waiting for its key', keys: ['2', '5'] },
    { name: 'end confirmation', keys: ['3', '1'] },
    { name: 'menu again after 9', keys: ['1', '1', '9'] },
  ];
  for (const { name, keys } of cases) {
    await t.test(name, async () => {
      const { page } = await web.openPage(shared.browser, shared.server.url);
      try {
        await web.typeKeys(page, keys);
        assert.deepEqual(await liveRows(page), rowsOf(keys));
        assert.equal(await page.getAttribute('#texts', 'aria-live'), 'polite');
      } finally {
        await page.close();
      }
    });
  }

  await t.test('updated when the texts change, not with every frame', async () => {
    const { page } = await web.openPage(shared.browser, shared.server.url);
    try {
      await web.typeKeys(page, ['1', '5']);
      const before = await page.evaluate(() => ({ frames: window.kiseki.frames, updates: window.kiseki.textUpdates }));
      await web.typeKeys(page, ['ENTER']);
      const after = await page.evaluate(() => ({ frames: window.kiseki.frames, updates: window.kiseki.textUpdates }));
      assert.ok(after.frames - before.frames > 50, `${after.frames - before.frames} frames in the sweep`);
      assert.ok(after.updates - before.updates <= 2, `${after.updates - before.updates} text updates in the sweep`);
      assert.deepEqual(await liveRows(page), rowsOf(['1', '5', 'ENTER']));
    } finally {
      await page.close();
    }
  });
});

test('keyboard users: Tab reaches the tools, the focus shows, a focused tool keeps Enter', async () => {
  const { page, errors } = await web.openPage(shared.browser, shared.server.url);
  try {
    const focused = () =>
      page.evaluate(() => {
        const element = document.activeElement;
        const style = getComputedStyle(element);
        return {
          name: element.getAttribute('aria-label') || element.textContent,
          outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
        };
      });
    await page.keyboard.press('Tab');
    assert.deepEqual(await focused(), { name: '全画面', outline: true });
    // 全画面 heads the view tools (説明 音 よみがな English コントラスト); the pace comes next.
    for (let step = 0; step < 7; ++step) await page.keyboard.press('Tab');
    assert.deepEqual(await focused(), { name: '½×', outline: true });
    const idle = await page.evaluate(() => window.kiseki.idleCount);
    await page.keyboard.press('Enter');
    assert.equal(await page.getAttribute('#pace button[aria-pressed="true"]', 'data-step'), '1');
    // The Enter went to the button, not to the program, which would have woken
    // up to read it and waited again.
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.kiseki.idleCount), idle);
    await web.assertSameAsPlay(page, [], 'the menu after Enter on a tool');
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test('axe-core finds no accessibility violations', async (t) => {
  // axe-core wants a page of a context of the test's own.
  const inContext = async (run) => {
    const context = await shared.browser.newContext({ viewport: { width: 1400, height: 1000 } });
    try {
      await run(context);
    } finally {
      await context.close();
    }
  };
  const check = async (page) => {
    const { violations } = await new AxeBuilder({ page }).analyze();
    assert.deepEqual(
      violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
      [],
    );
  };
  const states = [
    { name: 'the menu', keys: [] },
    { name: 'a lesson', keys: ['2', 'RIGHT', 'ENTER'] },
    { name: 'the end confirmation', keys: ['1', '1'] },
    { name: 'the menu under a note on ?time=', keys: [], query: 'time=abc' },
  ];
  for (const { name, keys, query = 'time=0' } of states) {
    await t.test(name, () =>
      inContext(async (context) => {
        const { page } = await web.openPage(context, shared.server.url, query);
        await web.typeKeys(page, keys);
        await check(page);
      }),
    );
  }

  await t.test('after the end', () =>
    inContext(async (context) => {
      const { page } = await web.openPage(context, shared.server.url);
      await web.typeKeys(page, ['1', '1']);
      await page.keyboard.press('1');
      await page.waitForFunction(() => window.kiseki.outcome !== null);
      assert.equal(await page.isVisible('#ended'), true);
      await check(page);
    }),
  );

  await t.test('a fatal report', () =>
    inContext(async (context) => {
      const page = await context.newPage();
      await page.route('**/kiseki.js', (route) =>
        route.fulfill({ path: `${web.webDir}/probe/fault-probe.js`, contentType: 'text/javascript' }),
      );
      await page.route('**/fault-probe.wasm', (route) =>
        route.fulfill({ path: `${web.webDir}/probe/fault-probe.wasm`, contentType: 'application/wasm' }),
      );
      await page.goto(`${shared.server.url}?time=0`);
      await page.waitForFunction(() => window.kiseki.outcome === 3);
      assert.equal(await page.isVisible('#fatal'), true);
      await check(page);
    }),
  );
});

test('the site archive holds the whole site and runs from any static server', async () => {
  // The newest, should an older version's be left in the build folder.
  const archives = fs
    .readdirSync(web.webDir)
    .filter((name) => /^kiseki-web-.*\.zip$/.test(name))
    .sort((a, b) => fs.statSync(path.join(web.webDir, b)).mtimeMs - fs.statSync(path.join(web.webDir, a)).mtimeMs);
  assert.ok(archives.length > 0, 'no kiseki-web-<version>.zip in the build folder');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-archive-'));
  try {
    execFileSync('cmake', ['-E', 'tar', 'xf', path.join(web.webDir, archives[0])], { cwd: dir });
    // One folder of the same name in every version's archive, so that copying it
    // over the old one keeps the page's address; the version in a file inside.
    assert.deepEqual(fs.readdirSync(dir), ['kiseki']);
    const siteDir = path.join(dir, 'kiseki');
    const expected = [...siteFiles(web.webDir), 'sw.js', 'SERVING.txt', 'VERSION.txt'].sort();
    assert.deepEqual(fs.readdirSync(siteDir).sort(), expected);
    const version = archives[0].match(/^kiseki-web-(.*)\.zip$/)[1];
    assert.equal(fs.readFileSync(path.join(siteDir, 'VERSION.txt'), 'utf8'), `kiseki ${version}\n`);
    for (const file of siteFiles(web.webDir))
      assert.ok(
        fs.readFileSync(path.join(siteDir, file)).equals(fs.readFileSync(path.join(web.webDir, file))),
        `${file} differs from the build's`,
      );
    assert.match(fs.readFileSync(path.join(siteDir, 'SERVING.txt'), 'utf8'), /application\/wasm/);

    const site = await web.startServer(siteDir);
    try {
      const { page } = await web.openPage(shared.browser, site.url);
      await web.assertSameAsPlay(page, [], 'the menu from the archive');
      await page.close();
    } finally {
      await site.close();
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
