// A demonstration's sweep shown again: the record the watch keeps at the
// sweep's first frame, replayed at machine speed in a new run, shows the same
// sweep on the same figure, frame for frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/controls/run_again.h"
#include "hosts/demonstration/sweep_watch.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;
using testing::Tokens;

// A run watched as a host watches it: its frames from the sweep's first on,
// how many frames started a sweep, and the record kept at the end.
struct WatchedRun {
  std::vector<Picture> sweep_frames;
  int sweep_starts = 0;
  std::optional<RunRecord> kept;
  Outcome outcome = Outcome::Ended;
};

WatchedRun watch(const Tokens& tokens, RuntimeOptions options, SweepWatch& watch) {
  WatchedRun run;
  Machine machine(tokens, std::move(options), 4242.5);
  watch.new_run();
  machine.host.on_frame = [&](const Picture& picture) {
    if (watch.at_frame(machine.runtime)) ++run.sweep_starts;
    if (run.sweep_starts > 0) run.sweep_frames.push_back(picture);
  };
  run.outcome = machine.run();
  run.kept = watch.replay_record();
  return run;
}

TEST(SweepReplay, ShowsTheSameSweepOnTheSameFigureFrameForFrame) {
  struct Case {
    const char* what;
    Tokens tokens;
  };
  const std::vector<Case> cases = {
      {"point lesson, no marks", {"1", "5", "ENTER"}},
      {"point lesson, two marks", {"1", "DOWN", "ENTER", "DOWN", "DOWN", "ENTER", "5", "ENTER"}},
      {"line lesson with a mark", {"2", "RIGHT", "ENTER", "5", "X"}},
      {"point-and-line lesson", {"3", "UP", "5", "ENTER"}},
      {"the sweep's key typed ahead with the 5", {"1", "5+ENTER"}},
      // Typed during the sweep: the first showing's end confirmation takes it,
      // the replay leaves it out and waits there.
      {"a key typed during the sweep", {"1", "5", "ENTER", "X@400000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SweepWatch watcher;
    const WatchedRun first = watch(c.tokens, {}, watcher);
    ASSERT_EQ(first.sweep_starts, 1);
    ASSERT_TRUE(first.kept.has_value()) << "no record kept at the end confirmation";
    const WatchedRun again = watch({}, replayed_at_machine_speed(*first.kept), watcher);
    EXPECT_EQ(again.outcome, Outcome::ScriptFinished);
    EXPECT_EQ(again.sweep_starts, 1);
    ASSERT_FALSE(again.sweep_frames.empty());
    // The first showing may go on past the sweep (a key typed during it).
    ASSERT_GE(first.sweep_frames.size(), again.sweep_frames.size());
    for (std::size_t k = 0; k < again.sweep_frames.size(); ++k)
      ASSERT_EQ(first.sweep_frames[k], again.sweep_frames[k]) << "frame " << k << " of the sweep differs";
    // Shown again from the replay, the record is the same one.
    EXPECT_EQ(again.kept, first.kept);
  }
}

TEST(SweepReplay, KeepsNoRecordBeforeTheSweepOrOnceTheRunHasGoneOn) {
  struct Case {
    const char* what;
    Tokens tokens;
  };
  const std::vector<Case> cases = {
      {"at the menu", {}},
      {"in a lesson", {"1", "DOWN"}},
      {"at the demonstration's wait, before its key", {"1", "5"}},
      {"back at the menu after the end confirmation", {"1", "5", "ENTER", "9"}},
      {"in the next lesson", {"1", "5", "ENTER", "9", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SweepWatch watcher;
    const WatchedRun run = watch(c.tokens, {}, watcher);
    EXPECT_FALSE(run.kept.has_value());
  }
}

TEST(SweepReplay, TheNextLessonsSweepIsWatchedAnew) {
  SweepWatch watcher;
  const WatchedRun run = watch({"1", "5", "ENTER", "9", "2", "5", "ENTER"}, {}, watcher);
  EXPECT_EQ(run.sweep_starts, 2);
  ASSERT_TRUE(run.kept.has_value());
  // The record is the second sweep's: replayed, it makes the line lesson's.
  const WatchedRun again = watch({}, replayed_at_machine_speed(*run.kept), watcher);
  EXPECT_EQ(again.sweep_starts, 1);
  ASSERT_FALSE(again.sweep_frames.empty());
  EXPECT_EQ(again.sweep_frames.back(), run.sweep_frames.back());
}

}  // namespace
}  // namespace kiseki
