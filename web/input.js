// The pupil's input: keyboard keys as the program's key codes, the pointer on
// the picture in the program's coordinates, the on-screen keypad (its keys
// labelled with what they do on the program's screen), and the pace steps'
// buttons and keys.
'use strict';

(() => {
  const kiseki = window.kiseki;
  const canvas = document.getElementById('screen');

  const KEY_ENTER = 13,
    KEY_RIGHT = 28,
    KEY_LEFT = 29,
    KEY_UP = 30,
    KEY_DOWN = 31;
  const NAMED_KEYS = {
    Enter: KEY_ENTER,
    ArrowRight: KEY_RIGHT,
    ArrowLeft: KEY_LEFT,
    ArrowUp: KEY_UP,
    ArrowDown: KEY_DOWN,
  };
  // The pace keys: neither the program's keys (it reads every printable key) nor
  // the browsers' (F5 reloads, F6 and F7 move the focus or the caret, F11 is
  // fullscreen, F1 help, F3 search, F9 reader views); on this page, which never
  // scrolls, the page keys have no other use.
  const PACE_KEYS = { PageDown: -1, PageUp: +1 };
  // A keypad button held down repeats as a held key does: after this long, then
  // at this pace, and only into an empty queue, so that nothing piles up.
  const KEYPAD_REPEAT_DELAY_MS = 400;
  const KEYPAD_REPEAT_MS = 50;
  // What the keypad's keys do on each of the program's screens (by the host's
  // names of them); the labels are page_words.js's names.
  const FIGURE_KEYS = { 49: 'keyQuit', 53: 'keyDemo', 13: 'keyMark' };
  const KEYPAD_LABELS = {
    menu: { 49: 'keyPoint', 50: 'keyLine', 51: 'keyBoth' },
    pointFigure: FIGURE_KEYS,
    lineFigure: FIGURE_KEYS,
    pointLineFigure: { 49: 'keyQuit', 53: 'keyDemo' },
    anyKeyWait: { 13: 'keyStart' },
    endConfirmation: { 49: 'keyEnd', 57: 'keyMenu' },
  };

  kiseki.events.addEventListener('screen', ({ detail: screen }) => {
    const labels = KEYPAD_LABELS[screen] || {};
    for (const button of document.querySelectorAll('#keypad button[data-key]')) {
      const does = button.querySelector('.does');
      if (does) window.pageWords.show(does, labels[button.dataset.key]);
    }
  });

  // The pace steps: the page holds a button for each of the usual steps from
  // the start; the program's names are the ones shown, and a step more or less
  // than the page's gets or loses its button.
  function listenToPaceButton(button) {
    button.addEventListener('click', (event) => {
      kiseki.setPace(Number(button.dataset.step));
      if (event.detail > 0) canvas.focus(); // a pointer's click: the keys go on to the program
    });
  }
  for (const button of document.querySelectorAll('#pace button')) listenToPaceButton(button);
  kiseki.events.addEventListener('paceSteps', ({ detail: names }) => {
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
    window.pageLayout.fit();
  });
  kiseki.events.addEventListener('pace', ({ detail: step }) => {
    for (const button of document.querySelectorAll('#pace button'))
      button.setAttribute('aria-pressed', String(Number(button.dataset.step) === step));
  });

  // The pointer on the picture: where it is in the program's coordinates (the
  // centre of picture pixel k is k), whatever the canvas's scale. The host turns
  // it into the program's keys.
  function picturePlace(event) {
    const box = canvas.getBoundingClientRect();
    return [
      ((event.clientX - box.left) * canvas.width) / box.width - 0.5,
      ((event.clientY - box.top) * canvas.height) / box.height - 0.5,
    ];
  }
  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    event.preventDefault();
    canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    kiseki.pushPointer('press', event.pointerId, ...picturePlace(event));
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!canvas.hasPointerCapture(event.pointerId)) return;
    event.preventDefault();
    kiseki.pushPointer('move', event.pointerId, ...picturePlace(event));
  });
  canvas.addEventListener('pointerup', (event) => {
    if (!canvas.hasPointerCapture(event.pointerId)) return;
    kiseki.pushPointer('lift', event.pointerId, ...picturePlace(event));
  });
  canvas.addEventListener('pointercancel', (event) => kiseki.pushPointer('cancel', event.pointerId, 0, 0));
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

  window.pageInput = {
    // Takes a key of the keyboard: a pace key, or one of the program's.
    takeKey(event) {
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
      event.preventDefault(); // arrows and the space bar must not scroll the page
      kiseki.push(code);
    },
  };
})();
