// 画像を保存, 録画 and 印刷. The files are the program's own (web_host.cpp,
// through the native hosts' pictures code), so this script follows no frame
// itself: 画像を保存 offers kiseki-play's 4-bit indexed PNG, whose scanlines the
// page only deflates (CompressionStream), and kiseki-play's SVG of the figure
// (the vector writer compiled into the module), in the page's language;
// 録画's GIF is planned by the host from the frames it presents (pictures,
// delays, rectangles, colour table, transparency) as they come, and a worker
// (gif_worker.js) only LZW-encodes its blocks (gifenc), keeping the shorter of
// the two a block may offer.
// 印刷 shows the figure alone on white paper: the module's SVG in the print
// palette, lines and text that stay sharp at any size. The program never sees
// these buttons.
const kiseki = window.kiseki;
const canvas = document.getElementById('screen');
const recordButton = document.getElementById('record');
const status = document.getElementById('export-status');
// The status line's words, in the page's language (page_words.js).
const say = (name, ...values) => window.pageWords.show(status, name, ...values);

let recording = false;

function timestampedName(extension) {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return (
    `kiseki-${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
    `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}${extension}`
  );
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

const saveButton = document.getElementById('save-picture');
const saveChoices = document.getElementById('save-choices');

function showSaveChoices(shown) {
  saveChoices.hidden = !shown;
  saveButton.setAttribute('aria-expanded', String(shown));
}

const english = () => window.pageWords.language === 'en';

async function savePng() {
  showSaveChoices(false);
  if (!kiseki.module) return;
  const name = timestampedName('.png');
  const png = kiseki.module.pngAround(await deflate(kiseki.module.pictureScanlines()));
  download(new Blob([png], { type: 'image/png' }), name);
}

function saveSvg() {
  showSaveChoices(false);
  if (!kiseki.module) return;
  const svg = kiseki.module.pictureSvg({ english: english() });
  download(new Blob([svg], { type: 'image/svg+xml' }), timestampedName('.svg'));
}

// 録画's writer while it runs (library_kiseki.js calls it from the host): the
// host's GIF plan goes block by block to the encoding worker, each block
// copied out of the program's memory (the views last only for the call) and
// handed over, not copied again. The worker answers the end with the file.
function recordingWriter(name) {
  const worker = new Worker(new URL('./gif_worker.js', import.meta.url), { type: 'module' });
  worker.onmessage = ({ data }) => {
    worker.terminate();
    download(new Blob([data.bytes], { type: 'image/gif' }), name);
    say(writer.stoppedAtLimit ? 'savedAfterLimit' : 'saved', name);
  };
  worker.onerror = (event) => {
    worker.terminate();
    say('cannotSave', event.message || 'the encoder stopped');
  };
  const writer = {
    stoppedAtLimit: false, // the status says so ahead of where the file went
    begin(rgb, bits, loop) {
      worker.postMessage({ step: 'begin', rgb, bits, loop });
    },
    block(rect, delay, opaque, transparent, seeThrough) {
      const own = opaque.slice();
      const ownSeeThrough = seeThrough ? seeThrough.slice() : null;
      worker.postMessage(
        { step: 'block', rect, delay, opaque: own, transparent, seeThrough: ownSeeThrough },
        ownSeeThrough ? [own.buffer, ownSeeThrough.buffer] : [own.buffer],
      );
    },
    end() {
      worker.postMessage({ step: 'end' });
    },
  };
  return writer;
}

// A recording stops and is saved by itself at this length.
const LONGEST_RECORDING_MS = 30 * 60 * 1000;
let recordingLimit = null;

function startRecording() {
  recording = true;
  kiseki.gifWriter = recordingWriter(timestampedName('.gif'));
  kiseki.module.startRecording();
  recordButton.setAttribute('aria-pressed', 'true');
  say('recording');
  recordingLimit = setTimeout(() => {
    if (!recording) return;
    kiseki.gifWriter.stoppedAtLimit = true;
    stopRecording();
  }, LONGEST_RECORDING_MS);
}

function stopRecording() {
  recording = false;
  clearTimeout(recordingLimit);
  recordButton.setAttribute('aria-pressed', 'false');
  say('saving');
  kiseki.module.stopRecording();
  kiseki.gifWriter = null;
}

function toggleRecording() {
  if (!kiseki.module) return;
  if (recording) stopRecording();
  else startRecording();
}

// A reload or a closed tab would lose a running recording: the browser asks
// first, and the page says how to keep it.
window.addEventListener('beforeunload', (event) => {
  if (!recording) return;
  event.preventDefault();
  event.returnValue = '';
  say('keepRecording');
});

// The figure in the print palette, in the image the print style sheet shows
// alone. The image is decoded before the page is printed (the promise).
let printUrl = null;
function preparePrint() {
  const picture = document.getElementById('print-picture');
  if (!kiseki.module) return Promise.resolve();
  const svg = kiseki.module.pictureSvg({ print: true, english: english() });
  if (printUrl) URL.revokeObjectURL(printUrl);
  printUrl = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
  picture.src = printUrl;
  return picture.decode().catch(() => {});
}
window.addEventListener('beforeprint', preparePrint);

const actions = {
  'save-picture': () => showSaveChoices(saveChoices.hidden),
  'save-png': savePng,
  'save-svg': saveSvg,
  record: toggleRecording,
  print: async () => {
    await preparePrint();
    window.print();
  },
};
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
