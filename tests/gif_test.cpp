// Animated GIFs: read back with giflib's own reader and compared, frame by
// frame and hundredth by hundredth, with what the runner presented and when.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gif_support.h"
#include "hosts/headless/play.h"
#include "hosts/pictures/gif_recording.h"
#include "hosts/pictures/palette.h"
#include "pictures_support.h"
#include "temporary_folder.h"
#include "test_support.h"

namespace kiseki {
namespace {

namespace fs = std::filesystem;
using testing::decode_gif;
using testing::decode_png_file;
using testing::file_bytes;
using testing::GifImage;
using testing::Rgb;

// Half a hundredth rounds away from zero, so 0.025 s becomes 3 and 0.05 s becomes 5. The tests
// round points in time and then subtract, never durations, so rounding errors do not add up over a
// long run.
long long centis(double seconds) { return std::llround(seconds * 100.0); }

// Where the picture differs from the one before: the rectangle an image must cover.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Box&) const = default;
};
// Both pictures must hold a whole plane in row order. The four bounds start inverted, so the first
// differing pixel sets them all. The right and bottom bounds are inclusive, hence the + 1 at the
// end: a lone change at (5, 7) gives {5, 7, 1, 1}.
Box change_between(const Rgb& before, const Rgb& after) {
  int left = kPlaneWidth, right = -1, top = kPlaneHeight, bottom = -1;
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * kPlaneWidth + static_cast<std::size_t>(x);
      if (before[at] == after[at]) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  // The right bound is still -1 only if no pixel differed; equal pictures thus give the all-zero
  // box instead of a negative size.
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

// --- Timing, on pictures that tell their frame by a row of marks ---------------

// Frame k: marks at x = 0..k of the top row, so a picture names its frame.
Picture numbered(std::size_t k) {
  Picture picture{};
  // Frame k has k + 1 marks, so even frame 0 has one and differs from a blank picture. The marks
  // must stay in the top row, which limits k to kPlaneWidth - 1.
  for (std::size_t x = 0; x <= k; ++x) picture[x] = 15;
  return picture;
}
// The inverse of numbered(), read from decoded colours instead of palette indices. The picture
// needs at least one mark, because the count is unsigned and the result is one less than it.
std::size_t number_of(const Rgb& picture) {
  std::size_t marks = 0;
  while (marks < kPlaneWidth && picture[marks] == kScreenPalette[15]) ++marks;
  return marks - 1;
}

// The times are the program's own, without the holds; the test adds those itself. An empty end_s
// means that the last frame stays for the timing's last_s.
struct TimingCase {
  const char* name;
  std::vector<double> times;
  std::vector<std::size_t> held;  // frames the program waits at for a key
  std::optional<double> end_s;
};

std::vector<double> steps(double from, double step, int count) {
  std::vector<double> times;
  // Multiplying instead of adding the step repeatedly keeps the floating-point error from growing
  // with k, which matters for times that lie right at a rounding limit.
  for (int k = 0; k < count; ++k) times.push_back(from + step * k);
  return times;
}

TEST(GifTiming, EveryFrameStartsWithinAHundredthOfItsTimeAndNoDelayIsUnderTwo) {
  std::vector<double> burst = {0.0, 0.004, 0.008, 0.013, 0.5, 0.51, 0.52, 0.7};
  std::vector<double> mixed = steps(0.0, 0.025, 20);
  for (double t : steps(0.5, 1.0 / 60.0, 30)) mixed.push_back(t);
  const std::vector<TimingCase> cases = {
      {"25 ms pauses", steps(0.0, 0.025, 40), {}, std::nullopt},
      {"60 frames a second", steps(0.0, 1.0 / 60.0, 60), {}, std::nullopt},
      {"a burst, then a pause", burst, {}, std::nullopt},
      {"pauses, then 60 a second", mixed, {}, std::nullopt},
      {"frames that wait for keys", steps(0.3, 0.01, 12), {0, 3, 4, 11}, std::nullopt},
      {"an end time instead of the last frame's time", steps(0.0, 0.03, 10), {}, 1.234},
      {"longer than one delay can hold", {0.0, 0.05}, {}, 1500.0},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    GifTiming timing;
    GifRecording gif(kScreenPalette, timing);
    std::vector<double> on_clock;  // each frame's time with the holds before it
    double held = 0;
    for (std::size_t k = 0; k < c.times.size(); ++k) {
      gif.add_frame(numbered(k), c.times[k]);
      on_clock.push_back(c.times[k] + held);
      // The hold comes after the frame's own time is noted, so it delays only the frames that
      // follow. With frames 0 and 3 held, frame 1 is late by one hold and frame 4 by two.
      if (std::find(c.held.begin(), c.held.end(), k) != c.held.end()) {
        gif.hold_for_key();
        gif.hold_for_key();  // waiting twice on one frame holds it once
        held += timing.key_hold_s;
      }
    }
    // An end time is on the program's clock and is moved by all the holds. Without one the last
    // frame lasts last_s from its start, and a hold on that same frame adds nothing: the case that
    // waits at frame 11, its last, checks this.
    const double last_end = c.end_s ? *c.end_s + held : on_clock.back() + timing.last_s;
    const auto bytes = gif.finish(c.end_s);

    std::vector<long long> start_of(c.times.size(), -1);  // when the GIF first shows each frame
    long long elapsed = 0;
    const auto info =
        decode_gif(std::string(bytes.begin(), bytes.end()), [&](const GifImage& image, const Rgb& picture) {
          EXPECT_GE(image.delay, 2) << "players show 0 and 1 as 10";
          const std::size_t k = number_of(picture);
          // Only the first appearance counts, as one frame may span several images. A GIF delay is
          // a 16-bit number of hundredths, at most 65535, so the second frame of the 1500 s case,
          // due from 5 to 150000, needs at least three images.
          if (start_of[k] < 0) start_of[k] = elapsed;
          elapsed += image.delay;
        });
    ASSERT_TRUE(info);
    // The GIF's clock starts at its first frame. In the case that begins at 0.3 s, 30 is taken off
    // each time, so the first frame is due at 0.
    const long long origin = centis(on_clock.front());
    EXPECT_NEAR(static_cast<double>(elapsed), static_cast<double>(centis(last_end) - origin), 1.0) << "the delays' sum";
    for (std::size_t k = 0; k < c.times.size(); ++k) {
      const long long due = centis(on_clock[k]) - origin;
      const long long next = k + 1 < c.times.size() ? centis(on_clock[k + 1]) - origin : centis(last_end) - origin;
      if (start_of[k] < 0) {
        // A frame may be missing only if its rounded span is under two hundredths. In the burst,
        // 0.004 s and 0.008 s round to 0 and 1, so the frame at 0.004 s could be left out; one due
        // at 5 with the next due at 7 could not.
        EXPECT_LT(next - due, 2) << "frame " << k << " is left out though it lasts " << next - due << "/100 s";
        continue;
      }
      EXPECT_GE(start_of[k], due) << "frame " << k;
      // A frame is never early and at most one hundredth late. The lateness comes from a
      // predecessor that was due one hundredth before it and still had to be given two.
      EXPECT_LE(start_of[k], due + 1) << "frame " << k;
    }
  }
}

// Which frames the GIF shows and for how long, worked out by hand from the rule:
// a frame shorter than 2/100 s still gets 2 and the next one starts that much
// later (at most a hundredth), and only a frame whose successor is due no later
// than the frame itself starts merges into it.
TEST(GifTiming, KeepsEveryShortFrameUnlessTheGifHasFallenBehindIt) {
  struct Shown {
    std::size_t frame;
    int delay;
    bool operator==(const Shown&) const = default;
  };
  struct Case {
    const char* name;
    std::vector<double> times;
    std::vector<std::size_t> pictures;  // the numbered picture of each frame; by default its own
    std::optional<double> end_s;
    std::vector<Shown> shown;
  };
  // The burst, traced in hundredths: the frames are due at 0, 0, 1, 1, 50, 51, 52 and 70. Frame 0
  // merges into 1, which runs from 0 to 2. Frame 2 would start at 2, but 3 is already due, so 3
  // takes its place and runs to 50. Frame 4 gets 50 to 52, 5 merges into 6, and 6 runs to 70,
  // which makes 18.
  const std::vector<Case> cases = {
      {"a short frame gets two hundredths, the next catches up", {0.0, 0.01, 0.10}, {}, 0.2, {{0, 2}, {1, 8}, {2, 10}}},
      {"short frames in a row: every other one merges",
       steps(0.0, 0.01, 6),
       {},
       std::nullopt,
       {{0, 2}, {2, 2}, {4, 2}, {5, 299}}},
      {"two frames in one hundredth: the first merges into the second",
       {0.0, 0.5, 0.503, 1.0},
       {},
       1.5,
       {{0, 50}, {2, 50}, {3, 50}}},
      {"a burst, then a pause",
       {0.0, 0.004, 0.008, 0.013, 0.5, 0.51, 0.52, 0.7},
       {},
       std::nullopt,
       {{1, 2}, {3, 48}, {4, 2}, {6, 18}, {7, 300}}},
      {"a merged frame that returns to the picture shown makes it longer",
       {0.0, 0.3, 0.302},
       {0, 1, 0},
       0.6,
       {{0, 60}}},
      {"longer than one delay can hold", {0.0}, {}, 700.0, {{0, 70000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifRecording gif(kScreenPalette);
    for (std::size_t k = 0; k < c.times.size(); ++k)
      gif.add_frame(numbered(c.pictures.empty() ? k : c.pictures[k]), c.times[k]);
    const auto bytes = gif.finish(c.end_s);
    std::vector<Shown> shown;
    const auto info =
        decode_gif(std::string(bytes.begin(), bytes.end()), [&](const GifImage& image, const Rgb& picture) {
          EXPECT_GE(image.delay, 2);
          const std::size_t k = number_of(picture);
          // Neighbouring images with the same number are added up, so the expected list does not
          // depend on how a delay is split. The 700 s case exceeds the 65535 of one delay and must
          // still sum to 70000.
          if (!shown.empty() && shown.back().frame == k)
            shown.back().delay += image.delay;  // the one-pixel images that carry a long delay on
          else
            shown.push_back({k, image.delay});
        });
    ASSERT_TRUE(info);
    // The message turns the list into pairs because GoogleTest can print those as numbers, while
    // it would show the local struct as raw bytes.
    EXPECT_TRUE(shown == c.shown) << ::testing::PrintToString([&] {
      std::vector<std::pair<std::size_t, int>> pairs;
      for (const Shown& s : shown) pairs.emplace_back(s.frame, s.delay);
      return pairs;
    }());
  }
}

TEST(GifTiming, TwentyFiveMillisecondPausesAlternateTwoAndThreeHundredths) {
  GifRecording gif(kScreenPalette);
  // The times 0, 2.5, 5, 7.5 and 10 hundredths round to 0, 3, 5, 8 and 10, and their differences
  // are 3, 2, 3, 2. The closing 300 is the default stay of the last frame.
  for (std::size_t k = 0; k < 9; ++k) gif.add_frame(numbered(k), 0.025 * static_cast<double>(k));
  const auto bytes = gif.finish();
  const auto info = decode_gif(std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(info);
  std::vector<int> delays;
  for (const GifImage& image : info->images) delays.push_back(image.delay);
  EXPECT_EQ(delays, (std::vector<int>{3, 2, 3, 2, 3, 2, 3, 2, 300}));
}

// --- kiseki-play --gif through each demonstration ------------------------------

struct Frame {
  double time_s;
  bool waits_for_key = false;
};

// The frames' times and key waits of a run on the headless host.
std::vector<Frame> frame_times(const std::vector<std::string>& keys, double clock) {
  // A second run with the same keys and clock supplies the expected times independently of the
  // GIF. The callbacks must be set before run(). A key wait is charged to the latest frame, and
  // one that comes before the first frame is ignored.
  testing::Machine machine(keys, {}, clock);
  std::vector<Frame> frames;
  machine.host.on_frame = [&](const Picture&) { frames.push_back({machine.host.now_s()}); };
  machine.host.on_key_wait = [&] {
    if (!frames.empty()) frames.back().waits_for_key = true;
  };
  machine.run();
  return frames;
}

class PlayGif : public ::testing::Test {
 protected:
  testing::TemporaryFolder temporary_;
  // Members are initialised in the order of their declaration, so temporary_ has to stay above
  // dir_, which takes its path from it.
  const fs::path dir_ = temporary_.path();
};

// hold_s, last_s, loops and palette are what the GIF is expected to show. They must agree with the
// options or, where there are none, with the player's defaults.
struct DemonstrationCase {
  const char* name;
  std::vector<std::string> options;
  std::vector<std::string> keys;
  double hold_s, last_s;
  bool loops;
  Palette palette;
};

TEST_F(PlayGif, ShowsEveryDistinctPictureOfEachDemonstrationInOrderAtItsTimeOnTheRunnersClock) {
  const std::vector<DemonstrationCase> cases = {
      {"point", {}, {"1", "DOWN", "ENTER", "5", "ENTER"}, 0.5, 3.0, true, kScreenPalette},
      {"line", {}, {"2", "RIGHT", "ENTER", "5", "ENTER"}, 0.5, 3.0, true, kScreenPalette},
      {"point and line", {}, {"3", "UP", "RIGHT", "5", "ENTER"}, 0.5, 3.0, true, kScreenPalette},
      {"point, printed, held longer, once",
       {"--palette", "print", "--gif-hold", "1.25", "--gif-last", "5", "--gif-once"},
       {"1", "ENTER", "5", "ENTER", "1"},
       1.25,
       5.0,
       false,
       kPrintPalette},
  };
  for (const DemonstrationCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path frames_dir = dir_ / c.name;
    const fs::path gif_path = dir_ / (std::string(c.name) + ".gif");
    std::vector<std::string> args = {
        "--time", "2", "--out", (dir_ / "out").string(), "--frames", frames_dir.string(), "--gif", gif_path.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), c.keys.begin(), c.keys.end());
    // The views point into the strings of args, so args must be complete before they are made and
    // must not change until play_main returns.
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream err;
    ASSERT_EQ(play_main(views, err), 0) << err.str();
    const std::vector<Frame> frames = frame_times(c.keys, 2.0);
    ASSERT_GT(frames.size(), 100u) << "a whole sweep";

    // When each frame is due on the GIF's clock: the runner's, with the holds.
    std::vector<long long> due;
    double held = 0;
    for (const Frame& frame : frames) {
      // The hold is added after the frame that waits. If a frame at 1.20 s waits with a hold of
      // 0.5 s, a next frame at 1.20 s is due at 170, counted from a first frame at 0.
      due.push_back(centis(frame.time_s + held) - centis(frames.front().time_s));
      if (frame.waits_for_key) held += c.hold_s;
    }
    // One entry more than there are frames: the last is the end of the GIF, against which the sum
    // of the delays is checked.
    due.push_back(due.back() + centis(c.last_s));

    // The distinct pictures of --frames in their order (a frame that redrew the
    // same pixels is no new picture), each due when its first frame is.
    auto frame_path = [&](std::size_t n) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%05zu.png", n + 1);
      return frames_dir / name;
    };
    std::vector<std::size_t> distinct;  // the first frame of each
    std::string previous;
    for (std::size_t n = 0; n < frames.size(); ++n) {
      std::string png = file_bytes(frame_path(n));
      // Each file is compared only with the one before it, so a picture that comes back later
      // counts again: A, A, B, A gives the frames 0, 2 and 3.
      if (n == 0 || png != previous) distinct.push_back(n);
      previous = std::move(png);
    }

    // The GIF's pictures, each new one the next distinct picture of --frames,
    // starting within a hundredth of its time.
    std::set<std::uint32_t> colours;
    std::size_t pictures = 0;
    long long elapsed = 0;
    Rgb before;
    std::size_t images = 0, smaller_than_the_plane = 0, transparent = 0;
    const auto info = decode_gif(file_bytes(gif_path), [&](const GifImage& image, const Rgb& picture) {
      EXPECT_GE(image.delay, 2);
      EXPECT_EQ(image.disposal, DISPOSE_DO_NOT);
      if (!before.empty()) {
        // The first image has no predecessor and is left out. A later image that changed no pixel
        // would fail here too, as its box is all zeros while the image has a size.
        EXPECT_TRUE((Box{image.x, image.y, image.w, image.h}) == change_between(before, picture))
            << "image " << images << " covers more than the rectangle that changed";
        smaller_than_the_plane += image.w * image.h < kPlaneWidth * kPlaneHeight;
      }
      transparent += image.transparent != NO_TRANSPARENT_COLOR;
      if (before.empty() || picture != before) {
        // This guards the index into distinct. A failed ASSERT leaves only this callback, not the
        // test, so decoding goes on with elapsed, before and images not updated for that image.
        ASSERT_LT(pictures, distinct.size()) << "more pictures than --frames shows";
        const std::size_t n = distinct[pictures];
        const Rgb expected = decode_png_file(frame_path(n)).value_or(Rgb{});
        colours.insert(expected.begin(), expected.end());
        ASSERT_TRUE(picture == expected) << "picture " << pictures + 1 << " is not frame " << n + 1;
        EXPECT_LE(std::llabs(elapsed - due[n]), 1)
            << "frame " << n + 1 << " starts at " << elapsed << "/100 s, due at " << due[n];
        ++pictures;
      }
      elapsed += image.delay;
      before = picture;
      ++images;
    });
    ASSERT_TRUE(info);
    EXPECT_EQ(pictures, distinct.size()) << "every distinct picture of --frames";
    EXPECT_NEAR(static_cast<double>(elapsed), static_cast<double>(due.back()), 1.0)
        << "the delays' sum against the clock";
    EXPECT_EQ(info->width, kPlaneWidth);
    EXPECT_EQ(info->loops, c.loops);
    // A GIF colour table has a power of two entries and at least two. Five colours in use
    // therefore need a table of 8, and a single one a table of 2.
    EXPECT_EQ(info->colours, std::max<int>(2, static_cast<int>(std::bit_ceil(colours.size()))))
        << "one palette of the colours in use";
    for (std::uint32_t rgb : colours)
      EXPECT_NE(std::find(c.palette.begin(), c.palette.end(), rgb), c.palette.end()) << std::hex << rgb;
    // Every image but the first must cover less than the whole plane.
    EXPECT_EQ(smaller_than_the_plane, images - 1);
    EXPECT_GT(transparent, 0u) << "a sweep's frames are smaller with unchanged pixels transparent";
  }
}

TEST_F(PlayGif, AnUnwritablePathNamesTheFileAndLeavesNothingInItsPlace) {
  fs::create_directories(dir_);
  const fs::path missing = dir_ / "no-such-folder" / "a.gif";
  const fs::path directory = dir_ / "a-folder.gif";
  fs::create_directories(directory);
  struct Case {
    fs::path gif;
    std::string message;
  };
  // The three cases fail at different points: the folder does not exist, the target is a
  // directory, and Linux's /dev/full can be opened but refuses the data written to it.
  const std::vector<Case> cases = {
      {missing, "cannot write " + missing.string() + ": No such file or directory"},
      {directory, "cannot write " + directory.string() + ": Is a directory"},
      {"/dev/full", "cannot write /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--out", (dir_ / "out").string(), "--gif", c.gif.string(), "1"};
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream err;
    EXPECT_EQ(play_main(views, err), kExitCannotWrite) << c.gif;
    EXPECT_EQ(err.str(), "kiseki-play: " + c.message + "\n");
  }
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  EXPECT_TRUE(fs::is_empty(directory));
  // A name with a leading dot is taken as the sign of a temporary file; the out folder and
  // a-folder.gif may stay.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file is left: " << entry.path();
}

TEST_F(PlayGif, RejectsBadTimings) {
  // A negative number, a word, and two options whose value is absent must each give the usage
  // status.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--gif-hold", "-1"}, {"--gif-last", "soon"}, {"--gif-last"}, {"--gif"}}) {
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream err;
    EXPECT_EQ(play_main(views, err), kExitUsage) << args[0];
  }
}

// --- The print palette ---------------------------------------------------------

TEST(PrintPalette, IsWhitePaperWithEveryColourReadableOnItAndStillTellsThemApart) {
  EXPECT_EQ(kPrintPalette[0], 0xFFFFFFu);
  // Colour 0 is the paper itself and would only reach 1:1 against white, so the loop starts at 1.
  // The inner loop stops below colour, which compares each pair once.
  for (int colour = 1; colour < kColourCount; ++colour) {
    EXPECT_GE(contrast_ratio(kPrintPalette[static_cast<std::size_t>(colour)], 0xFFFFFF), 3.0) << "colour " << colour;
    for (int other = 1; other < colour; ++other)
      EXPECT_NE(kPrintPalette[static_cast<std::size_t>(colour)], kPrintPalette[static_cast<std::size_t>(other)])
          << colour << " and " << other;
  }
  // The ratio's two ends, and a grey known to sit at 4.5:1 on white.
  EXPECT_DOUBLE_EQ(contrast_ratio(0x000000, 0xFFFFFF), 21.0);
  EXPECT_DOUBLE_EQ(contrast_ratio(0x123456, 0x123456), 1.0);
  EXPECT_NEAR(contrast_ratio(0x767676, 0xFFFFFF), 4.54, 0.01);
}

}  // namespace
}  // namespace kiseki
