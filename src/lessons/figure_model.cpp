#include "lessons/figure_model.h"

#include <cfloat>
#include <cmath>

#include "control/globals.h"
#include "control/program_lines.h"

namespace kiseki {
namespace {

// The menu's four items, each from its digit to its last full-width character
// (printed from column 20 on rows 5, 7, 9 and 11).
constexpr TextChoice kMenuItems[] = {
    {5, 20, 55, '1'},
    {7, 20, 55, '2'},
    {9, 20, 59, '3'},
    {11, 20, 57, '4'},
};

// Ｙ＝１ and Ｎ＝９ in the end confirmation's question, printed from column 7
// on row 23.
constexpr TextChoice kEndAnswers[] = {
    {23, 23, 28, '1'},
    {23, 31, 36, '9'},
};

LessonKind lesson_at(unsigned line) {
  switch (line) {
    case program_line::kPointSetUp:
    case program_line::kPointKeyLoop:
    case program_line::kPointDemonstration:
      return LessonKind::Point;
    case program_line::kLineSetUp:
    case program_line::kLineKeyLoop:
    case program_line::kLineDemonstration:
      return LessonKind::Line;
    case program_line::kPointLineSetUp:
    case program_line::kPointLineKeyLoop:
    case program_line::kPointLineDemonstration:
      return LessonKind::PointLine;
    default:
      return LessonKind::None;
  }
}

bool is_key_loop(unsigned line) {
  return line == program_line::kPointKeyLoop || line == program_line::kLineKeyLoop ||
         line == program_line::kPointLineKeyLoop;
}

bool is_demonstration(unsigned line) {
  return line == program_line::kPointDemonstration || line == program_line::kLineDemonstration ||
         line == program_line::kPointLineDemonstration;
}

// A value as a single stores it; one beyond a single's range (a value out of
// reason, which the program would have stopped at) stays as it is.
double single(double value) { return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : value; }

// P on its circle at `degrees`, as the lessons place it: the radians stored as
// a single (with their 3.14159), each coordinate worked out in double and
// stored as a single.
FigurePlace on_circle(double cx, double cy, double radius, double degrees) {
  const double radians = single(degrees / 180 * double{3.14159F});
  return {single(cx + std::cos(radians) * radius), single(cy + std::sin(radians) * radius)};
}

// The angle in 0 to 359: the lessons let it grow past 360 without wrapping.
int whole_turn_angle(double degrees) {
  if (!(std::fabs(degrees) < 1e9)) return 0;
  double angle = std::fmod(std::round(degrees), 360.0);
  if (angle < 0) angle += 360;
  return static_cast<int>(angle);
}

// A sweep's steps done from its loop variable, within 0 and the sweep's steps.
int steps(double done, int total) {
  if (!(done >= 0)) return 0;
  return done > total ? total : static_cast<int>(done);
}

std::vector<FigurePlace> trace_marks() {
  std::vector<FigurePlace> marks;
  const double count = UU;
  if (!(count >= 1)) return marks;
  const int last = count > kTraceMarkBound ? kTraceMarkBound : static_cast<int>(count);
  for (int k = 1; k <= last; ++k) {
    if (static_cast<std::size_t>(k) >= DA.elements.size() || static_cast<std::size_t>(k) >= DB.elements.size()) break;
    marks.push_back({DA.elements[k], DB.elements[k]});
  }
  return marks;
}

HorizontalLine line_l() { return {CYY, kLineLeft, kLineRight}; }

void point_figure(FigureModel& model) {
  model.a = FigurePlace{CX, CY};
  model.distance = HAN;
  model.steps_total = kCircleSteps;
  if (model.after_demonstration) {
    // The sweep ran from 0 to 360 and left P at its last step.
    model.p = on_circle(CX, CY, HAN, 360);
    model.angle = 0;
  } else {
    model.p = on_circle(CX, CY, HAN, I);
    model.angle = whole_turn_angle(I);
  }
  if (model.screen == FigureScreen::Sweep) model.steps_done = steps(I / 2 + 1, kCircleSteps);
  model.marks = trace_marks();
  // Left by the first pass: XX, YY are not P's place, which every other pass
  // sets before it draws.
  const bool left_before_drawing = !model.after_demonstration && model.screen != FigureScreen::Sweep &&
                                   model.screen != FigureScreen::Lesson && F != 0 &&
                                   !(FigurePlace{XX, YY} == *model.p);
  model.start_figure_erased = left_before_drawing;
}

void line_figure(FigureModel& model) {
  model.line = line_l();
  // After the sweep I stands one step past L's right end, where the last
  // perpendicular stood.
  const double x = model.after_demonstration ? kLineRight : double{I};
  model.p = FigurePlace{x, CY};
  model.p_mirror = FigurePlace{x, single(2 * CYY - CY)};
  model.a = FigurePlace{x, CYY};
  model.line_distance = single(CYY - CY);
  model.steps_total = kLineSteps;
  if (model.screen == FigureScreen::Sweep) model.steps_done = steps((I - kLineLeft) / 2 + 1, kLineSteps);
  model.marks = trace_marks();
  // The key loop sets II to I before each wait and leaves on "5" without
  // changing it; the sweep does not use it.
  if (model.screen == FigureScreen::Sweep || model.after_demonstration) model.a_under_sweep = FigurePlace{II, CYY};
}

void point_line_figure(FigureModel& model) {
  model.a = FigurePlace{CX, CY};
  model.distance = HAN;
  model.line = line_l();
  if (model.after_demonstration) {
    // The sweep ran from 360 down to 0 and left P at its last step.
    model.p = on_circle(CX, CY, HAN, 0);
    model.angle = 0;
  } else {
    model.p = on_circle(CX, CY, HAN, I);
    model.angle = whole_turn_angle(I);
  }
  // J is Q's x in the key loop and the perpendicular's in the sweep.
  model.q = FigurePlace{J, DY};
  model.q_mirror = FigurePlace{J, single(2 * CYY - DY)};
  model.line_distance = single(CYY - DY);
  model.steps_total = kCircleSteps;
  if (model.screen == FigureScreen::Sweep) model.steps_done = steps((360 - I) / 2 + 1, kCircleSteps);
  if (model.after_demonstration) {
    model.meetings = circle_meets_horizontal(*model.a, HAN, DY);
    const auto below = circle_meets_horizontal(*model.a, HAN, single(2 * CYY - DY));
    model.meetings.insert(model.meetings.end(), below.begin(), below.end());
  }
}

}  // namespace

// Each step's dots as the sweep places them: around A from 0 degrees up (the
// point lesson) or from 360 down (the point-and-line lesson), along L from its
// left end (P and its mirror image P').
std::vector<FigurePlace> sweep_dots(const FigureModel& model) {
  std::vector<FigurePlace> dots;
  if (model.steps_done <= 0 || !model.a || !model.p) return dots;
  if (model.lesson == LessonKind::Line && !model.p_mirror) return dots;
  for (int step = 0; step < model.steps_done; ++step) {
    switch (model.lesson) {
      case LessonKind::Point:
        dots.push_back(on_circle(model.a->x, model.a->y, model.distance, 2.0 * step));
        break;
      case LessonKind::PointLine:
        dots.push_back(on_circle(model.a->x, model.a->y, model.distance, 360.0 - 2.0 * step));
        break;
      case LessonKind::Line: {
        const double x = kLineLeft + 2.0 * step;
        dots.push_back({x, model.p->y});
        dots.push_back({x, model.p_mirror->y});
        break;
      }
      case LessonKind::None:
        return dots;
    }
  }
  return dots;
}

std::vector<FigurePlace> circle_meets_horizontal(FigurePlace centre, double radius, double y) {
  std::vector<FigurePlace> places;
  const double dy = y - centre.y;
  const double squared = radius * radius - dy * dy;
  if (!(squared >= 0)) return places;  // apart (or a value that is no number)
  const double dx = std::sqrt(squared);
  for (const double x : {centre.x - dx, centre.x + dx}) {
    if (!(x >= kLineLeft && x <= kLineRight)) continue;
    if (!places.empty() && places.back().x == x) continue;  // touching: one place
    places.push_back({x, y});
  }
  return places;
}

FigureModel figure_model(const Runtime& runtime) {
  FigureModel model;
  if (runtime.module() == nullptr) return model;
  const unsigned line = runtime.line();
  if (line == program_line::kMenu || line == program_line::kMenuWait) {
    model.screen = FigureScreen::Menu;
    model.choices.assign(std::begin(kMenuItems), std::end(kMenuItems));
    return model;
  }
  if (line == program_line::kEndConfirmation) {
    // Written over the figure of the key loop or the sweep it came from.
    model.screen = FigureScreen::EndConfirmation;
    model.choices.assign(std::begin(kEndAnswers), std::end(kEndAnswers));
    model.lesson = lesson_at(runtime.previous_line());
    model.after_demonstration = is_demonstration(runtime.previous_line());
  } else {
    model.lesson = lesson_at(line);
    if (is_key_loop(line)) {
      model.screen = FigureScreen::Lesson;
    } else if (is_demonstration(line)) {
      // The sweep pauses in a delay loop at every step; the wait polls the keys.
      model.screen = runtime.pausing() ? FigureScreen::Sweep : FigureScreen::DemonstrationWait;
    } else {
      return model;  // a set-up: the figure is not drawn yet
    }
  }
  switch (model.lesson) {
    case LessonKind::Point:
      point_figure(model);
      break;
    case LessonKind::Line:
      line_figure(model);
      break;
    case LessonKind::PointLine:
      point_line_figure(model);
      break;
    case LessonKind::None:
      return model;
  }
  if (model.after_demonstration) {
    model.steps_done = model.steps_total;
    model.locus_drawn = true;
  }
  // No sweep on the figure of a key loop.
  if (model.screen == FigureScreen::Lesson || (model.screen == FigureScreen::EndConfirmation && !model.after_demonstration))
    model.steps_total = 0;
  return model;
}

}  // namespace kiseki
