/*
 * Turns the state of a running lesson into a resolution-free figure and writes that figure as an
 * SVG document. vector_figure takes a FigureModel from the runtime, hands it to the function for
 * its lesson, and then adds the characters on the text screen. The lesson functions append named
 * groups of shapes and labels, and the order of appending is the order of painting: a later group
 * covers an earlier one. SweepGround keeps the model of the wait before a demonstration, so that a
 * caller can pass it back and have the lesson's own figure laid under the sweep. Coordinates are
 * rounded to the program's pixels while the shapes are built, except for the locus shapes, which
 * stay exact; svg_document only shifts them to pixel centres and looks up colours.
 */
#include "hosts/vector/vector_picture.h"

#include <cmath>
#include <cstdio>

#include "hosts/pictures/palette.h"
#include "lessons/figure_model.h"
#include "runtime/raster.h"

namespace kiseki {
namespace {

using Kind = VectorShape::Kind;

// A coordinate as the program's pixels take it: rounded to the nearest pixel,
// halves away from zero, after the single-precision sum the lesson stores.
double pixel(double coordinate) { return static_cast<double>(to_pixel(static_cast<float>(coordinate))); }

// The radius is fixed at 2 units and the unused second point stays 0. The centre is rounded here,
// so callers pass unrounded places.
VectorShape ring(FigurePlace at, int colour) { return {Kind::Ring, pixel(at.x), pixel(at.y), 0, 0, 2, colour}; }
VectorShape segment(double x1, double y1, double x2, double y2, int colour) {
  return {Kind::Segment, pixel(x1), pixel(y1), pixel(x2), pixel(y2), 0, colour};
}
VectorShape segment(FigurePlace from, FigurePlace to, int colour) {
  return segment(from.x, from.y, to.x, to.y, colour);
}
// The corners may come in either order: line_perpendicular gives its lower box bottom edge first,
// and svg_shape sorts them when it writes.
VectorShape box_outline(double x1, double y1, double x2, double y2, int colour) {
  return {Kind::BoxOutline, pixel(x1), pixel(y1), pixel(x2), pixel(y2), 0, colour};
}
// Both corners belong to the box, so y from 199 to 201 fills three rows; svg_shape adds the
// missing 1 to the width and height.
VectorShape filled_box(double x1, double y1, double x2, double y2, int colour) {
  return {Kind::FilledBox, pixel(x1), pixel(y1), pixel(x2), pixel(y2), 0, colour};
}
// The place is the top left of the text's first 16-unit cell, not its baseline, which svg_text
// works out later.
VectorLabel label(double x, double y, const char* text, int colour) {
  return {static_cast<double>(to_pixel(static_cast<float>(x))), static_cast<double>(to_pixel(static_cast<float>(y))),
          text, colour};
}
// The sums the lessons write as Sng expressions, stored as singles.
double single(double value) { return static_cast<float>(value); }

std::string whole(double number) {
  // The negated test also catches NaN, which fails every comparison. Below 1e9 the rounded value
  // fits even a 32-bit long, so lround cannot overflow.
  if (!(std::fabs(number) < 1e9)) return "?";
  const long rounded = std::lround(number);
  return std::to_string(rounded == 0 ? 0L : rounded);
}
std::string xy(FigurePlace at) { return "(x " + whole(at.x) + ", y " + whole(at.y) + ")"; }

VectorGroup group(const char* id, std::string ja, std::string en) { return {id, std::move(ja), std::move(en), {}, {}}; }

VectorGroup point_group(const char* id, const char* ja_name, const char* en_name, FigurePlace at) {
  return group(id, std::string(ja_name) + " " + xy(at), std::string(en_name) + " " + xy(at));
}

VectorGroup line_l_group(double y, int colour = 15) {
  VectorGroup l =
      group("line-l", "直線Ｌ (y " + whole(y) + "、x " + whole(kLineLeft) + " から " + whole(kLineRight) + ")",
            "line L (y " + whole(y) + ", x " + whole(kLineLeft) + " to " + whole(kLineRight) + ")");
  // One unit to each side of y makes a band three pixels thick: at y 200 it covers rows 199 to
  // 201.
  l.shapes.push_back(filled_box(kLineLeft, single(y - 1), kLineRight, single(y + 1), colour));
  return l;
}

// A NaN mirror_y means that the lesson has no line to reflect in. The group's name counts marks,
// not rings, so three mirrored marks are six rings under the name of three.
VectorGroup marks_group(const std::vector<FigurePlace>& marks, double mirror_y, int colour) {
  VectorGroup g = group("marks", "跡 " + std::to_string(marks.size()) + " 個",
                        std::to_string(marks.size()) + (marks.size() == 1 ? " trace mark" : " trace marks"));
  for (const FigurePlace& mark : marks) {
    g.shapes.push_back(ring(mark, colour));
    // The reflection of y in the line is 2 * mirror_y - y: a mark at 150 over a line at 200 gets
    // its twin at 250.
    if (!std::isnan(mirror_y)) g.shapes.push_back(ring({mark.x, single(2 * mirror_y - mark.y)}, colour));
  }
  return g;
}

VectorGroup sweep_group(const FigureModel& model, int colour) {
  const std::vector<FigurePlace> dots = sweep_dots(model);
  const std::size_t count = dots.size();
  VectorGroup g = group("sweep",
                        "点の跡 " + std::to_string(count) + " 個 (" + std::to_string(model.steps_done) + "/" +
                            std::to_string(model.steps_total) + " ステップ)",
                        std::to_string(count) + " dots left by the sweep (step " + std::to_string(model.steps_done) +
                            " of " + std::to_string(model.steps_total) + ")");
  // The rings keep the order of sweep_dots, and point_line_lesson relies on that when it recolours
  // the last one.
  for (const FigurePlace& dot : dots) g.shapes.push_back(ring(dot, colour));
  return g;
}

// The centre and radius are not rounded, unlike those of the drawn shapes, because this is the
// true curve and not the program's pixels. svg_shape writes it with neither fill nor stroke, so it
// is in the document without being seen.
VectorShape locus_circle(FigurePlace centre, double radius) {
  return {Kind::LocusCircle, centre.x, centre.y, 0, 0, radius, 15};
}
VectorShape locus_line(double y) { return {Kind::LocusLine, kLineLeft, y, kLineRight, y, 0, 15}; }

// Both a and p must hold values, since they are read without a test. A finished demonstration
// takes the same branch as a running sweep, so its dots stay in the figure and the locus is added
// to them.
void point_lesson(const FigureModel& m, std::vector<VectorGroup>& out) {
  const FigurePlace a = *m.a;
  const FigurePlace p = *m.p;
  const bool sweep = m.screen == FigureScreen::Sweep || m.after_demonstration;
  VectorGroup point_a = point_group("point-a", "点Ａ", "point A", a);
  if (sweep) {
    // Under the sweep: the marks it draws again first, then its dots.
    out.push_back(marks_group(m.marks, NAN, 15));
    out.push_back(sweep_group(m, 15));
    point_a.shapes.push_back(ring(a, 15));
    point_a.labels.push_back(label(a.x + 12, a.y - 6, "Ａ", 11));
    out.push_back(point_a);
    if (m.screen == FigureScreen::Sweep || m.after_demonstration) {
      // The step's radius, or the last one where the sweep ended.
      VectorGroup radius = group("segment-ap", "線分ＡＰ (長さ " + whole(m.distance) + ")",
                                 "segment AP (length " + whole(m.distance) + ")");
      radius.shapes.push_back(segment(a, p, 13));
      out.push_back(radius);
    }
    if (m.after_demonstration) {
      VectorGroup locus = group("locus", "軌跡: 円、中心 Ａ、半径 " + whole(m.distance),
                                "the locus: a circle, centre A, radius " + whole(m.distance));
      locus.shapes.push_back(locus_circle(a, m.distance));
      out.push_back(locus);
    }
    return;
  }
  // With the start figure erased only the letter of A is left: no ring, no P and no radius. The
  // group's name still tells where A is.
  if (m.start_figure_erased) {
    point_a.labels.push_back(label(a.x + 12, a.y - 6, "Ａ", 11));
    out.push_back(point_a);
  } else {
    point_a.shapes.push_back(ring(a, 15));
    VectorGroup point_p = point_group("point-p", "点Ｐ", "point P", p);
    point_p.shapes.push_back(ring(p, 15));
    VectorGroup ap =
        group("segment-ap", "線分ＡＰ (長さ " + whole(m.distance) + "、角度 " + std::to_string(m.angle) + "°)",
              "segment AP (length " + whole(m.distance) + ", angle " + std::to_string(m.angle) + "°)");
    ap.shapes.push_back(segment(a, p, 13));
    point_a.labels.push_back(label(a.x + 12, a.y - 6, "Ａ", 11));
    point_p.labels.push_back(label(p.x + 12, p.y - 6, "Ｐ", 11));
    out.push_back(point_a);
    out.push_back(point_p);
    out.push_back(ap);
  }
  out.push_back(marks_group(m.marks, NAN, 15));
}

// The perpendicular from P (at y `top`) to L and on to P', with its two
// right-angle marks, at x.
VectorGroup line_perpendicular(double x, double top, double line_y, double box_height, const char* id) {
  // P' is P reflected in L: with L at 200 and P at 150 the perpendicular runs on to 250.
  const double bottom = single(2 * line_y - top);
  VectorGroup g = group(id, "垂線 (x " + whole(x) + "、y " + whole(top) + " から " + whole(bottom) + ")",
                        "perpendicular (x " + whole(x) + ", y " + whole(top) + " to " + whole(bottom) + ")");
  g.shapes.push_back(segment(x, top, x, line_y, 13));
  // The right-angle marks stand on L, one above and one below, 30 units wide to the right of x. A
  // box_height of 26.97 with L at 200 gives 173.03 and 226.97, which round to 173 and 227.
  g.shapes.push_back(box_outline(x, single(line_y - box_height), single(x + 30), line_y, 13));
  g.shapes.push_back(segment(x, bottom, x, line_y, 13));
  g.shapes.push_back(box_outline(x, single(line_y + box_height), single(x + 30), line_y, 13));
  return g;
}

// The line lesson's figure at x: P, A and P' with their labels and the
// perpendicular (unless the sweep has taken it away).
void line_figure_at(double x, double p_y, double line_y, bool perpendicular, std::vector<VectorGroup>& out) {
  const FigurePlace p{x, p_y};
  const FigurePlace a{x, line_y};
  const FigurePlace mirror{x, single(2 * line_y - p_y)};
  VectorGroup points = group("points", "点Ｐ " + xy(p) + "、点Ａ " + xy(a) + "、点Ｐ’ " + xy(mirror),
                             "point P " + xy(p) + ", point A " + xy(a) + ", point P' " + xy(mirror));
  points.shapes = {ring(p, 9), ring(a, 9), ring(mirror, 9)};
  // Label places are cell tops. P's 16-unit cell starts 18 above the point, so it ends just where
  // the ring of radius 2 begins, and 7 to the left roughly centres a full-width letter on x.
  points.labels = {label(x - 7, p_y - 18, "Ｐ", 11), label(x - 7, single(mirror.y + 4), "Ｐ’", 11),
                   label(x - 17, line_y + 8, "Ａ", 11)};
  out.push_back(points);
  if (perpendicular) out.push_back(line_perpendicular(x, p_y, line_y, 26.97F, "perpendicular"));
}

void line_lesson(const FigureModel& m, std::vector<VectorGroup>& out) {
  const double line_y = m.line->y;
  const double p_y = m.p->y;
  const bool sweep = m.screen == FigureScreen::Sweep || m.after_demonstration;
  if (!sweep) {
    out.push_back(line_l_group(line_y));
    line_figure_at(m.p->x, p_y, line_y, true, out);
    out.push_back(marks_group(m.marks, line_y, 9));
    return;
  }
  // The lesson's last figure stays; the sweep takes its perpendicular away
  // once it has passed there.
  const double under_x = m.a_under_sweep ? m.a_under_sweep->x : kLineLeft;
  // The sweep moves 2 units a step and its first step stands on the left end, hence the minus 1:
  // after 11 steps it has reached kLineLeft + 20. With no step done this lies left of the line and
  // nothing counts as swept.
  const double swept_to = kLineLeft + 2.0 * (m.steps_done - 1);
  // The comparison is strict, so the step that stands on the lesson's column already takes the
  // perpendicular away. After 11 steps a figure at kLineLeft + 20 has lost it and one at kLineLeft
  // + 21 still has it.
  line_figure_at(under_x, p_y, line_y, under_x > swept_to, out);
  out.push_back(marks_group(m.marks, line_y, 9));
  out.push_back(line_l_group(line_y));
  out.push_back(sweep_group(m, 9));
  // During the sweep P's own x is the sweep's column; afterwards the perpendicular is put at the
  // right end of L, whatever x the model holds.
  const double x = m.after_demonstration ? kLineRight : m.p->x;
  out.push_back(line_perpendicular(x, p_y, line_y, 26.97F, "sweep-perpendicular"));
  if (m.after_demonstration) {
    const double mirror = single(2 * line_y - p_y);
    VectorGroup locus = group("locus", "軌跡: 直線Ｌに平行な2直線 (y " + whole(p_y) + " と " + whole(mirror) + ")",
                              "the locus: two lines parallel to L (y " + whole(p_y) + " and " + whole(mirror) + ")");
    locus.shapes = {locus_line(p_y), locus_line(mirror)};
    out.push_back(locus);
  }
}

// All of a, p, q, q_mirror and line must hold values. Outside a sweep the figure is the point
// lesson's radius together with the line lesson's perpendicular, with Q in the part of P; this
// lesson draws no marks group.
void point_line_lesson(const FigureModel& m, std::vector<VectorGroup>& out) {
  const FigurePlace a = *m.a;
  const FigurePlace p = *m.p;
  const FigurePlace q = *m.q;
  const double line_y = m.line->y;
  const double mirror_y = m.q_mirror->y;
  const bool sweep = m.screen == FigureScreen::Sweep || m.after_demonstration;
  if (!sweep) {
    VectorGroup point_a = point_group("point-a", "点Ａ", "point A", a);
    point_a.shapes.push_back(ring(a, 11));
    VectorGroup point_p = point_group("point-p", "点Ｐ", "point P", p);
    point_p.shapes.push_back(ring(p, 11));
    VectorGroup ap =
        group("segment-ap", "線分ＡＰ (長さ " + whole(m.distance) + "、角度 " + std::to_string(m.angle) + "°)",
              "segment AP (length " + whole(m.distance) + ", angle " + std::to_string(m.angle) + "°)");
    ap.shapes.push_back(segment(a, p, 13));
    point_a.labels.push_back(label(a.x - 7, a.y - 18, "Ａ", 11));
    point_p.labels.push_back(label(p.x + 12, p.y - 6, "Ｐ", 11));
    out.push_back(point_a);
    out.push_back(point_p);
    out.push_back(ap);
    out.push_back(line_l_group(line_y));
    // B is the foot of the perpendicular from Q, so it takes its x from Q and its y from L.
    const FigurePlace b{q.x, line_y};
    const FigurePlace mirror{q.x, mirror_y};
    VectorGroup points = group("points-q", "点Ｑ " + xy(q) + "、点Ｂ " + xy(b) + "、点Ｑ’ " + xy(mirror),
                               "point Q " + xy(q) + ", point B " + xy(b) + ", point Q' " + xy(mirror));
    points.shapes = {ring(q, 9), ring(b, 9), ring(mirror, 9)};
    points.labels = {label(q.x - 7, q.y - 18, "Ｑ", 9), label(q.x - 7, single(mirror_y + 4), "Ｑ’", 9),
                     label(q.x - 17, line_y + 8, "Ｂ", 9)};
    out.push_back(points);
    out.push_back(line_perpendicular(q.x, q.y, line_y, 30, "perpendicular"));
    return;
  }
  const double x = m.after_demonstration ? kLineRight : q.x;
  VectorGroup dots = sweep_group(m, 15);
  // The step under way shows its dot in the colour it is first drawn in.
  if (!m.after_demonstration && !dots.shapes.empty()) dots.shapes.back().colour = 11;
  out.push_back(dots);
  VectorGroup point_a = point_group("point-a", "点Ａ", "point A", a);
  point_a.shapes.push_back(ring(a, m.after_demonstration ? 15 : 11));
  out.push_back(point_a);
  VectorGroup radius =
      group("segment-ap", "線分ＡＰ (長さ " + whole(m.distance) + ")", "segment AP (length " + whole(m.distance) + ")");
  radius.shapes.push_back(segment(a, p, 13));
  out.push_back(radius);
  out.push_back(line_l_group(line_y));
  VectorGroup bars = group("bars", "点Ｑ、Ｑ’の跡 (x " + whole(kLineLeft) + " から " + whole(x) + ")",
                           "the paths of Q and Q' (x " + whole(kLineLeft) + " to " + whole(x) + ")");
  // The paths of Q and Q' are solid bands three pixels thick from the left end of L to the sweep's
  // column, not rows of rings.
  bars.shapes = {filled_box(kLineLeft, single(q.y - 1), x, single(q.y + 1), 9),
                 filled_box(kLineLeft, single(mirror_y - 1), x, single(mirror_y + 1), 9)};
  out.push_back(bars);
  VectorGroup perpendicular =
      group("sweep-perpendicular", "垂線ＱＱ’ (x " + whole(x) + ")", "perpendicular QQ' (x " + whole(x) + ")");
  // One box spans both sides of L, 30 units up and 30 down, in place of the two boxes of
  // line_perpendicular.
  perpendicular.shapes = {segment(x, q.y, x, mirror_y, 13), box_outline(x, line_y - 30, x + 30, line_y + 30, 13)};
  // At the right end the box reaches 30 units beyond L, so nothing else divides it there; this
  // segment splits it into the two right-angle marks.
  if (m.after_demonstration) perpendicular.shapes.push_back(segment(x, line_y, x + 30, line_y, 13));
  out.push_back(perpendicular);
  if (m.after_demonstration) {
    VectorGroup locus = group("locus",
                              "軌跡: 円、中心 Ａ、半径 " + whole(m.distance) + "; 直線Ｌに平行な2直線 (y " +
                                  whole(q.y) + " と " + whole(mirror_y) + ")",
                              "the locus: a circle, centre A, radius " + whole(m.distance) +
                                  "; two lines parallel to L (y " + whole(q.y) + " and " + whole(mirror_y) + ")");
    locus.shapes = {locus_circle(a, m.distance), locus_line(q.y), locus_line(mirror_y)};
    out.push_back(locus);
  }
}

// Whether the sweep, `steps` steps done, has passed the point lesson's angle
// (from 0 up) or the point-and-line lesson's (from 360 down), taking away the
// radius the lesson left there.
bool swept_angle(const FigureModel& m, int angle) {
  // The sweep turns 2 degrees a step from 0, so 46 steps have covered 90 degrees. With no step
  // done this is -2, and no angle counts as passed.
  const int last = 2 * (m.steps_done - 1);
  if (m.lesson == LessonKind::Point) return angle <= last;
  // The angle is turned into the distance travelled down from 360: a radius at 270 goes once 90
  // degrees are covered. Angle 0 is the same direction as 360, where the sweep starts, so it
  // counts as distance 0 and goes at the first step.
  return (angle == 0 ? 0 : 360 - angle) <= last;
}

// Whether one of the point-and-line sweep's perpendiculars stood on the pixel
// column of x, taking away the lesson's perpendicular there.
bool swept_column(const FigureModel& m, double x) {
  // Each step has to be tried, because the columns lie about 3 units apart and leave pixels
  // between them untouched: steps 0 and 1 stand on 50 and 53, so a perpendicular at 51 or 52
  // survives.
  for (int step = 0; step < m.steps_done; ++step) {
    const double angle = 360.0 - 2 * step;
    // Each stage is cut to single precision before the next, because a sum in doubles could round
    // to a neighbouring pixel and miss the match. Step 90 gives 180 * 550 / 360 + 50 = 325.
    const double column = single(single(single((360 - angle) * 550) / 360) + 50);
    if (pixel(column) == pixel(x)) return true;
  }
  return false;
}

// The lesson's figure under the sweep, less what the sweep draws again itself
// (A, L, the marks) or has taken away.
void figure_under_sweep(const FigureModel& now, const FigureModel& before, std::vector<VectorGroup>& out) {
  // The lesson's figure is built in full into a list of its own, then filtered by group id;
  // renaming an id in the lesson functions therefore changes what is dropped here.
  std::vector<VectorGroup> lesson;
  if (before.lesson == LessonKind::Point) point_lesson(before, lesson);
  if (before.lesson == LessonKind::PointLine) point_line_lesson(before, lesson);
  for (VectorGroup& g : lesson) {
    if (g.id == "point-a" || g.id == "marks" || g.id == "line-l") continue;
    if (g.id == "segment-ap" && swept_angle(now, before.angle)) continue;
    if (g.id == "perpendicular" && before.q && swept_column(now, before.q->x)) continue;
    // Once the sweep is past, its boxes' take-aways have cut the right-angle
    // marks away, their sides along the sweep's: the segments stay.
    if (g.id == "perpendicular" && before.q && now.q && now.q->x > before.q->x + 30)
      std::erase_if(g.shapes, [](const VectorShape& s) { return s.kind == Kind::BoxOutline; });
    // The sweep's groups use some of the same ids, segment-ap for one, and an id may occur only
    // once in an SVG document.
    g.id = "lesson-" + g.id;
    out.push_back(std::move(g));
  }
}

// --- SVG.

// A number with at most three decimals, '.' as its point, whatever the locale.
std::string number(double value) {
  // Infinity and NaN have no form as an SVG number and cannot go through llround, so they become
  // 0.
  if (!std::isfinite(value)) return "0";
  long long thousandths = std::llround(value * 1000);
  // The sign is kept apart because integer division loses it for values between -1 and 0: -0.5 is
  // -500 thousandths, whose whole part is plain 0.
  std::string sign = thousandths < 0 ? "-" : "";
  if (thousandths < 0) thousandths = -thousandths;
  std::string out = sign + std::to_string(thousandths / 1000);
  long long fraction = thousandths % 1000;
  if (fraction != 0) {
    // Adding 1000 and dropping the first digit keeps the leading zeros: 12.05 has the fraction 50,
    // which becomes 1050, then 050, and after the trailing zero goes 05.
    std::string digits = std::to_string(fraction + 1000).substr(1);
    while (digits.back() == '0') digits.pop_back();
    out += "." + digits;
  }
  return out == "-0" ? "0" : out;
}

// Working byte by byte is enough for UTF-8, since the bytes of a character beyond ASCII never
// equal one of these four. The double quote is replaced too, because the result also goes into
// attributes.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string hex_colour(std::uint32_t rgb) {
  // Room for the number sign, six digits and the terminating null; the mask below keeps the value
  // to six digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// The x of each character of a text drawn from x, 8 units an ASCII character
// and 16 any other, as the program draws labels and rows.
std::string character_xs(double x, std::string_view utf8, std::string& characters) {
  // An x for each character fixes the spacing whatever font the viewer has. The characters are
  // written out again from the same code points, so the list and the text stay equal in length: an
  // ASCII letter and then a kana from x 100 stand at 100 and 108.
  std::string xs;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::uint32_t cp = next_code_point(utf8, pos);
    if (!xs.empty()) xs += ' ';
    xs += number(x);
    append_utf8(characters, cp);
    x += cp < 0x80 ? 8 : 16;
  }
  return xs;
}

// The baseline of a 16-unit line of text from its top: the font's ascent, as
// the glyphs of the program's font sit in their 16 x 16 cells.
constexpr double kBaseline = 14;

// Pixel k spans k to k + 1, so stroked shapes are moved by 0.5 to run through pixel centres, where
// a stroke one unit wide covers whole pixels: at 100.5 it fills 100 to 101. A filled box has no
// stroke and keeps its whole-number edges.
std::string svg_shape(const VectorShape& s, const std::string& colour) {
  switch (s.kind) {
    case Kind::Ring:
      return "<circle cx=\"" + number(s.x1 + 0.5) + "\" cy=\"" + number(s.y1 + 0.5) + "\" r=\"" + number(s.radius) +
             "\" fill=\"none\" stroke=\"" + colour + "\"/>";
    case Kind::Segment:
      // The square cap adds half a unit at each end, so that both end pixels are covered: a level
      // line from 10 to 20 runs from 10 to 21, eleven pixels.
      return "<line x1=\"" + number(s.x1 + 0.5) + "\" y1=\"" + number(s.y1 + 0.5) + "\" x2=\"" + number(s.x2 + 0.5) +
             "\" y2=\"" + number(s.y2 + 0.5) + "\" stroke=\"" + colour + "\" stroke-linecap=\"square\"/>";
    case Kind::BoxOutline:
      // An SVG rectangle takes no negative size, hence the minimum and the absolute difference. No
      // 1 is added to the size, as the stroke's own halves reach the outer edges of the border
      // pixels.
      return "<rect x=\"" + number(std::min(s.x1, s.x2) + 0.5) + "\" y=\"" + number(std::min(s.y1, s.y2) + 0.5) +
             "\" width=\"" + number(std::fabs(s.x2 - s.x1)) + "\" height=\"" + number(std::fabs(s.y2 - s.y1)) +
             "\" fill=\"none\" stroke=\"" + colour + "\"/>";
    case Kind::FilledBox:
      return "<rect x=\"" + number(std::min(s.x1, s.x2)) + "\" y=\"" + number(std::min(s.y1, s.y2)) + "\" width=\"" +
             number(std::fabs(s.x2 - s.x1) + 1) + "\" height=\"" + number(std::fabs(s.y2 - s.y1) + 1) + "\" fill=\"" +
             colour + "\"/>";
    case Kind::LocusCircle:
      return "<circle cx=\"" + number(s.x1 + 0.5) + "\" cy=\"" + number(s.y1 + 0.5) + "\" r=\"" + number(s.radius) +
             "\" fill=\"none\" stroke=\"none\"/>";
    case Kind::LocusLine:
      return "<line x1=\"" + number(s.x1 + 0.5) + "\" y1=\"" + number(s.y1 + 0.5) + "\" x2=\"" + number(s.x2 + 0.5) +
             "\" y2=\"" + number(s.y2 + 0.5) + "\" fill=\"none\" stroke=\"none\"/>";
  }
  return {};
}

std::string svg_text(double x, double top, std::string_view utf8, const std::string& colour) {
  std::string characters;
  const std::string xs = character_xs(x, utf8, characters);
  return "<text x=\"" + xs + "\" y=\"" + number(top + kBaseline) + "\" fill=\"" + colour + "\">" + escaped(characters) +
         "</text>";
}

}  // namespace

