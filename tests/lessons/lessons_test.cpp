// What the three lessons share, tried on each of them: "1" and "5" leave the key
// loop before its pass erases anything, to the end confirmation and to the
// demonstration, with the figure, the texts and the variables as they were; and
// each pass takes one key, the first typed, and discards those typed behind it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "control/globals.h"
#include "lessons/point/point_reference.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Played;
using testing::Tokens;
using testing::operator+;

struct Variable {
  const char* name;
  const Sng* value;
};

struct Lesson {
  const char* name;
  const char* menu_key;
  std::vector<float> rnd;
  // Keys before the one that leaves; the first entry is none at all.
  std::vector<Tokens> moves;
  // The variables of the figure, which leaving does not change.
  std::vector<Variable> variables;
  std::string demonstration_text;
  // The rows of the lesson's texts that its demonstration keeps.
  std::vector<int> rows_the_demonstration_keeps;
  // What the first pass does to the plane before it looks at its key.
  std::function<void(Plane&)> first_pass;
  // Keys typed ahead (with "+", the menu's key among them), and the same run
  // typed one key a pass.
  std::vector<std::pair<Tokens, Tokens>> typed_ahead;
};

void nothing(Plane&) {}

const std::string kPointDemonstration = "点Ｐを連続的に表示します。エンターキ－を押して下さい。";

const std::vector<Lesson>& lessons() {
  static const std::vector<Lesson> table = {
      {"point",
       "1",
       {0.5F, 0.5F, 0.5F},
       {{}, {"DOWN"}},
       {{"I", &I}, {"XX", &XX}, {"YY", &YY}, {"UU", &UU}},
       kPointDemonstration,
       {},
       [](Plane& plane) { testing::take_away_start_figure(plane, testing::Circle(0.5F, 0.5F, 0.5F)); },
       {{{"1+DOWN"}, {"1", "DOWN"}}, {{"1", "DOWN+DOWN+UP", "UP+UP"}, {"1", "DOWN", "UP"}}}},
      {"line",
       "2",
       {0.5F},
       {{}, {"RIGHT", "RIGHT"}},
       {{"I", &I}, {"II", &II}, {"UU", &UU}},
       kPointDemonstration,
       {15},
       nothing,
       {{{"2+RIGHT"}, {"2", "RIGHT"}},
        {{"2", "RIGHT+RIGHT+RIGHT"}, {"2", "RIGHT"}},
        {{"2", "RIGHT+5", "ENTER+1"}, {"2", "RIGHT", "ENTER"}}}},
      {"point and line",
       "3",
       {0.25F, 0.5F, 0.75F, 0.125F},
       {{}, {"DOWN", "RIGHT"}, {"UP", "RIGHT", "RIGHT"}},
       {{"I", &I}, {"J", &J}, {"JJ", &JJ}, {"XX", &XX}, {"YY", &YY}},
       "点Ｐ，Ｑを連続的に表示します。エンターキ－を押して下さい。",
       {},
       nothing,
       {{{"3+DOWN"}, {"3", "DOWN"}},
        {{"3", "DOWN+DOWN+RIGHT"}, {"3", "DOWN"}},       // a held key moves one step a pass
        {{"3", "RIGHT+1", "UP"}, {"3", "RIGHT", "UP"}},  // even "1" is discarded behind a pass
        {{"3+RIGHT+DOWN"}, {"3", "RIGHT"}}}},
  };
  return table;
}

// How many pixels of two planes differ and the first of them, or "" if none.
std::string difference(const Plane& actual, const Plane& expected) {
  int count = 0;
  std::ostringstream first;
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x)
      if (actual.at(x, y) != expected.at(x, y) && count++ == 0)
        first << "(" << x << ", " << y << "): " << int{actual.at(x, y)} << " instead of " << int{expected.at(x, y)};
  if (count == 0) return "";
  std::ostringstream text;
  text << count << " pixels differ, the first at " << first.str();
  return text.str();
}

struct Before {
  Plane plane;
  std::vector<float> values;
  std::vector<std::string> rows;
};

