// 画像を保存, 録画 and 印刷. The files are the program's own (web_host.cpp,
// through the native hosts' pictures code), so this script follows no frame
// itself: 画像を保存 is kiseki-play's 4-bit indexed PNG, whose scanlines the
// page only deflates (CompressionStream);
// 録画's GIF is planned by the host from the frames it presents (pictures,
// delays, rectangles, colour table, transparency) and the page only LZW-encodes
// its blocks (gifenc), keeping the shorter of the two a block may offer.
// 印刷 shows the picture alone on white paper, in the print palette the host
// hands the page. The program never sees these buttons.
import { GIFEncoder } from './gifenc.esm.js';

const WIDTH = 640, HEIGHT = 400;

const kiseki = window.kiseki;
const canvas = document.getElementById('screen');
const recordButton = document.getElementById('record');
const status = document.getElementById('export-status');

let recording = false;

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

async function deflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function savePicture() {
  if (!kiseki.module) return;
  const name = timestampedName('.png');
  const png = kiseki.module.pngAround(await deflate(kiseki.module.pictureScanlines()));
  download(new Blob([png], { type: 'image/png' }), name);
}

// The writer of the host's GIF plan (library_kiseki.js calls it while the host
// stops a recording): the colour table with the first block, which covers the
// whole picture, then each block where it lies. gifenc writes every image at
// the top left corner, so the position is set in the image descriptor that
// follows the 8 bytes of the graphic control extension.
function gifWriter() {
  const gif = GIFEncoder();
  let table = null, depth = 2, repeat = 0, first = true;
  // gifenc takes the delay in milliseconds and rounds it to hundredths.
  const options = (delay, transparentIndex, palette) => ({
    palette, colorDepth: depth, delay: delay * 10, repeat, dispose: 1,
    transparent: transparentIndex >= 0, transparentIndex: Math.max(0, transparentIndex),
  });
  const encoded = (slots, rect, delay, transparentIndex) => {
    const scratch = GIFEncoder({ auto: false });
    scratch.writeFrame(slots, rect.w, rect.h, options(delay, transparentIndex));
    const bytes = scratch.bytes();
    bytes.set([rect.x & 0xff, rect.x >> 8, rect.y & 0xff, rect.y >> 8], 9);
    return bytes;
  };
  return {
    bytes: null,
    begin(rgb, bits, loop) {
      table = rgb.map((c) => [c >>> 16, (c >>> 8) & 0xff, c & 0xff]);
      depth = Math.max(2, bits);  // GIF's shortest LZW code size
      repeat = loop ? 0 : -1;
    },
    block(rect, delay, opaque, transparent, seeThrough) {
      if (first) {
        // The palette goes with the first image only: with a later one gifenc
        // would write it again as the image's own.
        gif.writeFrame(opaque, rect.w, rect.h, options(delay, -1, table));
        first = false;
        return;
      }
      let best = encoded(opaque, rect, delay, -1);
      if (transparent >= 0) {
        const other = encoded(seeThrough, rect, delay, transparent);
        if (other.length < best.length) best = other;
      }
      gif.stream.writeBytesView(best);
    },
    end() {
      gif.finish();
      this.bytes = gif.bytes();
    },
  };
}

function toggleRecording() {
  if (!kiseki.module) return;
  if (!recording) {
    kiseki.module.startRecording();
    recording = true;
    recordButton.setAttribute('aria-pressed', 'true');
    status.textContent = '録画中';
    return;
  }
  recording = false;
  recordButton.setAttribute('aria-pressed', 'false');
  const writer = gifWriter();
  kiseki.gifWriter = writer;
  kiseki.module.stopRecording();
  kiseki.gifWriter = null;
  const name = timestampedName('.gif');
  download(new Blob([writer.bytes], { type: 'image/gif' }), name);
  status.textContent = `保存しました: ${name}`;
}

// The picture in the print palette, in the image the print style sheet shows
// alone.
function preparePrint() {
  if (!kiseki.module) return;
  const indices = kiseki.module.shownIndices();
  const paper = document.createElement('canvas');
  paper.width = WIDTH;
  paper.height = HEIGHT;
  const context = paper.getContext('2d');
  const image = context.createImageData(WIDTH, HEIGHT);
  for (let k = 0; k < indices.length; ++k) {
    const rgb = kiseki.printPalette[indices[k] & 15];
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