void SweepGround::at_key_wait(const Runtime& runtime) {
  FigureModel model = figure_model(runtime);
  // On other screens the kept model stays as it is, so that it outlives the sweep that follows the
  // wait.
  if (model.screen == FigureScreen::DemonstrationWait) model_ = std::move(model);
}

// before_sweep may be null, and is used only over a sweep of the same lesson. It goes in first, so
// that the sweep's groups paint over it.
VectorFigure vector_figure(const Runtime& runtime, const FigureModel* before_sweep) {
  VectorFigure figure;
  const FigureModel model = figure_model(runtime);
  figure.description = describe(model);
  const bool over_sweep = model.screen == FigureScreen::Sweep || model.after_demonstration;
  // The line lesson is left out because line_lesson draws its earlier figure itself, from
  // a_under_sweep.
  if (over_sweep && before_sweep && before_sweep->lesson == model.lesson && model.lesson != LessonKind::Line &&
      before_sweep->screen == FigureScreen::DemonstrationWait)
    figure_under_sweep(model, *before_sweep, figure.groups);
  // The lesson functions read their optional points without a test, so these guards must cover
  // each one they use. If a point is missing the figure has no groups for the lesson, but the text
  // rows are still gathered.
  switch (model.lesson) {
    case LessonKind::Point:
      if (model.a && model.p) point_lesson(model, figure.groups);
      break;
    case LessonKind::Line:
      if (model.line && model.p) line_lesson(model, figure.groups);
      break;
    case LessonKind::PointLine:
      if (model.a && model.p && model.q && model.q_mirror && model.line) point_line_lesson(model, figure.groups);
      break;
    case LessonKind::None:
      break;
  }
  // Parts with nothing to draw (no marks yet) are left out.
  std::erase_if(figure.groups, [](const VectorGroup& g) { return g.shapes.empty() && g.labels.empty(); });
  const TextScreen& text = runtime.text();
  for (int row = 0; row < kRows; ++row) {
    VectorTextRow line{row, {}};
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = text.cell(column, row);
      // Skipped cells leave gaps that survive, because each kept character carries its own column.
      // A row of spaces is still stored, empty, and svg_document passes over it.
      if (cell.continuation || cell.code_point == U' ') continue;
      line.characters.push_back({column, cell.code_point, cell.colour});
    }
    figure.rows.push_back(std::move(line));
  }
  return figure;
}

