// The line lesson's figure and key loop, driven by scripted keys.
#include <gtest/gtest.h>

#include <string>

#include "control/globals.h"
#include "lessons/line/line_fixture.h"

namespace kiseki {
namespace {

using line_test::expect_line_intact;
using line_test::kHalf;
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

struct Box {
  int x0, y0, x1, y1;
  bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

int count_colour(const Picture& picture, const Box& box, int colour) {
  int count = 0;
  for (int y = box.y0; y <= box.y1; ++y)
    for (int x = box.x0; x <= box.x1; ++x) count += pixel(picture, x, y) == colour ? 1 : 0;
  return count;
}

struct SetUpCase {
  float rnd;
  int p_y;  // y of P: 200 - 100 r
};

class LineSetUp : public ::testing::TestWithParam<SetUpCase> {};

TEST_P(LineSetUp, DrawsLThePerpendicularItsMarksAndLabels) {
  const int p_y = GetParam().p_y;
  const int mirror_y = 2 * kLineY - p_y;
  auto machine = run_line({}, {GetParam().rnd});
  const Picture& plane = machine.runtime().plane().pixels();

  EXPECT_EQ(CX.value(), 50.0F);
  EXPECT_EQ(CYY.value(), 250.0F);
  EXPECT_EQ(CY.value(), static_cast<float>(p_y));
  EXPECT_EQ(I.value(), 50.0F);
  EXPECT_EQ(UU.value(), 0.0F);

  // The perpendicular from P through A to P', drawn over the dots' inner pixels.
  for (int y = p_y; y <= mirror_y; ++y) ASSERT_EQ(pixel(plane, 50, y), 13) << y;
  // Each right-angle mark: 30 wide, its far edge 26.97 from L, one edge on L.
  for (int x = 50; x <= 80; ++x) {
    EXPECT_EQ(pixel(plane, x, kUpperMarkY), 13) << x;
    EXPECT_EQ(pixel(plane, x, kLineY), 13) << x;
    EXPECT_EQ(pixel(plane, x, kLowerMarkY), 13) << x;
  }
  for (int y = kUpperMarkY; y <= kLowerMarkY; ++y) EXPECT_EQ(pixel(plane, 80, y), 13) << y;
  EXPECT_EQ(pixel(plane, 65, kUpperMarkY - 1), 0);
  EXPECT_EQ(pixel(plane, 65, kLowerMarkY + 1), 0);
  EXPECT_EQ(pixel(plane, 81, 240), 0);
  EXPECT_EQ(pixel(plane, 65, 240), 0);  // an outline, not a filled box
  expect_line_intact(plane, 50);
  // Dots of radius 2 at P, A and P'.
  for (const int y : {p_y, kLineY, mirror_y}) EXPECT_EQ(pixel(plane, 48, y), 9) << y;
  for (const int y : {p_y, mirror_y}) EXPECT_EQ(pixel(plane, 52, y), 9) << y;
  EXPECT_EQ(pixel(plane, 50, p_y - 2), 9);
  EXPECT_EQ(pixel(plane, 50, mirror_y + 2), 9);

  const Box label_p{43, p_y - 18, 58, p_y - 3};
  const Box label_mirror{43, mirror_y + 4, 74, mirror_y + 19};
  const Box label_a{33, kLineY + 8, 48, kLineY + 23};
  for (const Box& label : {label_p, label_mirror, label_a}) EXPECT_GT(count_colour(plane, label, 11), 0);
  const Box figure[] = {label_p,
                        label_mirror,
                        label_a,
                        {50, kLineY - 1, 600, kLineY + 1},
                        {48, p_y - 2, 52, p_y + 2},
                        {48, mirror_y - 2, 52, mirror_y + 2},
                        {48, kLineY - 2, 52, kLineY + 2},
                        {50, p_y, 50, mirror_y},
                        {50, kUpperMarkY, 80, kLowerMarkY}};
  int stray = 0;
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x) {
      bool inside = false;
      for (const Box& box : figure) inside = inside || box.holds(x, y);
      if (!inside && pixel(plane, x, y) != 0) ++stray;
    }
  EXPECT_EQ(stray, 0);

