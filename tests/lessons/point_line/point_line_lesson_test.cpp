// The point-and-line lesson's interactive figure, driven by scripted keys with
// forced random values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/globals.h"
#include "play_support.h"
#include "runtime/raster.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Played;
using testing::repeated;
using testing::Tokens;
using testing::operator+;

// r1..r4 = 0.25, 0.5, 0.75, 0.125: A = (200, 225), AP = 177.5, Q at y 187.5,
// each value different so that a mix-up of their order shows.
const std::vector<float> kRnd = {0.25F, 0.5F, 0.75F, 0.125F};

// The figure as the lesson's three tables describe it, drawn on a plane of its
// own: the P figure at (xx, yy), line L, and the Q figure at x j. At set-up the
// perpendicular below L is the whole Q-Q'; in the key loop it is Q'-B.
enum class BelowL { WholeQQ, QB };

Plane reference_figure(double xx, double yy, double j, BelowL below) {
  const double cx = CX, cy = CY, cyy = CYY, dy = DY;
  const auto px = [](double v) { return to_pixel(static_cast<float>(v)); };
  Plane plane;
  const auto dot = [&](double x, double y, std::uint8_t c) { draw_circle(plane, px(x), px(y), 2, c); };
  const auto segment = [&](double x1, double y1, double x2, double y2, std::uint8_t c) {
    draw_segment(plane, px(x1), px(y1), px(x2), px(y2), c);
  };
  const auto box = [&](double x1, double y1, double x2, double y2, std::uint8_t c) {
    draw_box_outline(plane, px(x1), px(y1), px(x2), px(y2), c);
  };
  const auto label = [&](double x, double y, const char* text, std::uint8_t c) {
    draw_text(plane, px(x), px(y), text, c);
  };
  dot(cx, cy, 11);
  dot(xx, yy, 11);
  segment(cx, cy, xx, yy, 13);
  label(cx - 7, cy - 18, "Ａ", 11);
  label(xx + 12, yy - 6, "Ｐ", 11);
  fill_box(plane, 50, px(cyy - 1), 600, px(cyy + 1), 15);
  const double mirror = 2 * cyy - dy;
  dot(j, dy, 9);
  dot(j, cyy, 9);
  dot(j, mirror, 9);
  segment(j, dy, j, cyy, 13);
  box(j, cyy - 30, j + 30, cyy, 13);
  if (below == BelowL::WholeQQ) {
    segment(j, dy, j, mirror, 13);
  } else {
    segment(j, mirror, j, cyy, 13);
  }
  box(j, cyy + 30, j + 30, cyy, 13);
  label(j - 7, dy - 18, "Ｑ", 9);
  label(j - 7, mirror + 4, "Ｑ’", 9);
  label(j - 17, cyy + 8, "Ｂ", 9);
  return plane;
}

// P's place at angle i degrees, with the lesson's 3.14159 for pi, each result
// rounded to single precision.
struct Place {
  float x, y;
};
Place p_at(double i) {
  const float rd = static_cast<float>((i / 180) * 3.14159F);
  return {static_cast<float>(std::cos(rd) * HAN + CX), static_cast<float>(std::sin(rd) * HAN + CY)};
}

// Counts the pixels where two planes differ, so that a failure says how much.
int differing_pixels(const Plane& a, const Plane& b) {
  int count = 0;
  for (std::size_t k = 0; k < a.pixels().size(); ++k) count += a.pixels()[k] != b.pixels()[k] ? 1 : 0;
  return count;
}

TEST(PointLineSetUp, TakesTheFourRandomValuesInOrderEachRoundedOnce) {
  // 0x1.0f773p-1 is a value for which working in single precision step by step
  // gives other results than rounding the whole expression once.
  const float r = 0x1.0f773p-1F;
  struct Case {
    std::vector<float> rnd;
    double cx, cy, han, dy;
  };
  const Case cases[] = {
      {kRnd, 200, 225, 177.5, 187.5},
      {{0, 0, 0, 0}, 150, 150, 50, 200},
      {{r, r, r, r}, 200.0 * r + 150, 150.0 * r + 150, 170.0 * r + 50, 250 - 100.0 * r - 50},
  };
  for (const Case& c : cases) {
    const Played run({"3"}, c.rnd);
    SCOPED_TRACE(c.cx);
    EXPECT_EQ(run.outcome, Outcome::ScriptFinished);
    EXPECT_EQ(CYY.value(), 250.0F);
    EXPECT_EQ(CX.value(), static_cast<float>(c.cx));
    EXPECT_EQ(CY.value(), static_cast<float>(c.cy));
    EXPECT_EQ(HAN.value(), static_cast<float>(c.han));
    EXPECT_EQ(DY.value(), static_cast<float>(c.dy));
    EXPECT_EQ(DX.value(), 50.0F);
    // Where the set-up drew P and Q, so that the first key erases them.
    EXPECT_EQ(I.value(), 0.0F);
    EXPECT_EQ(J.value(), 50.0F);
    EXPECT_EQ(XX.value(), static_cast<float>(CX + HAN));
    EXPECT_EQ(YY.value(), CY.value());
  }
}

