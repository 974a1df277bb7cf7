#pragma once
// The window host: one SDL2 window showing the picture at a whole-number scale,
// the keyboard, a real clock that keeps the program's pace, and the fatal report
// in a message box.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/controls/controls.h"
#include "hosts/demonstration/sweep_watch.h"
#include "hosts/pictures/saved_pictures.h"
#include "hosts/pointer/pointer_keys.h"
#include "hosts/sdl/display_loss.h"
#include "hosts/sdl/input_wait.h"
#include "hosts/sdl/window_options.h"
#include "hosts/vector/vector_picture.h"
#include "runtime/host.h"
#include "runtime/run_clock.h"
#include "runtime/runtime.h"

namespace kiseki {

class SdlHost : public Host {
 public:
  // Opens the window; throws std::runtime_error with SDL's reason if it cannot.
  // SDL's video must be initialised.
  explicit SdlHost(const WindowOptions& options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // The runtime whose pace the pace keys set, and whose screen and lesson the
  // pointer reads. A later run (the sweep shown again) goes on at the pace the
  // keys chose.
  void attach(Runtime& runtime) {
    runtime_ = &runtime;
    pointer_.emplace(runtime);
    update_pointer_reach();
    sweep_.new_run();
    runtime.set_statements_per_second(pace_rate(pace_step_));
  }
  // F9 ended the run with Outcome::Again: the record that shows the sweep again.
  const std::optional<RunRecord>& replay_record() const { return sweep_.replay_record(); }
  // Writes a line for every presented frame and every key to `log` (for
  // benchmarks and tests): the wall-clock time in seconds since 1970 and what
  // happened (F12 and Shift+F12 and when their saving is done, the holds, steps
  // and F9 as well); a frame's line ends with its picture's fingerprint.
  void log_to(std::FILE* log) { log_ = log; }

  double now_s() override;
  void sleep_until_s(double time_s) override;
  void pump_events(KeyFifo& keys, std::uint64_t statements) override;
  AfterWait wait_events_until(KeyFifo& keys, std::uint64_t statements, double deadline_s) override;
  double frame_interval_s() const override { return frame_interval_s_; }
  void present(const Picture& picture, std::span<const PixelRect> changed) override;
  double clock_value() override;
  void report_fatal(std::string_view report, std::string_view details) override;

  // At the end of the run: saves a recording still running (or one not yet
  // saved). Returns "" if there is none left unsaved, else why it could not be
  // saved, which a message box has shown then.
  std::string save_recording_at_end();
  // Another program destroyed the window (the run ended with
  // Outcome::Closed): saves a recording that runs; returns the line for
  // stderr, why the window went and what became of the recording.
  bool window_gone() const { return display_loss_ && display_loss_->window_gone(); }
  std::string report_window_gone();

 private:
  // Handles one event; returns true if it put a key into `keys`. Throws
  // ProgramStop{Outcome::Closed} when the window is closed.
  bool handle(const SDL_Event& event, KeyFifo& keys);
  bool take_pending(KeyFifo& keys);
  // The mouse's main button and the fingers, through the picture's place.
  void feed_pointer(const SDL_Event& event);
  // A tap's reach around a moving point follows the picture's scale.
  void update_pointer_reach();
  // The program polls an empty keyboard: the key the pointer types, if any.
  bool type_from_pointer(KeyFifo& keys);
  // The whole window again: the picture drawn anew (always, or where the
  // surface is new or resized), or the surface sent again as it is.
  enum class Redraw { Always, IfSurfaceChanged };
  void show_all(Redraw redraw);
  // Draws picture pixels `area` of the last picture into the surface at the
  // window's scale; returns the window pixels it covered (clipped).
  SDL_Rect draw(const PixelRect& area);
  void toggle_fullscreen();
  bool fullscreen() const;
  // F1: the window's keys and gestures over the picture, or the picture again.
  // While they show the program is held (the controls' cover) and the keys
  // typed wait in the buffer; the pointer does nothing.
  void show_keys_help(bool shown);
  // What the window shows of the last picture: itself, or with the keys over it.
  const Picture& shown_picture() const { return keys_help_shown_ ? covered_ : last_; }
  void step_pace(int step);
  // F12 saves the picture shown; Ctrl+F12 the figure where the run stands as
  // SVG and PDF; Shift+F12 starts or stops a recording.
  enum class SaveKey { PictureKey, VectorKey, RecordingKey };
  void save(SaveKey key);
  std::string save_vectors();
  // F10: the run's record, as text, onto the clipboard; the title says so.
  void copy_record();
  void show_note(std::string note, double now);
  // The title at `now`: a note that has had its time goes, a recording that
  // reached the longest length is stopped and saved.
  void keep_title(double now);
  void update_title();
  // The title's hint at F1 goes (at the first key or press).
  void hide_hint();
  void update_frame_interval();
  void release();
  void log_event(const char* what, unsigned long long value);
  // The display went (`why`): a recording is saved; the line that says so.
  std::string report_display_lost(const char* why);

  // Pause and F7 hold the program between statements and let it go again,
  // F8 steps it while held, F9 shows the sweep again (Controls says when); while
  // held the host blocks on its input and the run clock stands. Called at each
  // pump and wait; throws ProgramStop{Outcome::Again} for the second showing.
  void ask(Control control);
  void obey_controls(KeyFifo& keys);
  bool can_show_again() const { return sweep_.replay_record().has_value(); }
  double machine_s() const;

  using Clock = std::chrono::steady_clock;
  Clock::time_point start_ = Clock::now();
  RunClock run_clock_;
  Controls controls_;
  SweepWatch sweep_;
  double last_pump_s_ = -1.0;
  double frame_interval_s_ = 1.0 / 60.0;
  std::optional<double> fixed_clock_;
  // The screen's colours, or the lighter ones of --contrast high: what the
  // window shows and what every saved file is written in (saver_ is given it).
  Palette palette_;
  bool high_contrast_ = false;  // the same for the vector pictures
  // The lesson's figure that a sweep is drawn over, kept at every wait for a
  // key: Ctrl+F12 during a sweep or after it draws the sweep over it.
  SweepGround sweep_ground_;
  int pace_step_ = kNormalPace;
  Runtime* runtime_ = nullptr;
  std::FILE* log_ = nullptr;
  unsigned long long frames_ = 0;
  SDL_Window* window_ = nullptr;
  // The window's own surface, which the last picture is drawn into; a new one
  // comes with every change of size.
  SDL_Surface* surface_ = nullptr;
  int surface_w_ = 0;
  int surface_h_ = 0;
  Uint32 mapped_[kColourCount] = {};  // the palette in the surface's format
  PixelRect place_;                   // the picture in the window, at its scale
  Picture last_{};                    // the last presented picture
  bool keys_help_shown_ = false;      // F1's keys over it
  Picture covered_{};                 // the last picture with the keys over it
  bool hint_shown_ = true;            // the title names F1 (until a key, a press or its time is up)
  bool shown_ = false;                // a picture has been presented
  std::vector<SDL_Rect> updates_;
  PictureSaver saver_;                        // F12 and Shift+F12
  SaveNote note_;                             // what the title bar says about them
  std::string title_;                         // the title as last set
  std::optional<double> title_changes_at_s_;  // when the note fades
  std::optional<SDL_Rect> covering_;  // with no window manager: the window's place before it covered the display
  bool ended_ = false;                // save_recording_at_end has said what became of it
  InputWait input_wait_{nullptr};
  std::optional<PointerKeys> pointer_;
  int refusal_shown_ = 0;                    // the folder's refusal of the recording, as the title says it
  std::optional<DisplayLoss> display_loss_;  // last: it goes after the window
};

}  // namespace kiseki
