// The run in the page's address: `#r=RECORD` (and `&embed` after it) makes the
// program start at the record's state (web_main.cpp replays it at machine speed,
// then it goes on live). The fragment never reaches a server. A record the
// program refuses is noted above the picture, and the program starts afresh.
'use strict';

(() => {
  const kiseki = window.kiseki;
  // The fragment's parts: "r=RECORD", "embed"; a record's characters are all
  // URL-safe, so "&" only ever parts them.
  const parts = location.hash.replace(/^#/, '').split('&').filter((part) => part !== '');
  const recordPart = parts.find((part) => part.startsWith('r='));

  function showNote(text) {
    const note = document.getElementById('note');
    note.textContent = note.hidden || note.textContent === '' ? text : `${note.textContent}\n${text}`;
    note.hidden = false;
    if (typeof fit === 'function') fit();  // the note takes room from the canvas
  }

  kiseki.share = {
    record: recordPart === undefined ? null : recordPart.slice(2),
    embed: parts.includes('embed'),
    // Why the program did not start at the record, as it said; null until then.
    refusal: null,
    refused(why) {
      this.refusal = why;
      showNote(`アドレスの記録は再生できないので、初めから始めました（${why}）。`);
    },
  };
})();
