#pragma once
// A recording of presented frames as an animated GIF, encoded by giflib.
//
// The frames are kept as the rectangles that changed; finish() then encodes them
// with one palette of the colours the recording uses (fewer colours, shorter
// codes), each frame only its changed rectangle, with the unchanged pixels in it
// transparent where that comes out smaller. GIF delays are whole hundredths and
// players show a delay of 0 or 1 as 10, so every delay is at least 2: a frame
// shown for less than that is left out and the next one comes in its place, and
// each frame starts within 1/100 s of its time on the recording's clock.
#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/pictures/palette.h"
#include "runtime/screen.h"

namespace kiseki {

struct GifTiming {
  double key_hold_s = 0.5;  // added to a frame the program waits at for a key
  double last_s = 3.0;      // how long the last frame stays when no end time is given
  bool loop = true;         // play over and over; false: once
};

class GifRecording {
 public:
  explicit GifRecording(const Palette& palette, GifTiming timing = {});

  // A presented frame, at `time_s` on the run's clock (never earlier than the
  // frame before).
  void add_frame(const Picture& picture, double time_s);
  // The program waits for a key on the frame added last: it is held for
  // key_hold_s longer (once, however often it waits).
  void hold_for_key();
  bool empty() const { return frames_.empty(); }

  // The GIF file's bytes. With `end_s` (the run's clock when the recording
  // stopped) the last frame lasts until then; without, timing.last_s.
  std::vector<unsigned char> finish(std::optional<double> end_s = std::nullopt) const;

  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
  };

 private:
  struct Change {
    Rect rect;
    std::vector<std::uint8_t> pixels;  // the rectangle's colour indices, row after row
    double time_s;                     // with the holds before it
  };

  Palette palette_;
  GifTiming timing_;
  std::vector<Change> frames_;
  Picture last_{};
  double held_s_ = 0.0;  // all holds so far
  bool last_held_ = false;
  std::uint16_t colours_used_ = 0;  // bit k: colour index k appears
};

}  // namespace kiseki
