// How frames reach a host: the rectangles that each present() names as changed,
// and delay loops counted in bulk against the same loops turn by turn.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "control/globals.h"
#include "hosts/headless/outputs.h"
#include "runtime/raster.h"
#include "runtime/shapes.h"
#include "test_support.h"

namespace kiseki {

void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << "{" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h << "}";
}

namespace {

// Keys for whole runs: the three demonstrations, lessons before them, keys
// typed during a sweep (at a statement inside a delay loop, on a loop's first
// and last turn) and one run through all three.
const std::vector<std::vector<const char*>> kRuns = {
    {"1", "5", "ENTER"},
    {"2", "5", "ENTER"},
    {"3", "5", "ENTER"},
    {"1", "DOWN", "DOWN", "ENTER", "5", "ENTER", "9"},
    {"2", "LEFT", "LEFT", "ENTER", "5", "ENTER", "9"},
    {"3", "UP", "RIGHT", "ENTER", "5", "ENTER", "9"},
    {"1", "5", "ENTER", "9@50000", "1"},
    {"2", "5", "ENTER", "1@999", "9"},
    {"3", "5", "ENTER", "1@3000001"},
    {"1", "5", "ENTER@123457", "9"},
    {"2", "5@7", "ENTER@100001"},
    {"1", "5", "ENTER", "9", "3", "5", "ENTER", "9", "2", "5", "ENTER", "9", "1", "1"},
};

std::string keys_of(const std::vector<const char*>& keys) {
  std::string text;
  for (const char* key : keys) text += std::string(text.empty() ? "" : " ") + key;
  return text;
}

std::vector<ScriptedKeys> script_of(const std::vector<const char*>& keys) {
  return testing::script(testing::Tokens(keys.begin(), keys.end()));
}

// 64-bit FNV-1a of a picture.
std::uint64_t digest(const Picture& picture) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::uint8_t byte : picture) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// A window's side of present(): it keeps its own copy and takes from each frame
// only the rectangles named as changed. Checks every frame against the plane
// and texts composed whole, and that each named tile really changed.
class PatchingHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

  void present(const Picture& picture, std::span<const PixelRect> changed) override {
    HeadlessHost::present(picture, changed);
    Picture whole;
    compose(Runtime::current().plane(), Runtime::current().text(), whole);
    if (picture != whole) ++faults;
    if (frames() == 1 && !(changed.size() == 1 && changed[0] == PixelRect{0, 0, kPlaneWidth, kPlaneHeight})) ++faults;
    std::vector<bool> covered(static_cast<std::size_t>(kTileColumns * kTileRows), false);
    for (const PixelRect& area : changed) {
      const bool aligned = area.x % kTileWidth == 0 && area.y % kTileHeight == 0 && area.w % kTileWidth == 0 &&
                           area.h % kTileHeight == 0 && area.w > 0 && area.h > 0;
      if (!aligned || area.x + area.w > kPlaneWidth || area.y + area.h > kPlaneHeight) {
        ++faults;
        continue;
      }
      for (int ty = area.y / kTileHeight; ty < (area.y + area.h) / kTileHeight; ++ty)
        for (int tx = area.x / kTileWidth; tx < (area.x + area.w) / kTileWidth; ++tx) {
          const auto tile = static_cast<std::size_t>(ty * kTileColumns + tx);
          if (covered[tile]) ++faults;  // rectangles overlap
          covered[tile] = true;
          if (frames() > 1 && !tile_differs(picture, tx, ty)) ++wasted;
        }
      for (int y = area.y; y < area.y + area.h; ++y)
        std::memcpy(copy.data() + y * kPlaneWidth + area.x, picture.data() + y * kPlaneWidth + area.x,
                    static_cast<std::size_t>(area.w));
    }
    if (copy != picture) ++stale;
    for (const PixelRect& area : changed) changed_pixels += static_cast<std::size_t>(area.w * area.h);
  }

  Picture copy{};
  int faults = 0;
  int stale = 0;   // frames after which the patched copy differs from the picture
  int wasted = 0;  // named tiles that did not change
  std::size_t changed_pixels = 0;

 private:
  bool tile_differs(const Picture& picture, int tx, int ty) const {
    for (int y = ty * kTileHeight; y < (ty + 1) * kTileHeight; ++y) {
      const std::size_t at = static_cast<std::size_t>(y * kPlaneWidth + tx * kTileWidth);
      if (std::memcmp(copy.data() + at, picture.data() + at, kTileWidth) != 0) return true;
    }
    return false;
  }
};

