// The picture in words, from kiseki-play's state.json: each case checks the
// description against the lesson's own values in the same file.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "hosts/words/description.h"
#include "play_support.h"
#include "test_support.h"

namespace kiseki::testing {
namespace {

using nlohmann::json;

// Rounds halves away from zero, so 150.5 gives "151". The expected texts hold only while the
// description rounds its numbers the same way.
std::string whole(double value) { return std::to_string(std::lround(value)); }

// The values and both texts come from one state.json, so a test can work out the expected words
// from the very run it checks.
struct Read {
  json vars;
  std::string ja, en;
};

Read play(const std::vector<std::string>& args) {
  const PlayedCommandLine played(args);
  // A check that does not stop the test, since gtest's ASSERT macros cannot be used in a function
  // that returns a value.
  EXPECT_EQ(played.status, 0) << played.err;
  const json state = json::parse(played.state());
  return {state["vars"], state["description"]["ja"], state["description"]["en"]};
}

// The name must be among the dumped variables: operator[] on a const json object does not add a
// missing key, and looking one up is undefined.
double var(const Read& read, const char* name) { return read.vars[name].get<double>(); }

// Both languages name `ja` and `en` respectively.
void expect_both(const Read& read, const std::string& ja, const std::string& en) {
  EXPECT_NE(read.ja.find(ja), std::string::npos) << "no \"" << ja << "\" in: " << read.ja;
  EXPECT_NE(read.en.find(en), std::string::npos) << "no \"" << en << "\" in: " << read.en;
}

void expect_point_a(const Read& read) {
  const std::string at = "x " + whole(var(read, "CX")) + ", y " + whole(var(read, "CY"));
  expect_both(read, "x " + whole(var(read, "CX")) + "、y " + whole(var(read, "CY")), at);
}
// The angle as a turn shows it, 0 to 359: the lessons let I grow past 360.
void expect_angle_and_radius(const Read& read) {
  const std::string angle = whole(std::fmod(var(read, "I"), 360));
  expect_both(read, "角度 " + angle + " 度", "angle of " + angle + " degrees");
  expect_both(read, "ＡＰの距離 " + whole(var(read, "HAN")) + " ピクセル",
              "distance AP of " + whole(var(read, "HAN")) + " pixels");
}
// P where the lesson last drew it; before the point lesson's first key (F = 0)
// where its set-up drew it, at angle 0.
void expect_p_at(const Read& read, int lesson) {
  const bool at_set_up = lesson == 1 && var(read, "F") == 0;
  const std::string x = whole(at_set_up ? var(read, "CX") + var(read, "HAN") : var(read, "XX"));
  const std::string y = whole(at_set_up ? var(read, "CY") : var(read, "YY"));
  expect_both(read, "x " + x + "、y " + y, "at x " + x + ", y " + y);
}
// The count, and what the marks teach: each lies as far from A (point lesson)
// or from L (line lesson) as P.
void expect_marks(const Read& read, int lesson) {
  const double marks = var(read, "UU");
  expect_both(read, "跡の印は " + whole(marks) + " 個", "Trace marks: " + whole(marks) + ".");
  const std::string d = whole(lesson == 1 ? var(read, "HAN") : var(read, "CYY") - var(read, "CY"));
  const std::string from_ja = lesson == 1 ? "点Ａ" : "直線Ｌ", from_en = lesson == 1 ? "A" : "line L";
  if (marks == 0) {
    EXPECT_EQ(read.en.find("The mark lies"), std::string::npos) << read.en;
    EXPECT_EQ(read.en.find("Every mark lies"), std::string::npos) << read.en;
  } else if (marks == 1) {
    expect_both(read, "印は" + from_ja + "から " + d + " ピクセルの距離",
                "The mark lies " + d + " pixels from " + from_en);
  } else {
    expect_both(read, "どの印も" + from_ja + "から同じ距離、" + d + " ピクセル",
                "Every mark lies at the same distance from " + from_en + ", " + d + " pixels.");
  }
}

struct LessonCase {
  const char* name;
  std::vector<std::string> args;
  int lesson;
  double angle;  // what the lesson counts; -1: lesson 2, no angle
};

// gtest finds this by the argument's type and prints the case's name in its messages in place of
// the raw bytes.
void PrintTo(const LessonCase& c, std::ostream* out) { *out << c.name; }

class LessonDescription : public ::testing::TestWithParam<LessonCase> {};

TEST_P(LessonDescription, NamesTheLessonsValues) {
  const LessonCase& c = GetParam();
  const Read read = play(c.args);
  const char* wide_digits[] = {"０", "１", "２", "３"};
  expect_both(read, std::string("学習") + wide_digits[c.lesson], "Lesson " + std::to_string(c.lesson));
  if (c.lesson != 2) {
    EXPECT_EQ(var(read, "I"), c.angle);
    expect_point_a(read);
    expect_angle_and_radius(read);
    expect_p_at(read, c.lesson);
  }
  if (c.lesson == 1) expect_marks(read, 1);
  if (c.lesson == 2) {
    const double d = var(read, "CYY") - var(read, "CY");
    expect_both(read, "y 250 ピクセル", "at y 250 pixels");
    expect_both(read, "x " + whole(var(read, "I")) + "、y " + whole(var(read, "CY")),
                "Point P is at x " + whole(var(read, "I")) + ", y " + whole(var(read, "CY")));
    expect_both(read, "直線Ｌからの距離は " + whole(d) + " ピクセル",
                "distance of " + whole(d) + " pixels from line L");
    expect_marks(read, 2);
  }
  if (c.lesson == 3) {
    const double d = var(read, "CYY") - var(read, "DY");
    expect_both(read, "点Ｑは x " + whole(var(read, "J")) + "、y " + whole(var(read, "DY")),
                "Point Q is at x " + whole(var(read, "J")) + ", y " + whole(var(read, "DY")));
    expect_both(read, "直線Ｌからの距離は " + whole(d) + " ピクセル",
                "distance of " + whole(d) + " pixels from line L");
  }
}

std::vector<std::string> keys(std::vector<std::string> first, const std::string& key, int times) {
  for (int k = 0; k < times; ++k) first.push_back(key);
  return first;
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LessonDescription,
    ::testing::Values(LessonCase{"PointAtStart", {"--time", "11", "1"}, 1, 0},
                      LessonCase{"PointOneUp", {"--time", "12", "1", "UP"}, 1, 358},
                      LessonCase{"PointPastAFullTurn", keys({"--time", "13", "1"}, "DOWN", 181), 1, 362},
                      LessonCase{"PointTwoMarks", {"--time", "14", "1", "DOWN", "ENTER", "DOWN", "ENTER"}, 1, 4},
                      LessonCase{"LineMovedWithAMark", {"--time", "15", "2", "RIGHT", "RIGHT", "ENTER"}, 2, -1},
                      LessonCase{"LineAtTheRightEnd", keys({"--time", "16", "2"}, "RIGHT", 300), 2, -1},
                      LessonCase{"PointAndLineMoved", {"--time", "17", "3", "UP", "UP", "RIGHT"}, 3, 356},
                      LessonCase{"PointAndLineLeftAtOnce", {"--time", "18", "3", "1"}, 3, 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(Description, MenuAndEndConfirmation) {
  const Read menu = play({"--time", "3"});
  expect_both(menu, "メニュー", "The menu");
  // The first 1 picks the lesson from the menu and the second asks whether to quit; the lesson and
  // its angle must still be described while the question stands. In the run after this one, 9
  // answers it and leads back to the menu.
  const Read asked = play({"--time", "3", "1", "DOWN", "1"});
  expect_both(asked, "終了の確認", "Quit?");
  expect_both(asked, "学習１", "Lesson 1");
  expect_both(asked, "角度 2 度", "angle of 2 degrees");
  const Read back = play({"--time", "3", "1", "1", "9"});
  expect_both(back, "メニュー", "The menu");
}

// A demonstration where kiseki-play stops: at its wait nothing is swept yet;
// after the sweep it is done, and the description says what the dots make.
struct SweepCase {
  const char* name;
  char lesson;
  // Kept as text because it is only pasted into the expected progress line.
  const char* total;
};
void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }
class DemonstrationDescription : public ::testing::TestWithParam<SweepCase> {};

TEST_P(DemonstrationDescription, ZeroAtItsWaitAndDoneAfterTheSweep) {
  const SweepCase& c = GetParam();
  const std::string lesson(1, c.lesson);
  const Read waiting = play({"--time", "21", lesson, "5"});
  expect_both(waiting, "デモンストレーション", "Demonstration");
  expect_both(waiting, std::string("進み具合 0%（0/") + c.total + "）", std::string("Progress 0% (0/") + c.total + ")");
  const Read done = play({"--time", "21", lesson, "DOWN", "ENTER", "5", "ENTER"});
  expect_both(done, "終了の確認", "Quit?");
  expect_both(done, "進み具合 100%", "Progress 100%");
  if (c.lesson != '2') {
    expect_both(done, "中心が点Ａ（x " + whole(var(done, "CX")) + "、y " + whole(var(done, "CY")) + "）",
                "centre A (x " + whole(var(done, "CX")) + ", y " + whole(var(done, "CY")) + ")");
    expect_both(done, "半径がＡＰの " + whole(var(done, "HAN")) + " ピクセル",
                "radius AP, " + whole(var(done, "HAN")) + " pixels");
  }
  if (c.lesson != '1') {
    const double y = c.lesson == '2' ? var(done, "CY") : var(done, "DY");
    const double d = var(done, "CYY") - y;
    expect_both(done, "平行な２本の直線", "two lines parallel to L");
    expect_both(done, "距離 " + whole(d) + " ピクセル、y " + whole(y) + " と y " + whole(2 * var(done, "CYY") - y),
                "distance of " + whole(d) + " pixels above and below it, at y " + whole(y) + " and y " +
                    whole(2 * var(done, "CYY") - y));
  }
  if (c.lesson != '3') expect_marks(done, c.lesson - '0');
}

INSTANTIATE_TEST_SUITE_P(Cases, DemonstrationDescription,
                         ::testing::Values(SweepCase{"Point", '1', "181"}, SweepCase{"Line", '2', "276"},
                                           SweepCase{"PointAndLine", '3', "181"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The third lesson's meeting places, read back from the English description:
// each lies on the circle and on one of the parallels, within L's extent.
struct MeetingCase {
  const char* name;
  std::vector<std::string> args;
  int places;  // -1: whatever the figure gives, checked place by place
};
void PrintTo(const MeetingCase& c, std::ostream* out) { *out << c.name; }
class MeetingPlaces : public ::testing::TestWithParam<MeetingCase> {};

TEST_P(MeetingPlaces, LieOnTheCircleAndAParallel) {
  const MeetingCase& c = GetParam();
  const Read done = play(c.args);
  const double cx = var(done, "CX"), cy = var(done, "CY"), radius = var(done, "HAN");
  const double above = var(done, "DY"), below = 2 * var(done, "CYY") - above;
  // Matches a place written in round brackets, such as "(x 138, y 150)", and captures its two
  // numbers. The iterator below refers to both this regex and done.en, so both must outlive the
  // loop.
  const std::regex place(R"(\(x (-?\d+), y (-?\d+)\))");
  int found = 0;
  for (auto it = std::sregex_iterator(done.en.begin(), done.en.end(), place); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    // A is written in the same bracketed form and would be counted as a meeting place. Skipping it
    // hides no real one, since a place on the circle is at least 50 pixels from A.
    if (x == std::lround(cx) && y == std::lround(cy)) continue;  // the circle's centre
    ++found;
    // Rounding shifts each coordinate by up to 0.5, so the distance can be off by about 0.71. In
    // the case "Four", half the chord is sqrt(150² - 100²) = 111.8, giving x 138 and 362 at y 150;
    // hypot(112, 100) = 150.2 against a radius of 150.
    EXPECT_NEAR(std::hypot(x - cx, y - cy), radius, 1.0) << (*it)[0];
    EXPECT_TRUE(std::fabs(y - above) <= 0.5 || std::fabs(y - below) <= 0.5) << (*it)[0];
    // L runs from x 50 to x 600, both ends included; places on the parallels beyond that are not
    // to be named.
    EXPECT_GE(x, 50);
    EXPECT_LE(x, 600);
  }
  if (c.places >= 0) {
    EXPECT_EQ(found, c.places) << done.en;
  }
  if (found == 0) {
    expect_both(done, "交わりません", "do not meet");
  } else {
    // Also ties the count in the sentence to the number of places it lists.
    expect_both(done, "か所で交わります", "meet at " + std::to_string(found));
  }
}

// RND: CX = 200 r1 + 150, CY = 150 r2 + 150, HAN = 170 r3 + 50, DY = 200 - 100 r4.
INSTANTIATE_TEST_SUITE_P(Cases, MeetingPlaces,
                         ::testing::Values(
                             // A = (250, 250), AP = 50, parallels at y 150 and 350: a circle between them.
                             MeetingCase{"None", {"--rnd", "0.5,0.6666667,0,0.5", "3", "5", "ENTER"}, 0},
                             // A = (250, 250), AP = 150: both parallels cut the circle twice.
                             MeetingCase{"Four", {"--rnd", "0.5,0.6666667,0.5882353,0.5", "3", "5", "ENTER"}, 4},
                             // A = (150, 150), AP = 200, parallel at y 150 through A: x -50 is past L's left end.
                             MeetingCase{"OneCutOffByLsEnd", {"--rnd", "0,0,0.8823529,0.5", "3", "5", "ENTER"}, 1},
                             MeetingCase{"Seeded", {"--time", "31", "3", "5", "ENTER"}, -1},
                             MeetingCase{"SeededToo", {"--time", "32", "3", "5", "ENTER"}, -1}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Mid-sweep, as a host reads it at each frame of the sweep: the share of the
// sweep grows by steps from the first step to the last.
TEST(Description, ProgressGrowsDuringTheSweep) {
  for (const char lesson : {'1', '2', '3'}) {
    Machine machine({std::string(1, lesson), "5", "ENTER"});
    std::vector<int> done;
    int total = 0;
    machine.host.on_frame = [&](const Picture&) {
      const FigureModel figure = figure_model(machine.runtime);
      if (figure.screen != FigureScreen::Sweep) return;
      done.push_back(figure.steps_done);
      total = figure.steps_total;
    };
    machine.run();
    ASSERT_FALSE(done.empty()) << lesson;
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end())) << lesson;
    EXPECT_EQ(done.front(), 1) << lesson;
    EXPECT_EQ(done.back(), total) << lesson;
    EXPECT_EQ(total, lesson == '2' ? 276 : 181);
  }
}

// Whatever the variables hold, the description stays words: no screen it does
// not know, no count or place beyond reason.
TEST(Description, ABlankScreenAndValuesOutOfReason) {
  EXPECT_EQ(describe(FigureModel{}).en, "The screen is blank.");

  FigureModel odd;
  odd.screen = FigureScreen::Lesson;
  odd.lesson = LessonKind::Point;
  odd.a = FigurePlace{-1e38, 200};
  odd.p = FigurePlace{std::nan(""), 1e38};
  odd.distance = std::nan("");
  odd.marks = {{1e38, 0}, {0, 0}};
  const Description words = describe(odd);
  EXPECT_NE(words.en.find("Trace marks: 2."), std::string::npos) << words.en;
  EXPECT_NE(words.en.find("x ?"), std::string::npos) << words.en;
  // Marks at no common distance from A: no claim that they share one.
  EXPECT_EQ(words.en.find("same distance"), std::string::npos) << words.en;
}

}  // namespace
}  // namespace kiseki::testing
