/*
 * Turns a figure model into two running texts, one Japanese and one English, that say what the
 * picture shows. The describe function at the end picks the sentences by screen and then by
 * lesson, and small describe_ helpers append them to one shared Description in reading order.
 * Every number passes through one rounding helper, so a value out of range reads as "?" in either
 * language. Nothing is kept between calls: the text depends on the model passed in alone.
 */
#include "hosts/words/description.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace kiseki {
namespace {

std::string whole(double number) {
  // The negated test also catches a value that is no number, since each comparison with it is
  // false. It must come before lround, whose result is unspecified when the value does not fit a
  // long.
  if (!(std::fabs(number) < 1e9)) return "?";  // no place on any screen
  const long rounded = std::lround(number);
  return std::to_string(rounded == 0 ? 0L : rounded);  // never "-0"
}

// A place the model has not set reads as x 0, y 0, so the sentences below can be built without
// testing each optional.
FigurePlace at(const std::optional<FigurePlace>& place) { return place.value_or(FigurePlace{}); }
double line_y(const FigureModel& figure) { return figure.line ? figure.line->y : kLineY; }
int number(LessonKind lesson) { return static_cast<int>(lesson); }
// L's extent, as the texts name it.
std::string ends_ja() { return "x " + whole(kLineLeft) + " から " + whole(kLineRight); }
// Carries no "from", because the sentences that use it put their own word in front.
std::string ends_en() { return "x " + whole(kLineLeft) + " to " + whole(kLineRight); }

std::string xy(FigurePlace at) { return "x " + whole(at.x) + ", y " + whole(at.y); }
std::string xy_ja(FigurePlace at) { return "x " + whole(at.x) + "、y " + whole(at.y); }

// Where on the 640 x 400 screen a point lies, in thirds each way.
struct Place {
  const char* ja;
  const char* en;
};
// The table is indexed by row first, so y comes before x. For x 320, y 100 on the 640 x 400
// screen, y is below 133.3 (row 0) and x lies between 213.3 and 426.7 (column 1): "top centre".
Place place_of(FigurePlace at) {
  static constexpr Place kPlaces[3][3] = {
      {{"左上", "top left"}, {"中央上", "top centre"}, {"右上", "top right"}},
      {{"中央左", "centre left"}, {"中央", "centre"}, {"中央右", "centre right"}},
      {{"左下", "bottom left"}, {"中央下", "bottom centre"}, {"右下", "bottom right"}},
  };
  // A coordinate exactly on a boundary falls in the later third. One off the screen lands in the
  // nearest outer third, so the index stays within 0 to 2.
  auto third = [](double coordinate, double size) {
    return coordinate < size / 3 ? 0 : coordinate < 2 * size / 3 ? 1 : 2;
  };
  return kPlaces[third(at.y, kPlaneHeight)][third(at.x, kPlaneWidth)];
}

// Appends one sentence in both languages. English sentences need a space between them and Japanese
// ones run on, so only the English text is tested and spaced; the first sentence gets no leading
// blank.
void add(Description& out, const std::string& ja, const std::string& en) {
  if (!out.en.empty()) out.en += " ";
  out.ja += ja;
  out.en += en;
}

void describe_point_a(Description& out, const FigureModel& figure) {
  const Place place = place_of(at(figure.a));
  add(out, std::string("点Ａは画面の") + place.ja + "、" + xy_ja(at(figure.a)) + " ピクセルにあります。",
      std::string("Point A is at the ") + place.en + " of the screen, at " + xy(at(figure.a)) + " pixels.");
}

void describe_line_l(Description& out, const FigureModel& figure) {
  add(out, "直線Ｌは横の直線で、y " + whole(line_y(figure)) + " ピクセル、" + ends_ja() + " までです。",
      "Line L is horizontal, at y " + whole(line_y(figure)) + " pixels, from " + ends_en() + ".");
}

// Clockwise because y grows downwards: with A at x 320, y 200 and AP 100, an angle of 90 degrees
// puts P at x 320, y 300, below A.
void describe_point_p(Description& out, const FigureModel& figure) {
  add(out,
      "点Ｐは点Ａのまわりの角度 " + whole(figure.angle) + " 度（点Ａの右から時計回り）、ＡＰの距離 " +
          whole(figure.distance) + " ピクセル、" + xy_ja(at(figure.p)) + " にあります。",
      "Point P is at an angle of " + whole(figure.angle) +
          " degrees around A (clockwise from the right of A), at a distance AP of " + whole(figure.distance) +
          " pixels, at " + xy(at(figure.p)) + ".");
}

// The marks' distance from what P keeps its distance from: A in the point
// lesson, L in the line lesson. Nothing when the marks disagree by half a
// pixel or more.
std::optional<double> marks_distance(const FigureModel& figure) {
  // Stays empty when there are no marks, so that case also returns nothing. Later marks are
  // compared with the first one, not with each other: 100, 100.3 and 99.6 pass and give 100, while
  // 100 and 100.5 give nothing.
  std::optional<double> first;
  for (const FigurePlace& mark : figure.marks) {
    // L is horizontal, so only y counts for it, and fabs makes a mark above L and one below it
    // equal. Any lesson but the point lesson is measured from L.
    const double d = figure.lesson == LessonKind::Point ? std::hypot(mark.x - at(figure.a).x, mark.y - at(figure.a).y)
                                                        : std::fabs(line_y(figure) - mark.y);
    // Uses the same limit as whole, so a distance that is returned never reads as "?".
    if (!(std::fabs(d) < 1e9)) return std::nullopt;
    if (!first) first = d;
    if (!(std::fabs(d - *first) < 0.5)) return std::nullopt;
  }
  return first;
}

// How many marks, and what they teach: every one lies as far from A (or L) as P.
void describe_marks(Description& out, const FigureModel& figure) {
  add(out, "跡の印は " + std::to_string(figure.marks.size()) + " 個です。",
      "Trace marks: " + std::to_string(figure.marks.size()) + ".");
  const std::optional<double> d = marks_distance(figure);
  // With no marks, or marks that disagree, the count stands alone and no claim about distance is
  // made.
  if (!d) return;
  const bool point = figure.lesson == LessonKind::Point;
  const std::string from_ja = point ? "点Ａ" : "直線Ｌ";
  const std::string from_en = point ? "A" : "line L";
  // "Every mark" and "the same distance" make sense from two marks up, so a single one gets its
  // own sentence.
  if (figure.marks.size() == 1) {
    add(out, "印は" + from_ja + "から " + whole(*d) + " ピクセルの距離にあります。",
        "The mark lies " + whole(*d) + " pixels from " + from_en + ".");
    return;
  }
  add(out, "どの印も" + from_ja + "から同じ距離、" + whole(*d) + " ピクセルにあります。",
      "Every mark lies at the same distance from " + from_en + ", " + whole(*d) + " pixels.");
}

// Words for the figure as a key loop leaves it, also used when the end confirmation lies over such
// a figure. A lesson of 0 adds nothing.
void describe_lesson_figure(Description& out, const FigureModel& figure) {
  switch (number(figure.lesson)) {
    case 1:
      describe_point_a(out, figure);
      describe_point_p(out, figure);
      describe_marks(out, figure);
      break;
    case 2:
      describe_line_l(out, figure);
      // Angle and AP are left out, as the model does not set them in this lesson. A is left out
      // too: here it is the foot of P's perpendicular and shares P's x.
      add(out,
          "点Ｐは x " + whole(at(figure.p).x) + "、y " + whole(at(figure.p).y) + " にあり、直線Ｌからの距離は " +
              whole(figure.line_distance) + " ピクセルです。点Ｐ’は直線Ｌの下の同じ距離、y " +
              whole(at(figure.p_mirror).y) + " にあります。",
          "Point P is at x " + whole(at(figure.p).x) + ", y " + whole(at(figure.p).y) + ", at a distance of " +
              whole(figure.line_distance) + " pixels from line L. Point P′ is the same distance below L, at y " +
              whole(at(figure.p_mirror).y) + ".");
      describe_marks(out, figure);
      break;
    case 3:
      describe_point_a(out, figure);
      describe_line_l(out, figure);
      describe_point_p(out, figure);
      // line_distance is Q's distance from L in this lesson, where in the line lesson it is P's.
      // The marks are not described, as the model collects none here.
      add(out,
          "点Ｑは x " + whole(at(figure.q).x) + "、y " + whole(at(figure.q).y) + " にあり、直線Ｌからの距離は " +
              whole(figure.line_distance) + " ピクセルです。点Ｑ’は直線Ｌの下の同じ距離にあります。",
          "Point Q is at x " + whole(at(figure.q).x) + ", y " + whole(at(figure.q).y) + ", at a distance of " +
              whole(figure.line_distance) + " pixels from line L. Point Q′ is the same distance below L.");
      break;
    default:
      break;
  }
}

void describe_progress(Description& out, const FigureModel& figure) {
  // steps_total must not be 0. The model sets it for the wait and the sweep but clears it on a key
  // loop's figure, so call this for a demonstration only. Halves round away from zero: 1 of 8 is
  // 12.5 and reads 13%.
  const long percent = std::lround(100.0 * figure.steps_done / figure.steps_total);
  const std::string of = std::to_string(figure.steps_done) + "/" + std::to_string(figure.steps_total);
  // Tests the steps and not the rounded percentage: 1 of 276 also rounds to 0%, but by then the
  // sweep is running and the key press is past.
  if (figure.steps_done == 0) {
    add(out, "キーを押すと始まります。進み具合 0%（" + of + "）。",
        "It starts at a key press. Progress 0% (" + of + ").");
    return;
  }
  add(out, "進み具合 " + std::to_string(percent) + "%（" + of + "）。",
      "Progress " + std::to_string(percent) + "% (" + of + ").");
}

void describe_circle(Description& out, const FigureModel& figure) {
  add(out,
      "点Ｐが残した点は、中心が点Ａ（" + xy_ja(at(figure.a)) + "）、半径がＡＰの " + whole(figure.distance) +
          " ピクセルの円をえがいています。",
      "P's dots make a circle with centre A (" + xy(at(figure.a)) + ") and radius AP, " + whole(figure.distance) +
          " pixels.");
}

// The opening words come from the caller, since P leaves dots and Q leaves bars. The Japanese ones
// must end in the particle は for the rest of the sentence to follow.
void describe_parallels(Description& out, const FigureModel& figure, const char* point_ja, const char* point_en) {
  // Smaller y is higher on the screen: with L at y 200 and a distance of 60, the parallels lie at
  // y 140 and y 260.
  const double above = line_y(figure) - figure.line_distance, below = line_y(figure) + figure.line_distance;
  add(out,
      std::string(point_ja) + "、直線Ｌに平行な２本の直線をえがいています。直線Ｌの上と下に距離 " +
          whole(figure.line_distance) + " ピクセル、y " + whole(above) + " と y " + whole(below) + "、" + ends_ja() +
          " までです。",
      std::string(point_en) + " make two lines parallel to L, at a distance of " + whole(figure.line_distance) +
          " pixels above and below it, at y " + whole(above) + " and y " + whole(below) + ", from " + ends_en() + ".");
}

// The model fills meetings only after a demonstration, so calling this earlier would say that the
// lines do not meet.
void describe_meetings(Description& out, const FigureModel& figure) {
  if (figure.meetings.empty()) {
    // The sentence names L's extent because circle_meets_horizontal drops crossings outside it;
    // the full circle may still cross the parallels further out.
    add(out, "円と平行線は、" + ends_ja() + " の間では交わりません。",
        "The circle and the parallels do not meet between x " + whole(kLineLeft) + " and " + whole(kLineRight) + ".");
    return;
  }
  std::string ja = "円と平行線は " + std::to_string(figure.meetings.size()) + " か所で交わります：";
  std::string en = "The circle and the parallels meet at " + std::to_string(figure.meetings.size()) +
                   (figure.meetings.size() == 1 ? " place: " : " places: ");
  for (std::size_t k = 0; k < figure.meetings.size(); ++k) {
    // The std::string around the bracket is needed: without it two character pointers would be
    // added, which does not compile.
    ja += (k ? "、" : "") + std::string("（") + xy_ja(figure.meetings[k]) + "）";
    en += (k ? "; " : "") + std::string("(") + xy(figure.meetings[k]) + ")";
  }
  add(out, ja + "。", en + ".");
}

void describe_sweep_result(Description& out, const FigureModel& figure) {
  switch (number(figure.lesson)) {
    case 1:
      describe_circle(out, figure);
      break;
    case 2:
      describe_parallels(out, figure, "点Ｐと点Ｐ’が残した点は", "The dots of P and P′");
      break;
    case 3:
      // Circle and parallels come first, so that the sentence on where they meet speaks of things
      // already named.
      describe_circle(out, figure);
      describe_parallels(out, figure, "点Ｑと点Ｑ’が残した帯は", "The bars of Q and Q′");
      describe_meetings(out, figure);
      break;
    default:
      break;
  }
}

// Any number but 1 and 2 gets the title of lesson 3, so a caller must rule out 0 first. The same
// holds for the English titles and the sweep sentences.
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

std::string sweep_ja(int lesson) {
  switch (lesson) {
    case 1:
      return "デモンストレーション：点Ｐが点Ａのまわりを１周し、２度ごとに点を残します。";
    case 2:
      return "デモンストレーション：点Ｐと点Ｐ’が " + ends_ja() + " まで動き、２ピクセルごとに点を残します。";
    default:
      return "デモンストレーション：点Ｐが点Ａのまわりを１周し、点Ｑが " + ends_ja() + " まで動きます。";
  }
}
std::string sweep_en(int lesson) {
  switch (lesson) {
    case 1:
      return "Demonstration: P goes once around A, leaving a dot every 2 degrees.";
    case 2:
      return "Demonstration: P and P′ move from " + ends_en() + ", leaving a dot every 2 pixels.";
    default:
      return "Demonstration: P goes once around A while Q moves from " + ends_en() + ".";
  }
}

}  // namespace

