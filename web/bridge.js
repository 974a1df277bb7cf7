// What the host calls: library_kiseki.js's imports land on the `kiseki` object.
// It keeps the queues the host drains (keys, pointer events, the teacher's
// controls), paints the frames the host presents, and tells the rest of the page
// what changed through `kiseki.events` (the events below, each a CustomEvent
// with what changed as its detail).
//
// The numbers the host and the page exchange (page_numbers.h) arrive by name at
// the program's start (setNumbers); until then the queues hold names, and the
// page's scripts never see a number.
'use strict';

(() => {
  // As many keys as the program's own buffer holds: it takes the waiting keys in
  // order and drops what does not fit, so a key beyond 16 could never reach it.
  const KEY_QUEUE_LENGTH = 16;
  const POINTER_QUEUE_LENGTH = 64;

  const canvas = document.getElementById('screen');
  // Desynchronized: the canvas's changes go to the screen without a commit of the
  // page's rendering on the main thread each frame (that commit cost more than the
  // program). The host puts only finished frames, so nothing half-drawn shows.
  const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  const fit = () => window.pageLayout.fit();

  // The names the page knows the exchanged numbers by, by group of the host's
  // table: the controls and pointer kinds it sends, the wait kinds, hold
  // reasons and keypad screens it is told.
  const EXCHANGED_NAMES = {
    controls: ['hold', 'step', 'showAgain'],
    pointerKinds: ['press', 'move', 'lift', 'cancel'],
    waitKinds: ['deadline', 'keyOrControl', 'control'],
    holdReasons: ['teacher', 'sweepStart', 'step', 'showAgain'],
    keypadScreens: ['none', 'menu', 'pointFigure', 'lineFigure', 'pointLineFigure', 'anyKeyWait', 'endConfirmation'],
  };
  // What the host's table lacks of them: a program of another build than the
  // page's.
  const missingNames = (numbers) =>
    Object.entries(EXCHANGED_NAMES).flatMap(([group, names]) =>
      names.filter((name) => !Number.isInteger(numbers[group]?.[name])).map((name) => `${group}.${name}`),
    );

  // The name of `number` in a group of the host's table.
  const nameIn = (group, number) => Object.keys(group).find((name) => group[name] === number);

  const events = new EventTarget();
  const tell = (type, detail) => events.dispatchEvent(new CustomEvent(type, { detail }));

  const kiseki = {
    // The events: 'palette' (the host set
    // the screen's palette), 'frame' (a frame was presented), 'texts' (the
    // character screen's rows, an array), 'programTexts' (the program's texts'
    // table), 'contrastPalette', 'words' ({ ja, en, facts }), 'paceSteps' (the
    // pace steps' names), 'pace' (the step chosen), 'screen' (the keypad
    // screen's name), 'hold' ({ held, why, was }: why is a hold reason's name;
    // was, whether the program was held or stepping before), 'showAgain'
    // (whether it is offered), 'showingAgain', 'ended'.
    events,
    // The host's table of the numbers it exchanges with the page, by group and
    // name (page_numbers.h); null until the program starts.
    numbers: null,

    keys: [],
    palette: new Uint32Array(16),
    // The screen's palette as the host set it (0xRRGGBB a colour).
    screenPalette: null,
    image: context.createImageData(canvas.width, canvas.height),
    wake: null,
    controlWake: null,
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
    // copied) the page asks the server again (offline.js).
    offlineRetryMs: 5 * 60 * 1000,
    // The clock value fixed in the page's address, or null (page.js).
    fixedClock: null,

    exchangedNames: EXCHANGED_NAMES,
    setNumbers(numbers) {
      kiseki.numbers = numbers;
      const missing = missingNames(numbers);
      if (missing.length > 0)
        kiseki.showFatal('kiseki が止まりました', `the program does not name ${missing.join(', ')}`);
    },

    push(code) {
      if (kiseki.keys.length < KEY_QUEUE_LENGTH) kiseki.keys.push(code);
      if (kiseki.wake) kiseki.wake(true);
    },

    // The canvas's pointer events for the host, in picture coordinates, by the
    // pointer kinds' names (press, move, lift, cancel). A move replaces a move of
    // the same pointer still waiting: only its latest place matters.
    pointers: [],
    screen: 'none',
    pushPointer(kind, id, x, y) {
      const last = kiseki.pointers[kiseki.pointers.length - 1];
      if (kind === 'move' && last && last.kind === 'move' && last.id === id) {
        last.x = x;
        last.y = y;
      } else if (kiseki.pointers.length < POINTER_QUEUE_LENGTH) {
        kiseki.pointers.push({ kind, id, x, y });
      }
      if (kiseki.wake) kiseki.wake(true);
    },

    // The next pointer event with its kind as the host's number, or null.
    takePointer() {
      const next = kiseki.pointers.shift();
      return next ? { ...next, kind: kiseki.numbers.pointerKinds[next.kind] } : null;
    },

    setScreen(screen) {
      kiseki.screen = nameIn(kiseki.numbers.keypadScreens, screen) || 'none';
      tell('screen', kiseki.screen);
    },

    // The keypad's keys, counted (for the tests).
    keypadTyped: 0,
    pushFromKeypad(code) {
      ++kiseki.keypadTyped;
      kiseki.push(code);
    },

    takeKey() {
      return kiseki.keys.length ? kiseki.keys.shift() : kiseki.numbers.nothing;
    },

    // `until`, a wait kind: the deadline only; a key, a pointer event or a
    // control before it; a control only (the program is held: no timer, no
    // input).
    waitUntil(deadlineMs, until, wakeUp) {
      const kind = nameIn(kiseki.numbers.waitKinds, until);
      let timer = null;
      const finish = () => {
        if (timer !== null) clearTimeout(timer);
        kiseki.wake = null;
        kiseki.controlWake = null;
        wakeUp();
      };
      if (kind === 'keyOrControl') kiseki.wake = finish;
      if (kind === 'keyOrControl' || kind === 'control') kiseki.controlWake = finish;
      if (Number.isFinite(deadlineMs))
        timer = setTimeout(finish, Math.max(0, Math.ceil(deadlineMs - performance.now())));
    },

    // The teacher's controls (the hold's buttons and keys) by name, for the
    // host: hold (or go on), step, showAgain. A control wakes a program that
    // waits for a key or is held.
    controls: [],
    control(name) {
      if (kiseki.outcome !== null) return;
      kiseki.controls.push(name);
      if (kiseki.controlWake) kiseki.controlWake();
    },

    takeControl() {
      return kiseki.controls.length ? kiseki.numbers.controls[kiseki.controls.shift()] : kiseki.numbers.nothing;
    },

    // What the host says of the hold: held or going on, and why. Changes are
    // kept with their times for the tests (`why` as the host's number).
    held: false,
    stepping: false,
    holdChanges: [],
    setHeld(held, why) {
      const was = kiseki.held || kiseki.stepping;
      const reason = nameIn(kiseki.numbers.holdReasons, why);
      kiseki.held = held;
      kiseki.stepping = !held && reason === 'step';
      kiseki.holdChanges.push({
        held,
        why,
        ms: performance.now(),
        frames: kiseki.frames,
        statements: kiseki.statements,
      });
      tell('hold', { held, why: reason, was });
    },

    // Whether もう一度見る can show the sweep again, as the host says.
    showAgainOffered: false,
    setShowAgain(offered) {
      kiseki.showAgainOffered = offered;
      tell('showAgain', offered);
    },

    // A new run shows the sweep again: the frames that follow are its.
    showingAgain() {
      ++kiseki.showings;
      kiseki.held = false;
      kiseki.stepping = false;
      tell('showingAgain');
    },
    showings: 0,

    // Whether the device asks for reduced motion (hold.js reads it at start and
    // on every change).
    reducedMotion: false,

    setPalette(rgb) {
      kiseki.screenPalette = Array.from(rgb);
      kiseki.showPalette(kiseki.screenPalette);
      tell('palette', kiseki.screenPalette);
    },

    // Paints with `rgb` (0xRRGGBB a colour) from now on, the picture shown
    // already as well.
    showPalette(rgb) {
      // ImageData is RGBA in memory: as a little-endian word, 0xAABBGGRR.
      rgb.forEach((c, k) => {
        kiseki.palette[k] = 0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >>> 16) & 0xff);
      });
      if (kiseki.frames === 0 || !kiseki.module) return;
      const indices = kiseki.module.shownIndices();
      const out = new Uint32Array(kiseki.image.data.buffer);
      for (let k = 0; k < indices.length; ++k) out[k] = kiseki.palette[indices[k] & 15];
      context.putImageData(kiseki.image, 0, 0);
    },

    // Converts and puts only the rectangles that changed (x, y, width, height in
    // `rects`); the rest of the canvas already shows the same pixels.
    present(indices, rects, statements) {
      const out = new Uint32Array(kiseki.image.data.buffer);
      const width = canvas.width;
      for (let r = 0; r < rects.length; r += 4) {
        const [x, y, w, h] = rects.subarray(r, r + 4);
        for (let row = y; row < y + h; ++row) {
          for (let k = row * width + x, end = k + w; k < end; ++k) out[k] = kiseki.palette[indices[k] & 15];
        }
        context.putImageData(kiseki.image, 0, 0, x, y, w, h);
      }
      const now = performance.now();
      const first = kiseki.firstFrameMs === null;
      if (first) kiseki.firstFrameMs = now;
      kiseki.lastFrameMs = now;
      kiseki.statements = statements;
      ++kiseki.frames;
      tell('frame', { first });
    },

    // The program's pace steps' names, and the step every start is at.
    setPaceSteps(names, normal) {
      kiseki.paceNames = names;
      tell('paceSteps', names);
      kiseki.setPace(normal);
    },

    setPace(step) {
      if (step < 0 || step >= kiseki.paceNames.length) return;
      kiseki.paceStep = step;
      tell('pace', step);
    },

    // The character screen's rows as text, for the live region.
    setTexts(rows) {
      const lines = rows === '' ? [] : rows.split('\n');
      const region = document.getElementById('texts');
      region.replaceChildren(
        ...lines.map((row) => {
          const line = document.createElement('p');
          line.textContent = row;
          return line;
        }),
      );
      ++kiseki.textUpdates;
      tell('texts', lines);
    },

    setProgramTexts(table) {
      tell('programTexts', table);
    },

    setContrastPalette(rgb) {
      tell('contrastPalette', rgb);
    },

    setWords(ja, en, facts) {
      tell('words', { ja, en, facts });
    },

    setIdle(idle, statements) {
      if (idle) ++kiseki.idleCount;
      kiseki.idle = idle;
      kiseki.statements = statements;
    },

    clockValue() {
      if (kiseki.fixedClock !== null) return kiseki.fixedClock;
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
      window.pageWords.onChange(() => {
        document.title = shownReport.textContent;
      });
      fit(); // the report takes room from the canvas
    },

    ended(outcome) {
      kiseki.outcome = outcome;
      kiseki.idle = false;
      kiseki.held = false;
      kiseki.stepping = false;
      tell('ended', outcome);
      if (document.getElementById('fatal').hidden) {
        context.fillStyle = '#000';
        context.fillRect(0, 0, canvas.width, canvas.height);
        document.getElementById('ended').hidden = false;
        fit();
      }
    },
  };
  window.kiseki = kiseki;
})();