  const TextScreen& text = machine.runtime().text();
  const std::string blank(80, ' ');
  for (int row = 0; row < kRows; ++row) {
    std::string expected = blank;
    if (row == 1)
      expected = std::string(10, ' ') + "点Ｐは，直線Ｌ（点Ａ）から一定の距離にあります。" + std::string(22, ' ');
    if (row == 2)
      expected = std::string(10, ' ') + "矢印キ－で点Ｐが移動します。（跡を残す＝エンター、終了＝１、デモ＝５）";
    if (row == 4)
      expected = std::string(10, ' ') + "点Ｐが移動する時、どんなことが言えそうでしょう。" + std::string(22, ' ');
    if (row == 15) expected = "直線Ｌ" + std::string(74, ' ');
    EXPECT_EQ(text.row_text(row), expected) << "row " << row;
  }
  for (const int column : {10, 78}) EXPECT_EQ(text.cell(column, 2).colour, 7);
  for (int column = 0; column < 6; ++column) EXPECT_EQ(text.cell(column, 15).colour, 5);
  EXPECT_EQ(machine.runtime().text_colour(), 7);
}

INSTANTIATE_TEST_SUITE_P(Distances, LineSetUp,
                         ::testing::Values(SetUpCase{0.0F, 200}, SetUpCase{0.25F, 175}, SetUpCase{kHalf, 150}));

struct MoveCase {
  const char* name;
  Tokens keys;
  int x;       // where the perpendicular ends up
  int passes;  // key-loop passes, one frame each
};

// Every pass erases the figure, redraws L that the erase cut, and draws the
// figure at its new place, clamped to L's extent; a pass that moves nothing
// still draws (and shows) the figure again.
TEST(LineKeyLoop, SlidesThePerpendicularAlongLWithinItsEnds) {
  const MoveCase cases[] = {
      {"right", repeated("RIGHT", 3), 56, 3},
      {"right twice", repeated("RIGHT", 2), 54, 2},
      {"right and back", repeated("RIGHT", 2) + Tokens{"LEFT"}, 52, 3},
      {"left at the left end", Tokens{"LEFT"}, 50, 1},
      {"held right key", Tokens{"RIGHT+RIGHT+RIGHT"}, 52, 1},
      {"other keys", Tokens{"UP", "DOWN", "a", "SPACE"}, 50, 4},
      {"right at the right end", repeated("RIGHT", 280), 600, 280},
      {"back from the right end", repeated("RIGHT", 276) + Tokens{"LEFT"}, 598, 277},
  };
  const Picture set_up = plane_after({});
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto machine = run_line(c.keys);
    const Picture& plane = machine.runtime().plane().pixels();
    EXPECT_EQ(I.value(), static_cast<float>(c.x));
    EXPECT_EQ(II.value(), static_cast<float>(c.x));
    EXPECT_EQ(machine.host().frames(), 2u + static_cast<unsigned>(c.passes));  // menu, set-up, passes
    EXPECT_EQ(perpendicular_columns(plane, kPY + 10), std::set<int>{c.x});
    EXPECT_EQ(perpendicular_columns(plane, kMirrorY - 10), std::set<int>{c.x});
    expect_line_intact(plane, c.x);
    if (c.x == 50) {
      EXPECT_EQ(plane, set_up);  // nothing left behind, nothing missing
    }
    EXPECT_EQ(pixel(plane, c.x, kPY - 2), 9);
    EXPECT_EQ(pixel(plane, c.x + 30, kLowerMarkY), 13);
  }
}

// Marks lie on P's path and their mirror images on P''s: the figure passing over
// them erases parts, and every pass draws them all again.
TEST(LineKeyLoop, EnterLeavesMarksDrawnWithTheirMirrorImages) {
  const Picture set_up = plane_after({});
  auto machine =
      run_line(Tokens{"RIGHT", "ENTER", "ENTER"} + repeated("RIGHT", 3) + Tokens{"ENTER"} + repeated("LEFT", 10));
  EXPECT_EQ(I.value(), 50.0F);
  ASSERT_EQ(UU.value(), 3.0F);
  const float marks[] = {52.0F, 52.0F, 58.0F};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(DA.elements[static_cast<std::size_t>(k)].value(), marks[k - 1]) << k;
    EXPECT_EQ(DB.elements[static_cast<std::size_t>(k)].value(), static_cast<float>(kPY)) << k;
  }
  EXPECT_EQ(t0002.value(), 3.0F);

