#pragma once
// A recording of presented frames as an animated GIF, encoded by giflib.
//
// The plan (gif_plan.h) decides what the file holds: one colour table of the
// colours the recording uses (fewer colours, shorter codes), each image only
// the rectangle that changed, with the unchanged pixels in it transparent where
// that comes out smaller, delays of at least 2/100 s with every presented
// picture kept. These classes write it with giflib.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "hosts/pictures/gif_plan.h"
#include "hosts/pictures/palette.h"
#include "hosts/pictures/whole_file.h"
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

// A recording written while it runs. The caller's thread settles the images
// (a comparison of each frame with the one before); a worker thread of its own
// turns them into giflib's blocks and appends them to a hidden file in the
// folder, so memory holds only what the folder has not taken yet and the end
// is at most the last frames' work. The colour table is fixed at the start:
// all the palette's colours.
class GifStream {
 public:
  GifStream(std::filesystem::path folder, const Palette& palette, GifTiming timing = {});
  ~GifStream();  // a stream never saved leaves no file
  GifStream(const GifStream&) = delete;
  GifStream& operator=(const GifStream&) = delete;

  void add_frame(const Picture& picture, double time_s);
  void hold_for_key() { timeline_.hold_for_key(); }

  // The first call ends the recording, the last frame lasting until `end_s`,
  // waits for the worker to write it all and renames the file to `path`.
  // Returns "" once the file is there, else why not; the ended recording is
  // kept, and a later call (with any `end_s`) tries to save it again.
  std::string save_as(const std::filesystem::path& path, double end_s);
  bool ended() const { return ended_; }
  // While the folder refuses what is written (a full disk, say): the errno of
  // its last refusal; what it did not take is held in memory. 0 while it
  // takes every byte.
  int refusal() const { return refusal_.load(); }

 private:
  // Appends to the file and notes whether the folder took it all.
  void append(std::span<const unsigned char> bytes);
  void hand_on(std::vector<GifShownImage> images);
  void work();

  GifTimeline timeline_;
  const GifColourTable colours_;
  GifEncoder encoder_;
  GrowingFile file_;
  bool ended_ = false;

  // Shared with the worker.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<GifShownImage> queue_;
  bool last_ = false;     // no image comes after those queued
  bool written_ = false;  // the worker has appended the trailer
  std::atomic<int> refusal_{0};
  std::string failure_;  // what stopped the worker
  std::thread worker_;
};

}  // namespace kiseki
