// The figure model against kiseki-play's state.json: for each screen of each
// lesson (fixed seeds), the model of a run holds the values that state.json
// holds for the same run. The sweep is never at a key wait, where kiseki-play
// writes its files: there the same writer's state.json is taken at a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/outputs.h"
#include "lessons/figure_model.h"
#include "play_support.h"
#include "test_support.h"

namespace kiseki::testing {
namespace {

using nlohmann::json;

// A variable of state.json as the single it was written from.
double single(const json& vars, const char* name) { return static_cast<float>(vars.at(name).get<double>()); }

struct ModelCase {
  const char* name;
  Tokens tokens;  // after --time
  double time;
  FigureScreen screen;
  LessonKind lesson;
  bool after_demonstration = false;
  bool p_at_set_up = false;  // no pass of the key loop has placed P yet
};
void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.name; }

// Every value of the model, checked against the variables that hold it.
void expect_model_holds(const FigureModel& model, const json& vars, const ModelCase& c) {
  EXPECT_EQ(model.screen, c.screen);
  EXPECT_EQ(model.lesson, c.lesson);
  EXPECT_EQ(model.after_demonstration, c.after_demonstration);
  const bool sweep = c.screen == FigureScreen::Sweep;
  const bool demonstration = sweep || c.screen == FigureScreen::DemonstrationWait || c.after_demonstration;
  EXPECT_EQ(model.locus_drawn, c.after_demonstration);
  if (c.screen == FigureScreen::Menu || c.screen == FigureScreen::EndConfirmation) {
    EXPECT_FALSE(model.choices.empty());
  } else {
    EXPECT_TRUE(model.choices.empty());
  }
  if (c.lesson == LessonKind::None) {
    EXPECT_FALSE(model.a || model.p || model.q || model.line);
    EXPECT_TRUE(model.marks.empty());
    return;
  }
  const double I = single(vars, "I");
  // P where the lesson placed it last, or where its set-up drew it at angle 0.
  const FigurePlace p_placed =
      c.p_at_set_up ? FigurePlace{static_cast<float>(single(vars, "CX") + single(vars, "HAN")), single(vars, "CY")}
                    : FigurePlace{single(vars, "XX"), single(vars, "YY")};
  std::vector<FigurePlace> marks;
  for (int k = 1; k <= vars.at("UU").get<int>(); ++k)
    marks.push_back({static_cast<float>(vars["DA"][k].get<double>()), static_cast<float>(vars["DB"][k].get<double>())});

  if (c.lesson != LessonKind::Line) {
    ASSERT_TRUE(model.a && model.p);
    EXPECT_EQ(*model.a, (FigurePlace{single(vars, "CX"), single(vars, "CY")}));
    EXPECT_EQ(model.distance, single(vars, "HAN"));
    EXPECT_EQ(*model.p, p_placed);
    EXPECT_GE(model.angle, 0);
    EXPECT_LT(model.angle, 360);
    // After a sweep I has gone one step past its last angle, 360 or 0.
    if (!c.after_demonstration) {
      EXPECT_EQ(model.angle, std::fmod(I, 360));
    }
    EXPECT_EQ(model.steps_total, demonstration ? kCircleSteps : 0);
  }
  if (c.lesson != LessonKind::Point) {
    ASSERT_TRUE(model.line);
    EXPECT_EQ(model.line->y, single(vars, "CYY"));
    EXPECT_EQ(model.line->left, 50);
    EXPECT_EQ(model.line->right, 600);
  }
  switch (c.lesson) {
    case LessonKind::Point:
      EXPECT_FALSE(model.q || model.line);
      EXPECT_EQ(model.marks, marks);
      if (sweep) {  // the steps from angle 0 to I
        EXPECT_EQ(model.steps_done, I / 2 + 1);
      }
      break;
    case LessonKind::Line: {
      ASSERT_TRUE(model.p && model.p_mirror && model.a);
      // The foot of the perpendicular; after the sweep it stood at L's right end.
      const double x = c.after_demonstration ? 600 : I;
      if (c.after_demonstration) {
        EXPECT_EQ(I, 602);
      }
      EXPECT_EQ(*model.p, (FigurePlace{x, single(vars, "CY")}));
      EXPECT_EQ(*model.p_mirror, (FigurePlace{x, static_cast<float>(2 * single(vars, "CYY") - single(vars, "CY"))}));
      EXPECT_EQ(*model.a, (FigurePlace{x, single(vars, "CYY")}));
      EXPECT_EQ(model.line_distance, single(vars, "CYY") - single(vars, "CY"));
      EXPECT_EQ(model.marks, marks);
      EXPECT_EQ(model.steps_total, demonstration ? kLineSteps : 0);
      if (sweep) {  // the steps from x 50 to I
        EXPECT_EQ(model.steps_done, (I - 50) / 2 + 1);
      }
      break;
    }
    case LessonKind::PointLine:
      ASSERT_TRUE(model.q && model.q_mirror);
      EXPECT_EQ(*model.q, (FigurePlace{single(vars, "J"), single(vars, "DY")}));
      EXPECT_EQ(*model.q_mirror,
                (FigurePlace{single(vars, "J"), static_cast<float>(2 * single(vars, "CYY") - single(vars, "DY"))}));
      EXPECT_EQ(model.line_distance, single(vars, "CYY") - single(vars, "DY"));
      EXPECT_TRUE(model.marks.empty());
      if (sweep) {  // the steps from angle 360 down to I
        EXPECT_EQ(model.steps_done, (360 - I) / 2 + 1);
      }
      if (c.after_demonstration) {
        EXPECT_EQ(I, -2);
        EXPECT_EQ(model.angle, 0);
      }
      break;
    case LessonKind::None:
      break;
  }
  if (c.after_demonstration) {
    EXPECT_EQ(model.steps_done, model.steps_total);
  } else if (!sweep) {
    EXPECT_EQ(model.steps_done, 0);
  }
  // The sweep's dots: one a step (P and P' in the line lesson), the newest
  // where P stands now.
  const std::size_t per_step = c.lesson == LessonKind::Line ? 2 : 1;
  const std::vector<FigurePlace> dots = sweep_dots(model);
  ASSERT_EQ(dots.size(), static_cast<std::size_t>(model.steps_done) * per_step);
  if (!dots.empty()) {
    EXPECT_EQ(dots[dots.size() - per_step], *model.p);
    if (c.lesson == LessonKind::Line) {
      EXPECT_EQ(dots.back(), *model.p_mirror);
      EXPECT_EQ(dots.front().x, 50);
    }
  }
  // Only the point lesson left on its first key has taken its start figure away.
  EXPECT_EQ(model.start_figure_erased,
            c.lesson == LessonKind::Point && c.p_at_set_up && c.screen != FigureScreen::Lesson);
  if (c.lesson == LessonKind::Line && (sweep || c.after_demonstration)) {
    // Every line case that sweeps moved the figure one step right first.
    ASSERT_TRUE(model.a_under_sweep);
    EXPECT_EQ(*model.a_under_sweep, (FigurePlace{52, single(vars, "CYY")}));
  } else {
    EXPECT_FALSE(model.a_under_sweep);
  }
}

class FigureModelAtTheEnd : public ::testing::TestWithParam<ModelCase> {};

// Where kiseki-play stops (its keys used up, at a wait): its state.json and the
// model of a run with the same keys and clock.
TEST_P(FigureModelAtTheEnd, HoldsWhatStateJsonHolds) {
  const ModelCase& c = GetParam();
  Tokens args = {"--time", std::to_string(static_cast<int>(c.time))};
  args.insert(args.end(), c.tokens.begin(), c.tokens.end());
  const PlayedCommandLine played(args);
  ASSERT_EQ(played.status, 0) << played.err;
  const json vars = json::parse(played.state())["vars"];

  Machine machine(c.tokens, {}, c.time);
  machine.run();
  expect_model_holds(figure_model(machine.runtime), vars, c);
}

Tokens with(Tokens first, const std::string& key, int times) { return first + repeated(key, times); }

using S = FigureScreen;
using L = LessonKind;
INSTANTIATE_TEST_SUITE_P(
    Cases, FigureModelAtTheEnd,
    ::testing::Values(
        ModelCase{"Menu", {}, 3, S::Menu, L::None}, ModelCase{"MenuAgain", {"1", "1", "9"}, 3, S::Menu, L::None},
        ModelCase{"PointAtSetUp", {"1"}, 11, S::Lesson, L::Point, false, true},
        ModelCase{
            "PointMarks", {"1", "DOWN", "ENTER", "DOWN", "DOWN", "ENTER", "UP", "ENTER"}, 12, S::Lesson, L::Point},
        ModelCase{"PointPastAFullTurn", with({"1"}, "DOWN", 190), 13, S::Lesson, L::Point},
        ModelCase{"PointUpWraps", {"1", "UP", "UP"}, 14, S::Lesson, L::Point},
        ModelCase{"PointDemonstrationWait", {"1", "DOWN", "ENTER", "5"}, 15, S::DemonstrationWait, L::Point},
        ModelCase{"PointDemonstrationWaitAtOnce", {"1", "5"}, 15, S::DemonstrationWait, L::Point, false, true},
        ModelCase{"PointEndAfterLesson", {"1", "DOWN", "1"}, 16, S::EndConfirmation, L::Point},
        ModelCase{"PointEndAfterSweep", {"1", "DOWN", "ENTER", "5", "ENTER"}, 17, S::EndConfirmation, L::Point, true},
        ModelCase{"LineAtSetUp", {"2"}, 21, S::Lesson, L::Line},
        ModelCase{"LineMarks", {"2", "RIGHT", "ENTER", "RIGHT", "RIGHT", "ENTER"}, 22, S::Lesson, L::Line},
        ModelCase{"LineAtTheRightEnd", with({"2"}, "RIGHT", 300), 23, S::Lesson, L::Line},
        ModelCase{"LineDemonstrationWait", {"2", "RIGHT", "ENTER", "5"}, 24, S::DemonstrationWait, L::Line},
        ModelCase{"LineEndAfterLesson", {"2", "LEFT", "1"}, 25, S::EndConfirmation, L::Line},
        ModelCase{"LineEndAfterSweep", {"2", "RIGHT", "ENTER", "5", "ENTER"}, 26, S::EndConfirmation, L::Line, true},
        ModelCase{"PointLineAtSetUp", {"3"}, 31, S::Lesson, L::PointLine, false, true},
        ModelCase{"PointLineMoved", {"3", "UP", "UP", "RIGHT", "DOWN"}, 32, S::Lesson, L::PointLine},
        ModelCase{"PointLineDemonstrationWait", {"3", "DOWN", "RIGHT", "5"}, 33, S::DemonstrationWait, L::PointLine},
        ModelCase{"PointLineEndAfterLesson", {"3", "RIGHT", "1"}, 34, S::EndConfirmation, L::PointLine},
        ModelCase{"PointLineEndAfterSweep", {"3", "DOWN", "5", "ENTER"}, 35, S::EndConfirmation, L::PointLine, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Mid-sweep: at its 40th frame, state.json as kiseki-play's writer makes it
// then, and the model then.
class FigureModelMidSweep : public ::testing::TestWithParam<ModelCase> {};

TEST_P(FigureModelMidSweep, HoldsWhatStateJsonHolds) {
  const ModelCase& c = GetParam();
  Machine machine(c.tokens, {}, c.time);
  int sweep_frames = 0;
  std::optional<FigureModel> model;
  std::string state;
  machine.host.on_frame = [&](const Picture&) {
    if (!machine.runtime.pausing() || ++sweep_frames != 40) return;
    model = figure_model(machine.runtime);
    state = state_json(machine.runtime, false);
  };
  machine.run();
  ASSERT_TRUE(model);
  const json vars = json::parse(state)["vars"];
  expect_model_holds(*model, vars, c);
  EXPECT_GT(model->steps_done, 1);
  EXPECT_LT(model->steps_done, model->steps_total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FigureModelMidSweep,
    ::testing::Values(ModelCase{"Point", {"1", "DOWN", "ENTER", "5", "ENTER"}, 41, S::Sweep, L::Point},
                      ModelCase{"Line", {"2", "RIGHT", "ENTER", "5", "ENTER"}, 42, S::Sweep, L::Line},
                      ModelCase{"PointLine", {"3", "UP", "RIGHT", "5", "ENTER"}, 43, S::Sweep, L::PointLine}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(FigureModel, DrawingBeforeTheProgramStarts) {
  Machine machine;
  const FigureModel model = figure_model(machine.runtime);
  EXPECT_EQ(model.screen, FigureScreen::Drawing);
  EXPECT_EQ(model.lesson, LessonKind::None);
  EXPECT_FALSE(model.a || model.p || model.line);
}

// The third lesson's locus: the sweep's circle meets its parallels where both
// hold, within L's extent.
TEST(FigureModel, MeetingsLieOnTheCircleAndAParallel) {
  // RND: CX = 200 r1 + 150, CY = 150 r2 + 150, HAN = 170 r3 + 50, DY = 200 - 100 r4.
  Played played({"3", "5", "ENTER"}, {0.5F, 0.6666667F, 0.5882353F, 0.5F});
  const FigureModel model = figure_model(played.runtime());
  ASSERT_EQ(model.meetings.size(), 4U);  // A (250, 250), AP 150, parallels at y 150 and 350
  for (const FigurePlace& place : model.meetings) {
    EXPECT_NEAR(std::hypot(place.x - model.a->x, place.y - model.a->y), model.distance, 1e-3);
    EXPECT_TRUE(place.y == model.q->y || place.y == model.q_mirror->y) << place.y;
  }
}

TEST(FigureModel, CircleAndParallelMeetTwiceOnceOrNever) {
  struct Case {
    FigurePlace centre;
    double radius, y;
    std::vector<double> xs;
  };
  const std::vector<Case> cases = {
      {{300, 200}, 50, 170, {260, 340}},  // a chord: 30-40-50
      {{300, 200}, 50, 150, {300}},       // touching: one place
      {{300, 200}, 50, 140, {}},          // apart
      {{80, 200}, 50, 170, {120}},        // x 40 lies left of L's end
      {{300, 200}, std::nan(""), 170, {}},
  };
  for (const Case& c : cases) {
    const auto places = circle_meets_horizontal(c.centre, c.radius, c.y);
    ASSERT_EQ(places.size(), c.xs.size()) << c.centre.x << " " << c.radius << " " << c.y;
    for (std::size_t k = 0; k < places.size(); ++k) {
      EXPECT_NEAR(places[k].x, c.xs[k], 1e-9);
      EXPECT_EQ(places[k].y, c.y);
    }
  }
}

}  // namespace
}  // namespace kiseki::testing
