// The page's 画像を保存, 録画 and 印刷: the files it gives are decoded with
// Chromium's own ImageDecoder and compared pixel for pixel with kiseki-play's
// pictures and frames for the same keys.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const web = require('./support.js');

const shared = web.sharedServerAndBrowser();

// kiseki-play's picture (and with frames, every frame) for the keys, as RGB.
function play(keys, options = []) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-export-'));
  try {
    execFileSync(web.playPath, ['--time', '0', '--out', out, '--frames', path.join(out, 'frames'), ...options, ...keys]);
    const frames = fs.readdirSync(path.join(out, 'frames')).sort()
      .map((name) => web.readPng(fs.readFileSync(path.join(out, 'frames', name))).rgb);
    return { picture: web.readPng(fs.readFileSync(path.join(out, 'screen.png'))).rgb, frames };
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
}

// Every frame of an image file, as the browser decodes it: RGB and how long it
// is shown (ms).
async function decodeInBrowser(page, bytes, type) {
  const frames = await page.evaluate(async ({ base64, type }) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({ data, type });
    await decoder.tracks.ready;
    const paper = new OffscreenCanvas(640, 400);
    const context = paper.getContext('2d');
    const frames = [];
    for (let k = 0; k < decoder.tracks.selectedTrack.frameCount; ++k) {
      const { image } = await decoder.decode({ frameIndex: k });
      context.drawImage(image, 0, 0);
      const rgba = context.getImageData(0, 0, 640, 400).data;
      let text = '';
      for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      frames.push({ rgb: btoa(text), width: image.displayWidth, height: image.displayHeight, ms: image.duration / 1000 });
      image.close();
    }
    return frames;
  }, { base64: Buffer.from(bytes).toString('base64'), type });
  return frames.map((f) => ({ ...f, rgb: Buffer.from(f.rgb, 'base64') }));
}

