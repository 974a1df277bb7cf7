// The page's start: the page around the program is made of one script a job,
// loaded in this order before this one: page_words.js (the page's own words),
// layout.js (the canvas's scale and the panel's place, fixed before the first
// paint; 全画面), bridge.js (the `kiseki` object the host calls, which tells the
// others what changed), hold.js (一時停止, コマ送り, もう一度見る), input.js
// (keys, pointer, keypad, pace) and offline.js (the service worker). This one
// reads the clock from the address, sends the keyboard to the hold or the
// program, and sets up the program's module (kiseki.js, loaded last).
'use strict';

(() => {
  const kiseki = window.kiseki;
  const canvas = document.getElementById('screen');

  // A clock value fixed in the address (?time=N, as the tests and a teacher's
  // bookmark give it), by kiseki-play's rule for --time: the program's own
  // parser, once the module is there (the program reads the clock only after).
  // Anything else is noted above the picture and the page keeps its own clock,
  // as without it.
  function readFixedClock() {
    const params = new URLSearchParams(location.search);
    if (!params.has('time')) return null;
    const text = params.get('time');
    const value = kiseki.module.clockValue(text);
    if (value !== null) return value;
    const note = document.getElementById('note');
    window.pageWords.show(note, 'badTime', text);
    note.hidden = false;
    window.pageLayout.fit(); // the note takes room from the canvas
    return null;
  }
  kiseki.moduleOpened = () => {
    kiseki.fixedClock = readFixedClock();
  };

  window.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (!window.pageHold.takeKey(event)) window.pageInput.takeKey(event);
  });

  document.getElementById('again').addEventListener('click', () => location.reload());

  window.pageHold.show();
  canvas.focus();

  window.Module = {
    canvas,
    onAbort(what) {
      kiseki.showFatal('kiseki が止まりました', String(what));
    },
  };
})();
