// The point lesson's figure and key loop, driven by scripted keys with forced
// RND values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/globals.h"
#include "lessons/point/point_reference.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Circle;
using testing::kTopRnd;
using testing::Machine;
using testing::Place;
using testing::repeated;
using testing::Tokens;
using testing::with_rnd;
using testing::operator+;

const char* const kRow1 = "点Ｐは，点Ａから常に一定の距離にあります。";
const char* const kRow2 = "矢印キ－で点Ｐが移動します。（跡を残す＝エンター、終了＝１、デモ＝５）";
const char* const kRow4 = "点Ｐが移動する時、どんなことが言えそうでしょう。";

std::string padded(int column, const std::string& text, std::size_t columns) {
  return std::string(static_cast<std::size_t>(column), ' ') + text +
         std::string(80 - static_cast<std::size_t>(column) - columns, ' ');
}

void expect_plane(const Runtime& runtime, const Plane& expected) {
  EXPECT_TRUE(runtime.plane().pixels() == expected.pixels());
}

struct Rnd {
  float a, b, c;
};

TEST(PointSetUp, DrawsTheStartFigureAndTheThreeTextsFromThreeRndValues) {
  for (const Rnd rnd : {Rnd{0, 0, 0}, Rnd{kTopRnd, kTopRnd, kTopRnd}, Rnd{0.5F, 0.25F, 0.75F}}) {
    SCOPED_TRACE(rnd.a);
    Machine machine(Tokens({"1"}), with_rnd({rnd.a, rnd.b, rnd.c}));
    EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
    const Circle circle(rnd.a, rnd.b, rnd.c);
    EXPECT_EQ(CX.value(), circle.cx.value());
    EXPECT_EQ(CY.value(), circle.cy.value());
    EXPECT_EQ(HAN.value(), circle.han.value());

    Plane expected;
    testing::figure(expected, circle, {CX + HAN, CY});
    expect_plane(machine.runtime, expected);

    const TextScreen& text = machine.runtime.text();
    for (int row = 0; row < kRows; ++row) {
      std::string line(80, ' ');
      if (row == 1) line = padded(10, kRow1, 42);
      if (row == 2) line = padded(10, kRow2, 70);  // up to the last column
      if (row == 4) line = padded(10, kRow4, 48);
      EXPECT_EQ(text.row_text(row), line) << "row " << row;
      for (int column = 0; column < kColumns; ++column) ASSERT_EQ(text.cell(column, row).colour, 7);
    }
    EXPECT_EQ(machine.runtime.text_colour(), 7);
    EXPECT_EQ(I.value(), 0.0F);
    EXPECT_EQ(F.value(), 0.0F);
    EXPECT_EQ(machine.runtime.missing_glyphs(), 0);
  }
}

struct Turn {
  const char* what;
  std::vector<std::string> tokens;
  float degrees;
};

// Each pass erases the figure it drew last, so after any number of passes the
// plane holds just the figure at the last angle.
TEST(PointKeyLoop, UpAndDownTurnPInTwoDegreeStepsAndOtherKeysRedrawInPlace) {
  const std::vector<Turn> turns = {
      {"up at 0 turns to 358", {"1", "UP"}, 358},
      {"down", {"1", "DOWN"}, 2},
      {"down thrice", {"1", "DOWN", "DOWN", "DOWN"}, 6},
      {"up from 358", {"1", "UP", "UP"}, 356},
      {"no wrap past 358", {"1", "UP", "DOWN"}, 360},
      {"past 360", {"1", "UP", "DOWN", "DOWN"}, 362},
      {"back to 0", {"1", "DOWN", "UP"}, 0},
      {"other keys", {"1", "RIGHT", "LEFT", "a", "7", "SPACE"}, 0},
  };
  const Circle circle(0.5F, 0.5F, 0.5F);
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.what);
    Machine machine(turn.tokens, with_rnd({0.5F, 0.5F, 0.5F}));
    EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
    EXPECT_EQ(I.value(), turn.degrees);
    EXPECT_EQ(F.value(), 1.0F);
    const Place p = circle.at(turn.degrees);
    EXPECT_EQ(XX.value(), p.x.value());
    EXPECT_EQ(YY.value(), p.y.value());
    expect_plane(machine.runtime, testing::key_loop_plane(circle, turn.degrees, {}));
    EXPECT_EQ(A_str, "");
    EXPECT_TRUE(machine.runtime.keys().empty());
    EXPECT_EQ(UU.value(), 0.0F);
  }
}

TEST(PointKeyLoop, UpTurnsCounterClockwiseOnTheScreenAndDownClockwise) {
  const Circle circle(0.5F, 0.5F, 0.5F);
  struct Case {
    const char* key;
    float dy_sign;
  };
  for (const Case c : {Case{"UP", -1}, Case{"DOWN", 1}}) {
    Machine machine(Tokens({"1", c.key}), with_rnd({0.5F, 0.5F, 0.5F}));
    machine.run();
    EXPECT_GT(XX.value(), CX.value()) << c.key;  // still right of A
    EXPECT_GT((YY.value() - CY.value()) * c.dy_sign, 0.0F) << c.key;
    EXPECT_NEAR(std::hypot(XX - CX, YY - CY), HAN, 1e-3) << c.key;
  }
  // 360 lands on the start place to within the error of the constant 3.14159.
  Machine machine(Tokens({"1", "UP", "DOWN"}), with_rnd({0.5F, 0.5F, 0.5F}));
  machine.run();
  EXPECT_EQ(I.value(), 360.0F);
  EXPECT_NEAR(XX, circle.cx + circle.han, 0.002);
  EXPECT_NEAR(YY, circle.cy, 0.002);
}