TEST(ChangedRectangles, APictureKeptFromThemAloneNeverGoesStale) {
  for (const auto& keys : kRuns) {
    SCOPED_TRACE(keys_of(keys));
    PatchingHost host(script_of(keys), 5.0);
    Runtime runtime(host);
    runtime.run(BAS_MAIN);
    EXPECT_GT(host.frames(), 100u);
    EXPECT_EQ(host.faults, 0);
    EXPECT_EQ(host.stale, 0);
    EXPECT_EQ(host.wasted, 0);
    // Partial: the frames together name a small part of what whole frames would.
    EXPECT_LT(host.changed_pixels, host.frames() * kPlaneWidth * kPlaneHeight / 20);
  }
}

void one_dot_then_the_same_again() {
  // clang-format off
  PbCheckTrapMsg(); PsCLS(ClearMode::TextAndGraphics);
  PbCheckTrapMsg(); delay_loop(J, 1, 100000);
  PbCheckTrapMsg(); dot(100, 100, 15);
  PbCheckTrapMsg(); delay_loop(J, 1, 100000);
  // Taken away and drawn again: written to, but the same picture.
  PbCheckTrapMsg(); dot(100, 100, 0);
  PbCheckTrapMsg(); dot(100, 100, 15);
  PbCheckTrapMsg(); delay_loop(J, 1, 100000);
  PbCheckTrapMsg(); label(630, 390, "Ａ", 11);  // clipped at the corner
  PbCheckTrapMsg(); delay_loop(J, 1, 100000);
  // clang-format on
}

TEST(ChangedRectangles, NameTheTilesOfWhatChangedAndNothingForTheSamePicture) {
  struct Recorder : HeadlessHost {
    void present(const Picture& picture, std::span<const PixelRect> changed) override {
      HeadlessHost::present(picture, changed);
      frames_changed.emplace_back(changed.begin(), changed.end());
    }
    std::vector<std::vector<PixelRect>> frames_changed;
  } host;
  Runtime runtime(host);
  runtime.run(one_dot_then_the_same_again);
  const std::vector<std::vector<PixelRect>> expected = {
      {{0, 0, kPlaneWidth, kPlaneHeight}},
      // The ring of radius 2 around (100, 100) lies in the tile at 96, 96.
      {{96, 96, 8, 8}},
      {},
      // What is left of the label in the corner: columns 632 to 639 of two tile
      // rows, joined into one rectangle.
      {{632, 384, 8, 16}},
  };
  EXPECT_EQ(host.frames_changed, expected);
}

// The run's outcome as kiseki-play writes it (statements, frames, variables,
// texts), and a digest of every frame.
struct RunRecord {
  std::string state;
  std::vector<std::uint64_t> frames;
  bool operator==(const RunRecord&) const = default;
};

RunRecord record(const std::vector<const char*>& keys, bool bulk) {
  RunRecord out;
  HeadlessHost host(script_of(keys), 5.0);
  host.on_frame = [&](const Picture& picture) { out.frames.push_back(digest(picture)); };
  RuntimeOptions options;
  options.bulk_delay_loops = bulk;
  Runtime runtime(host, options);
  const Outcome outcome = runtime.run(BAS_MAIN);
  out.state = state_json(runtime, outcome == Outcome::Ended);
  return out;
}

