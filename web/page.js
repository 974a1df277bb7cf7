// The page around the program (index.html scales and places the canvas before
// the first paint, with fit()): it turns keyboard
// and keypad presses into the program's key codes, shows the frames the host
// presents and a fatal report, mirrors the character screen as text for screen
// readers, offers fullscreen and the pace steps, and keeps the site for offline
// use (sw.js). The host's imports (library_kiseki.js) call the `kiseki` object.
'use strict';

const KEY_ENTER = 13, KEY_RIGHT = 28, KEY_LEFT = 29, KEY_UP = 30, KEY_DOWN = 31;
const NAMED_KEYS = { Enter: KEY_ENTER, ArrowRight: KEY_RIGHT, ArrowLeft: KEY_LEFT, ArrowUp: KEY_UP, ArrowDown: KEY_DOWN };
// The pace keys: neither the program's keys (it reads every printable key) nor
// the browsers' (F5 reloads, F6 and F7 move the focus or the caret, F11 is
// fullscreen, F1 help, F3 search, F9 reader views); on this page, which never
// scrolls, the page keys have no other use.
const PACE_KEYS = { PageDown: -1, PageUp: +1 };
// As many keys as the program's own buffer holds: it takes the waiting keys in
// order and drops what does not fit, so a key beyond 16 could never reach it.
const KEY_QUEUE_LENGTH = 16;
// A keypad button held down repeats as a held key does: after this long, then
// at this pace, and only into an empty queue, so that nothing piles up.
const KEYPAD_REPEAT_DELAY_MS = 400;
const KEYPAD_REPEAT_MS = 50;
// What the keypad's keys do on each of the program's screens (the host's
// numbering: 0 none, 1 the menu, 2 to 4 the lessons' figures, 5 a
// demonstration's wait for a key, 6 the end confirmation).
// The labels are page_words.js's names.
const KEYPAD_LABELS = {
  1: { 49: 'keyPoint', 50: 'keyLine', 51: 'keyBoth' },
  2: { 49: 'keyQuit', 53: 'keyDemo', 13: 'keyMark' },
  3: { 49: 'keyQuit', 53: 'keyDemo', 13: 'keyMark' },
  4: { 49: 'keyQuit', 53: 'keyDemo' },
  5: { 13: 'keyStart' },
  6: { 49: 'keyEnd', 57: 'keyMenu' },
};

