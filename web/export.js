// 画像を保存, 録画 and 印刷: the picture as a PNG, a recording of the frames shown
// with their real times as a GIF (through gifenc), and the picture alone on
// white paper through the print style sheet. It follows the frames the page
// presents; the program never sees these buttons.
import { GIFEncoder } from './gifenc.esm.js';

const WIDTH = 640, HEIGHT = 400;
// White paper: the background white, every other colour dark enough to read on
// it (the same colours as kiseki-play --palette print).
const PRINT_PALETTE = [
  0xffffff, 0x2040c0, 0xc02020, 0xa020a0, 0x1e7b1e, 0x107070, 0x7a6a00, 0x000000,
  0x606060, 0x4060e0, 0xd04040, 0xc040c0, 0x008a00, 0x007c9c, 0xa06000, 0x202020,
];
const MIN_DELAY = 2;  // hundredths: players show 0 and 1 as 10

const kiseki = window.kiseki;
const canvas = document.getElementById('screen');
const recordButton = document.getElementById('record');
const status = document.getElementById('export-status');

// The screen's colours as 0xRRGGBB, from the page's ImageData words (0xAABBGGRR).
function screenPalette() {
  return Array.from(kiseki.palette, (w) => ((w & 0xff) << 16) | (w & 0xff00) | ((w >>> 16) & 0xff));
}

// The colour indices of the picture shown: a view of the program's own picture,
// which stays as it is until the next frame, so a frame costs no copy unless 録画
// records it.
let shown = null;
let recording = null;  // { frames: [{ indices, ms }] } while 録画 records

const present = kiseki.present.bind(kiseki);
kiseki.present = (indices, rects, statements) => {
  present(indices, rects, statements);
  shown = indices;
  if (recording) recording.frames.push({ indices: Uint8Array.from(indices), ms: performance.now() });
};

// The picture shown, as colour indices; read back from the canvas if it came
// before this script was listening.
function shownIndices() {
  if (shown) return Uint8Array.from(shown);
  const rgba = canvas.getContext('2d').getImageData(0, 0, WIDTH, HEIGHT).data;
  const index = new Map(screenPalette().map((rgb, k) => [rgb, k]));
  const indices = new Uint8Array(WIDTH * HEIGHT);
  for (let k = 0; k < indices.length; ++k) indices[k] = index.get((rgba[4 * k] << 16) | (rgba[4 * k + 1] << 8) | rgba[4 * k + 2]) ?? 0;
  return indices;
}

