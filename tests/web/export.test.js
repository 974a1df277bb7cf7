// The page's 画像を保存, 録画 and 印刷: the files it gives are decoded with
// Chromium's own ImageDecoder and compared pixel for pixel with kiseki-play's
// pictures and frames for the same keys, and their structure (the PNG's
// indices and palette, the GIF's colour table and rectangles) with
// kiseki-play's files.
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

// kiseki-play's picture (and with frames, every frame) for the keys, as RGB,
// and its screen.png as it is.
function play(keys, options = []) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-export-'));
  try {
    execFileSync(web.playPath, [
      '--time',
      '0',
      '--out',
      out,
      '--frames',
      path.join(out, 'frames'),
      ...options,
      ...keys,
    ]);
    const frames = fs
      .readdirSync(path.join(out, 'frames'))
      .sort()
      .map((name) => web.readPng(fs.readFileSync(path.join(out, 'frames', name))).rgb);
    const png = fs.readFileSync(path.join(out, 'screen.png'));
    return { picture: web.readPng(png).rgb, png, frames };
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
}

// kiseki-play's SVG (and state.json) for the keys, with its options.
function playSvg(keys, options = []) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-export-'));
  try {
    const svg = path.join(out, 'figure.svg');
    execFileSync(web.playPath, ['--time', '0', '--out', out, '--svg', svg, ...options, ...keys]);
    return {
      svg: fs.readFileSync(svg),
      state: JSON.parse(fs.readFileSync(path.join(out, 'state.json'), 'utf8')),
    };
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
}

// Every frame of an image file, as the browser decodes it: RGB and how long it
// is shown (ms).
async function decodeInBrowser(page, bytes, type) {
  const frames = await page.evaluate(
    async ({ base64, type }) => {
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
        frames.push({
          rgb: btoa(text),
          width: image.displayWidth,
          height: image.displayHeight,
          ms: image.duration / 1000,
        });
        image.close();
      }
      return frames;
    },
    { base64: Buffer.from(bytes).toString('base64'), type },
  );
  return frames.map((f) => ({ ...f, rgb: Buffer.from(f.rgb, 'base64') }));
}