const params = new URLSearchParams(location.search);
const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
// Desynchronized: the canvas's changes go to the screen without a commit of the
// page's rendering on the main thread each frame (that commit cost more than the
// program). The host puts only finished frames, so nothing half-drawn shows.
const context = canvas.getContext('2d', { alpha: false, desynchronized: true });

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
  // The pace step the page asks for (an index into paceNames), read by the host.
  paceStep: null,
  paceNames: [],
  textUpdates: 0,
  // How long after a new build that the server did not hold whole (a site half
  // copied) the page asks the server again.
  offlineRetryMs: 5 * 60 * 1000,

  push(code) {
    if (this.keys.length < KEY_QUEUE_LENGTH) this.keys.push(code);
    if (this.wake) this.wake(true);
  },

  // The canvas's pointer events for the host, in picture coordinates: kind 0
  // press, 1 move, 2 lift, 3 cancel. A move replaces a move of the same pointer
  // still waiting: only its latest place matters.
  pointers: [],
  screen: 0,
  pushPointer(kind, id, x, y) {
    const last = this.pointers[this.pointers.length - 1];
    if (kind === 1 && last && last.kind === 1 && last.id === id) {
      last.x = x;
      last.y = y;
    } else if (this.pointers.length < 64) {
      this.pointers.push({ kind, id, x, y });
    }
    if (this.wake) this.wake(true);
  },

  takePointer() {
    return this.pointers.shift() || null;
  },

  setScreen(screen) {
    this.screen = screen;
    const labels = KEYPAD_LABELS[screen] || {};
    for (const button of document.querySelectorAll('#keypad button[data-key]')) {
      const does = button.querySelector('.does');
      if (does) window.pageWords.show(does, labels[button.dataset.key]);
    }
  },

  // The keypad's keys, counted (for the tests).
  keypadTyped: 0,
  pushFromKeypad(code) {
    ++this.keypadTyped;
    this.push(code);
  },

  takeKey() {
    return this.keys.length ? this.keys.shift() : -1;
  },

  // `until`: 0 the deadline only; 1 a key, a pointer event or a control
  // before it; 2 a control only (the program is held: no timer, no input).
  waitUntil(deadlineMs, until, wakeUp) {
    let timer = null;
    const finish = () => {
      if (timer !== null) clearTimeout(timer);
      this.wake = null;
      this.controlWake = null;
      wakeUp();
    };
    if (until === 1) this.wake = finish;
    if (until >= 1) this.controlWake = finish;
    if (Number.isFinite(deadlineMs)) timer = setTimeout(finish, Math.max(0, Math.ceil(deadlineMs - performance.now())));
  },

  // The teacher's controls (the hold's buttons and keys), for the host: 1 hold
  // or go on, 2 step, 3 show the sweep again. A control wakes a program that
  // waits for a key or is held.
  controls: [],
  control(code) {
    if (this.outcome !== null) return;
    this.controls.push(code);
    if (this.controlWake) this.controlWake();
  },

  takeControl() {
    return this.controls.length ? this.controls.shift() : -1;
  },

  // What the host says of the hold: held or going on, and why (0 the teacher
  // asked; 1 held at a sweep's first frame for reduced motion; 2 a step: held
  // at its end, going on at its start). Changes are kept with their times for
  // the tests.
  held: false,
  stepping: false,
  holdChanges: [],
  setHeld(held, why) {
    const was = this.held || this.stepping;
    this.held = held;
    this.stepping = !held && why === 2;
    this.holdChanges.push({ held, why, ms: performance.now(), frames: this.frames, statements: this.statements });
    const said = held ? ['paused', 'sweepHeld', 'stepped'][why] : why === 0 && was ? 'resumed' : null;
    showHold(said, held && why === 1);
  },

  // Whether もう一度見る can show the sweep again, as the host says.
  showAgainOffered: false,
  setShowAgain(offered) {
    this.showAgainOffered = offered;
    showHold(null, false);
  },

  // A new run shows the sweep again: the frames that follow are its.
  showingAgain() {
    ++this.showings;
    this.held = false;
    this.stepping = false;
    showHold('shownAgain', false);
  },
  showings: 0,

  // Whether the device asks for reduced motion (read at start and on every change).
  reducedMotion: false,

  setPalette(rgb) {
    // ImageData is RGBA in memory: as a little-endian word, 0xAABBGGRR.
    rgb.forEach((c, k) => {
      this.palette[k] = 0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >>> 16) & 0xff);
    });
  },

  // Converts and puts only the rectangles that changed (x, y, width, height in
  // `rects`); the rest of the canvas already shows the same pixels.
  present(indices, rects, statements) {
    const out = new Uint32Array(this.image.data.buffer);
    const width = canvas.width;
    for (let r = 0; r < rects.length; r += 4) {
      const [x, y, w, h] = rects.subarray(r, r + 4);
      for (let row = y; row < y + h; ++row) {
        for (let k = row * width + x, end = k + w; k < end; ++k) out[k] = this.palette[indices[k] & 15];
      }
      context.putImageData(this.image, 0, 0, x, y, w, h);
    }
    const now = performance.now();
    if (this.firstFrameMs === null) {
      this.firstFrameMs = now;
      keepForOffline();
    }
    this.lastFrameMs = now;
    this.statements = statements;
    ++this.frames;
  },

  // The page holds a button for each of the usual steps from the start; the
  // program's names are the ones shown, and a step more or less than the page's
  // gets or loses its button.
  setPaceSteps(names, normal) {
    this.paceNames = names;
    const group = document.getElementById('pace');
    const buttons = [...group.querySelectorAll('button')];
    names.forEach((name, step) => {
      let button = buttons[step];
      if (!button) {
        button = document.createElement('button');
        button.type = 'button';
        button.dataset.step = String(step);
        listenToPaceButton(button);
        group.appendChild(button);
      }
      button.textContent = name;
    });
    for (const button of buttons.slice(names.length)) button.remove();
    this.setPace(normal);
    fit();
  },

  setPace(step) {
    if (step < 0 || step >= this.paceNames.length) return;
    this.paceStep = step;
    for (const button of document.querySelectorAll('#pace button'))
      button.setAttribute('aria-pressed', String(Number(button.dataset.step) === step));
  },

  // The character screen's rows as text, for the live region.
  setTexts(rows) {
    const region = document.getElementById('texts');
    region.replaceChildren(...(rows === '' ? [] : rows.split('\n')).map((row) => {
      const line = document.createElement('p');
      line.textContent = row;
      return line;
    }));
    ++this.textUpdates;
  },

  setIdle(idle, statements) {
    if (idle) ++this.idleCount;
    this.idle = idle;
    this.statements = statements;
  },

  clockValue() {
    if (fixedClock !== null) return fixedClock;
    // Seconds since midnight, as a BASIC TIMER counts them.
    const now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
  },

  showFatal(report, details) {
    console.error(report + '\n' + details);
    const shownReport = document.getElementById('fatal-report');
    window.pageWords.show(shownReport, 'fault', report);
    document.getElementById('fatal-details').textContent = details;
    document.getElementById('fatal').hidden = false;
    document.title = shownReport.textContent;
    window.pageWords.onChange(() => { document.title = shownReport.textContent; });
    fit();  // the report takes room from the canvas
  },

  ended(outcome) {
    this.outcome = outcome;
    this.idle = false;
    this.held = false;
    this.stepping = false;
    showHold(null, false);
    if (document.getElementById('fatal').hidden) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      document.getElementById('ended').hidden = false;
      fit();
    }
  },
};
window.kiseki = kiseki;

