#pragma once
// The browser host: the program runs on the page's main thread as WebAssembly
// and gives the browser its turn (Asyncify) whenever it waits: at an empty poll
// until a key or the next frame slot, and when it is ahead of its pace until a
// performance.now() deadline. Keys come from the page into a queue that
// pump_events drains; frames go to the page's canvas, and only the rectangles
// where the picture changed. The page's pace buttons reach the runtime through
// pump_events; the texts of the character screen go to the page (for a screen
// reader) with the frame that shows them, and only when they changed.
//
// The page's 画像を保存 and 録画 go through the pictures' own code
// (hosts/pictures): while 録画 runs the host settles the frames it presents on a
// GIF timeline and hands the page each image block as it comes (the colour
// table, all the palette's colours, at the start), which the page LZW-encodes
// in a worker (gifenc), so that neither keeps more than the compressed file;
// for a PNG it hands the page the picture's scanlines to deflate
// (CompressionStream) and wraps the result in the file's chunks; the SVG (for
// 画像を保存 and for 印刷, in the print palette) is the vector writer's.
//
// The teacher's controls: the page's 一時停止 / 再開 (and F7, Pause) hold the
// program between two statements, コマ送り (F8) lets it run to its next changed
// picture and holds it again, もう一度見る (F9) ends the run so that its main
// starts a new one from the record that shows the sweep again. While held the
// host sleeps in one browser turn that only a control ends (no timer): no
// statement runs, nothing is shown, keys wait in the page's queue, and the
// run clock stands, so that neither the pace, nor the frames, nor a recording
// counts the held time. Where the device asks for reduced motion a sweep is
// held at its first frame.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/controls/controls.h"
#include "hosts/demonstration/sweep_watch.h"
#include "hosts/pace/pace.h"
#include "hosts/pictures/gif_plan.h"
#include "hosts/pointer/pointer_keys.h"
#include "hosts/vector/vector_picture.h"
#include "runtime/host.h"
#include "runtime/run_clock.h"

namespace kiseki {

class WebHost : public Host {
 public:
  WebHost();
  // The runtime whose pace the page's buttons set, and whose screen and lesson
  // the pointer reads. A second run (after a refused record, or one that
  // shows a sweep again) starts with nothing of the first one's shown, at the
  // pace the page has chosen.
  void attach(Runtime& runtime);

  // The record that shows the sweep again, once the page asked for it (the
  // run ended with Outcome::Again); nothing else.
  const std::optional<RunRecord>& show_again_record() const { return watch_.replay_record(); }

  double now_s() override;
  void sleep_until_s(double time_s) override;
  void pump_events(KeyFifo& keys, std::uint64_t statements) override;
  AfterWait wait_events_until(KeyFifo& keys, std::uint64_t statements, double deadline_s) override;
  void present(const Picture& picture, std::span<const PixelRect> changed) override;
  double clock_value() override;
  void report_fatal(std::string_view report, std::string_view details) override;

  // 録画: the recording starts with the picture shown now and takes every
  // frame presented after it; the page's GIF writer gets the file's head at
  // the start, each block as its image settles (one frame behind) and the
  // last ones at the stop. Stopping without a recording does nothing.
  void start_recording();
  void stop_recording();
  bool recording() const { return recording_.has_value(); }
  // The picture presented last (black before the first).
  const Picture& shown() const;
  // The picture shown, as the PNG's scanlines to deflate; then the PNG file
  // around their zlib stream.
  std::vector<unsigned char> shown_scanlines() const;
  static std::vector<unsigned char> png_around(std::span<const unsigned char> compressed);
  // The figure where the run stands as an SVG document (hosts/vector): the
  // bytes kiseki-play --svg writes for the same record and options; empty
  // before the first run.
  std::string svg(const VectorOptions& options) const;

 private:
  // What ends a turn given to the browser besides its deadline.
  enum class WakeOn { DeadlineOnly, KeyOrDeadline };
  // Lets the browser run (input, painting) until `deadline_s`, or until a key
  // arrives where `wake_on` says so.
  // `deadline_s` is machine time.
  void yield_until(double deadline_s, WakeOn wake_on);
  double machine_s() const;

  // The page's controls asked since the last look (they come only during a
  // browser turn); then what they ask of the program, at a place where it
  // may be held or its run ended.
  void take_controls();
  void obey_controls();
  void offer_show_again();
  bool can_show_again() const { return watch_.replay_record().has_value(); }

  void take_pace();
  void export_texts();
  // What the picture shows in words, and the facts the page announces and
  // sounds, handed to the page with a frame when they changed.
  void export_words();
  // The canvas's pointer events, in picture coordinates, into PointerKeys; the
  // screen the program is on to the page (the keypad's labels).
  void take_pointer();
  bool type_from_pointer(KeyFifo& keys);

  double last_yield_s_ = 0.0;
  Runtime* runtime_ = nullptr;
  int pace_step_ = kNormalPace;
  std::string texts_;
  std::uint64_t texts_seen_ = 0;    // the runtime's text_changes() when texts_ was made
  const Picture* shown_ = nullptr;  // the picture presented last (the runtime keeps it)
  void hand_on(const std::vector<GifShownImage>& images);

  GifColourTable recording_colours_;
  bool first_image_ = true;
  std::optional<GifTimeline> recording_;
  // The lesson's figure that a sweep is drawn over, kept at every wait for a
  // key: the SVG of a sweep, or after it, draws the sweep over it.
  SweepGround sweep_ground_;
  std::string facts_;  // the facts last handed to the page, as JSON
  std::optional<PointerKeys> pointer_;
  int screen_shown_ = -1;  // the KeypadScreen last handed to the page
  bool presented_since_yield_ = false;

  RunClock run_clock_;
  SweepWatch watch_;
  Controls controls_;                // what the page's controls ask of the run
  bool show_again_offered_ = false;  // what the page was told last
};

}  // namespace kiseki
