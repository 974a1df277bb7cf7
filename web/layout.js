// The canvas's whole-number scale and the panel's place (pageLayout.fit),
// decided before the page is first painted, so nothing moves when the page's
// other scripts or the program arrive; again whenever the window or what stands
// above the canvas changes. And 全画面.
'use strict';

(() => {
  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }
  // A touch screen: the help says how to use it, and fullscreen keeps the keypad.
  if (navigator.maxTouchPoints > 0) document.documentElement.dataset.touch = '';
  // Embedded (#r=…&embed, share.js): the picture, the keypad and 共有 only.
  if (/^#(.*&)?embed(&|$)/.test(location.hash)) document.documentElement.dataset.embed = '';

  // 共有 goes where it takes the least room of its own: next to 全画面 beside the
  // picture and on a narrow screen (where the tools wrap anyway), else after the
  // keypad.
  function placeShareButton(layout) {
    const tools = document.getElementById('share-tools');
    const home = document.getElementById(layout === 'beside' || window.innerWidth < 800 ? 'view-tools' : 'panel');
    if (tools.parentElement !== home) home.append(tools);
  }
  // The hold's buttons: among the tools or before the keypad, whichever leaves
  // the larger picture; on a narrow screen after エンター, in the room its row
  // leaves (they are the keys that hold and step the run, and take no row of
  // their own there); beside the picture, where the panel has no room left for
  // them (a phone on its side), under the picture.
  function placeHoldTools(home) {
    const tools = document.getElementById('hold-tools');
    const before = {
      tools: document.getElementById('export'),
      panel: document.getElementById('keypad'),
      picture: null,
      keys: null,
    };
    const after = {
      picture: document.getElementById('stage'),
      keys: document.querySelector('#keypad [data-key="13"]'),
    };
    if (after[home]) {
      if (tools.previousElementSibling !== after[home]) after[home].after(tools);
    } else if (tools.nextElementSibling !== before[home]) {
      before[home].before(tools);
    }
  }
  // Fullscreen: the canvas alone on the display (on a touch screen the keypad
  // stays with it). Otherwise the keypad and the tools go below the canvas, or
  // beside it where that gives the larger picture. The scale is a whole number of
  // device pixels per program pixel, unless that leaves the picture less than two
  // thirds of the width it could take, or does not fit at all: then the picture
  // takes all the room it has at a fractional scale, its pixels nearest-neighbour.
  function fit() {
    const main = document.getElementById('page');
    const stage = document.getElementById('stage');
    const canvas = document.getElementById('screen');
    const ratio = window.devicePixelRatio || 1;
    // The largest whole number of device pixels per program pixel that fits a box
    // of CSS pixels; at least 1.
    const scaleFor = (width, height) =>
      Math.max(1, Math.floor(Math.min((width * ratio) / canvas.width, (height * ratio) / canvas.height)));
    const outerHeight = (element) => {
      if (element.hidden || element.getClientRects().length === 0) return 0; // hidden, or display: none
      const style = getComputedStyle(element);
      return element.getBoundingClientRect().height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    };
    // The picture's width in CSS pixels in a box of CSS pixels, and whether it
    // is a whole scale.
    const sizeFor = (width, height) => {
      const whole = scaleFor(width, height);
      const wholeWidth = (canvas.width * whole) / ratio;
      const fits = wholeWidth <= width && (canvas.height * whole) / ratio <= height;
      if (fits && wholeWidth * 3 >= width * 2) return { width: wholeWidth, whole: true };
      return { width: Math.max(1, Math.min(width, (height * canvas.width) / canvas.height)), whole: false };
    };
    let size;
    if (fullscreenElement() === stage) {
      size = sizeFor(window.innerWidth, window.innerHeight);
    } else {
      const margin = 8; // the stage's padding, room for the focus ring
      const gap = 16;
      const panel = document.getElementById('panel');
      const notes = ['note', 'touch-help', 'fatal', 'ended', 'ruby', 'description'].reduce(
        (sum, id) => sum + outerHeight(document.getElementById(id)),
        0,
      );
      // Last among equals: a placement that only ties keeps the tools together.
      const placements = [
        ['below', 'tools'],
        ['below', 'panel'],
        ['beside', 'panel'],
        ['beside', 'picture'],
        ['below', 'keys'],
      ].map(([layout, holdHome]) => {
        main.dataset.layout = layout;
        placeShareButton(layout);
        placeHoldTools(holdHome);
        const below = layout === 'below';
        const width = window.innerWidth - margin - (below ? 0 : panel.offsetWidth + gap);
        const underPicture = holdHome === 'picture' ? outerHeight(document.getElementById('hold-tools')) : 0;
        const height = window.innerHeight - margin - notes - underPicture - (below ? panel.offsetHeight + gap : 0);
        // Beside the picture the panel must fit the height by itself.
        if (!below && panel.offsetHeight > window.innerHeight)
          return { layout, holdHome, size: { width: 0, whole: true } };
        return { layout, holdHome, size: sizeFor(width, height) };
      });
      const best = placements.reduce((best, next) => (next.size.width > best.size.width ? next : best));
      main.dataset.layout = best.layout;
      placeShareButton(best.layout);
      placeHoldTools(best.holdHome);
      size = best.size;
    }
    canvas.dataset.scale = size.whole ? 'whole' : 'fractional';
    canvas.style.width = size.width + 'px';
    canvas.style.height = (size.width * canvas.height) / canvas.width + 'px';
  }

  window.pageLayout = { fit, placeHoldTools };

  // 全画面: phones without element fullscreen have no use for its button.
  const fullscreenButton = document.getElementById('fullscreen');
  if (!document.documentElement.requestFullscreen && !document.documentElement.webkitRequestFullscreen) {
    fullscreenButton.hidden = true;
  } else {
    fullscreenButton.addEventListener('click', () => {
      // With no keyboard the keypad is the only way on: on a touch screen the
      // whole page goes fullscreen.
      const target =
        'touch' in document.documentElement.dataset
          ? document.getElementById('page')
          : document.getElementById('stage');
      (target.requestFullscreen || target.webkitRequestFullscreen).call(target);
    });
    for (const change of ['fullscreenchange', 'webkitfullscreenchange']) {
      document.addEventListener(change, () => {
        fit();
        document.getElementById('screen').focus();
      });
    }
  }
  window.addEventListener('resize', fit);
  fit();
})();