  // Against the set-up picture, the only change is the marks' dots.
  const Picture& plane = machine.runtime().plane().pixels();
  auto near_mark = [](int x, int y) {
    for (const int mx : {52, 58})
      for (const int my : {kPY, kMirrorY})
        if (x >= mx - 2 && x <= mx + 2 && y >= my - 2 && y <= my + 2) return true;
    return false;
  };
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x)
      if (pixel(plane, x, y) != pixel(set_up, x, y)) {
        ASSERT_TRUE(near_mark(x, y)) << "(" << x << ", " << y << ")";
        ASSERT_EQ(pixel(plane, x, y), 9) << "(" << x << ", " << y << ")";
      }
  for (const int mx : {52, 58}) {
    EXPECT_EQ(pixel(plane, mx, kPY - 2), 9) << mx;
    EXPECT_EQ(pixel(plane, mx, kPY + 2), 9) << mx;
    EXPECT_EQ(pixel(plane, mx, kMirrorY - 2), 9) << mx;
    EXPECT_EQ(pixel(plane, mx, kMirrorY + 2), 9) << mx;
  }
  EXPECT_EQ(pixel(plane, 56, kPY - 2), 0);
}

// DA and DB have room for marks 1 to 30: a 31st Enter records nothing, and the
// pass still erases and redraws.
TEST(LineKeyLoop, MarksStopAtThirty) {
  auto machine = run_line(repeated("RIGHT", 5) + repeated("ENTER", 31) + Tokens{"RIGHT"});
  EXPECT_EQ(machine.host().fatal_report(), "");
  EXPECT_TRUE(machine.host().script_used_up());
  EXPECT_EQ(UU.value(), 30.0F);
  EXPECT_EQ(I.value(), 62.0F);
  EXPECT_EQ(DA.elements[30].value(), 60.0F);
  EXPECT_EQ(machine.host().frames(), 2u + 5u + 31u + 1u);
  EXPECT_EQ(pixel(machine.runtime().plane().pixels(), 60, kPY - 2), 9);
}

// Only marks 1 to UU are drawn: the menu forgets the marks of an earlier visit,
// although DA and DB still hold them.
TEST(LineKeyLoop, MarksOfAnEarlierVisitAreNotShown) {
  const Picture expected = plane_after(Tokens{"UP"});
  auto machine = run_line(repeated("RIGHT", 5) + Tokens{"ENTER", "1", "9", "2", "UP"}, {kHalf, kHalf});
  EXPECT_EQ(DA.elements[1].value(), 60.0F);
  EXPECT_EQ(UU.value(), 0.0F);
  EXPECT_EQ(machine.runtime().plane().pixels(), expected);
}

// With the distance near 150, P' comes near the bottom edge and its label passes
// it; the pixels beyond the plane are skipped.
TEST(LineKeyLoop, PPrimeAndItsLabelNearTheBottomEdge) {
  {
    auto machine = run_line(Tokens{"RIGHT"}, {0.9F});
    EXPECT_EQ(CY.value(), 110.0F);
    EXPECT_TRUE(machine.host().script_used_up());
    const Picture& plane = machine.runtime().plane().pixels();
    EXPECT_EQ(pixel(plane, 54, 390), 9);
    EXPECT_GT(count_colour(plane, {45, 394, 76, 399}, 11), 0);  // the label's top rows
  }
  {
    auto machine = run_line(Tokens{"RIGHT"}, {0.99999994F});  // the largest value below 1
    EXPECT_TRUE(machine.host().script_used_up());
    EXPECT_EQ(machine.host().fatal_report(), "");
    const Picture& plane = machine.runtime().plane().pixels();
    EXPECT_EQ(pixel(plane, 50, 399), 9);  // P' at y 400: the top of its dot
    EXPECT_EQ(pixel(plane, 51, 398), 9);
    EXPECT_EQ(pixel(plane, 52, 399), 13);                       // the segment up to L
    EXPECT_EQ(count_colour(plane, {0, 360, 639, 399}, 11), 0);  // the label lies wholly below
  }
}

}  // namespace
}  // namespace kiseki