Description describe(const FigureModel& figure) {
  Description out;
  switch (figure.screen) {
    case FigureScreen::Drawing:
      add(out, "画面には何も表示されていません。", "The screen is blank.");
      return out;
    case FigureScreen::Menu:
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
    case FigureScreen::Lesson:
      add(out, lesson_title_ja(number(figure.lesson)), lesson_title_en(number(figure.lesson)));
      describe_lesson_figure(out, figure);
      return out;
    // The wait and the sweep share their words; describe_progress tells them apart, as steps_done
    // is still 0 during the wait.
    case FigureScreen::DemonstrationWait:
    case FigureScreen::Sweep:
      add(out, lesson_title_ja(number(figure.lesson)), lesson_title_en(number(figure.lesson)));
      add(out, sweep_ja(number(figure.lesson)), sweep_en(number(figure.lesson)));
      describe_progress(out, figure);
      // The line lesson is left out because its A moves along with the perpendicular and is no
      // fixed point.
      if (number(figure.lesson) == 1 || number(figure.lesson) == 3) describe_point_a(out, figure);
      if (number(figure.lesson) != 1) describe_line_l(out, figure);
      if (number(figure.lesson) != 3) describe_marks(out, figure);
      return out;
    case FigureScreen::EndConfirmation:
      add(out, "終了の確認：１で終了、９でメニューに戻ります。", "Quit? Press 1 to quit, 9 to return to the menu.");
      // 0 means that the question did not follow a lesson's key loop or demonstration, so there is
      // no figure to describe. Going on would announce lesson 3.
      if (number(figure.lesson) == 0) return out;
      add(out, lesson_title_ja(number(figure.lesson)), lesson_title_en(number(figure.lesson)));
      if (figure.after_demonstration) {
        // The figure is fixed text because the model sets steps_done to steps_total once the
        // demonstration is over.
        add(out, "デモンストレーションが終わりました。進み具合 100%。", "The demonstration is done. Progress 100%.");
        describe_sweep_result(out, figure);
        if (number(figure.lesson) != 3) describe_marks(out, figure);
      } else {
        describe_lesson_figure(out, figure);
      }
      return out;
  }
  // Reached only by a screen value outside the enum's names; both texts are then empty.
  return out;
}

}  // namespace kiseki
