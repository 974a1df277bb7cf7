// The point-and-line lesson's demonstration: the frames of its sweep, what the
// sweep leaves and the keys typed meanwhile.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/globals.h"
#include "runtime/raster.h"
#include "test_support.h"

namespace kiseki {
namespace {

// r1..r4 = 0.5, 0, 0.5, 0: A = (250, 150), AP = 135, Q at y 200 and Q' at y 300.
// P's circle (y 15 to 285) stays on the plane and above row 290, which only the
// perpendicular crosses; the dots that lie in the perpendicular's band are always
// left of it, so no later take-away cuts them.
const std::vector<float> kRnd = {0.5F, 0.0F, 0.5F, 0.0F};
constexpr int kBelowBox = 290;  // between the box (to y 280) and Q' (y 300)
constexpr int kSteps = 181;

const std::string kDemoText = "点Ｐ，Ｑを連続的に表示します。エンターキ－を押して下さい。";

int px(double v) { return static_cast<int>(to_pixel(static_cast<float>(v))); }

// P's place at sweep angle i, with the lesson's 3.14159 for pi.
struct Point {
  int x, y;
};
Point p_at(double i) {
  const float rd = static_cast<float>((i / 180) * 3.14159F);
  return {px(std::cos(rd) * HAN + CX), px(std::sin(rd) * HAN + CY)};
}

// The pixels of a dot around (x, y), as the runtime draws it.
std::vector<Point> ring(Point centre) {
  Plane scratch;
  draw_circle(scratch, 8, 8, 2, 1);
  std::vector<Point> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (scratch.at(x, y) != 0) pixels.push_back({centre.x + x - 8, centre.y + y - 8});
  return pixels;
}

bool on_plane(Point p) { return p.x >= 0 && p.x < kPlaneWidth && p.y >= 0 && p.y < kPlaneHeight; }
std::uint8_t at(const Picture& picture, int x, int y) { return picture[static_cast<std::size_t>(y * kPlaneWidth + x)]; }

// What one frame of the sweep shows, measured while it is presented.
struct SweepFrame {
  float i = 0, j = 0;
  std::vector<int> at_row_below_box;  // x of every colour-13 pixel on that row
  int p_ring_in_11 = 0;               // pixels of P's dot showing colour 11
  int stray_11 = 0;                   // colour-11 pixels neither at A nor at P nor in a label
  int stray_13_above_q = 0;           // colour-13 pixels above Q's bar off segment A-P
  bool segment_shown = false;         // a pixel near a quarter of A-P shows colour 13
  int bar_gaps = 0;                   // pixels of the bars from 50 to J not in colour 9
  bool bars_end_at_j = true;
  bool box_shown = false;
};

SweepFrame measure(const Picture& picture) {
  SweepFrame f;
  f.i = I.value();
  f.j = J.value();
  const int cx = px(CX), cy = px(CY), dy = px(DY), mirror = px(2 * CYY - DY), j = px(J);
  const Point p = p_at(I);
  for (int x = 0; x < kPlaneWidth; ++x)
    if (at(picture, x, kBelowBox) == 13) f.at_row_below_box.push_back(x);
  for (const Point q : ring(p))
    if (on_plane(q) && at(picture, q.x, q.y) == 11) ++f.p_ring_in_11;
  const auto near = [](int x, int y, Point c, int d) { return std::abs(x - c.x) <= d && std::abs(y - c.y) <= d; };
  // The labels of the lesson's figure stay under the sweep.
  const auto in_label = [&](int x, int y) {
    return (x >= cx - 7 && x < cx + 9 && y >= cy - 18 && y < cy - 2) ||
           (x >= px(CX + HAN + 12) && x < px(CX + HAN + 28) && y >= cy - 6 && y < cy + 10);
  };
  const double dx = p.x - cx, dyy = p.y - cy, length = std::hypot(dx, dyy);
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x) {
      const std::uint8_t c = at(picture, x, y);
      if (c == 11 && !near(x, y, {cx, cy}, 2) && !near(x, y, p, 2) && !in_label(x, y)) ++f.stray_11;
      if (c == 13 && y < dy - 1 && std::abs((x - cx) * dyy - (y - cy) * dx) / length > 1.0) ++f.stray_13_above_q;
    }
  const Point quarter = {px(cx + dx / 4), px(cy + dyy / 4)};
  for (int y = quarter.y - 1; y <= quarter.y + 1; ++y)
    for (int x = quarter.x - 1; x <= quarter.x + 1; ++x) f.segment_shown |= at(picture, x, y) == 13;
  for (const int row : {dy - 1, dy, dy + 1, mirror - 1, mirror, mirror + 1}) {
    for (int x = 50; x < j; ++x) f.bar_gaps += at(picture, x, row) != 9 ? 1 : 0;
    // Right of the lesson's own dot at Q, nothing in colour 9 beyond J.
    for (int x = std::max(j + 1, 53); x < kPlaneWidth; ++x) f.bars_end_at_j &= at(picture, x, row) != 9;
  }
  f.box_shown = at(picture, px(J + 30), 260) == 13 && at(picture, j + 15, 220) == 13 && at(picture, j + 15, 280) == 13;
  return f;
}

struct Demonstration {
  explicit Demonstration(const std::vector<std::string>& tokens) : machine(tokens, testing::with_rnd(kRnd)) {
    machine.host.on_frame = [this](const Picture& picture) {
      const TextScreen& text = machine.runtime.text();
      // A frame of the sweep: the instruction is up, the end confirmation's prompt
      // not yet, and the bars have begun at x 50 (the lesson leaves nothing there).
      const bool sweeping = text.row_text(1).find(kDemoText) != std::string::npos &&
                            text.row_text(23).find_first_not_of(' ') == std::string::npos &&
                            at(picture, 50, px(DY) - 1) == 9;
      if (sweeping) sweep.push_back(measure(picture));
    };
    outcome = machine.run();
  }
  testing::Machine machine;
  Outcome outcome;
  std::vector<SweepFrame> sweep;
};

TEST(PointLineDemonstration, EachStepShowsItsMovingPartsAndTakesThemAway) {
  Demonstration demo({"3", "5", "ENTER"});
  ASSERT_EQ(demo.outcome, Outcome::ScriptFinished);
  // Each delay lasts longer than a frame interval, so every step is seen once.
  ASSERT_EQ(demo.sweep.size(), static_cast<std::size_t>(kSteps));
  for (int k = 0; k < kSteps; ++k) {
    const SweepFrame& f = demo.sweep[static_cast<std::size_t>(k)];
    SCOPED_TRACE("step " + std::to_string(k));
    // P from 360 degrees down to 0, Q from 50 to 600 in steps of 550/180.
    EXPECT_EQ(f.i, static_cast<float>(360 - 2 * k));
    EXPECT_EQ(f.j, static_cast<float>(((360.0 - f.i) * 550) / 360 + 50));
    // One perpendicular only: the earlier ones were taken away.
    EXPECT_EQ(f.at_row_below_box, std::vector<int>{px(f.j)});
    EXPECT_TRUE(f.box_shown);
    EXPECT_GT(f.p_ring_in_11, 0);
    EXPECT_EQ(f.stray_11, 0);
    EXPECT_TRUE(f.segment_shown);
    EXPECT_EQ(f.stray_13_above_q, 0);
    EXPECT_EQ(f.bar_gaps, 0);
    EXPECT_TRUE(f.bars_end_at_j);
  }
  // The first steps turn P upwards from its place right of A: counter-clockwise.
  EXPECT_LT(p_at(demo.sweep[1].i).y, px(CY));
  EXPECT_NE(demo.sweep[1].j, std::round(demo.sweep[1].j));  // J is not a whole number
  EXPECT_EQ(demo.machine.runtime.missing_glyphs(), 0);
}

TEST(PointLineDemonstration, LeavesTheRingTheBarsAndTheFinalPerpendicular) {
  Demonstration demo({"3", "5", "ENTER"});
  ASSERT_EQ(demo.outcome, Outcome::ScriptFinished);
  const Plane& plane = demo.machine.runtime.plane();

  // The last step's values stay: P at angle 0, the perpendicular at exactly 600.
  EXPECT_EQ(I.value(), -2.0F);
  EXPECT_EQ(J.value(), 600.0F);
  EXPECT_EQ(XX.value(), static_cast<float>(CX + HAN));
  EXPECT_EQ(YY.value(), CY.value());
  EXPECT_EQ(JJ.value(), 100001.0F);  // the delay counted 0 to 100000

  const int cx = px(CX), cy = px(CY), dy = px(DY), mirror = px(2 * CYY - DY);
  // The ring: a dot in colour 15 at each of the 181 places, except where the
  // bars, line L and the final segment A-P lie over it; and nothing else in 15.
  Plane final_segment, allowed_15;
  draw_segment(final_segment, cx, cy, px(XX), px(YY), 1);
  fill_box(allowed_15, 50, 249, 600, 251, 1);
  std::vector<Point> places = {{cx, cy}};
  for (int k = 0; k < kSteps; ++k) places.push_back(p_at(360 - 2 * k));
  int dots_missing = 0;
  for (const Point place : places)
    for (const Point q : ring(place)) {
      allowed_15.set(q.x, q.y, 1);
      const bool covered = std::abs(q.y - dy) <= 1 || std::abs(q.y - 250) <= 1 || final_segment.at(q.x, q.y) != 0;
      if (!covered && plane.at(q.x, q.y) != 15) ++dots_missing;
    }
  EXPECT_EQ(dots_missing, 0);
  int stray_15 = 0;
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x) stray_15 += plane.at(x, y) == 15 && allowed_15.at(x, y) == 0 ? 1 : 0;
  EXPECT_EQ(stray_15, 0);

