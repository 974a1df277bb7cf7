// The run in the page's address, and 共有.
//
// `#r=RECORD` (and `&embed` after it) makes the program start at the record's
// state (web_main.cpp replays it at machine speed, then it goes on live). The
// fragment never reaches a server. A record the program refuses is noted above
// the picture, and the program starts afresh at its menu.
//
// 共有 opens a panel with a link to the run so far (its record in the
// fragment), a copy button, the link's QR code (qrcode.js, loaded when first
// needed) and the code of an <iframe> that embeds the page. With `&embed` the
// page shows only the picture, the keypad and 共有.
'use strict';

(() => {
  const kiseki = window.kiseki;
  // The fragment's parts: "r=RECORD", "embed"; a record's characters are all
  // URL-safe, so "&" only ever parts them.
  const parts = location.hash
    .replace(/^#/, '')
    .split('&')
    .filter((part) => part !== '');
  const recordPart = parts.find((part) => part.startsWith('r='));
  // Blanks and line ends around a pasted record, as the address keeps them
  // (percent-encoded), are not the record's; the program reads it without them.
  const BLANKS = '(?:%20|%09|%0A|%0D|%0C|%0B|\\s)+';
  const trimBlanks = (text) => text.replace(new RegExp(`^${BLANKS}|${BLANKS}$`, 'gi'), '');
  // The QR code's modules in CSS pixels (at least 4, so that on a 1920 x 1080
  // screen each takes 4 screen pixels or more), and its quiet zone in modules.
  const QR_MODULE_PX = 5;
  const QR_QUIET_MODULES = 4;
  const EMBED_WIDTH = 680,
    EMBED_HEIGHT = 600;

  const refit = () => window.pageLayout.fit();

  function showNote(text) {
    const note = document.getElementById('note');
    note.textContent = note.hidden || note.textContent === '' ? text : `${note.textContent}\n${text}`;
    note.hidden = false;
    note.lang = window.pageWords.language;
    refit(); // the note takes room from the canvas
  }

  const share = {
    record: recordPart === undefined ? null : trimBlanks(recordPart.slice(2)),
    embed: parts.includes('embed'),
    // Why the program did not start at the record, as it said (its reason and
    // the values in it); null until then.
    refusal: null,
    refused(reason, values) {
      this.refusal = { reason, values };
      const words = window.pageWords;
      showNote(words.text('shareRefused', words.text('replayReason', reason, values)));
    },
    // Set by the program once it runs (library_kiseki.js): the record of the
    // run so far, or null.
    currentRecord: () => null,
    // The link to the page at the run's state now, or null.
    link() {
      const record = this.currentRecord();
      return record === null ? null : `${location.origin}${location.pathname}#r=${record}`;
    },
  };
  kiseki.share = share;
  // A link pasted into the tab the page is open in changes only the fragment:
  // the page loads again to start at its record.
  window.addEventListener('hashchange', () => location.reload());

  function element(tag, attributes = {}, text = '') {
    const made = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
    if (text !== '') made.textContent = text;
    return made;
  }

  // The 共有 button is the page's own (index.html), there before the first paint.
  const openButton = document.getElementById('share');

  const dialog = element('dialog', { id: 'share-panel', 'aria-labelledby': 'share-title' });
  const title = element('h2', { id: 'share-title' });
  const linkLabel = element('label', { for: 'share-link', id: 'share-link-label' });
  const linkField = element('input', { id: 'share-link', type: 'text', readonly: '', spellcheck: 'false' });
  const copyButton = element('button', { type: 'button', id: 'share-copy' });
  const status = element('span', { id: 'share-status', role: 'status' });
  const qr = element('canvas', { id: 'share-qr', role: 'img' });
  const qrNote = element('p', { id: 'share-qr-note', hidden: '' });
  const embedLabel = element('label', { for: 'share-embed', id: 'share-embed-label' });
  const embedField = element('textarea', { id: 'share-embed', readonly: '', rows: '3', spellcheck: 'false' });
  const closeButton = element('button', { type: 'button', id: 'share-close' });
  const copyRow = element('div', { class: 'share-row' });
  copyRow.append(copyButton, status);
  dialog.append(title, linkLabel, linkField, copyRow, qr, qrNote, embedLabel, embedField, closeButton);
  document.body.append(dialog);
  window.pageWords.writeFixedWords(); // the panel's words in the page's language
  window.pageWords.show(qrNote, 'shareQrTooLong');

  // The panel's fields take their own keys: none goes on to the program.
  dialog.addEventListener('keydown', (event) => event.stopPropagation());
  dialog.addEventListener('close', () => document.getElementById('screen').focus());
  closeButton.addEventListener('click', () => dialog.close());

  let qrLibrary = null;
  function loadQrLibrary() {
    if (qrLibrary === null) {
      qrLibrary = new Promise((resolve, reject) => {
        const script = element('script', { src: 'qrcode.js' });
        script.addEventListener('load', () => resolve(window.qrcode));
        script.addEventListener('error', () => reject(new Error('qrcode.js did not load')));
        document.head.append(script);
      });
    }
    return qrLibrary;
  }

  // The link's QR code, each module a whole number of device pixels, with its
  // quiet zone; false when the link is too long for any QR code.
  function drawQr(qrcode, text) {
    let code = null;
    for (const level of ['M', 'L']) {
      try {
        code = qrcode(0, level);
        code.addData(text, 'Byte');
        code.make();
        break;
      } catch {
        code = null;
      }
    }
    if (code === null) return false;
    const modules = code.getModuleCount();
    const side = modules + 2 * QR_QUIET_MODULES;
    const devicePx = Math.max(1, Math.round(QR_MODULE_PX * (window.devicePixelRatio || 1)));
    qr.width = qr.height = side * devicePx;
    qr.style.width = qr.style.height = `${(side * devicePx) / (window.devicePixelRatio || 1)}px`;
    const context = qr.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, qr.width, qr.height);
    context.fillStyle = '#000';
    for (let row = 0; row < modules; ++row)
      for (let col = 0; col < modules; ++col)
        if (code.isDark(row, col))
          context.fillRect(
            (col + QR_QUIET_MODULES) * devicePx,
            (row + QR_QUIET_MODULES) * devicePx,
            devicePx,
            devicePx,
          );
    qr.dataset.modules = String(modules);
    return true;
  }

  function embedCode(link) {
    const source = link.replace(/&/g, '&amp;').replace(/"/g, '&quot;');
    return (
      `<iframe src="${source}&amp;embed" width="${EMBED_WIDTH}" height="${EMBED_HEIGHT}" ` +
      `title="kiseki 軌跡" allow="fullscreen" style="border: 0"></iframe>`
    );
  }

  openButton.addEventListener('click', async () => {
    const link = share.link();
    window.pageWords.show(status);
    linkField.value = link === null ? '' : link;
    embedField.value = link === null ? '' : embedCode(link);
    copyButton.disabled = link === null;
    if (link === null) window.pageWords.show(status, 'shareTooLong');
    qr.hidden = true;
    qrNote.hidden = true;
    dialog.showModal();
    if (link === null) return;
    try {
      const drawn = drawQr(await loadQrLibrary(), link);
      qr.hidden = !drawn;
      qrNote.hidden = drawn;
    } catch {
      window.pageWords.show(qrNote, 'shareQrFailed');
      qrNote.hidden = false;
    }
    dialog.dataset.ready = '';
  });

  copyButton.addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(linkField.value);
      window.pageWords.show(status, 'shareCopied');
    } catch {
      linkField.select();
      window.pageWords.show(status, 'shareCopyFailed');
    }
  });
})();
