// The teacher's controls: 一時停止 / 再開 holds the program and lets it go on,
// コマ送り (while held) lets it run to its next changed picture, もう一度見る
// shows the sweep again on the same figure (while the run is in a
// demonstration's sweep or at the end confirmation after it); F7 or Pause, F8
// and F9 do the same. The buttons stay in the Tab order when they cannot act
// (aria-disabled), so that a focused one keeps the focus through a step. The
// live region says what the hold did, as the host tells it (kiseki.events).
'use strict';

(() => {
  const kiseki = window.kiseki;
  const canvas = document.getElementById('screen');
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

  // What the live region says of a hold, by its reason; of going on, only
  // after the teacher's own hold.
  const SAID_WHEN_HELD = { teacher: 'paused', sweepStart: 'sweepHeld', step: 'stepped' };
  kiseki.events.addEventListener('hold', ({ detail: { held, why, was } }) => {
    const said = held ? SAID_WHEN_HELD[why] : why === 'teacher' && was ? 'resumed' : null;
    showHold(said, held && why === 'sweepStart');
  });
  kiseki.events.addEventListener('showAgain', () => showHold(null, false));
  kiseki.events.addEventListener('showingAgain', () => showHold('shownAgain', false));
  kiseki.events.addEventListener('ended', () => showHold(null, false));

  const HOLD_KEYS = { F7: 'hold', Pause: 'hold', F8: 'step', F9: 'showAgain' };
  const BUTTONS = { hold: 'hold', step: 'step', 'show-again': 'showAgain' };
  for (const [id, control] of Object.entries(BUTTONS)) {
    const button = document.getElementById(id);
    button.addEventListener('click', (event) => {
      if (button.getAttribute('aria-disabled') === 'true') return;
      const back = control === 'hold' ? focusBeforeSweepHold : null;
      focusBeforeSweepHold = null;
      kiseki.control(control);
      // A pointer's click, or 再開 of a sweep held for reduced motion: the keys
      // go on to the program.
      if (event.detail > 0 || back === canvas) canvas.focus();
    });
  }

  const motion = window.matchMedia('(prefers-reduced-motion: reduce)');
  kiseki.reducedMotion = motion.matches;
  motion.addEventListener('change', (event) => {
    kiseki.reducedMotion = event.matches;
  });

  window.pageHold = {
    show: () => showHold(null, false),
    // Takes a hold key (true): the hold's keys are the page's alone, neither
    // the program nor the browser (F7 turns caret browsing on) gets them.
    takeKey(event) {
      const control = HOLD_KEYS[event.key];
      if (control === undefined) return false;
      event.preventDefault();
      if (event.repeat) return true;
      if (control === 'hold') {
        if (focusBeforeSweepHold === canvas && document.activeElement === holdButton) canvas.focus();
        focusBeforeSweepHold = null;
      }
      if (control === 'step' && !kiseki.held) return true;
      if (control === 'showAgain' && !kiseki.showAgainOffered) return true;
      kiseki.control(control);
      return true;
    },
  };
})();
