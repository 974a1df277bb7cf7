// The figure in words and in sound (loaded after page.js, before the program):
// the canvas as an image named and described by the program's own description,
// a live region that announces moves once they settle, trace marks and a
// demonstration's start, halfway point and end; the 説明 button; a tone that
// follows P (Web Audio, off until the pupil turns it on); readings of the
// program's texts as <ruby>; the page's words in English; the high-contrast
// palette. It listens to what the host tells the page (kiseki.events, bridge.js)
// and reads the picture shown from the program; each choice is kept in
// localStorage.
'use strict';

(() => {
  const kiseki = window.kiseki;
  const canvas = document.getElementById('screen');
  const fit = () => window.pageLayout.fit();

  // At most one announcement a second; a move is announced once it has stood
  // still this long.
  const ANNOUNCE_GAP_MS = 1000;
  const SETTLE_MS = 400;

  const stored = (name) => {
    try {
      return localStorage.getItem('kiseki.' + name);
    } catch {
      return null;
    }
  };
  const store = (name, value) => {
    try {
      localStorage.setItem('kiseki.' + name, value);
    } catch {
      // a private window without storage: the choice lasts for this page only
    }
  };

  // Announcements, by language.
  const SAY = {
    ja: {
      mark: (n) => `跡の印 ${n} 個目`,
      start: 'デモンストレーションが始まりました。',
      half: 'デモンストレーションは半分まで進みました。',
      end: 'デモンストレーションが終わりました。',
      pointMove: (f) =>
        `点Ｐ 角度 ${f.angle} 度、ＡＰ ${Math.round(f.ap)}、x ${Math.round(f.px)}、y ${Math.round(f.py)}`,
      lineMove: (f) => `点Ｐ x ${Math.round(f.px)}、直線Ｌからの距離 ${Math.round(f.distance)}`,
      bothMove: (f) => `点Ｐ 角度 ${f.angle} 度、ＡＰ ${Math.round(f.ap)}、点Ｑ x ${Math.round(f.qx)}`,
      soundOn: '音をオンにしました。',
      soundOff: '音をオフにしました。',
    },
    en: {
      mark: (n) => `Trace mark ${n}`,
      start: 'The demonstration has started.',
      half: 'The demonstration is halfway.',
      end: 'The demonstration is done.',
      pointMove: (f) => `P at ${f.angle} degrees, AP ${Math.round(f.ap)}, x ${Math.round(f.px)}, y ${Math.round(f.py)}`,
      lineMove: (f) => `P at x ${Math.round(f.px)}, distance ${Math.round(f.distance)} from L`,
      bothMove: (f) => `P at ${f.angle} degrees, AP ${Math.round(f.ap)}, Q at x ${Math.round(f.qx)}`,
      soundOn: 'Sound on.',
      soundOff: 'Sound off.',
    },
  };

  const state = {
    language: window.pageWords.language,
    furigana: stored('furigana') === 'on',
    contrast: stored('contrast') === 'high',
    sound: stored('sound') === 'on',
  };

  const words = {
    texts: new Map(), // trimmed text -> { annotated, english }
    screenRows: [], // the character screen's rows as the host handed them
    description: { ja: '', en: '' },
    facts: null,
    normalPalette: null,
    contrastPalette: null,
    announcements: [], // what the live region said, with the time (for tests)
    state,
  };
  kiseki.words = words;

  // --- The program's texts: readings and English -----------------------------

  kiseki.events.addEventListener('programTexts', ({ detail: table }) => {
    for (const line of table.split('\n')) {
      const [text, annotated, english] = line.split('\t');
      words.texts.set(text, { annotated, english });
    }
  });
  // "[漢字:かんじ]" pieces: the kana form and <ruby> nodes.
  const ANNOTATION = /\[([^:\]]*):([^\]]*)\]/g;
  const kana = (annotated) => annotated.replace(ANNOTATION, (_, base, reading) => reading);
  const rubyNodes = (annotated) => {
    const nodes = [];
    let last = 0;
    for (const match of annotated.matchAll(ANNOTATION)) {
      if (match.index > last) nodes.push(document.createTextNode(annotated.slice(last, match.index)));
      const ruby = document.createElement('ruby');
      const rt = document.createElement('rt');
      rt.textContent = match[2];
      ruby.append(match[1], rt);
      nodes.push(ruby);
      last = match.index + match[0].length;
    }
    if (last < annotated.length) nodes.push(document.createTextNode(annotated.slice(last)));
    return nodes;
  };

  // The live region of the screen's texts (bridge.js fills it): in English, or in
  // kana with readings, as chosen; the readings also shown beside the picture.
  const rubyPanel = document.getElementById('ruby');
  function renderTexts() {
    const region = document.getElementById('texts');
    const rows = words.screenRows;
    const spoken = rows.map((row) => {
      const entry = words.texts.get(row);
      if (!entry) return row;
      if (state.language === 'en') return entry.english;
      return state.furigana ? kana(entry.annotated) : row;
    });
    const lines = [...region.querySelectorAll('p')];
    if (lines.length === spoken.length)
      lines.forEach((line, k) => {
        line.textContent = spoken[k];
      });
    region.lang = state.language;
    rubyPanel.replaceChildren(
      ...rows.map((row) => {
        const line = document.createElement('p');
        const entry = words.texts.get(row);
        line.append(...(entry ? rubyNodes(entry.annotated) : [document.createTextNode(row)]));
        return line;
      }),
    );
    rubyPanel.hidden = !state.furigana;
  }
  kiseki.events.addEventListener('texts', ({ detail: rows }) => {
    words.screenRows = rows;
    renderTexts();
  });

  // --- The description and the announcements ---------------------------------

  const announcer = document.getElementById('announce');
  const descriptionText = document.getElementById('description-text');
  let lastAnnouncedMs = -Infinity;
  // What waits for the gap, by kind (a move, a mark, the demonstration): a newer
  // one of a kind takes the older one's place, and all are said together.
  const pending = new Map();
  let pendingTimer = null;
  function speak(text) {
    lastAnnouncedMs = performance.now();
    announcer.lang = state.language;
    announcer.textContent = text;
    words.announcements.push({ text, ms: lastAnnouncedMs });
  }
  // Said at once: what the teacher's controls did.
  words.say = (text) => speak(text);
  function announce(kind, text) {
    pending.delete(kind);
    pending.set(kind, text);
    if (pendingTimer !== null) return;
    const wait = Math.max(0, lastAnnouncedMs + ANNOUNCE_GAP_MS - performance.now());
    pendingTimer = setTimeout(() => {
      pendingTimer = null;
      const text = [...pending.values()].join(' ');
      pending.clear();
      if (text !== '') speak(text);
    }, wait);
  }

  function showDescription() {
    const text = words.description[state.language];
    descriptionText.textContent = text;
    descriptionText.lang = state.language;
  }

  let settleTimer = null;
  function moveText(f) {
    const say = SAY[state.language];
    if (f.lesson === 1) return say.pointMove(f);
    if (f.lesson === 2) return say.lineMove(f);
    return say.bothMove(f);
  }
  const placeOf = (f) => `${f.angle}|${f.px}|${f.py}|${f.qx}`;

  kiseki.events.addEventListener('words', ({ detail: { ja, en, facts } }) => {
    const before = words.facts;
    words.description = { ja, en };
    words.facts = facts;
    showDescription();
    const say = SAY[state.language];
    if (before) {
      const sameLesson = before.lesson === facts.lesson;
      if (facts.screen === 'lesson' && before.screen === 'lesson' && sameLesson) {
        if (facts.marks > before.marks) announce('mark', say.mark(facts.marks));
        if (placeOf(facts) !== placeOf(before)) {
          clearTimeout(settleTimer);
          settleTimer = setTimeout(() => {
            if (words.facts && words.facts.screen === 'lesson') announce('move', moveText(words.facts));
          }, SETTLE_MS);
        }
      }
      if (facts.screen === 'demonstration') {
        if (before.screen === 'demonstration' && before.done === 0 && facts.done > 0)
          announce('demonstration', say.start);
        if (before.done * 2 < facts.total && facts.done * 2 >= facts.total && before.done > 0)
          announce('demonstration', say.half);
      }
      if (facts.screen === 'end' && facts.after && !(before.screen === 'end' && before.after)) {
        announce('demonstration', say.end + ' ' + words.description[state.language]);
        sound.ending();
      }
    }
    sound.follow(before, facts);
  });

  document.getElementById('describe').addEventListener('click', () => {
    showDescription();
    document.getElementById('description').hidden = false;
    fit();
    // Said at once: the pupil asked for it.
    clearTimeout(pendingTimer);
    pendingTimer = null;
    pending.clear();
    speak(words.description[state.language]);
  });

  // --- Sound -----------------------------------------------------------------

  // Pitch from P's height: the screen's 400 rows span LOW_HZ (bottom) to
  // LOW_HZ × 2^OCTAVES (top); the pan from x, -1 at the left edge to 1 at the right.
  const LOW_HZ = 220;
  const OCTAVES = 1.5;
  const pitchFor = (y) => LOW_HZ * 2 ** (OCTAVES * (1 - Math.min(400, Math.max(0, y)) / 400));
  const panFor = (x) => Math.min(1, Math.max(-1, (x / 640) * 2 - 1));

  const sound = {
    context: null,
    voices: [], // [{ oscillator, gain, panner }]: P, and P′ or Q
    quietTimer: null,
    // Made on a tap or a key (browsers start audio only then).
    start() {
      if (this.context) return this.context.resume();
      const AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextClass) return Promise.resolve();
      // Sound through the silent switch where the browser lets a page ask.
      if (navigator.audioSession) navigator.audioSession.type = 'playback';
      this.context = new AudioContextClass();
      return this.context.resume();
    },
    voice(k) {
      if (this.voices[k]) return this.voices[k];
      const ctx = this.context;
      const oscillator = ctx.createOscillator();
      oscillator.type = 'triangle';
      const gain = ctx.createGain();
      gain.gain.value = 0;
      const panner = ctx.createStereoPanner();
      oscillator.connect(gain).connect(panner).connect(ctx.destination);
      oscillator.start();
      this.voices[k] = { oscillator, gain, panner };
      return this.voices[k];
    },
    place(k, x, y) {
      const v = this.voice(k);
      const t = this.context.currentTime;
      v.oscillator.frequency.setTargetAtTime(pitchFor(y), t, 0.01);
      v.panner.pan.setTargetAtTime(panFor(x), t, 0.01);
      v.gain.gain.setTargetAtTime(k === 0 ? 0.15 : 0.08, t, 0.02);
    },
    // Off: silent at once, and the audio device let go of a moment later.
    stop() {
      this.quiet();
      const context = this.context;
      if (context) setTimeout(() => !state.sound && context.state === 'running' && context.suspend(), 300);
    },
    quiet() {
      if (!this.context) return;
      const t = this.context.currentTime;
      for (const v of this.voices) if (v) v.gain.gain.setTargetAtTime(0, t, 0.05);
    },
    // A short blip: the click of a mark, or a note of the end sound.
    blip(hz, at, length, type) {
      const ctx = this.context;
      const oscillator = ctx.createOscillator();
      oscillator.type = type;
      oscillator.frequency.value = hz;
      const gain = ctx.createGain();
      gain.gain.setValueAtTime(0.25, at);
      gain.gain.exponentialRampToValueAtTime(0.001, at + length);
      oscillator.connect(gain).connect(ctx.destination);
      oscillator.start(at);
      oscillator.stop(at + length + 0.02);
      this.blips.push({ hz, at, type });
    },
    blips: [],
    active() {
      return state.sound && this.context !== null && this.context.state !== 'closed';
    },
    follow(before, f) {
      if (!this.active() || !f.moving) return;
      const moved = !before || placeOf(before) !== placeOf(f) || before.done !== f.done;
      if (f.marks > (before ? before.marks : f.marks) && f.screen === 'lesson') {
        this.blip(1800, this.context.currentTime, 0.03, 'square');
      }
      if (!moved) return;
      this.place(0, f.px, f.py);
      // The second point of the lesson: P′ below L, or Q.
      if (f.lesson === 2) this.place(1, f.px, 2 * f.line - f.py);
      if (f.lesson === 3) this.place(1, f.qx, f.qy);
      clearTimeout(this.quietTimer);
      this.quietTimer = setTimeout(() => this.quiet(), f.screen === 'demonstration' ? 600 : 350);
    },
    ending() {
      if (!this.active()) return;
      this.quiet();
      const t = this.context.currentTime + 0.05;
      this.blip(523.25, t, 0.18, 'sine');
      this.blip(783.99, t + 0.2, 0.3, 'sine');
    },
  };
  words.sound = sound;

  const soundButton = document.getElementById('sound');
  soundButton.addEventListener('click', () => {
    state.sound = !state.sound;
    store('sound', state.sound ? 'on' : 'off');
    if (state.sound) sound.start();
    else sound.stop();
    applyButtons();
    speak(state.sound ? SAY[state.language].soundOn : SAY[state.language].soundOff);
  });
  // Remembered as on: it starts at the pupil's first tap or key.
  const startOnGesture = () => {
    if (state.sound) sound.start();
  };
  window.addEventListener('keydown', startOnGesture, true);
  window.addEventListener('pointerdown', startOnGesture, true);

  // --- Readings, language, contrast -------------------------------------------

  function applyLanguage() {
    // The page's fixed words are page_words.js's.
    document.getElementById('ruby').lang = 'ja';
    showDescription();
    renderTexts();
  }

  function applyPalette() {
    if (!words.normalPalette) return;
    kiseki.showPalette(state.contrast && words.contrastPalette ? words.contrastPalette : words.normalPalette);
  }

  function applyButtons() {
    soundButton.setAttribute('aria-pressed', String(state.sound));
    document.getElementById('furigana').setAttribute('aria-pressed', String(state.furigana));
    document.getElementById('contrast').setAttribute('aria-pressed', String(state.contrast));
  }

  document.getElementById('furigana').addEventListener('click', () => {
    state.furigana = !state.furigana;
    store('furigana', state.furigana ? 'on' : 'off');
    applyButtons();
    renderTexts();
    fit();
  });
  document.getElementById('contrast').addEventListener('click', () => {
    state.contrast = !state.contrast;
    store('contrast', state.contrast ? 'high' : 'normal');
    applyButtons();
    applyPalette();
  });
  document.getElementById('language').addEventListener('click', () => {
    state.language = state.language === 'en' ? 'ja' : 'en';
    window.pageWords.setLanguage(state.language);
    applyLanguage();
    fit();
  });

  // The palette: the host sets the screen's at start; the contrast option puts
  // the other in its place, and the bridge paints the whole picture shown again
  // in it from the program's colour indices.
  kiseki.events.addEventListener('palette', ({ detail: rgb }) => {
    words.normalPalette = rgb;
    if (state.contrast) applyPalette();
  });
  kiseki.events.addEventListener('contrastPalette', ({ detail: rgb }) => {
    words.contrastPalette = rgb;
    applyPalette();
  });

  // The readings repeat for the eye what the live region says.
  rubyPanel.setAttribute('aria-hidden', 'true');
  // The canvas is an image of the figure, described by the program's words.
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-describedby', 'description-text');
  applyButtons();
  applyLanguage();
})();