// A clock value fixed in the address (?time=N, as the tests and a teacher's
// bookmark give it), by kiseki-play's rule for --time (the program's own
// parser, once the module is there; the program reads the clock only after).
// Anything else is noted above the picture and the page keeps its own clock,
// as without it.
let fixedClock = null;
function readFixedClock() {
  if (!params.has('time')) return;
  const text = params.get('time');
  fixedClock = kiseki.module.clockValue(text);
  if (fixedClock !== null) return;
  const note = document.getElementById('note');
  window.pageWords.show(note, 'badTime', text);
  note.hidden = false;
  fit();  // the note takes room from the canvas
}
kiseki.moduleOpened = readFixedClock;

const fullscreenButton = document.getElementById('fullscreen');
if (!fullscreenButton.hidden) {
  fullscreenButton.addEventListener('click', () => {
    // With no keyboard the keypad is the only way on: on a touch screen the
    // whole page goes fullscreen.
    const target = 'touch' in document.documentElement.dataset ? document.getElementById('page') : stage;
    (target.requestFullscreen || target.webkitRequestFullscreen).call(target);
  });
  for (const change of ['fullscreenchange', 'webkitfullscreenchange']) {
    document.addEventListener(change, () => {
      fit();
      canvas.focus();
    });
  }
}

// The teacher's controls: 一時停止 / 再開 holds the program and lets it go on,
// コマ送り (while held) lets it run to its next changed picture, もう一度見る
// shows the sweep again on the same figure (while the run is in a
// demonstration's sweep or at the end confirmation after it). The buttons
// stay in the Tab order when they cannot act (aria-disabled), so that a focused
// one keeps the focus through a step.
const holdButton = document.getElementById('hold');
const stepButton = document.getElementById('step');
const showAgainButton = document.getElementById('show-again');
const holdStatus = document.getElementById('hold-status');
// Where the focus was when a sweep's start under reduced motion took it to 再開.
let focusBeforeSweepHold = null;

// The buttons as the hold stands; `said` is what the live region says now.
function showHold(said, focusResume) {
  const running = kiseki.outcome === null;
  const paused = running && (kiseki.held || kiseki.stepping);
  window.pageWords.show(holdButton, paused ? 'resume' : 'pause');
  holdStatus.hidden = !paused;
  holdButton.setAttribute('aria-disabled', String(!running));
  stepButton.setAttribute('aria-disabled', String(!(running && kiseki.held)));
  showAgainButton.setAttribute('aria-disabled', String(!(running && kiseki.showAgainOffered)));
  if (said && kiseki.words) kiseki.words.say(window.pageWords.text(said));
  if (focusResume && document.activeElement !== holdButton) {
    focusBeforeSweepHold = document.activeElement;
    holdButton.focus();
  }
}

const HOLD_KEYS = { F7: 1, Pause: 1, F8: 2, F9: 3 };
const holdActions = { hold: 1, step: 2, 'show-again': 3 };
for (const [id, code] of Object.entries(holdActions)) {
  const button = document.getElementById(id);
  button.addEventListener('click', (event) => {
    if (button.getAttribute('aria-disabled') === 'true') return;
    const back = id === 'hold' ? focusBeforeSweepHold : null;
    focusBeforeSweepHold = null;
    kiseki.control(code);
    // A pointer's click, or 再開 of a sweep held for reduced motion: the keys
    // go on to the program.
    if (event.detail > 0 || back === canvas) canvas.focus();
  });
}

const motion = window.matchMedia('(prefers-reduced-motion: reduce)');
kiseki.reducedMotion = motion.matches;
motion.addEventListener('change', (event) => { kiseki.reducedMotion = event.matches; });

window.addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  // The hold's keys are the page's alone: neither the program nor the browser
  // (F7 turns caret browsing on) gets them.
  const holdControl = HOLD_KEYS[event.key];
  if (holdControl !== undefined) {
    event.preventDefault();
    if (event.repeat) return;
    if (holdControl === 1) {
      if (focusBeforeSweepHold === canvas && document.activeElement === holdButton) canvas.focus();
      focusBeforeSweepHold = null;
    }
    if (holdControl === 2 && !kiseki.held) return;
    if (holdControl === 3 && !kiseki.showAgainOffered) return;
    kiseki.control(holdControl);
    return;
  }
  const paceStep = PACE_KEYS[event.key];
  if (paceStep !== undefined && kiseki.paceStep !== null) {
    event.preventDefault();
    kiseki.setPace(kiseki.paceStep + paceStep);
    return;
  }
  // A focused button of the page takes Enter and the space bar itself.
  if (event.target instanceof HTMLButtonElement) return;
  let code = NAMED_KEYS[event.key];
  if (code === undefined && event.key.length === 1) {
    const c = event.key.charCodeAt(0);
    if (c >= 32 && c < 127) code = c;
  }
  if (code === undefined) return;
  event.preventDefault();  // arrows and the space bar must not scroll the page
  kiseki.push(code);
});

