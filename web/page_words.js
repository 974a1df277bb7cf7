// The page's own words in the pupil's language (loaded first, so that page.js,
// words.js and export.js all read the same choice): the language from the
// link's `lang`, else the one kept on the device, else Japanese; a lookup of
// each text the scripts write; and the elements showing such a text, written
// again in the other language when the pupil switches.
'use strict';

(() => {
  const LANGUAGES = ['ja', 'en'];
  const STORE_KEY = 'kiseki.language';

  const asked = new URLSearchParams(location.search).get('lang');
  let kept = null;
  try {
    kept = localStorage.getItem(STORE_KEY);
  } catch {
    // a private window without storage
  }
  const keep = (language) => {
    try {
      localStorage.setItem(STORE_KEY, language);
    } catch {
      // the choice lasts for this page only
    }
  };

  // What the scripts write, by name; a function takes what the text tells.
  const TEXTS = {
    badTime: {
      ja: (text) => `アドレスの time=${text} は時計の値として使えないので、今の時刻で始めました。`,
      en: (text) => `The address's time=${text} is not a clock value, so the page started with the time of day.`,
    },
    // A fault's report (the program's own, or the page's when the program
    // aborts), in English: its module and line kept.
    fault: {
      ja: (report) => report,
      en: (report) => {
        const parts = /^続行不可能なエラーが発生しました (\S*) \[(\d+)行\]$/.exec(report);
        if (parts) return `A fault the program cannot go on from: ${parts[1]}, line ${parts[2]}`;
        return report === 'kiseki が止まりました' ? 'kiseki has stopped' : report;
      },
    },
    recording: { ja: '録画中', en: 'Recording' },
    saving: { ja: '保存しています…', en: 'Saving…' },
    saved: { ja: (name) => `保存しました: ${name}`, en: (name) => `Saved: ${name}` },
    savedAfterLimit: {
      ja: (name) => `録画は30分で止めました; 保存しました: ${name}`,
      en: (name) => `The recording stopped at 30 minutes; saved: ${name}`,
    },
    cannotSave: { ja: (why) => `保存できません: ${why}`, en: (why) => `Could not save: ${why}` },
    keepRecording: { ja: '録画中: 録画 を押すと保存します', en: 'Recording: press Record to save it' },
    // What a keypad key does on the program's screen.
    keyPoint: { ja: '点', en: 'point' },
    keyLine: { ja: '直線', en: 'line' },
    keyBoth: { ja: '点と直線', en: 'both' },
    keyQuit: { ja: '終了', en: 'quit' },
    keyDemo: { ja: 'デモ', en: 'demo' },
    keyMark: { ja: '跡', en: 'mark' },
    keyStart: { ja: '始める', en: 'start' },
    keyEnd: { ja: '終わる', en: 'end' },
    keyMenu: { ja: 'メニュー', en: 'menu' },
  };

  const shown = new Map();  // element -> [name, ...values]
  const listeners = [];

  const pageWords = {
    language: LANGUAGES.includes(asked) ? asked : LANGUAGES.includes(kept) ? kept : 'ja',

    text(name, ...values) {
      const words = TEXTS[name][this.language];
      return typeof words === 'function' ? words(...values) : words;
    },

    // Writes a text into an element, in the language, and again at a switch;
    // no name empties the element.
    show(element, name, ...values) {
      if (!name) {
        shown.delete(element);
        element.textContent = '';
        element.removeAttribute('lang');
        return;
      }
      shown.set(element, [name, ...values]);
      element.textContent = this.text(name, ...values);
      element.lang = this.language;
    },

    setLanguage(language) {
      if (!LANGUAGES.includes(language)) return;
      this.language = language;
      keep(language);
      for (const [element, [name, ...values]] of shown) {
        element.textContent = this.text(name, ...values);
        element.lang = language;
      }
      for (const listener of listeners) listener(language);
    },

    onChange(listener) {
      listeners.push(listener);
    },
  };
  if (LANGUAGES.includes(asked)) keep(asked);
  window.pageWords = pageWords;
})();
