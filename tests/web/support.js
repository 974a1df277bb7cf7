// What the browser tests share: a static server for the build folder, headless
// Chromium through Playwright, kiseki-play's pictures and a PNG reader.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const os = require('node:os');
const { execFileSync } = require('node:child_process');
const { before, after } = require('node:test');
const assert = require('node:assert/strict');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '../..');
const webDir = process.env.KISEKI_WEB_DIR || path.join(root, 'build-web');
const playPath = process.env.KISEKI_PLAY || path.join(root, 'build/release/src/hosts/headless/kiseki-play');
const chromiumPath = process.env.KISEKI_CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves a site folder (default: the build folder) on a free port of the
// loopback address; a folder's address serves its index.html. setDown(true)
// drops every request unanswered, as a server out of reach: the browser's
// offline switch leaves a service worker's own requests on the network.
async function startServer(dir = webDir) {
  let down = false;
  const server = http.createServer((request, response) => {
    if (down) {
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(dir, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    // No caching: a test that puts a new build in the folder gets it at once.
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    setDown: (value) => {
      down = value;
    },
    close: () =>
      new Promise((r) => {
        server.close(r);
        server.closeAllConnections();
      }),
  };
}

async function launch() {
  return chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
}

// Opens the page with the fixed clock and waits for the program's first idle wait;
// in a context of its own from a browser, or in the context given.
async function openPage(browserOrContext, url, query = 'time=0') {
  const page = await browserOrContext.newPage({ viewport: { width: 1400, height: 1000 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${url}?${query}`);
  await waitIdle(page);
  return { page, errors };
}

// Waits until the program waits for a key with its picture shown, for the first
// time after `count` such waits.
async function waitIdle(page, count = 0, timeout = 20000) {
  await page.waitForFunction((n) => window.kiseki && window.kiseki.idle && window.kiseki.idleCount > n, count, {
    timeout,
  });
}

const PAGE_KEYS = {
  ENTER: 'Enter',
  UP: 'ArrowUp',
  DOWN: 'ArrowDown',
  LEFT: 'ArrowLeft',
  RIGHT: 'ArrowRight',
  SPACE: ' ',
};

// Types kiseki-play's KEY tokens on the page's keyboard, each once the program
// waits for a key, as kiseki-play types them.
async function typeKeys(page, keys) {
  for (const key of keys) {
    const count = await page.evaluate(() => window.kiseki.idleCount);
    await page.keyboard.press(PAGE_KEYS[key] || key);
    await waitIdle(page, count);
  }
}

// The keypad's buttons by their names; the names of their caps as well.
const KEYPAD_NAMES = { '←': '左', '↑': '上', '↓': '下', '→': '右', Enter: 'エンター' };

// Clicks the on-screen keypad's buttons, each once the program waits for a key.
async function clickKeypad(page, labels) {
  for (const label of labels) {
    const count = await page.evaluate(() => window.kiseki.idleCount);
    await page
      .locator('#keypad')
      .getByRole('button', { name: KEYPAD_NAMES[label] || label, exact: true })
      .click();
    await waitIdle(page, count);
  }
}

// The canvas as RGB bytes, 640 x 400.
async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let k = 0; k < rgba.length; k += 4) text += String.fromCharCode(rgba[k], rgba[k + 1], rgba[k + 2]);
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// Runs kiseki-play with the keys and clock and reads what it wrote.
function play(keys, time = 0) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'kiseki-web-'));
  try {
    execFileSync(playPath, ['--time', String(time), '--out', out, ...keys]);
    return {
      picture: readPng(fs.readFileSync(path.join(out, 'screen.png'))),
      state: JSON.parse(fs.readFileSync(path.join(out, 'state.json'), 'utf8')),
    };
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
}

// kiseki-play's picture for the same keys and clock, as RGB bytes.
function playRgb(keys, time = 0) {
  return play(keys, time).picture;
}

// Reads a non-interlaced PNG, 8-bit RGB or RGBA or indexed (1 to 8 bits a
// pixel), into { width, height, rgb, depth, type }; an indexed one with its
// palette (PLTE's bytes) and each pixel's index as well.
function readPng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let offset = 8;
  let width = 0,
    height = 0,
    depth = 0,
    type = 0;
  let palette = null;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const chunk = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (chunk === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      const direct = (type === 2 || type === 6) && depth === 8;
      if (!(direct || type === 3) || body[12] !== 0)
        throw new Error('only 8-bit RGB or RGBA and indexed PNGs are read');
    } else if (chunk === 'PLTE') {
      palette = body;
    } else if (chunk === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const bitsPerPixel = type === 2 ? 24 : type === 6 ? 32 : depth;
  const stride = Math.ceil((width * bitsPerPixel) / 8);
  const step = Math.max(1, bitsPerPixel >> 3); // bytes to the left neighbour for the filters
  const lines = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= step ? lines[y * stride + x - step] : 0;
      const b = y > 0 ? lines[(y - 1) * stride + x] : 0;
      const c = x >= step && y > 0 ? lines[(y - 1) * stride + x - step] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c,
          pa = Math.abs(p - a),
          pb = Math.abs(p - b),
          pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`PNG filter ${filter}`);
      lines[y * stride + x] = value & 0xff;
    }
  }
  if (type === 2) return { width, height, rgb: lines, depth, type };
  const rgb = Buffer.alloc(width * height * 3);
  const indices = type === 3 ? new Uint8Array(width * height) : null;
  for (let k = 0; k < width * height; ++k) {
    if (type === 6) {
      lines.copy(rgb, k * 3, k * 4, k * 4 + 3);
    } else {
      const y = Math.floor(k / width),
        bit = (k % width) * depth;
      const index = (lines[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
      palette.copy(rgb, k * 3, index * 3, index * 3 + 3);
      indices[k] = index;
    }
  }
  return { width, height, rgb, depth, type, palette, indices };
}

// Where two RGB pictures of 640 x 400 differ: the count and the first place.
function difference(actual, expected) {
  let count = 0,
    first = null;
  for (let k = 0; k < expected.length; k += 3) {
    if (actual[k] !== expected[k] || actual[k + 1] !== expected[k + 1] || actual[k + 2] !== expected[k + 2]) {
      if (first === null) first = { x: (k / 3) % 640, y: Math.floor(k / 3 / 640) };
      ++count;
    }
  }
  return { count, first };
}

// One static server of the build folder and one browser for a test file:
// started before its tests, closed after them.
function sharedServerAndBrowser() {
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await startServer();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// The page's canvas must show exactly kiseki-play's picture for the same keys
// and clock.
async function assertSameAsPlay(page, keys, what, time = 0) {
  const expected = playRgb(keys, time);
  assert.equal(expected.width, 640);
  const diff = difference(await canvasRgb(page), expected.rgb);
  assert.equal(
    diff.count,
    0,
    `${what}: ${diff.count} pixels differ from kiseki-play ${keys.join(' ')}, first at ${JSON.stringify(diff.first)}`,
  );
}

module.exports = {
  startServer,
  launch,
  sharedServerAndBrowser,
  assertSameAsPlay,
  openPage,
  waitIdle,
  typeKeys,
  clickKeypad,
  canvasRgb,
  play,
  playRgb,
  readPng,
  difference,
  webDir,
  playPath,
  chromiumPath,
};
