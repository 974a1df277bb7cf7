// 録画's encoder, in a worker of its own so that the page's main thread only
// passes blocks on: the colour table and the loop first ('begin'), then each
// image block as the host settles it ('block'), LZW-encoded with gifenc as it
// comes, so the worker keeps only the compressed file; 'end' answers with the
// whole file. The blocks are the host's plan (rectangles, delays,
// transparency); this keeps the shorter of a block's two forms, as the native
// writer does with giflib.
import { GIFEncoder } from './gifenc.esm.js';

const gif = GIFEncoder();
let table = null,
  depth = 2,
  repeat = 0,
  first = true;

// gifenc takes the delay in milliseconds and rounds it to hundredths.
const options = (delay, transparentIndex, palette) => ({
  palette,
  colorDepth: depth,
  delay: delay * 10,
  repeat,
  dispose: 1,
  transparent: transparentIndex >= 0,
  transparentIndex: Math.max(0, transparentIndex),
});

// gifenc writes every image at the top left corner: the position goes into the
// image descriptor that follows the 8 bytes of the graphic control extension.
function encoded(slots, rect, delay, transparentIndex) {
  const scratch = GIFEncoder({ auto: false });
  scratch.writeFrame(slots, rect.w, rect.h, options(delay, transparentIndex));
  const bytes = scratch.bytes();
  bytes.set([rect.x & 0xff, rect.x >> 8, rect.y & 0xff, rect.y >> 8], 9);
  return bytes;
}

const steps = {
  begin({ rgb, bits, loop }) {
    table = rgb.map((c) => [c >>> 16, (c >>> 8) & 0xff, c & 0xff]);
    depth = Math.max(2, bits); // GIF's shortest LZW code size
    repeat = loop ? 0 : -1;
  },
  block({ rect, delay, opaque, transparent, seeThrough }) {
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
    const bytes = gif.bytes();
    self.postMessage({ bytes }, [bytes.buffer]);
  },
};

self.onmessage = ({ data }) => steps[data.step](data);