function listenToPaceButton(button) {
  button.addEventListener('click', (event) => {
    kiseki.setPace(Number(button.dataset.step));
    if (event.detail > 0) canvas.focus();  // a pointer's click: the keys go on to the program
  });
}
for (const button of document.querySelectorAll('#pace button')) listenToPaceButton(button);

// The pointer on the picture: where it is in the program's coordinates (the
// centre of picture pixel k is k), whatever the canvas's scale. The host turns
// it into the program's keys.
function picturePlace(event) {
  const box = canvas.getBoundingClientRect();
  return [((event.clientX - box.left) * canvas.width) / box.width - 0.5,
          ((event.clientY - box.top) * canvas.height) / box.height - 0.5];
}
canvas.addEventListener('pointerdown', (event) => {
  if (event.pointerType === 'mouse' && event.button !== 0) return;
  event.preventDefault();
  canvas.focus();
  canvas.setPointerCapture(event.pointerId);
  kiseki.pushPointer(0, event.pointerId, ...picturePlace(event));
});
canvas.addEventListener('pointermove', (event) => {
  if (!canvas.hasPointerCapture(event.pointerId)) return;
  event.preventDefault();
  kiseki.pushPointer(1, event.pointerId, ...picturePlace(event));
});
canvas.addEventListener('pointerup', (event) => {
  if (!canvas.hasPointerCapture(event.pointerId)) return;
  kiseki.pushPointer(2, event.pointerId, ...picturePlace(event));
});
canvas.addEventListener('pointercancel', (event) => kiseki.pushPointer(3, event.pointerId, 0, 0));
for (const gesture of ['contextmenu', 'selectstart', 'dragstart'])
  canvas.addEventListener(gesture, (event) => event.preventDefault());

for (const button of document.querySelectorAll('#keypad button[data-key]')) {
  // The keypad never takes the focus from the canvas, so Enter on a keyboard
  // goes to the program and not to the last button touched.
  button.tabIndex = -1;
  const code = Number(button.dataset.key);
  let repeat = null;
  const letGo = () => {
    clearTimeout(repeat);
    clearInterval(repeat);
    repeat = null;
    button.classList.remove('held');
  };
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    button.setPointerCapture(event.pointerId);
    letGo();
    button.classList.add('held');
    kiseki.pushFromKeypad(code);
    canvas.focus();
    repeat = setTimeout(() => {
      repeat = setInterval(() => {
        if (kiseki.keys.length === 0) kiseki.pushFromKeypad(code);
      }, KEYPAD_REPEAT_MS);
    }, KEYPAD_REPEAT_DELAY_MS);
  });
  for (const end of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(end, letGo);
  button.addEventListener('contextmenu', (event) => event.preventDefault());
  // A pointer's press has typed the key already; a click of no pointer (a
  // switch, a screen reader) types it now.
  button.addEventListener('click', (event) => {
    if (event.detail === 0) kiseki.pushFromKeypad(code);
    canvas.focus();
  });
}
// The service worker keeps every file of this build for use without the network.
// It is registered once the program shows its first frame, when this page has
// loaded all its files: a new build found then waits, and is told to take over
// only now, so that no page ever mixes files of two builds. The next load is
// the new build's, whole. A new build that the worker could not take whole
// leaves the kept one in use; the page asks again a while later, and every load
// asks too.
function keepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  const takeOver = (worker) => worker && worker.postMessage('take-over');
  navigator.serviceWorker.register('sw.js').then((registration) => {
    takeOver(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      let installed = false;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') {
          installed = true;
          takeOver(worker);
        } else if (worker.state === 'redundant' && !installed) {
          setTimeout(() => registration.update().catch(() => undefined), kiseki.offlineRetryMs);
        }
      });
    });
    // A page served by the worker asks the server at once whether a new build
    // is there; without the network that fails, and the kept build stays.
    if (registration.active) return registration.update().catch(() => undefined);
  }).catch((error) => console.warn('no offline copy:', error));
}

document.getElementById('again').addEventListener('click', () => location.reload());

showHold(null, false);
canvas.focus();

var Module = {
  canvas,
  onAbort(what) {
    kiseki.showFatal('kiseki が止まりました', String(what));
  },
};
