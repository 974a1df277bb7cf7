// When frames are shown: at the pauses of a demonstration and the waits for a
// key, never in the middle of a pass, at most sixty a second.
#include <gtest/gtest.h>

#include <vector>

#include "control/globals.h"
#include "control/statements.h"
#include "runtime/shapes.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;

std::vector<Picture> g_frames;

TEST(Frames, EachPauseOfADemonstrationShowsOneFrameOfItsStep) {
  Machine machine;
  g_frames.clear();
  machine.host.on_frame = [](const Picture& picture) { g_frames.push_back(picture); };
  machine.runtime.run([] {
    for (I = 0; I < 20; I = I + 1) {
      // clang-format off
      PbCheckTrapMsg(); segment(10 * I, 0, 10 * I, 100, 13);
      PbCheckTrapMsg(); delay_loop(J, 1, 100000);
      PbCheckTrapMsg(); take_away_segment(10 * I, 0, 10 * I, 100, 13);
      // clang-format on
    }
  });
  ASSERT_EQ(g_frames.size(), 20u);
  for (int step = 0; step < 20; ++step) {
    int lit = 0;
    for (int x = 0; x < kPlaneWidth; ++x) lit += g_frames[static_cast<std::size_t>(step)][50 * kPlaneWidth + x] == 13;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(g_frames[static_cast<std::size_t>(step)][static_cast<std::size_t>(50 * kPlaneWidth + 10 * step)], 13);
  }
}

TEST(Frames, NoFrameIsShownHalfwayThroughAPassOnlyWhenItWaits) {
  Machine machine({"5"});
  g_frames.clear();
  machine.host.on_frame = [](const Picture& picture) { g_frames.push_back(picture); };
  machine.runtime.run([] {
    // A long erase-and-redraw pass, far longer than a frame: 2,000,000 statements.
    for (TT = 0; TT < 2000; TT = TT + 1) {
      // clang-format off
      PbCheckTrapMsg(); filled_box(TT / 4, 0, TT / 4, 399, 0);
      // clang-format on
      for (int k = 0; k < 999; ++k) PbCheckTrapMsg();
      // clang-format off
      PbCheckTrapMsg(); filled_box(TT / 4, 0, TT / 4, 399, 12);
      // clang-format on
    }
    wait_for_key();
  });
  EXPECT_GT(machine.host.now_s(), 0.5);
  ASSERT_EQ(g_frames.size(), 1u);
  EXPECT_EQ(g_frames[0], machine.runtime.picture());
}

TEST(Frames, AreShownAtMostSixtyTimesPerSecond) {
  Machine machine({"1", "2", "3", "4", "5", "6"});
  machine.runtime.run([] {
    for (;;) {
      // clang-format off
      PbCheckTrapMsg(); dot(10 * TT, 10, 15);
      PbCheckTrapMsg(); TT = TT + 1;
      // clang-format on
      wait_for_key();
    }
  });
  EXPECT_EQ(machine.host.frames(), 7u);  // one per key-wait, each a frame interval apart
  EXPECT_NEAR(machine.host.now_s(), 6.0 / 60.0, 1e-3);
}

}  // namespace
}  // namespace kiseki
