// The host's imports: the C++ side of the browser host calls these. They hand
// everything on to the page's `kiseki` object (web/bridge.js), which owns the
// canvas and the queues of keys, pointer events and controls, and tells the
// rest of the page what changed. The numbers that pass (controls, hold reasons,
// pointer kinds, wait kinds, keypad screens) are page_numbers.h's; the page
// reads them by name from the table that kiseki_open_exports hands it.
mergeInto(LibraryManager.library, {
  kiseki_now_ms: function () {
    return performance.now();
  },

  kiseki_take_key: function () {
    return kiseki.takeKey();
  },

  kiseki_key_waiting: function () {
    return kiseki.keys.length > 0 ? 1 : 0;
  },

  // Gives the browser its turn: the program resumes at the deadline (a
  // performance.now() value, Infinity for none) or, as `until` (a WaitKind)
  // says, earlier: at the next key, pointer event or control, or at the next
  // control only.
  kiseki_wait: function (deadlineMs, until) {
    return Asyncify.handleSleep(function (wakeUp) {
      kiseki.waitUntil(deadlineMs, until, wakeUp);
    });
  },

  // The teacher's controls asked since the last call, one at a time (a
  // PageControl; kPageNothing for none).
  kiseki_take_control: function () {
    return kiseki.takeControl();
  },

  // The program is held (1) or goes on (0), and why (a HoldReason).
  kiseki_set_held: function (held, why) {
    kiseki.setHeld(held !== 0, why);
  },

  // Whether the sweep can be shown again (the run is in a demonstration's
  // sweep or at the end confirmation after it).
  kiseki_set_show_again: function (offered) {
    kiseki.setShowAgain(offered !== 0);
  },

  // Whether the device asks for reduced motion now.
  kiseki_reduced_motion: function () {
    return kiseki.reducedMotion ? 1 : 0;
  },

  // A new run starts that shows the sweep again.
  kiseki_showing_again: function () {
    kiseki.showingAgain();
  },

  kiseki_set_palette: function (rgb, count) {
    kiseki.setPalette(HEAPU32.subarray(rgb >> 2, (rgb >> 2) + count));
  },

  // The picture (640 x 400 colour indices) and `count` rectangles of four ints
  // (x, y, width, height): where it changed since the last one.
  kiseki_present: function (pixels, rects, count, statements) {
    kiseki.present(HEAPU8.subarray(pixels, pixels + 640 * 400), HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count),
                   statements);
  },

  kiseki_idle: function (idle, statements) {
    kiseki.setIdle(idle !== 0, statements);
  },

  kiseki_clock_value: function () {
    return kiseki.clockValue();
  },

  kiseki_report_fatal: function (report, details) {
    kiseki.showFatal(UTF8ToString(report), UTF8ToString(details));
  },

  // The pace steps' names, one a line, and the step every start is at.
  kiseki_set_pace_steps: function (names, normal) {
    kiseki.setPaceSteps(UTF8ToString(names).split('\n'), normal);
  },

  kiseki_pace_step: function () {
    return kiseki.paceStep;
  },

  // The character screen's rows, blank ones left out, one a line.
  kiseki_set_texts: function (rows) {
    kiseki.setTexts(UTF8ToString(rows));
  },

  kiseki_set_print_palette: function (rgb, count) {
    kiseki.printPalette = Array.from(HEAPU32.subarray(rgb >> 2, (rgb >> 2) + count));
  },

  // What the page may ask of the program between its turns (web_host.cpp's
  // exports): 録画's start and stop, the shown picture's colour indices, and it as a PNG around a
  // zlib stream of its scanlines that the page deflates, the figure as SVG; the clock value a
  // text fixes (null for none), by kiseki-play's rule for --time; and first the
  // table of the numbers the host and the page exchange. The page hears when
  // they are there (kiseki.moduleOpened).
  kiseki_open_exports: function () {
    kiseki.setNumbers(JSON.parse(UTF8ToString(_kiseki_page_numbers())));
    const bytes = (at) => HEAPU8.slice(at, at + _kiseki_bytes_size());
    kiseki.module = {
      startRecording: () => _kiseki_recording_start(),
      stopRecording: () => _kiseki_recording_stop(),
      shownIndices: () => HEAPU8.slice(_kiseki_shown_picture(), _kiseki_shown_picture() + 640 * 400),
      pictureScanlines: () => bytes(_kiseki_picture_scanlines()),
      pngAround: (compressed) => {
        HEAPU8.set(compressed, _kiseki_bytes_buffer(compressed.length));
        return bytes(_kiseki_png_file());
      },
      // The figure as SVG (UTF-8 bytes): in the print palette for 印刷.
      pictureSvg: ({ print = false, english = false } = {}) =>
        bytes(_kiseki_picture_svg(print ? 1 : 0, english ? 1 : 0)),
      clockValue: (text) => {
        const encoded = new TextEncoder().encode(text);
        HEAPU8.set(encoded, _kiseki_bytes_buffer(encoded.length));
        const value = _kiseki_clock_value_of_text();
        return Number.isNaN(value) ? null : value;
      },
    };
    if (kiseki.moduleOpened) kiseki.moduleOpened();
  },

  // A GIF as the host plans it while 録画 runs, for the page's writer
  // (kiseki.gifWriter): the colour table (0xRRGGBB a slot) at the start, each
  // image block as it settles, then the end. The views are only good during
  // the call.
  kiseki_gif_begin: function (rgb, slots, bits, loop) {
    kiseki.gifWriter.begin(Array.from(HEAPU32.subarray(rgb >> 2, (rgb >> 2) + slots)), bits, loop !== 0);
  },

  kiseki_gif_block: function (x, y, w, h, delay, opaque, transparent, seeThrough) {
    kiseki.gifWriter.block({ x, y, w, h }, delay, HEAPU8.subarray(opaque, opaque + w * h), transparent,
                           transparent >= 0 ? HEAPU8.subarray(seeThrough, seeThrough + w * h) : null);
  },

  kiseki_gif_end: function () {
    kiseki.gifWriter.end();
  },

  // The program's texts, one a line: text, readings, English (tab-separated).
  kiseki_set_program_texts: function (table) {
    kiseki.setProgramTexts(UTF8ToString(table));
  },

  // The palette of the page's contrast option.
  kiseki_set_contrast_palette: function (rgb, count) {
    kiseki.setContrastPalette(Array.from(HEAPU32.subarray(rgb >> 2, (rgb >> 2) + count)));
  },

  // What the picture shows in Japanese and English, and its facts as JSON.
  kiseki_set_words: function (ja, en, facts) {
    kiseki.setWords(UTF8ToString(ja), UTF8ToString(en), JSON.parse(UTF8ToString(facts)));
  },

  // The canvas's next pointer event: its kind (a PointerKind; kPageNothing for
  // none), with the pointer's id and its place in picture coordinates written
  // as three doubles at `event`.
  kiseki_take_pointer: function (event) {
    const next = kiseki.takePointer();
    if (!next) return kiseki.numbers.nothing;
    HEAPF64[event >> 3] = next.id;
    HEAPF64[(event >> 3) + 1] = next.x;
    HEAPF64[(event >> 3) + 2] = next.y;
    return next.kind;
  },

  // Where the program is (a KeypadScreen), for the keypad's labels.
  kiseki_set_screen: function (screen) {
    kiseki.setScreen(screen);
  },

  // The record in the page's address (web/share.js), for the program to start
  // at its state: a malloc'd copy, or null for none.
  kiseki_replay_text__deps: ['$stringToNewUTF8'],
  kiseki_replay_text: function () {
    const text = kiseki.share ? kiseki.share.record : null;
    return text === null || text === undefined ? 0 : stringToNewUTF8(text);
  },

  // 共有's record of the run so far (web_main.cpp), or null.
  kiseki_open_share: function () {
    if (!kiseki.share) return;
    kiseki.share.currentRecord = () => {
      const text = _kiseki_current_record();
      return text === 0 ? null : UTF8ToString(text);
    };
  },

  // Why the program did not start at the address's record: a reason and its
  // values, one a line.
  kiseki_replay_refused: function (reason, values) {
    const given = UTF8ToString(values);
    if (kiseki.share) kiseki.share.refused(UTF8ToString(reason), given === '' ? [] : given.split('\n'));
  },

  kiseki_ended: function (outcome) {
    kiseki.ended(outcome);
  },
});