  // The two bars from 50 to 600, three pixels high at Q's and Q''s height, with
  // the final perpendicular over their ends.
  for (const int row : {dy - 1, dy, dy + 1, mirror - 1, mirror, mirror + 1}) {
    SCOPED_TRACE("row " + std::to_string(row));
    for (int x = 50; x < 600; ++x) ASSERT_EQ(plane.at(x, row), 9) << "x " << x;
    EXPECT_EQ(plane.at(600, row), row >= dy && row <= mirror ? 13 : 9);
    for (int x = 601; x < kPlaneWidth; ++x) ASSERT_NE(plane.at(x, row), 9) << "x " << x;
  }
  for (int x = 50; x < 600; ++x)
    for (int y = 249; y <= 251; ++y) ASSERT_EQ(plane.at(x, y), 15) << x << "," << y;

  // The final segment A-P, the perpendicular, its 30 x 60 box and the side along
  // L that divides the box, past the right end of L.
  for (int x = cx; x <= px(XX); ++x) EXPECT_EQ(plane.at(x, cy), 13) << "A-P at x " << x;
  for (int y = dy; y <= mirror; ++y) EXPECT_EQ(plane.at(600, y), 13) << "Q-Q' at y " << y;
  for (int x = 600; x <= 630; ++x) {
    EXPECT_EQ(plane.at(x, 220), 13);
    EXPECT_EQ(plane.at(x, 250), 13);
    EXPECT_EQ(plane.at(x, 280), 13);
  }
  for (int y = 220; y <= 280; ++y) EXPECT_EQ(plane.at(630, y), 13);
  for (int x = 601; x < 630; ++x) {
    EXPECT_EQ(plane.at(x, 249), 0);
    EXPECT_EQ(plane.at(x, 251), 0);
  }