Before before_leaving(const Lesson& lesson, const Tokens& moves) {
  const Played run(Tokens{lesson.menu_key} + moves, lesson.rnd);
  EXPECT_EQ(run.outcome, Outcome::ScriptFinished);
  Before before{run.plane(), {}, {}};
  for (const Variable& variable : lesson.variables) before.values.push_back(variable.value->value());
  for (int row = 0; row < kRows; ++row) before.rows.push_back(run.text().row_text(row));
  if (moves.empty()) lesson.first_pass(before.plane);
  return before;
}

TEST(Lessons, OneAndFiveLeaveTheKeyLoopBeforeItsPassErasesAnything) {
  const std::string prompt = std::string(7, ' ') + "終了しますか。（Ｙ＝１，Ｎ＝９）";
  for (const Lesson& lesson : lessons())
    for (const Tokens& moves : lesson.moves)
      for (const std::string leave : {"1", "5"}) {
        SCOPED_TRACE(std::string(lesson.name) + ": " + leave + " after " + std::to_string(moves.size()) + " keys");
        const Before before = before_leaving(lesson, moves);
        const Played run(Tokens{lesson.menu_key} + moves + Tokens{leave}, lesson.rnd);
        EXPECT_EQ(run.outcome, Outcome::ScriptFinished);
        EXPECT_EQ(difference(run.plane(), before.plane), "");
        for (std::size_t k = 0; k < lesson.variables.size(); ++k)
          EXPECT_EQ(lesson.variables[k].value->value(), before.values[k]) << lesson.variables[k].name;
        EXPECT_TRUE(run.runtime().keys().empty());

        const TextScreen& text = run.text();
        if (leave == "1") {
          // The end confirmation writes its prompt over the lesson's texts.
          for (int row = 0; row < kRows; ++row) {
            if (row == 23) {
              EXPECT_EQ(text.row_text(row).substr(0, prompt.size()), prompt);
            } else {
              EXPECT_EQ(text.row_text(row), before.rows[static_cast<std::size_t>(row)]) << "row " << row;
            }
          }
        } else {
          // The demonstration clears the texts but those it keeps, prints its
          // own and waits for a key.
          for (int row = 0; row < kRows; ++row) {
            const std::string actual = text.row_text(row);
            bool kept = false;
            for (const int k : lesson.rows_the_demonstration_keeps) kept = kept || k == row;
            if (kept) {
              EXPECT_EQ(actual, before.rows[static_cast<std::size_t>(row)]) << "row " << row;
              continue;
            }
            const std::string shown = row == 1 ? std::string(10, ' ') + lesson.demonstration_text : "";
            EXPECT_EQ(actual.substr(0, shown.size()), shown) << "row " << row;
            EXPECT_EQ(actual.find_first_not_of(' ', shown.size()), std::string::npos) << "row " << row;
          }
          EXPECT_EQ(text.cell(10, 1).colour, 7);
          EXPECT_EQ(A_str, "");
        }
      }
}

TEST(Lessons, EachPassTakesTheFirstKeyTypedAndDiscardsTheKeysBehindIt) {
  for (const Lesson& lesson : lessons())
    for (const auto& [ahead, one_a_pass] : lesson.typed_ahead) {
      std::string trace = lesson.name;
      for (const std::string& token : ahead) trace += " " + token;
      SCOPED_TRACE(trace);
      Plane plane;
      std::vector<float> values;
      {
        const Played run(one_a_pass, lesson.rnd);
        plane = run.plane();
        for (const Variable& variable : lesson.variables) values.push_back(variable.value->value());
      }
      const Played run(ahead, lesson.rnd);
      EXPECT_EQ(run.outcome, Outcome::ScriptFinished);
      EXPECT_TRUE(run.host().script_used_up());
      EXPECT_EQ(difference(run.plane(), plane), "");
      for (std::size_t k = 0; k < lesson.variables.size(); ++k)
        EXPECT_EQ(lesson.variables[k].value->value(), values[k]) << lesson.variables[k].name;
      EXPECT_TRUE(run.runtime().keys().empty());
      EXPECT_EQ(A_str, "");
    }
}

}  // namespace
}  // namespace kiseki
