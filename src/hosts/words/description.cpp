/*
 * Turns the state of the running program into a spoken-style account of its picture, in Japanese
 * and English. view_of copies the text rows and single-precision variables out of the runtime,
 * read_facts works out from that copy which screen and lesson stand and where the figure lies, and
 * describe puts those facts into sentences. The lesson is recognised by the exact text of row 1,
 * so the variables are given a meaning only once that text has matched. Each stage needs only the
 * result of the one before, and nothing is kept between calls.
 */
#include "hosts/words/description.h"

#include <cmath>
#include <string_view>

#include "hosts/words/program_texts.h"

namespace kiseki {
namespace {

// Each lesson's first text row and its demonstration's instruction on row 1.
constexpr std::string_view kMenuFirstItem = "１．１点から等しい距離にある点の集合";
// Compared whole with a trimmed screen row, so one differing character, even a full-width one,
// makes the screen go unrecognised.
constexpr std::string_view kEndPrompt = "終了しますか。（Ｙ＝１，Ｎ＝９）";
constexpr std::string_view kPointLessonRow1 = "点Ｐは，点Ａから常に一定の距離にあります。";
constexpr std::string_view kLineLessonRow1 = "点Ｐは，直線Ｌ（点Ａ）から一定の距離にあります。";
constexpr std::string_view kPointLineLessonRow1 = "矢印キ－で点Ｐと点Ｑが移動します。";
constexpr std::string_view kPointDemonstrationRow1 = "点Ｐを連続的に表示します。エンターキ－を押して下さい。";
constexpr std::string_view kPointLineDemonstrationRow1 = "点Ｐ，Ｑを連続的に表示します。エンターキ－を押して下さい。";
constexpr std::string_view kLineName = "直線Ｌ";
// Indexes into ProgramView::rows, which count from 0.
constexpr int kPromptRow = 23;
constexpr int kMenuFirstRow = 5;
constexpr int kLineNameRow = 15;

// The sweeps: the point lessons' 181 steps of 2 degrees, the line lesson's 276
// steps of 2 pixels from x 50 to 600.
constexpr int kCircleSteps = 181;
// Both ends count as steps: (600 - 50) / 2 + 1 = 276, as 360 / 2 + 1 = 181 for the circle.
constexpr int kLineSteps = 276;
// More marks than the arrays hold never stand on the screen (the 31st faults).
constexpr int kTraceMarkLimit = 30;

// Blanks around the text don't matter, blanks inside it do. The row is not range-checked, so it
// must be below kRows.
bool row_is(const ProgramView& view, int row, std::string_view text) { return trim_blanks(view.rows[row]) == text; }

// A variable missing from the view reads as 0, so read_facts needs no separate path for a view
// without a module.
float value(const ProgramView& view, std::string_view name) {
  const auto found = view.values.find(name);
  return found == view.values.end() ? 0.0F : found->second;
}

// The negated comparison also sends NaN to 0, and the upper bound is tested before the cast, so
// the conversion to int stays in range. Fractions are cut off: 1.9 steps count as 1.
int clamp_steps(double steps, int total) {
  if (!(steps >= 0)) return 0;
  return steps > total ? total : static_cast<int>(steps);
}

std::string whole(double number) {
  // NaN and the infinities fail this test too. The limit keeps lround's result within a 32-bit
  // long.
  if (!(std::fabs(number) < 1e9)) return "?";  // no place on any screen
  const long rounded = std::lround(number);
  return std::to_string(rounded == 0 ? 0L : rounded);  // never "-0"
}

// The two forms differ only in the separator; coordinates are rounded to whole pixels, while the
// facts keep their fractions.
std::string xy(PointXY at) { return "x " + whole(at.x) + ", y " + whole(at.y); }
std::string xy_ja(PointXY at) { return "x " + whole(at.x) + "、y " + whole(at.y); }

// Where on the 640 x 400 screen a point lies, in thirds each way.
struct Place {
  const char* ja;
  const char* en;
};
// The row comes from y and the column from x. On 640 x 400 the column borders are about 213.3 and
// 426.7 and the row borders 133.3 and 266.7, so (300, 100) is row 0, column 1: "top centre". A
// point beyond an edge falls into the outer third on that side.
Place place_of(PointXY at) {
  static constexpr Place kPlaces[3][3] = {
      {{"左上", "top left"}, {"中央上", "top centre"}, {"右上", "top right"}},
      {{"中央左", "centre left"}, {"中央", "centre"}, {"中央右", "centre right"}},
      {{"左下", "bottom left"}, {"中央下", "bottom centre"}, {"右下", "bottom right"}},
  };
  auto third = [](double coordinate, double size) {
    return coordinate < size / 3 ? 0 : coordinate < 2 * size / 3 ? 1 : 2;
  };
  return kPlaces[third(at.y, kPlaneHeight)][third(at.x, kPlaneWidth)];
}

// English sentences are joined by a space, Japanese ones directly. Both texts are passed together
// so that the two languages keep the same sentences in the same order.
void add(Description& out, const std::string& ja, const std::string& en) {
  if (!out.en.empty()) out.en += " ";
  out.ja += ja;
  out.en += en;
}

void describe_point_a(Description& out, const Facts& facts) {
  const Place place = place_of(facts.a);
  add(out, std::string("点Ａは画面の") + place.ja + "、" + xy_ja(facts.a) + " ピクセルにあります。",
      std::string("Point A is at the ") + place.en + " of the screen, at " + xy(facts.a) + " pixels.");
}

// The ends 50 and 600 are written into the sentence; only the height comes from the facts.
void describe_line_l(Description& out, const Facts& facts) {
  add(out, "直線Ｌは横の直線で、y " + whole(facts.line_y) + " ピクセル、x 50 から 600 までです。",
      "Line L is horizontal, at y " + whole(facts.line_y) + " pixels, from x 50 to 600.");
}

// Clockwise holds because y grows downwards: place_at_angle adds the sine to y, so 90 degrees lies
// below A.
void describe_point_p(Description& out, const Facts& facts) {
  add(out,
      "点Ｐは点Ａのまわりの角度 " + whole(facts.angle) + " 度（点Ａの右から時計回り）、ＡＰの距離 " +
          whole(facts.radius) + " ピクセル、" + xy_ja(facts.p) + " にあります。",
      "Point P is at an angle of " + whole(facts.angle) +
          " degrees around A (clockwise from the right of A), at a distance AP of " + whole(facts.radius) +
          " pixels, at " + xy(facts.p) + ".");
}

void describe_marks(Description& out, const Facts& facts) {
  add(out, "跡の印は " + std::to_string(facts.marks) + " 個です。",
      "Trace marks: " + std::to_string(facts.marks) + ".");
}

// Describes the figure as it stands, for a lesson screen and for an end confirmation reached
// without a demonstration. Lesson 3 has no sentence on marks, since read_facts sets its count to
// 0.
void describe_lesson_figure(Description& out, const Facts& facts) {
  switch (facts.lesson) {
    case 1:
      describe_point_a(out, facts);
      describe_point_p(out, facts);
      describe_marks(out, facts);
      break;
    case 2:
      // P′ is P mirrored in L: with L at y 200 and P at y 150 the distance is 50 and P′ lies at 2
      // * 200 - 150 = 250.
      describe_line_l(out, facts);
      add(out,
          "点Ｐは x " + whole(facts.p.x) + "、y " + whole(facts.p.y) + " にあり、直線Ｌからの距離は " +
              whole(facts.distance_to_line) + " ピクセルです。点Ｐ’は直線Ｌの下の同じ距離、y " +
              whole(2 * facts.line_y - facts.p.y) + " にあります。",
          "Point P is at x " + whole(facts.p.x) + ", y " + whole(facts.p.y) + ", at a distance of " +
              whole(facts.distance_to_line) + " pixels from line L. Point P′ is the same distance below L, at y " +
              whole(2 * facts.line_y - facts.p.y) + ".");
      describe_marks(out, facts);
      break;
    case 3:
      describe_point_a(out, facts);
      describe_line_l(out, facts);
      describe_point_p(out, facts);
      add(out,
          "点Ｑは x " + whole(facts.q.x) + "、y " + whole(facts.q.y) + " にあり、直線Ｌからの距離は " +
              whole(facts.distance_to_line) + " ピクセルです。点Ｑ’は直線Ｌの下の同じ距離にあります。",
          "Point Q is at x " + whole(facts.q.x) + ", y " + whole(facts.q.y) + ", at a distance of " +
              whole(facts.distance_to_line) + " pixels from line L. Point Q′ is the same distance below L.");
      break;
    default:
      break;
  }
}

// Needs a steps_total above 0, because it divides by it. read_facts gives every demonstration
// screen 181 or 276.
void describe_progress(Description& out, const Facts& facts) {
  // Rounded to the nearest percent, so 1 of 181 already reads 1% and 275 of 276 reads 100%; the
  // count in brackets tells such steps apart.
  const long percent = std::lround(100.0 * facts.steps_done / facts.steps_total);
  const std::string of = std::to_string(facts.steps_done) + "/" + std::to_string(facts.steps_total);
  // Zero steps stands for the wait before the sweep, which is why the sentence asks for a key.
  if (facts.steps_done == 0) {
    add(out, "キーを押すと始まります。進み具合 0%（" + of + "）。",
        "It starts at a key press. Progress 0% (" + of + ").");
    return;
  }
  add(out, "進み具合 " + std::to_string(percent) + "%（" + of + "）。",
      "Progress " + std::to_string(percent) + "% (" + of + ").");
}

void describe_circle(Description& out, const Facts& facts) {
  add(out,
      "点Ｐが残した点は、中心が点Ａ（" + xy_ja(facts.a) + "）、半径がＡＰの " + whole(facts.radius) +
          " ピクセルの円をえがいています。",
      "P's dots make a circle with centre A (" + xy(facts.a) + ") and radius AP, " + whole(facts.radius) + " pixels.");
}

// The caller passes the opening of the sentence in each language, since lesson 2 draws the lines
// with P and P′ and lesson 3 with Q and Q′.
void describe_parallels(Description& out, const Facts& facts, const char* point_ja, const char* point_en) {
  // The smaller y is the upper line: L at 200 with a distance of 50 gives 150 above and 250 below.
  const double above = facts.line_y - facts.distance_to_line, below = facts.line_y + facts.distance_to_line;
  add(out,
      std::string(point_ja) + "、直線Ｌに平行な２本の直線をえがいています。直線Ｌの上と下に距離 " +
          whole(facts.distance_to_line) + " ピクセル、y " + whole(above) + " と y " + whole(below) +
          "、x 50 から 600 までです。",
      std::string(point_en) + " make two lines parallel to L, at a distance of " + whole(facts.distance_to_line) +
          " pixels above and below it, at y " + whole(above) + " and y " + whole(below) + ", from x 50 to 600.");
}

// The places are listed in the order read_facts collected them: the upper parallel's first, then
// the lower one's, each from left to right.
void describe_meetings(Description& out, const Facts& facts) {
  if (facts.meetings.empty()) {
    add(out, "円と平行線は、x 50 から 600 の間では交わりません。",
        "The circle and the parallels do not meet between x 50 and 600.");
    return;
  }
  std::string ja = "円と平行線は " + std::to_string(facts.meetings.size()) + " か所で交わります：";
  std::string en = "The circle and the parallels meet at " + std::to_string(facts.meetings.size()) +
                   (facts.meetings.size() == 1 ? " place: " : " places: ");
  for (std::size_t k = 0; k < facts.meetings.size(); ++k) {
    ja += (k ? "、" : "") + std::string("（") + xy_ja(facts.meetings[k]) + "）";
    en += (k ? "; " : "") + std::string("(") + xy(facts.meetings[k]) + ")";
  }
  add(out, ja + "。", en + ".");
}

// Tells what the finished sweep has drawn; lesson 3 combines the circle, the parallels and their
// meeting places.
void describe_sweep_result(Description& out, const Facts& facts) {
  switch (facts.lesson) {
    case 1:
      describe_circle(out, facts);
      break;
    case 2:
      describe_parallels(out, facts, "点Ｐと点Ｐ’が残した点は", "The dots of P and P′");
      break;
    case 3:
      describe_circle(out, facts);
      describe_parallels(out, facts, "点Ｑと点Ｑ’が残した帯は", "The bars of Q and Q′");
      describe_meetings(out, facts);
      break;
    default:
      break;
  }
}

// The default stands for lesson 3. describe calls this only with a lesson from 1 to 3, as it
// returns before the title when an end confirmation has lesson 0.
const char* lesson_title_ja(int lesson) {
  switch (lesson) {
    case 1:
      return "学習１：１点から等しい距離にある点。";
    case 2:
      return "学習２：直線から等しい距離にある点。";
    default:
      return "学習３：点と直線の両方から等しい距離にある点。";
  }
}
const char* lesson_title_en(int lesson) {
  switch (lesson) {
    case 1:
      return "Lesson 1: points at an equal distance from one point.";
    case 2:
      return "Lesson 2: points at an equal distance from a straight line.";
    default:
      return "Lesson 3: points at an equal distance from both a point and a straight line.";
  }
}

// As with the titles, the default is lesson 3, where both sweeps run together.
const char* sweep_ja(int lesson) {
  switch (lesson) {
    case 1:
      return "デモンストレーション：点Ｐが点Ａのまわりを１周し、２度ごとに点を残します。";
    case 2:
      return "デモンストレーション：点Ｐと点Ｐ’が x 50 から 600 まで動き、２ピクセルごとに点を残します。";
    default:
      return "デモンストレーション：点Ｐが点Ａのまわりを１周し、点Ｑが x 50 から 600 まで動きます。";
  }
}
const char* sweep_en(int lesson) {
  switch (lesson) {
    case 1:
      return "Demonstration: P goes once around A, leaving a dot every 2 degrees.";
    case 2:
      return "Demonstration: P and P′ move from x 50 to 600, leaving a dot every 2 pixels.";
    default:
      return "Demonstration: P goes once around A while Q moves from x 50 to 600.";
  }
}

// P's place at `degrees` as the lessons compute it (with their 3.14159), from
// the angle rather than from XX and YY: a lesson left on its first key has
// erased the start figure without computing a place.
PointXY place_at_angle(PointXY centre, double radius, double degrees) {
  // Rounding to float and the short pi shift the result slightly: 360 degrees becomes about
  // 6.28318, not a full turn, so P ends a tiny fraction of a pixel from its start.
  const double radians = static_cast<float>(degrees / 180 * static_cast<double>(3.14159F));
  return {centre.x + std::cos(radians) * radius, centre.y + std::sin(radians) * radius};
}

}  // namespace

// Copies what the later stages read, so they never touch the runtime. Without a module the rows
// and the pausing flag are still filled and the values stay empty.
ProgramView view_of(const Runtime& runtime) {
  ProgramView view;
  for (int row = 0; row < kRows; ++row) view.rows[row] = runtime.text().row_text(row);
  view.pausing = runtime.pausing();
  const ModuleRecord* module = runtime.module();
  if (module == nullptr) return view;
  for (const VariableEntry& entry : module->variable_table) {
    // The casts of entry.address below rest on this test and on the kind: a plain entry is read as
    // one Sng, the others as an SngArray.
    if (entry.type != VarType::Single) continue;
    if (entry.kind == VarKind::Plain) {
      view.values[std::string(entry.name)] = static_cast<const Sng*>(entry.address)->value();
      continue;
    }
    // Of the arrays only DA and DB are copied; any other leaves a null pointer here and is passed
    // over.
    std::vector<float>* elements = entry.name == "DA" ? &view.DA : entry.name == "DB" ? &view.DB : nullptr;
    if (elements == nullptr) continue;
    for (const Sng& element : static_cast<const SngArray*>(entry.address)->elements)
      elements->push_back(element.value());
  }
  return view;
}

// Gives the places where a circle crosses a horizontal line, left to right, none to two. With
// centre (320, 200), radius 100 and y 140, dy is -60, squared is 10000 - 3600 = 6400 and dx is 80,
// so the places are x 240 and x 400.
std::vector<PointXY> circle_meets_horizontal(PointXY centre, double radius, double y) {
  std::vector<PointXY> places;
  const double dy = y - centre.y;
  const double squared = radius * radius - dy * dy;
  if (!(squared >= 0)) return places;  // apart (or a value that is no number)
  const double dx = std::sqrt(squared);
  for (const double x : {centre.x - dx, centre.x + dx}) {
    // Both ends of the line belong to it. Each crossing is tested by itself, so a circle reaching
    // past one end can leave a single place.
    if (!(x >= kLineLeft && x <= kLineRight)) continue;
    if (!places.empty() && places.back().x == x) continue;  // touching: one place
    places.push_back({x, y});
  }
  return places;
}

// Works in three steps: name the screen and lesson from the text, read the figure from the
// variables that lesson uses, then correct the progress for the moment the program is at. The
// order matters, because the same variable means different things in different lessons.
Facts read_facts(const ProgramView& view) {
  Facts facts;
  const bool end_prompt = row_is(view, kPromptRow, kEndPrompt);
  const std::string_view row1 = trim_blanks(view.rows[1]);
  bool demonstration = false;
  if (row1 == kPointLessonRow1)
    facts.lesson = 1;
  else if (row1 == kLineLessonRow1)
    facts.lesson = 2;
  else if (row1 == kPointLineLessonRow1)
    facts.lesson = 3;
  else if (row1 == kPointLineDemonstrationRow1)
    facts.lesson = 3, demonstration = true;
  else if (row1 == kPointDemonstrationRow1) {
    // The point and line lessons ask the same; the line lesson names L beside it.
    facts.lesson = row_is(view, kLineNameRow, kLineName) ? 2 : 1;
    // Set here as for lesson 3's prompt, since these texts alone tell a demonstration from its
    // lesson.
    demonstration = true;
  }

  // The end prompt is tested first because row 1 may still show a lesson's text beneath it; the
  // lesson found above is kept, so the figure can still be described.
  if (end_prompt)
    facts.screen = Screen::EndConfirmation;
  else if (facts.lesson != 0)
    facts.screen = demonstration ? Screen::Demonstration : Screen::Lesson;
  else if (row_is(view, kMenuFirstRow, kMenuFirstItem))
    facts.screen = Screen::Menu;
  // Without a lesson the variables have no known meaning, so the menu and a bare end prompt get no
  // figure.
  if (facts.lesson == 0) return facts;
  facts.after_demonstration = end_prompt && demonstration;

  const double CX = value(view, "CX"), CY = value(view, "CY"), HAN = value(view, "HAN"), CYY = value(view, "CYY");
  const double I = value(view, "I"), J = value(view, "J");
  const double DY = value(view, "DY");
  facts.marks = clamp_steps(value(view, "UU"), kTraceMarkLimit);
  facts.angle = I;
  switch (facts.lesson) {
    case 1:
      facts.a = {CX, CY};
      facts.radius = HAN;
      facts.p = place_at_angle(facts.a, HAN, I);
      facts.steps_total = kCircleSteps;
      facts.steps_done = clamp_steps(I / 2 + 1, kCircleSteps);
      break;
    case 2:
      facts.line_y = CYY;
      facts.p = {I, CY};
      facts.distance_to_line = CYY - CY;
      facts.steps_total = kLineSteps;
      // The same count in pixels: I = 50 gives 1 and I = 600 gives 276.
      facts.steps_done = clamp_steps((I - kLineLeft) / 2 + 1, kLineSteps);
      break;
    default:
      facts.a = {CX, CY};
      facts.radius = HAN;
      facts.p = place_at_angle(facts.a, HAN, I);
      facts.line_y = CYY;
      facts.q = {J, DY};
      // Positive while Q is above L, as y grows downwards.
      facts.distance_to_line = CYY - DY;
      facts.marks = 0;  // this lesson leaves no trace marks
      facts.steps_total = kCircleSteps;
      facts.steps_done = clamp_steps((360 - I) / 2 + 1, kCircleSteps);
      break;
  }
  // At its wait a demonstration has not begun; the sweep pauses in a delay loop
  // at every step, and after it the end confirmation asks.
  if (!demonstration)
    facts.steps_done = 0, facts.steps_total = 0;
  else if (facts.after_demonstration)
    facts.steps_done = facts.steps_total;
  else if (!view.pausing)
    facts.steps_done = 0;
  if (facts.after_demonstration && facts.lesson == 3) {
    facts.meetings = circle_meets_horizontal(facts.a, facts.radius, DY);
    // The lower parallel mirrors the upper one in L: with CYY 200 and DY 150 it lies at y 250.
    const auto below = circle_meets_horizontal(facts.a, facts.radius, 2 * CYY - DY);
    facts.meetings.insert(facts.meetings.end(), below.begin(), below.end());
  }
  // Left unset once a demonstration is over, when P no longer moves, and by the early return above
  // when there is no lesson.
  if (facts.screen != Screen::EndConfirmation || !facts.after_demonstration) facts.moving = facts.p;
  return facts;
}

// Each screen's sentences go from the general to the particular: what the screen is, then the
// lesson, then the figure's numbers.
Description describe(const Facts& facts) {
  Description out;
  switch (facts.screen) {
    case Screen::Blank:
      add(out, "画面には何も表示されていません。", "The screen is blank.");
      return out;
    case Screen::Menu:
      add(out,
          "メニューの画面です。１から３の数字キーで学習を選びます。１：１点から等しい距離にある点の集合。２：直線から等"
          "しい距離にある点の集合。"
          "３：点と直線の両方から等しい距離にある点。４の画面のプリントアウトはできません。",
          "The menu. Press a number key from 1 to 3 to choose a lesson. 1: the set of points at an equal distance from "
          "one "
          "point. 2: the set of points at an equal distance from a straight line. 3: points at an equal distance from "
          "both a "
          "point and a straight line. 4, printing the screen, is not available.");
      return out;
    case Screen::Lesson:
      add(out, lesson_title_ja(facts.lesson), lesson_title_en(facts.lesson));
      describe_lesson_figure(out, facts);
      return out;
    case Screen::Demonstration:
      add(out, lesson_title_ja(facts.lesson), lesson_title_en(facts.lesson));
      add(out, sweep_ja(facts.lesson), sweep_en(facts.lesson));
      describe_progress(out, facts);
      // Only the still parts are described during a sweep: A for lessons 1 and 3, L for 2 and 3,
      // marks for 1 and 2. The moving points' places are left out; the progress sentence follows
      // the sweep instead.
      if (facts.lesson == 1 || facts.lesson == 3) describe_point_a(out, facts);
      if (facts.lesson != 1) describe_line_l(out, facts);
      if (facts.lesson != 3) describe_marks(out, facts);
      return out;
    case Screen::EndConfirmation:
      add(out, "終了の確認：１で終了、９でメニューに戻ります。", "Quit? Press 1 to quit, 9 to return to the menu.");
      if (facts.lesson == 0) return out;
      add(out, lesson_title_ja(facts.lesson), lesson_title_en(facts.lesson));
      // After a sweep the finished curves are described; otherwise the lesson's figure is, just as
      // on the lesson screen.
      if (facts.after_demonstration) {
        add(out, "デモンストレーションが終わりました。進み具合 100%。", "The demonstration is done. Progress 100%.");
        describe_sweep_result(out, facts);
        if (facts.lesson != 3) describe_marks(out, facts);
      } else {
        describe_lesson_figure(out, facts);
      }
      return out;
  }
  return out;
}

}  // namespace kiseki