async function downloadOf(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// kiseki-play's --gif for the keys.
function playGif(keys) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-export-'));
  try {
    execFileSync(web.playPath, ['--time', '0', '--out', out, '--gif', path.join(out, 'run.gif'), ...keys]);
    return fs.readFileSync(path.join(out, 'run.gif'));
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
}

// A GIF's blocks without their LZW data: the global colour table and each
// image's rectangle, delay (hundredths) and transparent index (-1 for none).
function gifStructure(bytes) {
  assert.equal(bytes.toString('latin1', 0, 6), 'GIF89a');
  const flags = bytes[10];
  let at = 13;
  const table = flags & 0x80 ? bytes.subarray(at, (at += 3 << ((flags & 7) + 1))) : null;
  const images = [];
  let control = { delay: 0, transparent: -1 };
  const skipSubBlocks = () => {
    while (bytes[at] !== 0) at += bytes[at] + 1;
    ++at;
  };
  while (bytes[at] !== 0x3b) {
    if (bytes[at] === 0x21) {
      if (bytes[at + 1] === 0xf9)
        control = { delay: bytes.readUInt16LE(at + 4), transparent: bytes[at + 3] & 1 ? bytes[at + 6] : -1 };
      at += 2;
      skipSubBlocks();
    } else {
      assert.equal(bytes[at], 0x2c, `a block at ${at}`);
      images.push({
        x: bytes.readUInt16LE(at + 1),
        y: bytes.readUInt16LE(at + 3),
        w: bytes.readUInt16LE(at + 5),
        h: bytes.readUInt16LE(at + 7),
        ...control,
      });
      assert.equal(bytes[at + 9] & 0x80, 0, 'no local colour table');
      at += 11; // the descriptor and the LZW code size
      skipSubBlocks();
    }
  }
  return { table, images };
}

// The smallest rectangle around every pixel where two RGB pictures differ.
function changeBetween(before, after) {
  let left = 640,
    right = -1,
    top = 400,
    bottom = -1;
  for (let k = 0; k < 640 * 400; ++k) {
    if (
      before[3 * k] === after[3 * k] &&
      before[3 * k + 1] === after[3 * k + 1] &&
      before[3 * k + 2] === after[3 * k + 2]
    )
      continue;
    const x = k % 640,
      y = Math.floor(k / 640);
    left = Math.min(left, x);
    right = Math.max(right, x);
    top = Math.min(top, y);
    bottom = Math.max(bottom, y);
  }
  return { x: left, y: top, w: right - left + 1, h: bottom - top + 1 };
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

test('画像を保存 gives the 4-bit indexed PNG kiseki-play writes', async () => {
  const { page, errors } = await openPage();
  try {
    const keys = ['2', 'RIGHT', 'ENTER'];
    await web.typeKeys(page, keys);
    await page.click('#save-picture');
    assert.equal(await page.getAttribute('#save-picture', 'aria-expanded'), 'true');
    const file = await downloadOf(page, '#save-png');
    assert.match(file.name, /^kiseki-\d{8}-\d{6}\.png$/);
    assert.equal(await page.isVisible('#save-choices'), false, 'the choice closes with the download');
    const [decoded] = await decodeInBrowser(page, file.bytes, 'image/png');
    assert.equal(decoded.width, 640);
    assert.equal(decoded.height, 400);
    const reference = play(keys);
    sameRgb(decoded.rgb, reference.picture, 'the saved PNG');
    // The same file but for the deflate: indices and palette as kiseki-play's,
    // about as small.
    const saved = web.readPng(file.bytes),
      written = web.readPng(reference.png);
    assert.equal(saved.type, 3, 'indexed');
    assert.equal(saved.depth, 4, 'bits a pixel');
    assert.ok(saved.palette.equals(written.palette), "the palette of kiseki-play's PNG");
    assert.ok(
      Buffer.from(saved.indices).equals(Buffer.from(written.indices)),
      "the colour indices of kiseki-play's PNG",
    );
    assert.ok(
      file.bytes.length <= reference.png.length * 1.2,
      `${file.bytes.length} bytes against kiseki-play's ${reference.png.length}`,
    );
    // The button left the keys to the program: the next key still moves the figure.
    await web.typeKeys(page, ['RIGHT']);
    sameRgb(await web.canvasRgb(page), play([...keys, 'RIGHT']).picture, 'after the button');
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("画像を保存's SVG is kiseki-play's, in the page's language", async () => {
  for (const { query, options, keys } of [
    { query: 'time=0', options: [], keys: ['2', 'RIGHT', 'ENTER'] },
    { query: 'time=0&lang=en', options: ['--lang', 'en'], keys: ['1', '5', 'ENTER'] },
  ]) {
    const { page, errors } = await web.openPage(shared.browser, shared.server.url, query);
    try {
      await page.waitForFunction(() => window.kiseki.exportReady);
      await web.typeKeys(page, keys);
      await web.waitIdle(page);
      await page.click('#save-picture');
      const file = await downloadOf(page, '#save-svg');
      assert.match(file.name, /^kiseki-\d{8}-\d{6}\.svg$/);
      const expected = playSvg(keys, options);
      assert.ok(expected.svg.length > 1000, `kiseki-play's SVG has ${expected.svg.length} bytes`);
      assert.ok(file.bytes.equals(expected.svg), `${query}: the SVG differs from kiseki-play's`);
      // The button left the keys to the program.
      await web.typeKeys(page, ['LEFT']);
      sameRgb(await web.canvasRgb(page), play([...keys, 'LEFT']).picture, `${query}: after the button`);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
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
        const startMs = await page.evaluate(() => {
          document.getElementById('record').click();
          return performance.now();
        });
        assert.equal(await page.textContent('#export-status'), '録画中');
        // A key each 0.1 s: every picture is shown for a while in real time.
        for (const key of keys) {
          await web.typeKeys(page, [key]);
          await page.waitForTimeout(100);
        }
        const [download] = await Promise.all([
          page.waitForEvent('download'),
          page.evaluate(() => {
            window.stopMs = performance.now();
            document.getElementById('record').click();
          }),
        ]);
        const stopMs = await page.evaluate(() => window.stopMs);
        assert.match(download.suggestedFilename(), /^kiseki-\d{8}-\d{6}\.gif$/);
        const gifBytes = fs.readFileSync(await download.path());
        const frames = await decodeInBrowser(page, gifBytes, 'image/gif');
        for (const frame of frames)
          assert.ok(frame.ms >= 20, `a frame of ${frame.ms} ms: players show under 20 ms as 100`);
        const total = frames.reduce((sum, frame) => sum + frame.ms, 0);
        assert.ok(
          Math.abs(total - (stopMs - startMs)) <= 20,
          `the delays add up to ${total} ms, recorded for ${stopMs - startMs} ms`,
        );

        // Planned as kiseki-play plans its GIFs, by the same code: each image
        // the rectangle that changed, unchanged pixels transparent where that
        // is smaller; about as small. Encoded as it runs, its one colour table
        // is fixed at the start: the screen palette's 16 colours.
        const reference = playGif(keys);
        assert.ok(
          gifBytes.length <= reference.length * 1.25,
          `${gifBytes.length} bytes against kiseki-play's ${reference.length}`,
        );
        const structure = gifStructure(gifBytes);
        assert.ok(
          structure.table.equals(web.readPng(play(['1']).png).palette),
          'the screen palette as the colour table',
        );
        assert.equal(structure.images.length, frames.length);
        structure.images.forEach((image, k) => {
          const rect = { x: image.x, y: image.y, w: image.w, h: image.h };
          const expected = k === 0 ? { x: 0, y: 0, w: 640, h: 400 } : changeBetween(frames[k - 1].rgb, frames[k].rgb);
          assert.deepEqual(rect, expected, `image ${k + 1} covers the rectangle that changed`);
          assert.equal(image.delay * 10, frames[k].ms, `image ${k + 1}'s delay`);
        });
        if (!exact)
          assert.ok(
            structure.images.some((image) => image.transparent >= 0),
            "a sweep's images with unchanged pixels transparent",
          );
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

test("録画 leaves out the time the program was held: its frames keep the sweep's pace", async () => {
  const { page, errors } = await openPage();
  try {
    await web.typeKeys(page, ['1', '5']);
    const startMs = await page.evaluate(() => {
      document.getElementById('record').click();
      return performance.now();
    });
    const frames0 = await page.evaluate(() => {
      window.kiseki.push(13);
      return window.kiseki.frames;
    });
    await page.waitForFunction((n) => window.kiseki.frames >= n, frames0 + 40);
    await page.keyboard.press('F7');
    await page.waitForFunction(() => window.kiseki.held);
    await page.waitForTimeout(1500);
    const count = await page.evaluate(() => window.kiseki.idleCount);
    await page.keyboard.press('F7');
    await web.waitIdle(page, count, 60000);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.evaluate(() => {
        window.stopMs = performance.now();
        document.getElementById('record').click();
      }),
    ]);
    const { stopMs, hold } = await page.evaluate(() => ({
      stopMs: window.stopMs,
      hold: window.kiseki.holdChanges.map((c) => c.ms),
    }));
    assert.equal(hold.length, 2);
    const heldMs = hold[1] - hold[0];
    assert.ok(heldMs >= 1500, `held ${heldMs} ms`);
    const frames = await decodeInBrowser(page, fs.readFileSync(await download.path()), 'image/gif');
    const total = frames.reduce((sum, frame) => sum + frame.ms, 0);
    const longest = Math.max(...frames.map((frame) => frame.ms));
    assert.ok(
      Math.abs(total - (stopMs - startMs - heldMs)) <= 30,
      `the delays add up to ${total} ms, recorded for ${stopMs - startMs} ms of which ${heldMs} ms held`,
    );
    assert.ok(longest < 200, `a frame of ${longest} ms: the held time went into it`);
    sameRgb(frames[frames.length - 1].rgb, play(['1', '5', 'ENTER']).picture, 'the last frame');
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

// The blocks the page hands its encoding worker, as they go: the worker's
// postMessage watched from the start of the page.
function watchWorkers() {
  window.posted = [];
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    postMessage(message, transfer) {
      const bytes =
        (message.opaque ? message.opaque.byteLength : 0) + (message.seeThrough ? message.seeThrough.byteLength : 0);
      window.posted.push({ step: message.step, bytes });
      super.postMessage(message, transfer);
    }
  };
}

test('録画 hands each block to its worker as the frame settles, never a whole picture a frame', async () => {
  const context = await shared.browser.newContext();
  await context.addInitScript(watchWorkers);
  const { page, errors } = await web.openPage(context, shared.server.url);
  try {
    await page.waitForFunction(() => window.kiseki.exportReady);
    // In the lesson: each key moves the figure, a small change.
    await web.typeKeys(page, ['1']);
    const keys = ['DOWN', 'DOWN', 'RIGHT', 'UP', 'LEFT', 'LEFT'];
    await page.click('#record');
    for (const key of keys) {
      await web.typeKeys(page, [key]);
      await page.waitForTimeout(50);
    }
    const whileRecording = await page.evaluate(() => window.posted.slice());
    assert.equal(whileRecording[0].step, 'begin');
    const blocks = whileRecording.filter((message) => message.step === 'block');
    assert.ok(blocks.length >= 2, `${blocks.length} blocks handed on before the stop`);
    assert.equal(blocks[0].bytes, 640 * 400, 'the first block is the whole picture');
    for (const [k, block] of blocks.slice(1).entries())
      assert.ok(
        block.bytes < (640 * 400) / 4,
        `block ${k + 2} holds ${block.bytes} bytes, not just the rectangle that changed`,
      );
    assert.ok(!whileRecording.some((message) => message.step === 'end'));

    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
    const frames = await decodeInBrowser(page, fs.readFileSync(await download.path()), 'image/gif');
    // The images settle two frames behind (the one shown may still grow
    // longer): the stop hands on the last two, every other went before it.
    const atStop = (await page.evaluate(() => window.posted.slice())).slice(whileRecording.length);
    assert.deepEqual(
      atStop.map((message) => message.step),
      ['block', 'block', 'end'],
    );
    assert.equal(blocks.length + 2, frames.length, 'a block for each image of the file');
    const shown = withoutRepeats(frames.map((frame) => frame.rgb));
    const all = withoutRepeats(play(['1', ...keys]).frames);
    const lesson = play(['1']).picture;
    const expected = all.slice(all.findIndex((rgb) => rgb.equals(lesson)));
    assert.equal(shown.length, expected.length, "the frames kiseki-play presents from the lesson's picture on");
    shown.forEach((rgb, k) => sameRgb(rgb, expected[k], `frame ${k + 1}`));
    assert.equal(await page.textContent('#export-status'), `保存しました: ${download.suggestedFilename()}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a reload while 録画 runs asks first and offers to save the recording', async () => {
  const { page, errors } = await openPage();
  try {
    await page.click('#record');
    await web.typeKeys(page, ['1', 'DOWN']);
    let dialogs = [];
    page.on('dialog', async (dialog) => {
      dialogs.push(dialog.type());
      await dialog.dismiss(); // stays on the page
    });
    // (Chromium runs no beforeunload for Playwright's page.close; a reload, as
    // the teacher's F5, does.)
    await page.evaluate(() => {
      location.reload();
    });
    await page.waitForFunction(() => document.getElementById('export-status').textContent !== '録画中');
    assert.deepEqual(dialogs, ['beforeunload']);
    assert.equal(await page.textContent('#export-status'), '録画中: 録画 を押すと保存します');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
    assert.match(download.suggestedFilename(), /^kiseki-\d{8}-\d{6}\.gif$/);
    const frames = await decodeInBrowser(page, fs.readFileSync(await download.path()), 'image/gif');
    sameRgb(frames[frames.length - 1].rgb, play(['1', 'DOWN']).picture, 'the recording kept');

    // Once it is saved, nothing is left to lose: the page reloads unasked.
    dialogs = [];
    await Promise.all([
      page.waitForEvent('load'),
      page.evaluate(() => {
        location.reload();
      }),
    ]);
    await web.waitIdle(page);
    assert.deepEqual(dialogs, []);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test('印刷 prints the figure alone, as the SVG in the print palette: vector paths and text', async () => {
  const { page, errors } = await openPage();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-print-'));
  try {
    const keys = ['3', 'UP', 'RIGHT'];
    await web.typeKeys(page, keys);
    await page.evaluate(() => {
      window.print = () => {
        window.printed = true;
      };
    });
    await page.click('#print');
    await page.waitForFunction(() => window.printed === true);
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.isVisible('#screen'), false);
    assert.equal(await page.isVisible('#keypad'), false);
    assert.equal(await page.isVisible('#export'), false);
    assert.equal(await page.isVisible('#print-picture'), true);
    const printed = await page.evaluate(async () => {
      const response = await fetch(document.getElementById('print-picture').src);
      return { type: response.headers.get('content-type'), text: await response.text() };
    });
    assert.equal(printed.type, 'image/svg+xml');
    const expected = playSvg(keys, ['--palette', 'print']);
    assert.equal(printed.text, expected.svg.toString('utf8'), "the printed SVG is kiseki-play's in the print palette");

    // Chromium's print to PDF keeps it as lines and text: the rows read back,
    // and no image stands for the picture. The font maps some ideographs and
    // the Kangxi radicals to one glyph, which the PDF may name either way:
    // both sides are compared in their compatibility form (NFKC).
    const pdf = path.join(folder, 'printed.pdf');
    fs.writeFileSync(pdf, await page.pdf({ format: 'A4', landscape: true }));
    const images = execFileSync('pdfimages', ['-list', pdf], { encoding: 'utf8' }).trim().split('\n').slice(2);
    assert.deepEqual(images, [], 'the printed page holds no image');
    const plain = (words) => words.normalize('NFKC').replace(/\s+/g, '');
    const text = plain(execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' }));
    const rows = expected.state.text.filter((row) => row.trim() !== '');
    assert.ok(rows.length > 0, 'kiseki-play wrote text rows');
    for (const row of rows) assert.ok(text.includes(plain(row)), `the printed text lacks the row "${row}"`);
    await page.emulateMedia({ media: 'screen' });
    assert.equal(await page.isVisible('#print-picture'), false);
    assert.deepEqual(errors, []);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
    await page.close();
  }
});

test('the page with its encoder stays within 300 KB gzipped', () => {
  const files = [
    'index.html',
    'page.css',
    'layout.js',
    'bridge.js',
    'hold.js',
    'input.js',
    'offline.js',
    'page.js',
    'export.js',
    'gif_worker.js',
    'gifenc.esm.js',
    'kiseki.js',
    'kiseki.wasm',
  ];
  const total = files.reduce(
    (sum, name) => sum + zlib.gzipSync(fs.readFileSync(path.join(web.webDir, name)), { level: 9 }).length,
    0,
  );
  assert.ok(total <= 300 * 1024, `${total} bytes gzipped`);
});

// A style sheet may share a colour with a palette (a pressed button's blue);
// a script that writes one keeps a table of its own.
test('the page keeps no palette of its own: the host hands it both', () => {
  const colours = new Set();
  for (const options of [[], ['--palette', 'print']]) {
    const { palette } = web.readPng(play(['1'], options).png);
    for (let k = 0; k < palette.length; k += 3) colours.add(palette.readUIntBE(k, 3).toString(16).padStart(6, '0'));
  }
  colours.delete('000000');
  colours.delete('ffffff');
  const sources = path.join(__dirname, '../../web');
  for (const name of fs.readdirSync(sources).filter((file) => file.endsWith('.js'))) {
    const text = fs.readFileSync(path.join(sources, name), 'utf8').toLowerCase();
    for (const colour of colours) assert.ok(!text.includes(colour), `${name} writes the colour ${colour}`);
  }
});