async function downloadOf(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// The size of kiseki-play's --gif for the keys.
function playGifSize(keys) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-export-'));
  try {
    execFileSync(web.playPath, ['--time', '0', '--out', out, '--gif', path.join(out, 'run.gif'), ...keys]);
    return fs.statSync(path.join(out, 'run.gif')).size;
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
}

function withoutRepeats(frames) {
  return frames.filter((frame, k) => k === 0 || !frame.equals(frames[k - 1]));
}

function sameRgb(actual, expected, what) {
  const diff = web.difference(actual, expected);
  assert.equal(diff.count, 0, `${what}: ${diff.count} pixels differ, first at ${JSON.stringify(diff.first)}`);
}

async function openPage() {
  const opened = await web.openPage(shared.browser, shared.server.url);
  await opened.page.waitForFunction(() => window.kiseki.exportReady);
  return opened;
}

test('画像を保存 gives the picture as a PNG with the pixels kiseki-play writes', async () => {
  const { page, errors } = await openPage();
  try {
    const keys = ['2', 'RIGHT', 'ENTER'];
    await web.typeKeys(page, keys);
    const file = await downloadOf(page, '#save-picture');
    assert.match(file.name, /^kiseki-\d{8}-\d{6}\.png$/);
    const [decoded] = await decodeInBrowser(page, file.bytes, 'image/png');
    assert.equal(decoded.width, 640);
    assert.equal(decoded.height, 400);
    sameRgb(decoded.rgb, play(keys).picture, 'the saved PNG');
    // The button left the keys to the program: the next key still moves the figure.
    await web.typeKeys(page, ['RIGHT']);
    sameRgb(await web.canvasRgb(page), play([...keys, 'RIGHT']).picture, 'after the button');
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test('録画 records the frames shown, with their real times, as a GIF', async (t) => {
  const cases = [
    { name: 'keys in the point lesson', keys: ['1', 'DOWN', 'DOWN', 'ENTER', 'UP'], exact: true },
    { name: 'the line demonstration', keys: ['2', 'ENTER', '5', 'ENTER'], exact: false },
  ];
  for (const { name, keys, exact } of cases) {
    await t.test(name, async () => {
      const { page, errors } = await openPage();
      try {
        const startMs = await page.evaluate(() => { document.getElementById('record').click(); return performance.now(); });
        assert.equal(await page.textContent('#export-status'), '録画中');
        // A key each 0.1 s: a frame shown for less than 2/100 s is left out.
        for (const key of keys) {
          await web.typeKeys(page, [key]);
          await page.waitForTimeout(100);
        }
        const [download] = await Promise.all([
          page.waitForEvent('download'),
          page.evaluate(() => { window.stopMs = performance.now(); document.getElementById('record').click(); }),
        ]);
        const stopMs = await page.evaluate(() => window.stopMs);
        assert.match(download.suggestedFilename(), /^kiseki-\d{8}-\d{6}\.gif$/);
        const gifBytes = fs.readFileSync(await download.path());
        const frames = await decodeInBrowser(page, gifBytes, 'image/gif');
        for (const frame of frames) assert.ok(frame.ms >= 20, `a frame of ${frame.ms} ms: players show under 20 ms as 100`);
        const total = frames.reduce((sum, frame) => sum + frame.ms, 0);
        assert.ok(Math.abs(total - (stopMs - startMs)) <= 20, `the delays add up to ${total} ms, recorded for ${stopMs - startMs} ms`);

        // Written as kiseki-play writes its GIFs (changed rectangles, transparency
        // where smaller): about as small.
        const reference = playGifSize(keys);
        assert.ok(gifBytes.length <= reference * 1.1, `${gifBytes.length} bytes against kiseki-play's ${reference}`);
        const shown = withoutRepeats(frames.map((frame) => frame.rgb));
        const expected = withoutRepeats(play(keys).frames);
        if (exact) {
          assert.equal(shown.length, expected.length, 'the frames kiseki-play presents');
          shown.forEach((rgb, k) => sameRgb(rgb, expected[k], `frame ${k + 1}`));
        } else {
          // In real time a frame may fall between two frame slots: every frame
          // shown is one of kiseki-play's, in its order, and few are missing.
          let at = 0;
          for (const [k, rgb] of shown.entries()) {
            while (at < expected.length && !rgb.equals(expected[at])) ++at;
            assert.ok(at < expected.length, `frame ${k + 1} is none of kiseki-play's frames in order`);
          }
          assert.ok(shown.length >= expected.length * 0.9, `${shown.length} of ${expected.length} frames`);
          sameRgb(shown[shown.length - 1], expected[expected.length - 1], 'the last frame');
        }
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }
});

test('印刷 prints the picture alone, in the print palette', async () => {
  const { page, errors } = await openPage();
  try {
    const keys = ['3', 'UP', 'RIGHT'];
    await web.typeKeys(page, keys);
    await page.evaluate(() => { window.print = () => { window.printed = true; }; });
    await page.click('#print');
    assert.equal(await page.evaluate(() => window.printed), true);
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.isVisible('#screen'), false);
    assert.equal(await page.isVisible('#keypad'), false);
    assert.equal(await page.isVisible('#export'), false);
    assert.equal(await page.isVisible('#print-picture'), true);
    const source = await page.getAttribute('#print-picture', 'src');
    const png = Buffer.from(source.replace(/^data:image\/png;base64,/, ''), 'base64');
    const [decoded] = await decodeInBrowser(page, png, 'image/png');
    sameRgb(decoded.rgb, play(keys, ['--palette', 'print']).picture, 'the printed picture');
    await page.emulateMedia({ media: 'screen' });
    assert.equal(await page.isVisible('#print-picture'), false);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test('the page with its encoder stays within 300 KB gzipped', () => {
  const files = ['index.html', 'page.css', 'page.js', 'export.js', 'gifenc.esm.js', 'kiseki.js', 'kiseki.wasm'];
  const total = files.reduce((sum, name) => sum + zlib.gzipSync(fs.readFileSync(path.join(web.webDir, name)), { level: 9 }).length, 0);
  assert.ok(total <= 300 * 1024, `${total} bytes gzipped`);
});
