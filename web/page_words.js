// The page's own words in the pupil's language (loaded first, before the
// picture is fitted, so that all of the page's scripts read the same
// choice): the language from the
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

  // Why a record is refused, as the program gives it: an English reason whose
  // "%s" stand for values, and its Japanese, the same as po/ja.po's (the page
  // tests hold the two to each other).
  const REPLAY_REASONS = new Map([
    ['the record is cut short in its version', '記録が版番号の途中で切れています'],
    ['the record is cut short in its clock values', '記録が時計の値の途中で切れています'],
    ['the record is cut short in its keys', '記録がキーの途中で切れています'],
    ['the record is cut short in its end', '記録が終わりの位置の途中で切れています'],
    ['the record is cut short in its check', '記録が検査文字の途中で切れています'],
    [
      "unexpected '%s' at character %s in the record's version",
      "記録の版番号に思いがけない '%s' があります (%s 文字目)",
    ],
    [
      "unexpected '%s' at character %s in the record's clock values",
      "記録の時計の値に思いがけない '%s' があります (%s 文字目)",
    ],
    ["unexpected '%s' at character %s in the record's keys", "記録のキーに思いがけない '%s' があります (%s 文字目)"],
    [
      "unexpected '%s' at character %s in the record's end",
      "記録の終わりの位置に思いがけない '%s' があります (%s 文字目)",
    ],
    [
      "unexpected '%s' at character %s in the record's check",
      "記録の検査文字に思いがけない '%s' があります (%s 文字目)",
    ],
    ['the record does not start with its version number', '記録が版番号で始まっていません'],
    [
      'version %s of the record is not known (this program reads version %s)',
      '記録の版 %s は知らない版です (このプログラムが読むのは版 %s)',
    ],
    ['clock value #%s at character %s is not a number', '%s 番目の時計の値 (%s 文字目) が数ではありません'],
    [
      'clock value #%s at character %s is written %s; a record writes it %s',
      '%s 番目の時計の値 (%s 文字目) が %s と書かれています; 記録では %s と書きます',
    ],
    [
      'a statement count at character %s starts with 0 (counts are 1 or more, without leading zeros)',
      '%s 文字目の文の数が 0 で始まっています (数は 1 以上で、前に 0 を付けません)',
    ],
    ['a statement count at character %s has more than %s digits', '%s 文字目の文の数が %s 桁を超えています'],
    ['the key %s at character %s has a letter of its own: %s', 'キー %s (%s 文字目) には専用の文字があります: %s'],
    [
      'the keys typed at once at character %s are more than the key buffer holds (%s)',
      '%s 文字目で一度に打たれたキーがキーバッファに入る数 (%s) を超えています',
    ],
    ['something follows the end of the record at character %s', '記録の終わりの後 (%s 文字目) に何かが続いています'],
    [
      "the record's check does not match: it was changed or cut short",
      '記録の検査文字が合いません: 記録が変わったか、途中で切れています',
    ],
    ['the record is empty', '記録が空です'],
    [
      'the record is %s characters long; at most %s are accepted',
      '記録が %s 文字あります; 受け付けるのは %s 文字までです',
    ],
    [
      "character %s of the record (%s) is none of the letters, digits, '-', '.', '_' and '~' a record is written in",
      "記録の %s 文字目 (%s) は記録に使う英字、数字、'-'、'.'、'_'、'~' のどれでもありません",
    ],
  ]);
  const fill = (pattern, values) => {
    let next = 0;
    return pattern.replace(/%s/g, () => (next < values.length ? values[next++] : '%s'));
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
    // The hold's button says what it will do; the live region what was done.
    pause: { ja: '一時停止', en: 'Pause' },
    resume: { ja: '再開', en: 'Resume' },
    paused: { ja: '一時停止しました。', en: 'Paused.' },
    resumed: { ja: '再開しました。', en: 'Resumed.' },
    stepped: { ja: '1コマ進めました。一時停止中です。', en: 'One step on. Paused.' },
    sweepHeld: {
      ja: 'デモンストレーションは一時停止で始まりました。再開を押すと動きます。',
      en: 'The demonstration starts paused. Press Resume to run it.',
    },
    shownAgain: { ja: 'デモンストレーションをもう一度見せます。', en: 'Showing the demonstration again.' },
    // 共有 (share.js).
    shareRefused: {
      ja: (why) => `アドレスの記録は再生できないので、初めから始めました（${why}）。`,
      en: (why) => `The record in the address cannot be replayed, so the page started from the beginning (${why}).`,
    },
    // A reason of the program's for refusing a record (with its values); the
    // run's own English words, for a record the run could not follow, are
    // told in Japanese without their detail.
    replayReason: {
      ja: (reason, values) =>
        REPLAY_REASONS.has(reason) ? fill(REPLAY_REASONS.get(reason), values) : '記録どおりに実行できません',
      en: (reason, values) => fill(reason, values),
    },
    shareTooLong: { ja: 'この実行は長すぎて、リンクにできません。', en: 'This run is too long to make a link of.' },
    shareQrTooLong: { ja: 'このリンクは QR コードにするには長すぎます。', en: 'This link is too long for a QR code.' },
    shareQrFailed: { ja: 'QR コードを描けませんでした。', en: 'The QR code could not be drawn.' },
    shareCopied: { ja: 'コピーしました。', en: 'Copied.' },
    shareCopyFailed: {
      ja: 'コピーできませんでした。リンクを選んだので、手でコピーしてください。',
      en: 'Could not copy. The link is selected: copy it by hand.',
    },
  };

  // The page's own words in its elements, Japanese and English, by element and
  // attribute.
  const PAGE_WORDS = [
    ['h1', 'text', 'kiseki 軌跡 ― 点の軌跡を学ぶ', 'kiseki: learning loci of points'],
    ['#screen', 'aria-label', '軌跡の図', 'The locus figure'],
    ['#view-tools', 'aria-label', '表示と説明', 'View and description'],
    ['#fullscreen', 'text', '全画面', 'Full screen'],
    ['#pace-label', 'text', '速さ', 'Speed'],
    ['#hold-tools', 'aria-label', '一時停止とコマ送り', 'Pause and step'],
    // As it reads before the program's first turn (the page writes it as the hold stands).
    ['#hold', 'text', '一時停止', 'Pause'],
    ['#step', 'text', 'コマ送り', 'Step'],
    ['#show-again', 'text', 'もう一度見る', 'Show again'],
    ['#hold-status', 'text', '一時停止中', 'Paused'],
    ['#export', 'aria-label', '保存と印刷', 'Save and print'],
    ['#save-picture', 'text', '画像を保存', 'Save picture'],
    ['#save-choices', 'aria-label', '画像の形式', 'Picture format'],
    ['#save-png', 'aria-label', 'PNG (画素) で保存', 'Save as PNG (pixels)'],
    ['#save-svg', 'aria-label', 'SVG (線と文字) で保存', 'Save as SVG (lines and text)'],
    ['#record', 'text', '録画', 'Record'],
    ['#print', 'text', '印刷', 'Print'],
    ['#keypad', 'aria-label', 'キー', 'Keys'],
    ['#keypad [data-key="13"]', 'text', 'エンター', 'Enter'],
    ['#keypad [data-key="29"]', 'aria-label', '左', 'Left'],
    ['#keypad [data-key="30"]', 'aria-label', '上', 'Up'],
    ['#keypad [data-key="31"]', 'aria-label', '下', 'Down'],
    ['#keypad [data-key="28"]', 'aria-label', '右', 'Right'],
    ['#again', 'text', 'もう一度', 'Once more'],
    ['#describe', 'text', '説明', 'Describe'],
    ['#sound', 'text', '音', 'Sound'],
    ['#furigana', 'text', 'よみがな', 'Readings'],
    ['#contrast', 'text', 'コントラスト', 'Contrast'],
    ['#language', 'text', 'English', '日本語'],
    ['#language', 'aria-label', '言語 / Language: English', '言語 / Language: 日本語'],
    ['#description-label', 'text', '図の説明', 'The figure in words'],
    ['title', 'text', 'kiseki 軌跡', 'kiseki: loci of points'],
    ['meta[name="description"]', 'content', '点の軌跡を図で学ぶ', 'Learning loci of points with figures'],
    [
      '#touch-help',
      'text',
      '図の点を指でなぞると動きます。指を当てた所へも動きます。点を軽くたたくと跡が残ります。メニューの項目や「Ｙ＝１」「Ｎ＝９」は、その文字をたたいて選べます。',
      'Trace a point of the figure with a finger to move it, or touch where it should go. Tap the point to leave a mark. Tap a menu item, or “Ｙ＝１” or “Ｎ＝９”, to choose it.',
    ],
    ['#print-picture', 'alt', 'kiseki の画面', 'The kiseki screen'],
    ['#share-tools', 'aria-label', '共有', 'Share'],
    ['#share', 'text', '共有', 'Share'],
    ['#share-title', 'text', 'この図を共有', 'Share this figure'],
    ['#share-link-label', 'text', 'リンク', 'Link'],
    ['#share-copy', 'text', 'リンクをコピー', 'Copy the link'],
    ['#share-qr', 'aria-label', 'リンクの QR コード', 'QR code of the link'],
    ['#share-embed-label', 'text', '埋め込み用のコード', 'Code to embed the page'],
    ['#share-close', 'text', '閉じる', 'Close'],
  ];

  const shown = new Map(); // element -> [name, ...values]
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

    // The words of the page's elements, and the page's language.
    writeFixedWords() {
      const en = this.language === 'en';
      document.documentElement.lang = this.language;
      for (const [selector, where, ja, english] of PAGE_WORDS) {
        const element = document.querySelector(selector);
        if (!element) continue;
        const text = en ? english : ja;
        if (where === 'text') {
          // A keypad key keeps, after its name, its note of what it does here.
          const name = element.firstChild;
          if (name?.nodeType === Node.TEXT_NODE && element.firstElementChild) name.nodeValue = text;
          else element.textContent = text;
        } else element.setAttribute(where, text);
      }
      // The language button speaks the language it offers.
      document.getElementById('language').lang = en ? 'ja' : 'en';
    },

    setLanguage(language) {
      if (!LANGUAGES.includes(language)) return;
      this.language = language;
      keep(language);
      this.writeFixedWords();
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
  // Loaded ahead of the script that fits the picture: the page is measured,
  // and first painted, in its own language.
  pageWords.writeFixedWords();
})();