function timestampedName(extension) {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `kiseki-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
    `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}${extension}`;
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

function savePicture() {
  canvas.toBlob((blob) => download(blob, timestampedName('.png')), 'image/png');
}

// Where two pictures differ: the smallest rectangle around every changed pixel
// (they differ somewhere).
function changed(before, after) {
  let left = WIDTH, right = -1, top = HEIGHT, bottom = -1;
  for (let y = 0; y < HEIGHT; ++y) {
    for (let x = 0, at = y * WIDTH; x < WIDTH; ++x, ++at) {
      if (before[at] === after[at]) continue;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      bottom = y;
    }
  }
  return { x: left, y: top, w: right - left + 1, h: bottom - top + 1 };
}

// The GIF of a recording, as kiseki-play writes one: one palette of the colours
// in use, delays of at least 2/100 s with every frame starting within 1/100 s of
// its real time (a frame shown for less is left out), each image the rectangle
// that changed, its unchanged pixels transparent where that is smaller.
function encodeGif(frames, endMs, palette) {
  const used = new Set();
  for (const { indices } of frames) for (const c of new Set(indices)) used.add(c);
  const colours = [...used].sort((a, b) => a - b);
  const bits = Math.max(1, Math.ceil(Math.log2(colours.length)));
  const slots = 1 << bits;
  const slotOf = new Uint8Array(16);
  colours.forEach((c, k) => { slotOf[c] = k; });
  const table = Array.from({ length: slots }, (_, k) => {
    const rgb = palette[colours[Math.min(k, colours.length - 1)]];
    return [rgb >>> 16, (rgb >>> 8) & 0xff, rgb & 0xff];
  });

  const centis = (ms) => Math.round((ms - frames[0].ms) / 10);
  const end = Math.max(centis(endMs), centis(frames[frames.length - 1].ms) + MIN_DELAY);
  const images = [];  // { indices, delay }
  let elapsed = 0;
  for (let k = 0; k < frames.length; ++k) {
    const next = k + 1 < frames.length ? centis(frames[k + 1].ms) : end;
    const delay = next - elapsed;
    if (delay < MIN_DELAY) continue;
    elapsed += delay;
    const last = images[images.length - 1];
    if (last && last.indices.every((c, i) => c === frames[k].indices[i])) last.delay += delay;
    else images.push({ indices: frames[k].indices, delay });
  }

  const gif = GIFEncoder();
  // The palette goes with the first image only: with a later one gifenc would
  // write it again as the image's own.
  const options = (delay, transparentIndex, palette) => ({
    palette, colorDepth: Math.max(2, bits), delay: delay * 10, repeat: 0, dispose: 1,
    transparent: transparentIndex >= 0, transparentIndex: Math.max(0, transparentIndex),
  });
  // An image of the rectangle (x, y, w, h): gifenc writes every image at the top
  // left corner, so its position is set in the image descriptor that follows
  // the 8 bytes of the graphic control extension.
  const block = (pixels, rect, delay, transparentIndex) => {
    const scratch = GIFEncoder({ auto: false });
    scratch.writeFrame(pixels, rect.w, rect.h, options(delay, transparentIndex));
    const bytes = scratch.bytes();
    bytes.set([rect.x & 0xff, rect.x >> 8, rect.y & 0xff, rect.y >> 8], 9);
    return bytes;
  };
  let before = null;
  for (const { indices, delay } of images) {
    // The delay goes in as milliseconds, which gifenc rounds to hundredths. One
    // longer than the field holds (655.35 s) goes on in one-pixel images that
    // draw the top left pixel as it is.
    const parts = [];
    for (let left = delay; left > 0; left -= parts[parts.length - 1]) parts.push(left > 65535 ? 65000 : left);
    if (!before) {
      gif.writeFrame(Uint8Array.from(indices, (c) => slotOf[c]), WIDTH, HEIGHT, options(parts[0], -1, table));
    } else {
      const rect = changed(before, indices);
      const opaque = new Uint8Array(rect.w * rect.h);
      const drawn = new Uint8Array(slots);
      for (let y = 0, i = 0; y < rect.h; ++y) {
        for (let x = 0; x < rect.w; ++x, ++i) {
          const at = (rect.y + y) * WIDTH + rect.x + x;
          opaque[i] = slotOf[indices[at]];
          if (indices[at] !== before[at]) drawn[opaque[i]] = 1;
        }
      }
      let best = block(opaque, rect, parts[0], -1);
      // Unchanged pixels in a slot no changed pixel takes, marked transparent,
      // where that comes out smaller.
      const free = drawn.indexOf(0);
      if (free >= 0) {
        const seeThrough = opaque.slice();
        for (let y = 0, i = 0; y < rect.h; ++y)
          for (let x = 0; x < rect.w; ++x, ++i) if (indices[(rect.y + y) * WIDTH + rect.x + x] === before[(rect.y + y) * WIDTH + rect.x + x]) seeThrough[i] = free;
        const other = block(seeThrough, rect, parts[0], free);
        if (other.length < best.length) best = other;
      }
      gif.stream.writeBytesView(best);
    }
    for (const part of parts.slice(1)) gif.stream.writeBytesView(block(Uint8Array.of(slotOf[indices[0]]), { x: 0, y: 0, w: 1, h: 1 }, part, -1));
    before = indices;
  }
  gif.finish();
  return gif.bytes();
}

function toggleRecording() {
  if (!recording) {
    recording = { frames: [{ indices: shownIndices(), ms: performance.now() }] };
    recordButton.setAttribute('aria-pressed', 'true');
    status.textContent = '録画中';
    return;
  }
  const { frames } = recording;
  recording = null;
  recordButton.setAttribute('aria-pressed', 'false');
  const bytes = encodeGif(frames, performance.now(), screenPalette());
  const name = timestampedName('.gif');
  download(new Blob([bytes], { type: 'image/gif' }), name);
  status.textContent = `保存しました: ${name}`;
}

// The picture in the print palette, in the image the print style sheet shows
// alone.
function preparePrint() {
  const indices = shownIndices();
  const paper = document.createElement('canvas');
  paper.width = WIDTH;
  paper.height = HEIGHT;
  const context = paper.getContext('2d');
  const image = context.createImageData(WIDTH, HEIGHT);
  for (let k = 0; k < indices.length; ++k) {
    const rgb = PRINT_PALETTE[indices[k] & 15];
    image.data.set([rgb >>> 16, (rgb >>> 8) & 0xff, rgb & 0xff, 255], 4 * k);
  }
  context.putImageData(image, 0, 0);
  document.getElementById('print-picture').src = paper.toDataURL('image/png');
}
window.addEventListener('beforeprint', preparePrint);

const actions = { 'save-picture': savePicture, record: toggleRecording, print: () => { preparePrint(); window.print(); } };
for (const [id, action] of Object.entries(actions)) {
  const button = document.getElementById(id);
  // As the keypad: the buttons leave the focus on the canvas, so that the keys
  // still reach the program.
  button.tabIndex = -1;
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    action();
    canvas.focus();
  });
}
kiseki.exportReady = true;
