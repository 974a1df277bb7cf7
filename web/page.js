// The page around the program: it scales the canvas, turns keyboard and keypad
// presses into the program's key codes, shows the frames the host presents and a
// fatal report. The host's imports (library_kiseki.js) call the `kiseki` object.
'use strict';

const KEY_ENTER = 13, KEY_RIGHT = 28, KEY_LEFT = 29, KEY_UP = 30, KEY_DOWN = 31;
const NAMED_KEYS = { Enter: KEY_ENTER, ArrowRight: KEY_RIGHT, ArrowLeft: KEY_LEFT, ArrowUp: KEY_UP, ArrowDown: KEY_DOWN };
// As many keys as the program's own buffer holds: it takes the waiting keys in
// order and drops what does not fit, so a key beyond 16 could never reach it.
const KEY_QUEUE_LENGTH = 16;

const params = new URLSearchParams(location.search);
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });

const kiseki = {
  keys: [],
  palette: new Uint32Array(16),
  image: context.createImageData(canvas.width, canvas.height),
  wake: null,
  // What a test or benchmark reads: frames shown, when the first and the last came,
  // and whether the program waits for a key with nothing more to show.
  frames: 0,
  firstFrameMs: null,
  lastFrameMs: null,
  idle: false,
  idleCount: 0,
  statements: 0,
  outcome: null,

  push(code) {
    if (this.keys.length < KEY_QUEUE_LENGTH) this.keys.push(code);
    if (this.wake) this.wake(true);
  },

  takeKey() {
    return this.keys.length ? this.keys.shift() : -1;
  },

  waitUntil(deadlineMs, untilKey, wakeUp) {
    let timer = null;
    const finish = () => {
      if (timer !== null) clearTimeout(timer);
      this.wake = null;
      wakeUp();
    };
    if (untilKey) this.wake = finish;
    if (Number.isFinite(deadlineMs)) timer = setTimeout(finish, Math.max(0, Math.ceil(deadlineMs - performance.now())));
  },

  setPalette(rgb) {
    // ImageData is RGBA in memory: as a little-endian word, 0xAABBGGRR.
    rgb.forEach((c, k) => {
      this.palette[k] = 0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >>> 16) & 0xff);
    });
  },

  present(indices, width, height, statements) {
    const out = new Uint32Array(this.image.data.buffer);
    for (let k = 0; k < width * height; ++k) out[k] = this.palette[indices[k] & 15];
    context.putImageData(this.image, 0, 0);
    const now = performance.now();
    if (this.firstFrameMs === null) this.firstFrameMs = now;
    this.lastFrameMs = now;
    this.statements = statements;
    ++this.frames;
  },

  setIdle(idle, statements) {
    if (idle) ++this.idleCount;
    this.idle = idle;
    this.statements = statements;
  },

  clockValue() {
    if (params.has('time')) return Number(params.get('time'));
    // Seconds since midnight, as a BASIC TIMER counts them.
    const now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
  },

  showFatal(report, details) {
    console.error(report + '\n' + details);
    document.getElementById('fatal-report').textContent = report;
    document.getElementById('fatal-details').textContent = details;
    document.getElementById('fatal').hidden = false;
    document.title = report;
    fit();  // the report takes room from the canvas
  },

  ended(outcome) {
    this.outcome = outcome;
    this.idle = false;
    if (document.getElementById('fatal').hidden) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      document.getElementById('ended').hidden = false;
    }
  },
};
window.kiseki = kiseki;

// The largest whole number of device pixels per program pixel that fits beside
// the keypad; at least 1.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const keypad = document.getElementById('keypad').offsetHeight + document.getElementById('fatal').offsetHeight;
  const width = window.innerWidth * ratio;
  const height = Math.max(0, window.innerHeight - keypad - 16) * ratio;
  const scale = Math.max(1, Math.floor(Math.min(width / canvas.width, height / canvas.height)));
  canvas.style.width = (canvas.width * scale) / ratio + 'px';
  canvas.style.height = (canvas.height * scale) / ratio + 'px';
}
window.addEventListener('resize', fit);
fit();

window.addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  let code = NAMED_KEYS[event.key];
  if (code === undefined && event.key.length === 1) {
    const c = event.key.charCodeAt(0);
    if (c >= 32 && c < 127) code = c;
  }
  if (code === undefined) return;
  event.preventDefault();  // arrows and the space bar must not scroll the page
  kiseki.push(code);
});

for (const button of document.querySelectorAll('#keypad button')) {
  // The keypad never takes the focus from the canvas, so Enter on a keyboard
  // goes to the program and not to the last button touched.
  button.tabIndex = -1;
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    kiseki.push(Number(button.dataset.key));
    canvas.focus();
  });
}
document.getElementById('again').addEventListener('click', () => location.reload());

canvas.focus();

var Module = {
  canvas,
  onAbort(what) {
    kiseki.showFatal('kiseki stopped', String(what));
  },
};
