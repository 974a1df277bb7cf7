#pragma once
// What an animated GIF of presented frames holds, worked out apart from the
// LZW bytes, so that every host writes the same file whichever encoder writes
// the bytes (giflib natively, gifenc on the page): which pictures it shows, for
// how long, the rectangle each image covers, its colour table and which slot
// may stand for "unchanged". Plain C++, no image library.
//
// GIF delays are whole hundredths and players show a delay of 0 or 1 as 10, so
// every delay is at least 2. Every presented picture is kept: a frame shown for
// less gets 2 hundredths and the frames after it catch up, each starting at
// most 1/100 s after its time on the recording's clock (never before it). Only
// a frame whose successor is due no later than the frame itself starts (the
// GIF fell behind, or two frames in one hundredth) merges into that successor.
//
// Frames go in one at a time and images come out as they are settled, one
// frame behind (the delay of an image is known once the next frame's time is),
// so a recording can be encoded while it runs and keep only the compressed
// bytes.
#include <array>
#include <cstdint>
#include <functional>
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

inline constexpr int kGifMinDelay_cs = 2;      // players show 0 and 1 as 10
inline constexpr int kGifMaxDelay_cs = 65535;  // what the delay field holds
inline constexpr int kGifNoTransparency = -1;

struct GifRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const GifRect&) const = default;
};

// A picture the GIF shows, in the screen's colour indices: the rectangle where
// it differs from the picture before (the whole plane for the first), and how
// long it stays.
struct GifShownImage {
  static constexpr std::uint8_t kUnchanged = 0x10;  // or-ed into a pixel the picture before shows already

  GifRect rect;
  std::vector<std::uint8_t> pixels;      // colour index (with kUnchanged) of each pixel, row after row
  long long delay_cs = kGifMinDelay_cs;  // may pass what one delay field holds
  std::uint8_t corner = 0;               // colour index of the top left pixel once it is drawn
};

// The timing and rectangles: presented frames in, shown images out.
class GifTimeline {
 public:
  explicit GifTimeline(GifTiming timing = {}) : timing_(timing) {}

  // A presented frame, at `time_s` on the run's clock (never earlier than the
  // frame before). A picture equal to the one before changes nothing.
  void add_frame(const Picture& picture, double time_s);
  // The program waits for a key on the frame added last: it is held for
  // key_hold_s longer (once, however often it waits).
  void hold_for_key();
  bool empty() const { return !started_; }

  // The images settled since the last call, in order.
  std::vector<GifShownImage> take_settled();
  // The images that follow the settled ones when the recording ends: with
  // `end_s` (the run's clock when it stopped) the last frame lasts until then;
  // without, timing.last_s. The timeline itself stays open.
  std::vector<GifShownImage> rest(std::optional<double> end_s) const;

  const GifTiming& timing() const { return timing_; }

 private:
  long long centis(double time_s) const;
  GifShownImage image_to(const GifRect& rect) const;  // wanted_ over shown_ in rect
  void show(long long delay_cs);

  GifTiming timing_;
  bool started_ = false;
  double origin_s_ = 0.0;  // the first frame's time
  double held_s_ = 0.0;    // all holds so far
  bool last_held_ = false;
  Picture wanted_{};                   // the frame added last, whose image is not settled yet
  long long due_cs_ = 0;               // when it is due on the GIF's clock
  Picture shown_{};                    // what the images settled and held draw
  GifRect dirty_;                      // where wanted_ may differ from shown_
  long long elapsed_cs_ = 0;           // the delays so far: when the next image starts
  std::optional<GifShownImage> held_;  // the last image: a return to it makes it longer
  std::vector<GifShownImage> settled_;
};

// The file's one colour table: the colours in use, in index order, padded to a
// power of two (at least 2 slots) with the last.
struct GifColourTable {
  std::vector<std::uint32_t> rgb;  // RGB of each slot
  std::array<std::uint8_t, kColourCount> slot_of{};
  int bits = 1;                 // log2 of the slot count
  std::uint8_t background = 0;  // the slot of colour 0
};
GifColourTable gif_colour_table(std::uint16_t colours_used, const Palette& palette);
// Bit k set: colour index k appears in the image.
std::uint16_t colours_of(const GifShownImage& image);

// One image block as an encoder writes it: the slots drawn opaque and, where a
// slot is left that no changed pixel takes, the same with the unchanged pixels
// in that slot marked transparent. The encoder writes both and keeps the
// shorter.
struct GifImageBlock {
  GifRect rect;
  int delay_cs = kGifMinDelay_cs;
  std::vector<std::uint8_t> opaque;
  int transparent = kGifNoTransparency;
  std::vector<std::uint8_t> see_through;  // empty without a transparent slot
};

// The blocks that stand for a shown image: its own, then, for a delay longer
// than the field holds, one-pixel images that draw the top left pixel as it is.
std::vector<GifImageBlock> gif_blocks(const GifShownImage& image, const GifColourTable& colours, bool first);

// A whole recording: the timeline with the images it settled. A host feeds it
// frames and, at the end, hands the table and the blocks to its encoder.
class GifPlan {
 public:
  explicit GifPlan(const Palette& palette, GifTiming timing = {}) : palette_(palette), timeline_(timing) {}

  void add_frame(const Picture& picture, double time_s);
  void hold_for_key() { timeline_.hold_for_key(); }
  bool empty() const { return timeline_.empty(); }
  const GifTiming& timing() const { return timeline_.timing(); }

  // The file as it stands if the recording ends at `end_s` (see
  // GifTimeline::rest): its colour table, then `each` block in order. The plan
  // may go on afterwards. Throws std::logic_error without a frame.
  GifColourTable colour_table(std::optional<double> end_s) const;
  void blocks(std::optional<double> end_s, const GifColourTable& colours,
              const std::function<void(const GifImageBlock&)>& each) const;

 private:
  Palette palette_;
  GifTimeline timeline_;
  std::vector<GifShownImage> images_;  // settled so far
  std::uint16_t colours_used_ = 0;
};

}  // namespace kiseki
