#pragma once
// The figure model: what the program shows, typed. The screen it is on and, on
// a lesson's figure, the figure's parts with their values, as the lessons hold
// them. It is made where the lessons' variables live; the hosts read the
// program through it alone (the pointer, the words, the sweep's watch), never
// by its line numbers, its texts or its variables' names.
#include <optional>
#include <vector>

#include "control/figure_constants.h"
#include "runtime/runtime.h"

namespace kiseki {

enum class FigureScreen : int {
  Drawing,            // before the menu, or a lesson setting its figure up: no wait to answer
  Menu,               // the menu, being drawn or waiting for its key
  Lesson,             // a lesson's figure and its key loop
  DemonstrationWait,  // a demonstration's wait for the key that starts its sweep
  Sweep,              // a demonstration's sweep
  EndConfirmation,    // the end confirmation, over the figure it follows
};

enum class LessonKind : int { None, Point, Line, PointLine };

// A place on the picture, in picture pixels: exactly the single-precision value
// that the lesson computes there.
struct FigurePlace {
  double x = 0;
  double y = 0;
  friend bool operator==(const FigurePlace&, const FigurePlace&) = default;
};

// A horizontal line from x `left` to x `right`.
struct HorizontalLine {
  double y = 0;
  double left = 0;
  double right = 0;
};

// A stretch of a text row that answers a tap with a key: the menu's items, the
// end confirmation's answers.
struct TextChoice {
  int row;
  int first_column;
  int last_column;
  char key;
};

struct FigureModel {
  FigureScreen screen = FigureScreen::Drawing;
  LessonKind lesson = LessonKind::None;  // the lesson shown, or the one the end confirmation follows
  bool after_demonstration = false;      // the end confirmation over a finished sweep

  // The figure's parts, those that the lesson has.
  std::optional<FigurePlace> a;  // point A (the foot of P's perpendicular in the line lesson)
  std::optional<HorizontalLine> line;
  std::optional<FigurePlace> p, p_mirror;  // P, and its mirror image in L (line lesson)
  std::optional<FigurePlace> q, q_mirror;  // Q and Q' (point-and-line lesson)
  double distance = 0;       // AP (the point lessons)
  double line_distance = 0;  // P's (line lesson) or Q's (point-and-line lesson) distance from L
  int angle = 0;             // P's angle around A, clockwise from A's right, 0 to 359
  std::vector<FigurePlace> marks;  // the trace marks, in the order they were left
  // A demonstration's sweep: its steps done (each leaves its dots) and in all.
  int steps_done = 0;
  int steps_total = 0;
  bool locus_drawn = false;  // the sweep has drawn the whole locus
  // The point lesson's first pass takes the start figure away (all but the
  // label Ａ) before it reads "1" or "5": when it left there, no P stands.
  bool start_figure_erased = false;
  // The line lesson's foot A of the lesson's last figure, which stays under the
  // sweep (the sweep keeps I for its own place).
  std::optional<FigurePlace> a_under_sweep;
  // The point-and-line lesson's locus once drawn: where the circle meets the
  // parallels within L's extent, the upper parallel's first, left to right.
  std::vector<FigurePlace> meetings;

  std::vector<TextChoice> choices;  // what a tap on the text types (menu, end confirmation)
};

// The program's figure now: nothing but the Drawing screen before the program
// has handed over its module.
FigureModel figure_model(const Runtime& runtime);

// The dots a sweep has left so far (its steps done), in the order it left
// them, each where the sweep placed it: P's (the line lesson: P's and then P''s
// at each step). Worked out when asked, not with every model: a host that
// watches the sweep asks for the model at every frame.
std::vector<FigurePlace> sweep_dots(const FigureModel& model);

// The places on the circle of centre `centre` and radius `radius` that lie on
// the horizontal line at `y`, within L's extent, left to right.
std::vector<FigurePlace> circle_meets_horizontal(FigurePlace centre, double radius, double y);

}  // namespace kiseki
