#pragma once
// A recording of presented frames as an animated GIF, encoded by giflib.
//
// The plan (gif_plan.h) decides what the file holds: one colour table of the
// colours the recording uses (fewer colours, shorter codes), each image only
// the rectangle that changed, with the unchanged pixels in it transparent where
// that comes out smaller, delays of at least 2/100 s with every presented
// picture kept. These classes write it with giflib.
#include <memory>
#include <optional>
#include <vector>

#include "hosts/pictures/gif_plan.h"
#include "hosts/pictures/palette.h"
#include "runtime/screen.h"

namespace kiseki {

// giflib's bytes of a planned file, piece by piece: the head (header, colour
// table, loop), then each block as the plan gives it (the shorter of its opaque
// and its see-through form), then the trailer. Each piece stands alone, so a
// recording can be written out while it runs.
class GifEncoder {
 public:
  static constexpr unsigned char kTrailer = ';';

  explicit GifEncoder(const GifColourTable& colours);
  ~GifEncoder();
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  std::vector<unsigned char> head(bool loop) const;
  std::vector<unsigned char> block(const GifImageBlock& block) const;

 private:
  struct ColourMap;  // giflib's, freed with the encoder
  std::unique_ptr<ColourMap> map_;
  int background_;
};

class GifRecording {
 public:
  explicit GifRecording(const Palette& palette, GifTiming timing = {}) : plan_(palette, timing) {}

  // A presented frame, at `time_s` on the run's clock (never earlier than the
  // frame before).
  void add_frame(const Picture& picture, double time_s) { plan_.add_frame(picture, time_s); }
  // The program waits for a key on the frame added last: it is held for
  // key_hold_s longer (once, however often it waits).
  void hold_for_key() { plan_.hold_for_key(); }
  bool empty() const { return plan_.empty(); }

  // The GIF file's bytes. With `end_s` (the run's clock when the recording
  // stopped) the last frame lasts until then; without, timing.last_s.
  std::vector<unsigned char> finish(std::optional<double> end_s = std::nullopt) const;

 private:
  GifPlan plan_;
};

}  // namespace kiseki