TEST(BulkDelayLoops, WholeRunsGiveTheSameStatementsFramesPicturesAndVariables) {
  for (const auto& keys : kRuns) {
    SCOPED_TRACE(keys_of(keys));
    const RunRecord bulk = record(keys, true);
    const RunRecord turns = record(keys, false);
    EXPECT_GT(bulk.frames.size(), 100u);
    EXPECT_EQ(bulk.state, turns.state);
    EXPECT_EQ(bulk.frames, turns.frames);
  }
}

// Ends the run from its pump at an exact statement, as closing the window does
// in the middle of a delay loop.
class StoppingHost : public HeadlessHost {
 public:
  explicit StoppingHost(std::uint64_t stop_at) : stop_at_(stop_at) {}
  std::uint64_t next_pump_statement() const override { return stop_at_; }
  void pump_events(KeyFifo& keys, std::uint64_t statements) override {
    HeadlessHost::pump_events(keys, statements);
    if (statements >= stop_at_) throw ProgramStop{Outcome::Closed};
  }

 private:
  std::uint64_t stop_at_;
};

// Loops of every kind: whole bounds, a bound that is not whole, a start that is
// not whole (counted turn by turn), one turn, none, and negative counts.
void assorted_loops() {
  // clang-format off
  PbCheckTrapMsg(); delay_loop(J, 1, 100000);
  PbCheckTrapMsg(); delay_loop(JJ, 0, 2500.75);
  PbCheckTrapMsg(); delay_loop(J, 0.5, 1500);
  PbCheckTrapMsg(); delay_loop(JJ, 7, 7);
  PbCheckTrapMsg(); delay_loop(J, 10, 3);
  PbCheckTrapMsg(); delay_loop(JJ, -3000, -1);
  PbCheckTrapMsg();
  // clang-format on
}

TEST(BulkDelayLoops, AStopInTheMiddleLeavesTheSameCounterAndStatements) {
  struct Stop {
    Outcome outcome;
    std::uint64_t statements;
    double j;
    double jj;
  };
  auto stop_at = [](std::uint64_t statement, bool bulk) {
    StoppingHost host(statement);
    RuntimeOptions options;
    options.bulk_delay_loops = bulk;
    J = 0;
    JJ = 0;
    Runtime runtime(host, options);
    const Outcome outcome = runtime.run(assorted_loops);
    return Stop{outcome, runtime.statements(), J, JJ};
  };
  // The first loop's turns are statements 2 to 100001: a stop at statement s
  // finds its counter at s - 1.
  const Stop inside = stop_at(54321, true);
  EXPECT_EQ(inside.outcome, Outcome::Closed);
  EXPECT_EQ(inside.statements, 54321u);
  EXPECT_EQ(inside.j, 54320.0);
  const std::uint64_t stops[] = {1,      2,      3,      999,    1000,   1001,   54321,  100001, 100002,
                                 100003, 101000, 102503, 102504, 102505, 103000, 104006, 104007, 104008,
                                 104009, 104010, 105010, 107009, 107010, 107011, 107012};
  for (const std::uint64_t statement : stops) {
    SCOPED_TRACE(statement);
    const Stop bulk = stop_at(statement, true);
    const Stop turns = stop_at(statement, false);
    EXPECT_EQ(bulk.outcome, turns.outcome);
    EXPECT_EQ(bulk.statements, turns.statements);
    EXPECT_EQ(bulk.j, turns.j);
    EXPECT_EQ(bulk.jj, turns.jj);
  }
  // Never stopped: every loop to its end.
  const Stop end = stop_at(std::numeric_limits<std::uint64_t>::max(), true);
  const Stop end_turns = stop_at(std::numeric_limits<std::uint64_t>::max(), false);
  EXPECT_EQ(end.outcome, Outcome::Ended);
  EXPECT_EQ(end.statements, 107009u);
  EXPECT_EQ(end.statements, end_turns.statements);
  EXPECT_EQ(end.j, 10.0);
  EXPECT_EQ(end.jj, 0.0);
}

}  // namespace
}  // namespace kiseki