  const TextScreen& text = demo.machine.runtime.text();
  EXPECT_EQ(text.row_text(23).substr(0, 7 + 3 * 7), "       終了しますか。");
  EXPECT_EQ(text.row_text(1), std::string(10, ' ') + kDemoText + std::string(12, ' '));
}

TEST(PointLineDemonstration, ReadsOnlyTheKeyThatStartsItAndLeavesTheRestToTheEndConfirmation) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    Outcome outcome;
    bool menu_again;
  };
  const Case cases[] = {
      {"typed after 5, starts the sweep at once", {"3", "5+ENTER"}, Outcome::ScriptFinished, false},
      {"any key starts it", {"3", "5", "x"}, Outcome::ScriptFinished, false},
      {"typed during the sweep, answer the prompt",
       {"3", "5", "ENTER", "2@1000000", "1@1000000"},
       Outcome::Ended,
       false},
      {"9 during the sweep brings back the menu", {"3", "5", "SPACE", "9@3000000"}, Outcome::ScriptFinished, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Demonstration demo(c.keys);
    EXPECT_EQ(demo.outcome, c.outcome);
    // The sweep ran to its end, whatever was typed meanwhile.
    EXPECT_GE(demo.machine.runtime.statements(), static_cast<std::uint64_t>(kSteps) * 100001);
    EXPECT_EQ(J.value(), 600.0F);
    if (c.menu_again) {
      EXPECT_NE(demo.machine.runtime.text().row_text(5).find("１．１点から"), std::string::npos);
    } else {
      EXPECT_EQ(I.value(), -2.0F);
      EXPECT_EQ(demo.sweep.size(), static_cast<std::size_t>(kSteps));
    }
  }
}

}  // namespace
}  // namespace kiseki
