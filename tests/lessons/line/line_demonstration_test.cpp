// The line lesson's demonstration: the sweep of the perpendicular along L.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "control/globals.h"
#include "lessons/line/line_fixture.h"
#include "play_support.h"

namespace kiseki {
namespace {

using line_test::expect_line_intact;
using line_test::kLineY;
using line_test::kLowerMarkY;
using line_test::kMirrorY;
using line_test::kPY;
using line_test::kUpperMarkY;
using line_test::perpendicular_columns;
using line_test::pixel;
using line_test::plane_after;
using line_test::run_line;
using testing::repeated;
using testing::Tokens;
using testing::operator+;

TEST(LineDemonstration, ClearsTheTextsAndWaitsUnderTheLastFigure) {
  const Picture figure = plane_after(Tokens{"RIGHT"});
  auto machine = run_line(Tokens{"RIGHT", "5"});
  EXPECT_EQ(machine.runtime().plane().pixels(), figure);
  EXPECT_EQ(A_str, "");  // still waiting for the key that starts the sweep
  const TextScreen& text = machine.runtime().text();
  for (int row = 0; row < kRows; ++row) {
    std::string expected(80, ' ');
    if (row == 1)
      expected = std::string(10, ' ') + "点Ｐを連続的に表示します。エンターキ－を押して下さい。" + std::string(16, ' ');
    if (row == 15) expected = "直線Ｌ" + std::string(74, ' ');
    EXPECT_EQ(text.row_text(row), expected) << "row " << row;
  }
  EXPECT_EQ(text.cell(10, 1).colour, 7);
  for (int column = 0; column < 6; ++column) EXPECT_EQ(text.cell(column, 15).colour, 5);
  EXPECT_EQ(machine.runtime().text_colour(), 7);
}

bool is_final_perpendicular(int x, int y) {
  const bool marks_x = x >= 600 && x <= 630;
  return (x == 600 && y >= kPY && y <= kMirrorY) || (x == 630 && y >= kUpperMarkY && y <= kLowerMarkY) ||
         (marks_x && (y == kUpperMarkY || y == kLineY || y == kLowerMarkY));
}

// Any key starts the sweep; a key typed during it is left for the end
// confirmation, which ends the program on it.
TEST(LineDemonstration, LeavesTwoRowsOfDotsAndThePerpendicularAtTheEnd) {
  auto machine = run_line(repeated("RIGHT", 3) + Tokens{"ENTER", "5", "a", "1@1000000"});
  EXPECT_TRUE(machine.host().script_used_up());
  EXPECT_EQ(machine.runtime().text().row_text(23).find("終了しますか"), 7u);
  EXPECT_EQ(machine.runtime().missing_glyphs(), 0);
  EXPECT_EQ(I.value(), 602.0F);  // the FOR counter, one step past its limit
  EXPECT_EQ(UU.value(), 1.0F);
  EXPECT_EQ(DA.elements[1].value(), 56.0F);
  const Picture& plane = machine.runtime().plane().pixels();

  // The dots of P and P' every 2 pixels, edge to edge from x 50 to 600, whole
  // also where the segments that started at their centres were taken away.
  for (const int y : {kPY - 2, kPY + 2, kMirrorY - 2, kMirrorY + 2})
    for (int x = 49; x <= 601; ++x)
      if (!is_final_perpendicular(x, y)) {
        ASSERT_EQ(pixel(plane, x, y), 9) << "(" << x << ", " << y << ")";
      }
  for (const int x : {48, 602}) {
    EXPECT_EQ(pixel(plane, x, kPY - 2), 0) << x;
    EXPECT_EQ(pixel(plane, x, kMirrorY + 2), 0) << x;
  }
  // L is whole; only the last perpendicular lies on it.
  for (int y = kLineY - 1; y <= kLineY + 1; ++y) {
    for (int x = 50; x < 600; ++x) ASSERT_EQ(pixel(plane, x, y), 15) << "(" << x << ", " << y << ")";
    EXPECT_EQ(pixel(plane, 600, y), 13) << y;
  }
  // Every segment and mark of the sweep was taken away but the last, which
  // reaches x 630; between the rows and L nothing else is left.
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x) {
      if (is_final_perpendicular(x, y)) {
        ASSERT_EQ(pixel(plane, x, y), 13) << "(" << x << ", " << y << ")";
        continue;
      }
      ASSERT_NE(pixel(plane, x, y), 13) << "(" << x << ", " << y << ")";
      const bool between = (y >= kPY + 3 && y <= kLineY - 2) || (y >= kLineY + 2 && y <= kMirrorY - 3);
      if (between && x >= 80) {
        ASSERT_EQ(pixel(plane, x, y), 0) << "(" << x << ", " << y << ")";
      }
    }
  EXPECT_EQ(pixel(plane, 631, 240), 0);
}

// Each step pauses with its perpendicular drawn over L, which the step before
// had cut, and with the dots of all steps so far.
TEST(LineDemonstration, EveryPauseShowsOnePerpendicularAndTheDotsSoFar) {
  struct Shown {
    std::set<int> columns;
    bool line_intact = true;
    int last_dot = -1;              // the last x from 49 on up to which P's row of dots is unbroken
    bool dot_over_segment = false;  // the dot's bottom pixel on the perpendicular
  };
  std::vector<Shown> frames;
  testing::Machine machine({"2", "5", "SPACE"}, testing::with_rnd({line_test::kHalf}));
  machine.host.on_frame = [&frames](const Picture& picture) {
    Shown shown;
    shown.columns = perpendicular_columns(picture, 200);
    const int x = shown.columns.empty() ? 0 : *shown.columns.begin();
    for (int y = kLineY - 1; y <= kLineY + 1; ++y)
      for (int lx = 50; lx <= 600; ++lx)
        if ((lx < x || lx > x + 30) && pixel(picture, lx, y) != 15) shown.line_intact = false;
    shown.dot_over_segment = x != 0 && pixel(picture, x, kPY + 2) == 9;
    for (int dx = 49; dx < kPlaneWidth && pixel(picture, dx, kPY - 2) == 9; ++dx) shown.last_dot = dx;
    frames.push_back(shown);
  };
  machine.run();

  // The menu, the figure, the instruction, one frame per step, the prompt.
  ASSERT_EQ(frames.size(), 3u + 276u + 1u);
  for (std::size_t step = 0; step < 276; ++step) {
    const Shown& shown = frames[3 + step];
    const int x = 50 + 2 * static_cast<int>(step);
    EXPECT_EQ(shown.columns, std::set<int>{x}) << "step " << step;
    EXPECT_TRUE(shown.line_intact) << "step " << step;
    EXPECT_EQ(shown.last_dot, x + 1) << "step " << step;
    EXPECT_TRUE(shown.dot_over_segment) << "step " << step;
  }
  EXPECT_EQ(frames.back().columns, std::set<int>{600});
}

TEST(LineDemonstration, KisekiPlayWritesTheFinishedSweep) {
  const testing::PlayedCommandLine play({"--rnd", "0.5", "2", "RIGHT", "ENTER", "5", "ENTER"});
  ASSERT_EQ(play.status, 0) << play.err;
  const std::string state = play.state();
  for (const char* field :
       {"\"I\": 602,", "\"UU\": 1,", "\"CY\": 150,", "\"CYY\": 250,", "\"DA\": [0, 52,", "\"t0003\": 1,"})
    EXPECT_NE(state.find(field), std::string::npos) << field;
  const auto plane = play.plane();
  ASSERT_TRUE(plane.has_value());
  for (int x = 49; x <= 601; ++x) {
    ASSERT_EQ(pixel(*plane, x, kPY - 2), 9) << x;
    ASSERT_EQ(pixel(*plane, x, kMirrorY + 2), 9) << x;
  }
  for (int x = 50; x < 600; ++x) ASSERT_EQ(pixel(*plane, x, kLineY), 15) << x;
}

}  // namespace
}  // namespace kiseki
