// The pointer as keys, over a table of cases per screen: from a fixed start
// figure, the pointer's presses, moves and lifts, and the keys it types until it
// stops. Every case is then played again from kiseki-play's key tokens for the
// keys typed, which must give the same picture and the same end.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "control/globals.h"
#include "pointer/pointer_support.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::after;
using testing::cancel;
using testing::move;
using testing::Played;
using testing::PointerMachine;
using testing::PointerStep;
using testing::press;
using testing::release;
using testing::Tokens;
using testing::tokens_for;

struct PointerCase {
  const char* name;
  // These are played after the `before` steps of run_cases. A key token among them, such as the
  // "UP" of one case, goes into the host's all_keys but not into its typed.
  std::vector<PointerStep> steps;
  // The raw key characters expected, in order; empty means that the pointer must type nothing.
  std::string typed;  // by the pointer
};

std::string keys(char key, int times) { return std::string(static_cast<std::size_t>(times), key); }

// A press and a lift at one place.
std::vector<PointerStep> tap(double x, double y) { return {press(x, y), release(x, y)}; }

// `first` is taken by value, so run_cases can add the steps of one case after another to `before`
// without changing it.
std::vector<PointerStep> operator+(std::vector<PointerStep> first, const std::vector<PointerStep>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct Place {
  double x;
  double y;
};
// Picture y grows downwards, so positive degrees turn clockwise on the screen: 90 degrees at
// radius 100 around (250, 275) is (250, 375), straight below the centre.
Place around(Place centre, double radius, double degrees) {
  const double radians = degrees * std::numbers::pi / 180;
  return {centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
}
std::vector<PointerStep> tap(Place place) { return tap(place.x, place.y); }

// The keys as runs of tokens: "DOWN x5 ENTER".
std::string shown(const std::string& typed) {
  std::string text;
  const Tokens tokens = tokens_for(typed);
  for (std::size_t i = 0; i < tokens.size();) {
    // `end` runs to the first token that differs, and the outer loop goes on from there: UP, UP,
    // DOWN gives "UP x2 DOWN ". The trailing space does no harm, as both sides of a comparison go
    // through here.
    std::size_t end = i;
    while (end < tokens.size() && tokens[end] == tokens[i]) ++end;
    text += tokens[i] + (end - i > 1 ? " x" + std::to_string(end - i) : "") + " ";
    i = end;
  }
  return text;
}

// Runs each case twice with the same random values: first with the pointer, then with nothing but
// the keys that the first run recorded. Equal pictures and outcomes show that the pointer acts
// through its keys alone.
void run_cases(const std::vector<PointerStep>& before, const std::vector<float>& rnd,
               const std::vector<PointerCase>& cases) {
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string all_keys;
    Outcome outcome;
    Picture picture;
    {
      // The outcome, the keys and the picture are copied out, because the machine ends with this
      // block, before the replay starts.
      PointerMachine machine(before + c.steps, rnd);
      outcome = machine.run();
      EXPECT_EQ(shown(machine.host.typed), shown(c.typed));
      // Unlike typed, all_keys also holds the keys of the script's tokens, `before` included, so
      // the replay reaches the same screen without them being added again.
      all_keys = machine.host.all_keys;
      picture = machine.runtime.picture();
    }
    const Played played(tokens_for(all_keys), rnd);
    // This tells a run that the program ended itself from one whose script ran out, which the
    // picture alone need not show.
    EXPECT_EQ(outcome, played.outcome);
    EXPECT_TRUE(picture == played.runtime().picture()) << "the picture differs from the keys' " << shown(all_keys);
  }
}

// A at (250, 275), HAN 135: P starts at (385, 275).
TEST(PointerKeys, PointLessonTurnsPTheShorterWayToTheStepNearestThePointer) {
  // Only the angle around A sets P's target, so the cases tap at radius 100 or 60 alike. One key
  // turns P by 2 degrees: 10 degrees takes 5 keys, and 350 is 5 keys the other way. 179 lies
  // midway between two steps, and P stops at the first it reaches, 178, after 89 keys.
  const Place a{250, 275};
  const Place p{385, 275};
  // An action without after() waits until the pointer has stopped typing. So in the retargeting
  // case P reaches 20 degrees, then 40 (20 DOWN in all), then comes back to 30 (5 UP). The tap at
  // (5000, 5000) counts as the picture's lower right corner, about 17.7 degrees from A, hence 18
  // degrees and 9 keys; taken as it is, it would lie near 45 degrees.
  run_cases(
      {"1"}, {0.5F, 0.5F, 0.5F},
      {
          {"a tap at 10 degrees", tap(around(a, 100, 10)), keys(kKeyDown, 5)},
          {"at 350 degrees up through 0 to 358", tap(around(a, 100, 350)), keys(kKeyUp, 5)},
          {"at 179 degrees down to 178", tap(around(a, 100, 179)), keys(kKeyDown, 89)},
          {"at 181 degrees up to 182", tap(around(a, 100, 181)), keys(kKeyUp, 89)},
          {"from 358, at 10 degrees down through 360", std::vector<PointerStep>{"UP"} + tap(around(a, 60, 10)),
           keys(kKeyDown, 6)},
          {"from 10, at 350 degrees up through 0", tap(around(a, 60, 10)) + tap(around(a, 60, 350)),
           keys(kKeyDown, 5) + keys(kKeyUp, 10)},
          {"a tap on P leaves a mark", tap(p.x + 3, p.y - 2), keys(kKeyEnter, 1)},
          {"a press on P lifted 8 pixels away is still a tap",
           {press(p.x, p.y), move(p.x, p.y + 8), release(p.x, p.y + 8)},
           keys(kKeyEnter, 1)},
          {"a press on P moves nothing until it drags, then P follows",
           {press(p.x, p.y), move(p.x, p.y + 9), move(250, 375), release(250, 375)},
           keys(kKeyDown, 45)},
          {"moving the pointer retargets",
           {press(around(a, 100, 20).x, around(a, 100, 20).y), move(around(a, 100, 40).x, around(a, 100, 40).y),
            move(around(a, 100, 30).x, around(a, 100, 30).y), release(around(a, 100, 30).x, around(a, 100, 30).y)},
           keys(kKeyDown, 20) + keys(kKeyUp, 5)},
          {"lifting ends a drag where P is",
           {press(p.x, p.y), move(250, 375), after(5, release(250, 375))},
           keys(kKeyDown, 5)},
          {"a tap away from P goes on to its place after the lift",
           {press(250, 375), after(3, release(250, 375))},
           keys(kKeyDown, 45)},
          {"outside the picture counts as the nearest place on its edge", tap(5000, 5000), keys(kKeyDown, 9)},
          {"a tap on A turns nothing", tap(a.x, a.y), ""},
          {"a second finger neither moves nor cancels the first",
           {press(around(a, 100, 10).x, around(a, 100, 10).y, 1), press(250, 375, 2), move(100, 275, 2),
            move(around(a, 100, 20).x, around(a, 100, 20).y, 1), release(100, 275, 2),
            move(around(a, 100, 30).x, around(a, 100, 30).y, 1),
            release(around(a, 100, 30).x, around(a, 100, 30).y, 1)},
           keys(kKeyDown, 15)},
          {"a second finger's cancel leaves the first one's drag",
           {press(around(a, 100, 10).x, around(a, 100, 10).y, 1), press(250, 375, 2), cancel(2),
            move(around(a, 100, 20).x, around(a, 100, 20).y, 1),
            release(around(a, 100, 20).x, around(a, 100, 20).y, 1)},
           keys(kKeyDown, 10)},
          {"a cancel ends the drag, and its lift is no tap",
           {press(p.x, p.y), move(250, 375), after(5, cancel()), release(250, 375)},
           keys(kKeyDown, 5)},
      });
}

// CY 150: P starts at (50, 150), P' at (50, 350).
TEST(PointerKeys, LineLessonSlidesPToTheStepNearestThePointerWithinTheEndsOfL) {
  // P moves 2 pixels a key and only the pointer's x counts, so the taps' heights differ freely. x
  // 101 is midway between two steps and P stops at the first, 100: (100 - 50) / 2 = 25 keys. The
  // right end takes (600 - 50) / 2 = 275.
  run_cases(
      {"2"}, {0.5F},
      {
          {"a tap at x 101", tap(101, 300), keys(kKeyRight, 25)},
          {"a tap at x 99", tap(99, 20), keys(kKeyRight, 24)},
          {"past the right end P stops at 600", tap(630, 300), keys(kKeyRight, 275)},
          {"left of the left end nothing moves", tap(20, 300), ""},
          {"back to the left end", tap(200, 300) + tap(0, 300), keys(kKeyRight, 75) + keys(kKeyLeft, 75)},
          {"a tap on P leaves a mark", tap(55, 155), keys(kKeyEnter, 1)},
          {"a tap on P' is no tap on P", tap(50, 350), ""},
          {"a drag from P", {press(50, 150), move(55, 150), move(300, 150), release(300, 150)}, keys(kKeyRight, 125)},
      });
}

// A at (250, 225), HAN 135, DY 150: P starts at (385, 225), Q at (50, 150).
TEST(PointerKeys, PointAndLineLessonMovesThePointThePressWasNearerTo) {
  // With all random values 0.5, A is at (200 * 0.5 + 150, 150 * 0.5 + 150), HAN is 170 * 0.5 + 50
  // and DY is 250 - 100 * 0.5 - 50.
  const Place a{250, 225};
  // The drag that starts near Q ends right on P's place and still slides Q, to 384: (384 - 50) / 2
  // = 167 keys. Taps on P or Q type no Enter here, unlike taps on P in the other two lessons.
  run_cases({"3"}, {0.5F, 0.5F, 0.5F, 0.5F},
            {
                {"a press nearer P turns P", tap(around(a, 100, 10)), keys(kKeyDown, 5)},
                {"a press nearer Q slides Q", tap(120, 170), keys(kKeyRight, 35)},
                {"the press decides for the whole drag",
                 {press(70, 160), move(385, 225), release(385, 225)},
                 keys(kKeyRight, 167)},
                {"a tap on P types nothing", tap(385, 225), ""},
                {"a tap on Q types nothing", tap(52, 148), ""},
                {"a drag from P", {press(385, 225), move(250, 325), release(250, 325)}, keys(kKeyDown, 45)},
            });
}

// Items 1 to 4 on rows 5, 7, 9 and 11 from column 20.
TEST(PointerKeys, MenuTapsTypeTheDigitOfTheItemTapped) {
  // No key comes before these taps, as the menu is the first screen to wait for one. A text cell
  // is 8 x 16 pixels, so row 7 starts at y 112 and column 20 at x 160; (161, 113) is just inside
  // item 2, and y 104 falls in the empty row 6. Four random values are given because item 3 opens
  // the lesson that takes four.
  run_cases({}, {0.5F, 0.5F, 0.5F, 0.5F},
            {
                {"item 1", tap(304, 88), "1"},
                {"item 2 at its first character", tap(161, 113), "2"},
                {"item 3 at its last character", tap(479, 159), "3"},
                {"item 4, which chooses nothing", tap(304, 184), "4"},
                {"between two items", tap(304, 104), ""},
                {"beside item 1", tap(460, 88), ""},
                {"a drag over item 1", {press(200, 88), move(300, 88), release(300, 88)}, ""},
            });
}

// "Ｙ＝１" in columns 23 to 28 and "Ｎ＝９" in columns 31 to 36 of row 23.
TEST(PointerKeys, EndConfirmationTapsAnswerWithTheChoiceTapped) {
  // The first "1" chooses the lesson and the second asks to end it. In 8-pixel columns, x 204 is
  // column 25, x 276 is column 34, and x 236 is column 29, in the gap between the choices.
  run_cases({"1", "1"}, {0.5F, 0.5F, 0.5F},
            {
                {"Y ends the program", tap(204, 376), "1"},
                {"N goes back to the menu", tap(276, 376), "9"},
                {"the question itself answers nothing", tap(100, 376), ""},
                {"between the choices nothing", tap(236, 376), ""},
            });
}

// The "5" starts the demonstration. The taps lie in a corner, near the far edge and in the middle,
// and each must give a single Enter where the lesson itself could have taken it as a place to move
// to.
TEST(PointerKeys, ATapAnywhereAnswersADemonstrationsWaitForAKey) {
  run_cases({"1", "5"}, {0.5F, 0.5F, 0.5F}, {{"point lesson", tap(10, 10), keys(kKeyEnter, 1)}});
  run_cases({"2", "5"}, {0.5F}, {{"line lesson", tap(600, 390), keys(kKeyEnter, 1)}});
  run_cases({"3", "5"}, {0.5F, 0.5F, 0.5F, 0.5F}, {{"point-and-line lesson", tap(320, 200), keys(kKeyEnter, 1)}});
}

TEST(PointerKeys, TapsOnPLeaveTraceMarks) {
  // The first tap is on P's starting place and leaves a mark. The second turns P by 45 keys to 90
  // degrees, which puts it at (250, 275 + 135), where the third tap leaves the other mark.
  PointerMachine machine(std::vector<PointerStep>{"1"} + tap(385, 275) + tap(250, 375) + tap(250, 410),
                         {0.5F, 0.5F, 0.5F});
  machine.run();
  EXPECT_EQ(UU, 2);
  EXPECT_EQ(I, 90);
}

// P where the point lesson starts with `rnd`.
std::optional<FigurePlace> p_at_start(const std::vector<float>& rnd) {
  // With the lesson's digit as the only step, the run ends at the lesson's first wait for a key,
  // before anything has moved P.
  PointerMachine start(std::vector<PointerStep>{"1"}, rnd);
  start.run();
  return figure_model(start.runtime).p;
}

// A tap at a distance from P (straight below it) in the point lesson leaves a
// trace mark when it is within the reach: 22 screen pixels at the host's scale,
// or the 12 picture pixels where that is larger; beyond it P goes to the tap.
TEST(PointerKeys, TheReachOfATapOnPFollowsTheHostsScale) {
  const std::vector<float> rnd = {0.5F, 0.5F, 0.5F};
  const std::optional<FigurePlace> p = p_at_start(rnd);
  ASSERT_TRUE(p);
  struct Case {
    std::optional<double> scale;  // none: the host sets no reach
    double distance;              // picture pixels
    bool marks;
  };
  // The distances lie just inside and just outside the reach. At scale 1 it is 22 picture pixels;
  // at scale 2, 22 / 2 = 11 is less than 12, so 11.5 still marks; scale 0 gives no usable quotient
  // and leaves the 12.
  const std::vector<Case> cases = {
      {std::nullopt, 11.5, true},
      {std::nullopt, 13, false},
      {1, 20, true},
      {1, 21.5, true},
      {1, 23, false},
      {2, 11.5, true},
      {2, 13, false},
      {4, 11.5, true},
      {0, 11.5, true},
      {0, 13, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale.value_or(-1) << ", " << c.distance << " px from P");
    PointerMachine machine(std::vector<PointerStep>{"1"} + tap(p->x, p->y + c.distance), rnd);
    if (c.scale) machine.pointer.reach_on_screen(22, *c.scale);
    machine.run();
    EXPECT_EQ(figure_model(machine.runtime).marks.size(), c.marks ? 1U : 0U);
    // This is also true when nothing was typed, so the count of marks above is needed beside it. A
    // tap 13 pixels below P is at about 5.5 degrees from A and gives DOWN keys instead.
    EXPECT_EQ(machine.host.typed.find_first_not_of(static_cast<char>(13)) == std::string::npos, c.marks)
        << "a mark is Enter alone, a tap elsewhere arrows: " << shown(machine.host.typed);
  }
}

// A drag the host lost (cancel_held(), whichever pointer held it) stops
// typing at once; a drag goes on until then.
TEST(PointerKeys, ADragTheHostLostTypesNothingMore) {
  const std::vector<float> rnd = {0.5F, 0.5F, 0.5F};
  const FigurePlace p = p_at_start(rnd).value();
  // Both runs act after 3 keys, but cancel(8) names a pointer that holds nothing, so the drag of
  // pointer 7 goes on to its target, about 15 keys away.
  for (const bool lost : {true, false}) {
    SCOPED_TRACE(lost ? "lost" : "held on");
    const std::vector<PointerStep> drag = {"1", press(p.x, p.y, 7), move(p.x, p.y + 80, 7)};
    // The host takes a due step before it asks the pointer for another key, so exactly 3 keys are
    // typed when the drag is lost.
    PointerMachine machine(drag + std::vector<PointerStep>{after(3, lost ? testing::lose_all() : cancel(8))}, rnd);
    machine.run();
    if (lost)
      EXPECT_EQ(shown(machine.host.typed), shown(keys(machine.host.typed.at(0), 3)));
    else
      EXPECT_GT(machine.host.typed.size(), 10U) << shown(machine.host.typed);
  }
}

}  // namespace
}  // namespace kiseki
