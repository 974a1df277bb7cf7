// The window host's rules that need no window: where the picture goes, the
// command line, the pace steps and the title bar.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/sdl/window_layout.h"
#include "hosts/sdl/window_options.h"

namespace kiseki {
namespace {

// Checks the window host's calculations as plain functions of their arguments, mostly through
// tables of inputs and expected results. The layout tests go from an output size to the picture's
// place and from a window position back to a picture point. The pace tests step an index through
// kPaceSteps, and the title tests take the same index. Time is passed in as a number, so the save
// note's expiry is tested without waiting.
TEST(WindowLayout, PictureTakesTheLargestWholeScaleCentredInTheOutput) {
  struct Case {
    int width, height;
    PixelRect expected;
  };
  // The scale is the smaller of the two whole quotients, but at least 1, and half of what is left
  // over goes before the picture. For 1920 x 1080 that is min(3, 2) = 2, then (1920 - 1280) / 2 =
  // 320 and (1080 - 800) / 2 = 140. At 600 x 300 the leftover is negative, so the picture starts
  // at -20, -50 and is cut evenly on both sides.
  const Case cases[] = {
      {640, 400, {0, 0, 640, 400}},        {1280, 800, {0, 0, 1280, 800}},
      {1279, 800, {319, 200, 640, 400}},                                        // one pixel short of 2x
      {1920, 1080, {320, 140, 1280, 800}},                                      // a 16:9 display in fullscreen
      {2560, 1600, {0, 0, 2560, 1600}},                                         // a HiDPI drawable: 4x
      {1920, 1200, {0, 0, 1920, 1200}},    {1000, 2000, {180, 800, 640, 400}},  // width decides
      {600, 300, {-20, -50, 640, 400}},                                         // smaller than the picture: 1x
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picture_rect(c.width, c.height), c.expected) << c.width << " x " << c.height;
  }
}

TEST(WindowLayout, OpensAtTheLargestWholeScaleWithinNinetyPercentOfTheUsableDisplay) {
  struct Case {
    int width, height, scale;
  };
  // Nine tenths of each side is divided by 640 or 400 and rounded down. 2560 x 1440 leaves 2304 x
  // 1296, so 3.6 and 3.24 both give 3.
  const Case cases[] = {
      {1366, 768, 1},  {1920, 1080, 2}, {2560, 1440, 3}, {3840, 2160, 4}, {1920, 1040, 2},  // a panel below
      {1280, 800, 1},                                                                       // 2x would fill it entirely
      {1423, 890, 2},   // 90 % of each: 1280.7 x 801
      {1422, 890, 1},   // 1279.8 wide
      {1423, 888, 1},   // 799.2 high
      {3840, 1080, 2},  // the height decides
      {800, 4000, 1},   // the width decides
      {500, 300, 1},    // too small for even 1x: 1 all the same
  };
  for (const Case& c : cases) EXPECT_EQ(opening_scale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

TEST(WindowLayout, WindowPixelsFallOnThePictureThroughItsScaleAndLetterbox) {
  struct Case {
    PixelRect place;
    double x, y;
    PicturePoint expected;
  };
  // The place's corner is taken off, the rest divided by the scale, and 0.5 subtracted so that
  // whole numbers are pixel centres: at 3x, (661.5 - 60) / 3 - 0.5 = 200. Results are not clamped,
  // so points off the picture come out negative or beyond its last pixel.
  const Case cases[] = {
      {{0, 0, 640, 400}, 10.5, 20.5, {10, 20}},            // a pixel's centre
      {{0, 0, 1280, 800}, 641, 399, {320, 199}},           // 2x: between two window pixels
      {{320, 140, 1280, 800}, 320, 140, {-0.5, -0.5}},     // 1920 x 1080 fullscreen, 2x
      {{320, 140, 1280, 800}, 1600, 940, {639.5, 399.5}},  // its far corner
      {{320, 140, 1280, 800}, 0, 0, {-160.5, -70.5}},      // on the black border
      {{0, 60, 1920, 1200}, 961.5, 661.5, {320, 200}},     // 3x, bands above and below
  };
  for (const Case& c : cases) {
    const PicturePoint p = picture_point(c.place, c.x, c.y);
    EXPECT_DOUBLE_EQ(p.x, c.expected.x) << c.x << ", " << c.y;
    EXPECT_DOUBLE_EQ(p.y, c.expected.y) << c.x << ", " << c.y;
  }
}

// Lets the tests write arguments as a braced list. The views point at string literals, so their
// text outlives the vector.
ParsedOptions parse(std::vector<std::string_view> args) { return parse_window_options(args); }

TEST(WindowOptions, ReadsEveryOption) {
  const ParsedOptions none = parse({});
  ASSERT_TRUE(none.options);
  // 0 stands for no --scale given; a typed 0 is refused, as the next test shows.
  EXPECT_EQ(none.options->scale, 0);
  EXPECT_FALSE(none.options->fullscreen);
  EXPECT_FALSE(none.options->clock_value);
  EXPECT_FALSE(none.options->high_contrast);
  EXPECT_FALSE(none.options->paused);
  EXPECT_TRUE(parse({"--paused"}).options->paused);

  EXPECT_FALSE(none.options->save_dir);
  EXPECT_FALSE(none.options->replay);
  EXPECT_EQ(parse({"--replay", "1_3_1__abcd"}).options->replay, "1_3_1__abcd");

  // An option and its value are separate arguments, so a folder name with a space arrives whole.
  const ParsedOptions all = parse({"--scale", "3", "--fullscreen", "--time", "4242.5", "--save-dir", "/tmp/class 3"});
  ASSERT_TRUE(all.options) << all.error;
  EXPECT_EQ(all.options->save_dir, "/tmp/class 3");
  EXPECT_EQ(all.options->scale, 3);
  EXPECT_TRUE(all.options->fullscreen);
  EXPECT_EQ(all.options->clock_value, 4242.5);
  EXPECT_TRUE(parse({"--contrast", "high"}).options->high_contrast);
  // The last of a repeated option wins.
  EXPECT_FALSE(parse({"--contrast", "high", "--contrast", "normal"}).options->high_contrast);
  EXPECT_TRUE(parse({"--help"}).options->help);
  EXPECT_TRUE(parse({"--version"}).options->version);
}

TEST(WindowOptions, RefusesBadArguments) {
  // Covers options without their value, values out of range, empty or with trailing characters, an
  // unknown option and a stray word.
  const std::vector<std::vector<std::string_view>> refused = {
      {"--scale"},
      {"--scale", "0"},
      {"--scale", "9"},
      {"--scale", "2x"},
      {"--scale", "1.5"},
      {"--time"},
      {"--time", ""},
      {"--time", "nan"},
      {"--time", "5s"},
      {"--frobnicate"},
      {"1"},
      {"--save-dir"},
      {"--save-dir", ""},
      {"--contrast"},
      {"--contrast", "max"},
      {"--contrast", ""},
      {"--replay"},
  };
  for (const auto& args : refused) {
    const ParsedOptions parsed = parse(args);
    EXPECT_FALSE(parsed.options) << args[0] << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(parsed.error.empty());
  }
}

TEST(PaceSteps, StepFromAQuarterToFourTimesAndStopAtTheEnds) {
  int step = kNormalPace;
  EXPECT_EQ(kPaceSteps[static_cast<std::size_t>(step)].factor, 1.0);
  // The repeated last factor is a step past the end, which must leave the index where it is.
  const double slower[] = {0.5, 0.25, 0.25};
  for (const double factor : slower) {
    step = slower_pace(step);
    EXPECT_EQ(kPaceSteps[static_cast<std::size_t>(step)].factor, factor);
  }
  // Goes on from the slowest step. The first press must already give 0.5, so the extra slower
  // press above may not have been counted.
  const double faster[] = {0.5, 1.0, 2.0, 4.0, 4.0};
  for (const double factor : faster) {
    step = faster_pace(step);
    EXPECT_EQ(kPaceSteps[static_cast<std::size_t>(step)].factor, factor);
  }
}

// Each part has its own brackets, in the order pace, pause, note, and is left out when it has
// nothing to say.
TEST(PaceSteps, TitleNamesThePaceOnlyWhileItIsNot1xAndANoteOnSavedFiles) {
  EXPECT_EQ(window_title(kNormalPace), "kiseki 軌跡");
  EXPECT_EQ(window_title(0), "kiseki 軌跡 (速さ ¼×)");
  EXPECT_EQ(window_title(4), "kiseki 軌跡 (速さ 4×)");
  EXPECT_EQ(window_title(kNormalPace, "録画中"), "kiseki 軌跡 (録画中)");
  EXPECT_EQ(window_title(3, "保存しました: /a/b.png"), "kiseki 軌跡 (速さ 2×) (保存しました: /a/b.png)");
  EXPECT_EQ(window_title(kNormalPace, {}, true), "kiseki 軌跡 (一時停止中)");
  EXPECT_EQ(window_title(1, "録画中", true), "kiseki 軌跡 (速さ ½×) (一時停止中) (録画中)");
}

TEST(SaveNote, ANoteLastsAFewSecondsUnlessARecordingIsLeftUnsaved) {
  struct Case {
    const char* name;
    double now_s;  // the note was shown at 100 s
    bool recording, unsaved;
    std::string_view text;
    // When the title next has to change by itself; nullopt when no change is due.
    std::optional<double> changes_at_s;
  };
  const std::string_view saved = "保存しました: /a/b.png";
  // The end is exclusive: at exactly 100 + kSaveNoteLasts_s the note is gone. An unsaved recording
  // overrides the expiry, so there is no time of change either.
  const std::vector<Case> cases = {
      {"just saved", 100.0, false, false, saved, 100.0 + kSaveNoteLasts_s},
      {"still there", 100.0 + kSaveNoteLasts_s - 0.01, false, false, saved, 100.0 + kSaveNoteLasts_s},
      {"gone", 100.0 + kSaveNoteLasts_s, false, false, "", std::nullopt},
      {"recording on", 101.0, true, false, "録画中; 保存しました: /a/b.png", 100.0 + kSaveNoteLasts_s},
      {"recording, the note gone", 200.0, true, false, "録画中", std::nullopt},
      {"a recording not saved keeps its note", 500.0, false, true, "保存しました: /a/b.png; Shift+F12 でもう一度保存",
       std::nullopt},
  };
  // One note serves all the rows. It has expired by the row at 200 s but shows again at 500 s for
  // the unsaved recording, so expiry must not erase the stored text.
  SaveNote note;
  note.show(std::string(saved), 100.0);
  for (const Case& c : cases) {
    EXPECT_EQ(note.text(c.now_s, c.recording, c.unsaved), c.text) << c.name;
    EXPECT_EQ(note.changes_at_s(c.now_s, c.unsaved), c.changes_at_s) << c.name;
  }
  EXPECT_EQ(SaveNote{}.text(0.0, false, false), "") << "nothing shown yet";
  // An empty note replaces the earlier one, leaving the recording mark alone, without the "; "
  // that joins it to a note.
  note.show("", 700.0);
  EXPECT_EQ(note.text(700.0, true, false), "録画中");
  EXPECT_EQ(note.changes_at_s(700.0, false), std::nullopt) << "an empty note never changes the title";
}

}  // namespace
}  // namespace kiseki
