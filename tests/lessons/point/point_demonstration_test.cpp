// The point lesson's demonstration: the texts, the wait, the sweep and what each
// pause shows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "control/globals.h"
#include "lessons/point/point_reference.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Circle;
using testing::Machine;
using testing::Place;
using testing::Tokens;
using testing::with_rnd;

TEST(PointDemonstration, ClearsTheTextsKeepsTheGraphicsAndAsksForAKey) {
  Machine machine(Tokens({"1", "DOWN", "5"}), with_rnd({0.5F, 0.5F, 0.5F}));
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  const std::string text = "点Ｐを連続的に表示します。エンターキ－を押して下さい。";
  const TextScreen& screen = machine.runtime.text();
  for (int row = 0; row < kRows; ++row) {
    const std::string line = row == 1 ? std::string(10, ' ') + text + std::string(16, ' ') : std::string(80, ' ');
    EXPECT_EQ(screen.row_text(row), line) << "row " << row;
    for (int column = 0; column < kColumns; ++column) ASSERT_EQ(screen.cell(column, row).colour, 7);
  }
  EXPECT_TRUE(machine.runtime.plane().pixels() == testing::key_loop_plane(Circle(0.5F, 0.5F, 0.5F), 2, {}).pixels());
  EXPECT_EQ(I.value(), 2.0F);  // the sweep has not begun
}

// The sweep replayed on a plane: what each pause must show, and what is left.
class SweepReplay {
 public:
  SweepReplay(const Circle& circle, Plane start) : circle_(circle), plane_(start) {}

  void marks(const std::vector<double>& degrees) {
    for (const double mark : degrees) testing::dot_at(plane_, circle_.at(mark), 15);
  }
  // Brings the plane to the pause of the step at `degrees`.
  void to_pause(int degrees) {
    while (paused_ < degrees) {
      if (paused_ >= 0) after_pause(paused_);
      paused_ += 2;
      const Place p = circle_.at(paused_);
      testing::dot_at(plane_, a(), 15);
      testing::dot_at(plane_, p, 15);
      testing::segment_between(plane_, a(), p, 13);
      testing::label_at(plane_, a(), "Ａ", 11);
    }
  }
  void finish() {
    to_pause(360);
    after_pause(360);
    testing::segment_between(plane_, a(), circle_.at(360), 13);
  }
  const Plane& plane() const { return plane_; }

 private:
  Place a() const { return {circle_.cx, circle_.cy}; }
  void after_pause(int degrees) {
    const Place p = circle_.at(degrees);
    testing::segment_between(plane_, a(), p, 0);  // taken away
    testing::dot_at(plane_, a(), 15);
    testing::dot_at(plane_, p, 15);
  }

  Circle circle_;
  Plane plane_;
  int paused_ = -2;
};

// A small circle around A, so that the sweep's dots and radii run over the marks,
// the key loop's last figure and each other.
TEST(PointDemonstration, SweepsPAroundAWithTheRadiusShownInEveryPause) {
  const Circle circle(0.5F, 0.5F, 0);
  Machine machine(Tokens({"1", "DOWN", "ENTER", "DOWN", "DOWN", "ENTER", "5", "x"}), with_rnd({0.5F, 0.5F, 0}));
  SweepReplay replay(circle, testing::key_loop_plane(circle, 6, {2, 6}));
  replay.marks({2, 6});
  std::set<int> paused_steps;
  int wrong_frames = 0;
  machine.host.on_frame = [&](const Picture& frame) {
    if (J < 1 || J > 100000) return;  // not in a pause
    const int degrees = static_cast<int>(I);
    replay.to_pause(degrees);
    Picture expected;
    compose(replay.plane(), Runtime::current().text(), expected);
    if (frame != expected) ++wrong_frames;
    paused_steps.insert(degrees);
  };
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  // Every pause lasts longer than a frame, so each of the 181 steps shows.
  EXPECT_EQ(paused_steps.size(), 181u);
  EXPECT_EQ(*paused_steps.rbegin(), 360);
  EXPECT_EQ(wrong_frames, 0);

  replay.finish();
  EXPECT_TRUE(machine.runtime.plane().pixels() == replay.plane().pixels());
  EXPECT_EQ(I.value(), 362.0F);
  EXPECT_EQ(XX.value(), circle.at(360).x.value());
  EXPECT_EQ(YY.value(), circle.at(360).y.value());
  EXPECT_EQ(J.value(), 100001.0F);
  EXPECT_EQ(UU.value(), 2.0F);
  EXPECT_EQ(machine.runtime.text().row_text(23).substr(0, 7 + 16 * 3),
            std::string(7, ' ') + "終了しますか。（Ｙ＝１，Ｎ＝９）");
  EXPECT_EQ(machine.runtime.missing_glyphs(), 0);
}

struct Answer {
  const char* what;
  std::vector<std::string> tokens;
  Outcome outcome;
  std::string row5;  // the menu's first item when "9" brought it back
};

// Keys typed during the sweep wait for the end confirmation, which answers them
// once the sweep is over.
TEST(PointDemonstration, KeysTypedDuringTheSweepAreAnsweredByTheEndConfirmation) {
  const std::string menu = std::string(20, ' ') + "１．１点から等しい距離にある点の集合";
  const std::vector<Answer> answers = {
      {"1 ends the program", {"1", "5", "x", "1@2000000"}, Outcome::Ended, ""},
      {"others passed over, then 9", {"1", "5", "ENTER", "7@1000000", "9@5000000"}, Outcome::ScriptFinished, menu},
      {"a repeated 5 starts the sweep at once", {"1", "5+5+9"}, Outcome::ScriptFinished, menu},
  };
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.what);
    Machine machine(answer.tokens, with_rnd({0.5F, 0.5F, 0.5F}));
    EXPECT_EQ(machine.run(), answer.outcome);
    EXPECT_EQ(I.value(), 362.0F);  // the sweep ran to its end first
    EXPECT_TRUE(machine.runtime.keys().empty());
    if (!answer.row5.empty()) {
      EXPECT_EQ(machine.runtime.text().row_text(5).substr(0, answer.row5.size()), answer.row5);
      EXPECT_EQ(UU.value(), 0.0F);
    }
  }
}

}  // namespace
}  // namespace kiseki