// The print palette wins over high contrast, which only chooses between the two screen palettes.
std::uint32_t vector_colour(const VectorOptions& options, int colour) {
  const Palette& palette = options.palette == PaletteKind::Print ? kPrintPalette
                           : options.high_contrast               ? kHighContrastPalette
                                                                 : kScreenPalette;
  // The mask keeps the index within 0 to 15, so 16 wraps round to 0.
  return palette[static_cast<std::size_t>(colour) & 0x0F];
}

// Paints from back to front: the background in colour 0, the groups in their stored order, and the
// text rows on top. The language option picks the title, description and group names, while the
// labels and text rows stay as the program shows them.
std::string svg_document(const VectorFigure& figure, const VectorOptions& options) {
  const bool ja = options.lang == Language::Ja;
  const std::string lang = ja ? "ja" : "en";
  const std::string& description = ja ? figure.description.ja : figure.description.en;
  auto colour = [&options](int index) { return hex_colour(vector_colour(options, index)); };
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"640\" height=\"400\" viewBox=\"0 0 " +
         std::to_string(kPlaneWidth) + " " + std::to_string(kPlaneHeight) +
         "\" role=\"img\" aria-labelledby=\"figure-title figure-desc\" xml:lang=\"" + lang +
         "\" shape-rendering=\"crispEdges\" font-family=\"'Noto Sans CJK JP', sans-serif\" font-size=\"16\">\n";
  svg += "<title id=\"figure-title\">" + std::string(ja ? "軌跡の図" : "The locus figure") + "</title>\n";
  svg += "<desc id=\"figure-desc\">" + escaped(description) + "</desc>\n";
  svg += "<rect width=\"640\" height=\"400\" fill=\"" + colour(0) + "\"/>\n";
  for (const VectorGroup& g : figure.groups) {
    const std::string& name = ja ? g.name_ja : g.name_en;
    // The id goes in unescaped, so it must stay free of markup characters; the names are escaped
    // because they stand in an attribute and in the title.
    svg += "<g id=\"" + g.id + "\" role=\"group\" aria-label=\"" + escaped(name) + "\">\n<title>" + escaped(name) +
           "</title>\n";
    for (const VectorShape& s : g.shapes) svg += svg_shape(s, colour(s.colour)) + "\n";
    for (const VectorLabel& l : g.labels) svg += svg_text(l.x, l.y, l.text, colour(l.colour)) + "\n";
    svg += "</g>\n";
  }
  svg += "<g id=\"text-rows\" xml:lang=\"ja\" xml:space=\"preserve\">\n";
  for (const VectorTextRow& row : figure.rows) {
    if (row.characters.empty()) continue;
    // One text element a row: a span for each run of one colour.
    svg += "<text y=\"" + number(row.row * kCellHeight + kBaseline) + "\">";
    std::size_t k = 0;
    while (k < row.characters.size()) {
      const int run_colour = row.characters[k].colour;
      std::string xs;
      std::string characters;
      // The first character always matches the colour just read from it, so each turn of the outer
      // loop takes at least one and the loop ends.
      for (; k < row.characters.size() && row.characters[k].colour == run_colour; ++k) {
        if (!xs.empty()) xs += ' ';
        // The x comes from the column and not from the character before, so dropped spaces and
        // wide characters need no allowance: columns 4 and 9 land at 4 and 9 cell widths.
        xs += number(row.characters[k].column * kCellWidth);
        append_utf8(characters, row.characters[k].code_point);
      }
      svg += "<tspan x=\"" + xs + "\" fill=\"" + colour(run_colour) + "\">" + escaped(characters) + "</tspan>";
    }
    svg += "</text>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace kiseki