TEST(PointLineSetUp, DrawsTheFigureWithTheWholePerpendicularAndTheTexts) {
  const Played run({"3"}, kRnd);
  const Plane& plane = run.runtime().plane();
  EXPECT_EQ(differing_pixels(plane, reference_figure(CX + HAN, CY, 50, BelowL::WholeQQ)), 0);
  // The whole Q-Q' covers the same pixels as Q-B and Q'-B together.
  EXPECT_EQ(differing_pixels(plane, reference_figure(CX + HAN, CY, 50, BelowL::QB)), 0);

  // Later drawings win: B's dot lies over L, the right-angle marks' shared side
  // along L lies over both, and Q-B runs through B's dot.
  EXPECT_EQ(plane.at(48, 250), 9);  // B's ring on L, left of the marks
  EXPECT_EQ(plane.at(52, 249), 9);
  EXPECT_EQ(plane.at(52, 251), 9);
  EXPECT_EQ(plane.at(52, 250), 13);  // under the marks' shared side
  EXPECT_EQ(plane.at(65, 250), 13);  // the marks' side along L
  EXPECT_EQ(plane.at(65, 249), 15);
  EXPECT_EQ(plane.at(80, 220), 13);  // the marks' far corners: 30 x 30 each
  EXPECT_EQ(plane.at(80, 280), 13);
  EXPECT_EQ(plane.at(50, 248), 13);
  EXPECT_EQ(plane.at(600, 251), 15);  // L: x 50 to 600, three pixels high
  EXPECT_EQ(plane.at(601, 250), 0);
  EXPECT_EQ(plane.at(50, 252), 13);

  const TextScreen& text = run.runtime().text();
  struct Line {
    int row;
    std::string text;
    char colour;
  };
  const Line lines[] = {
      {1, std::string(10, ' ') + "矢印キ－で点Ｐと点Ｑが移動します。", '7'},
      {2, std::string(10, ' ') + "（終了＝１、デモンストレ－ション＝５）", '7'},
      {4, std::string(10, ' ') + "点Ｐ，Ｑが移動する時、どんなことが言えそうでしょう。", '7'},
      {15, "直線Ｌ", '4'},
  };
  for (int row = 0; row < kRows; ++row) {
    std::string expected;
    char colour = '7';
    for (const Line& line : lines)
      if (line.row == row) {
        expected = line.text;
        colour = line.colour;
      }
    const std::string actual = text.row_text(row);
    EXPECT_EQ(actual.substr(0, expected.size()), expected) << "row " << row;
    EXPECT_EQ(actual.find_first_not_of(' ', expected.size()), std::string::npos) << "row " << row;
    if (row == 15) {
      for (int column = 0; column < 6; ++column) EXPECT_EQ(text.cell(column, row).colour, colour - '0');
    }
  }
  for (int column = 10; column < 60; ++column) EXPECT_EQ(text.cell(column, 4).colour, 7);
  EXPECT_EQ(run.runtime().text_colour(), 7);
  EXPECT_EQ(run.runtime().missing_glyphs(), 0);
}

TEST(PointLineKeyLoop, ArrowsTurnPAndSlideQAndEveryKeyRedrawsTheWholeFigure) {
  // r = 0, 0.999, 0.999, 0.999: A low on the screen with AP near 220 and Q high
  // above L, so that P, its label and the label Q' leave the plane.
  const std::vector<float> off_plane = {0.0F, 0.999F, 0.999F, 0.999F};
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    float i, j;
    std::vector<float> rnd = kRnd;
  };
  const Case cases[] = {
      {"down turns P clockwise", {"DOWN"}, 2, 50},
      {"up wraps from 0 to 358", {"UP"}, 358, 50},
      {"up twice", {"UP", "UP"}, 356, 50},
      {"back up to 360 without a wrap", {"UP", "DOWN"}, 360, 50},
      {"down grows past 360", repeated("DOWN", 181), 362, 50},
      {"a quarter turn", repeated("DOWN", 45), 90, 50},
      {"right slides Q", {"RIGHT"}, 0, 52},
      {"left stops at 50", {"LEFT"}, 0, 50},
      {"right stops at 600", repeated("RIGHT", 276), 0, 600},
      {"left from 600", repeated("RIGHT", 275) + Tokens{"LEFT"}, 0, 598},
      {"both points", {"RIGHT", "DOWN", "RIGHT", "UP", "UP"}, 358, 54},
      {"right, then up", {"RIGHT", "UP"}, 358, 52},
      {"other keys move nothing", {"ENTER", "2", "a", "SPACE", "9"}, 0, 50},
      {"off the plane", repeated("DOWN", 90) + repeated("RIGHT", 3), 180, 56, off_plane},
      {"off the plane, below", repeated("UP", 135), 90, 50, off_plane},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played run(Tokens{"3"} + c.keys, c.rnd);
    ASSERT_EQ(run.outcome, Outcome::ScriptFinished);
    EXPECT_EQ(I.value(), c.i);
    EXPECT_EQ(J.value(), c.j);
    EXPECT_EQ(JJ.value(), c.j);
    const Place p = p_at(c.i);
    EXPECT_EQ(XX.value(), p.x);
    EXPECT_EQ(YY.value(), p.y);
    // Nothing of an earlier place is left: the plane holds exactly the figure
    // at the new places, drawn in the lesson's order.
    EXPECT_EQ(differing_pixels(run.runtime().plane(), reference_figure(p.x, p.y, c.j, BelowL::QB)), 0);
  }
}

TEST(PointLinePlay, ForcedValuesShapeTheFigureThatKisekiPlayWrites) {
  const testing::PlayedCommandLine play({"--rnd", "0.25,0.5,0.75,0.125", "3", "RIGHT", "DOWN"});
  ASSERT_EQ(play.status, 0) << play.err;
  const std::string state = play.state();
  for (const char* value :
       {"\"CX\": 200,", "\"CY\": 225,", "\"HAN\": 177.5,", "\"DY\": 187.5", "\"I\": 2,", "\"J\": 52,"})
    EXPECT_NE(state.find(value), std::string::npos) << value;
  const auto plane = play.plane();
  ASSERT_TRUE(plane.has_value());
  const Place p = p_at(2);
  EXPECT_TRUE(*plane == reference_figure(p.x, p.y, 52, BelowL::QB).pixels());
}

}  // namespace
}  // namespace kiseki