// A small circle, so that marks two degrees apart overlap and the erase of each
// pass cuts into them.
TEST(PointTraceMarks, EnterRecordsPsPlaceAndEveryPassRedrawsTheMarksOverTheFigure) {
  const Circle circle(0.5F, 0.5F, 0);
  Machine machine(Tokens({"1", "ENTER", "DOWN", "DOWN", "ENTER", "ENTER", "DOWN", "DOWN", "UP"}),
                  with_rnd({0.5F, 0.5F, 0}));
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  EXPECT_EQ(UU.value(), 3.0F);
  EXPECT_EQ(DA.elements[1].value(), Sng(CX + HAN).value());  // the start place
  EXPECT_EQ(DB.elements[1].value(), CY.value());
  const Place at4 = circle.at(4);
  for (const std::size_t k : {2u, 3u}) {  // the same place twice, one mark each
    EXPECT_EQ(DA.elements[k].value(), at4.x.value());
    EXPECT_EQ(DB.elements[k].value(), at4.y.value());
  }
  expect_plane(machine.runtime, testing::key_loop_plane(circle, 6, {0, 4, 4}));
}

TEST(PointTraceMarks, EnterBeyondThirtyMarksRecordsNothingAndThePassGoesOn) {
  const Circle circle(0.5F, 0.5F, 0.5F);
  Machine machine(
      Tokens(std::vector<std::string>{"1"} + repeated("ENTER", 30) + std::vector<std::string>{"DOWN", "ENTER", "DOWN"}),
      with_rnd({0.5F, 0.5F, 0.5F}));
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  EXPECT_EQ(UU.value(), 30.0F);
  EXPECT_EQ(I.value(), 4.0F);
  EXPECT_EQ(DA.elements[30].value(), Sng(CX + HAN).value());
  // No mark at 2 degrees, where the 31st Enter was pressed.
  expect_plane(machine.runtime, testing::key_loop_plane(circle, 4, std::vector<double>(30, 0.0)));
}

// XX and YY as another lesson or the program's start left them.
Place g_stale;

void run_with_stale_place() {
  EntryPoint next = program_start();
  XX = g_stale.x;
  YY = g_stale.y;
  for (;;) next = next.body();
}

TEST(PointKeyLoop, TheFirstPassLeavesNoTraceOfAStalePlace) {
  Picture fresh;
  {
    Machine machine(Tokens({"1", "DOWN"}), with_rnd({0.5F, 0.5F, 0.5F}));
    machine.run();
    fresh = machine.runtime.picture();
  }
  const Circle circle(0.5F, 0.5F, 0.5F);
  // On A, across the label "Ａ", across P's start place, far off the plane.
  const std::vector<Place> stale = {{circle.cx, circle.cy},
                                    {circle.cx + 20, circle.cy - 8},
                                    {circle.cx + circle.han, circle.cy},
                                    {-5000, 9000},
                                    {630, 5}};
  for (const Place place : stale) {
    SCOPED_TRACE(place.x);
    g_stale = place;
    Machine machine(Tokens({"1", "DOWN"}), with_rnd({0.5F, 0.5F, 0.5F}));
    EXPECT_EQ(machine.runtime.run(run_with_stale_place), Outcome::ScriptFinished);
    EXPECT_TRUE(machine.runtime.picture() == fresh);
  }
  // After an earlier visit: the same clock seeds the same figure again.
  Picture first_visit;
  {
    Machine machine(Tokens({"1", "RIGHT"}), {}, 77.0);
    machine.run();
    first_visit = machine.runtime.picture();
  }
  Machine machine(Tokens({"1", "DOWN", "DOWN", "ENTER", "UP", "1", "9", "1", "RIGHT"}), {}, 77.0);
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  EXPECT_EQ(UU.value(), 0.0F);
  EXPECT_TRUE(machine.runtime.picture() == first_visit);
}

struct Edge {
  const char* what;
  Rnd rnd;
  std::vector<std::string> tokens;
  float degrees;
};

// P's circle may run past the bottom, top and left edges; a mark out there is
// recorded and drawn like any other.
TEST(PointFigure, ReachesPastThePlanesEdgesWithoutError) {
  const std::vector<Edge> edges = {
      {"bottom", {0, kTopRnd, kTopRnd}, repeated("DOWN", 45), 90},
      {"top", {0, 0, kTopRnd}, repeated("UP", 45), 270},
      {"left", {0, 0, kTopRnd}, repeated("DOWN", 90), 180},
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.what);
    const Circle circle(edge.rnd.a, edge.rnd.b, edge.rnd.c);
    Machine machine(Tokens(std::vector<std::string>{"1"} + edge.tokens + std::vector<std::string>{"ENTER"}),
                    with_rnd({edge.rnd.a, edge.rnd.b, edge.rnd.c}));
    EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
    EXPECT_EQ(I.value(), edge.degrees);
    const bool outside = XX < 0 || YY < 0 || YY >= kPlaneHeight;
    EXPECT_TRUE(outside) << XX << ", " << YY;
    EXPECT_EQ(UU.value(), 1.0F);
    expect_plane(machine.runtime, testing::key_loop_plane(circle, edge.degrees, {edge.degrees}));
  }
}

}  // namespace
}  // namespace kiseki
