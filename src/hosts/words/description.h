#pragma once
// What the picture shows, in words: the screen, and in a lesson the values of its
// figure, read from the program's variables and its character screen.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace kiseki {

// The program as the description reads it: the character screen's rows, every
// variable by its table name, and whether the program pauses in a delay loop
// (a demonstration's sweep) rather than waiting for a key.
struct ProgramView {
  std::array<std::string, kRows> rows;
  std::map<std::string, float, std::less<>> values;
  std::vector<float> DA, DB;
  bool pausing = false;
};

ProgramView view_of(const Runtime& runtime);

enum class Screen { Blank, Menu, Lesson, Demonstration, EndConfirmation };

struct PointXY {
  double x = 0, y = 0;
};

// The figure's values as the lesson holds them. The lessons are 1 (point),
// 2 (line) and 3 (point and line).
struct Facts {
  Screen screen = Screen::Blank;
  int lesson = 0;                    // 0 on the menu and a blank screen
  bool after_demonstration = false;  // the end confirmation over a finished sweep
  // A demonstration's sweep: steps done (each leaves its dots) of all its steps.
  int steps_done = 0;
  int steps_total = 0;
  PointXY a;                    // point A (lessons 1 and 3)
  double radius = 0;            // AP
  double angle = 0;             // P's angle as the lesson counts it, in degrees
  PointXY p;                    // P's place (in lesson 2 P above L)
  double line_y = 0;            // L's y (lessons 2 and 3)
  double distance_to_line = 0;  // P's (lesson 2) or Q's (lesson 3) distance to L
  PointXY q;                    // Q (lesson 3)
  int marks = 0;                // trace marks (lessons 1 and 2)
  // Lesson 3 after its sweep: where the circle meets the parallels within L's extent.
  std::vector<PointXY> meetings;
  // P's place in a lesson or a demonstration: what the page's sound follows.
  std::optional<PointXY> moving;
};

Facts read_facts(const ProgramView& view);

struct Description {
  std::string ja;
  std::string en;
};

Description describe(const Facts& facts);
inline Description describe(const ProgramView& view) { return describe(read_facts(view)); }

// L's extent in x: the dots of the line lessons and the meeting places lie on it.
inline constexpr double kLineLeft = 50, kLineRight = 600;

// The places on the circle of centre `centre` and radius `radius` that lie on
// the horizontal line at `y`, within L's extent, left to right.
std::vector<PointXY> circle_meets_horizontal(PointXY centre, double radius, double y);

}  // namespace kiseki
