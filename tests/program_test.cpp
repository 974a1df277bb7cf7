// Program start, the menu and the end confirmation, driven by scripted keys.
#include <gtest/gtest.h>

#include <string>

#include "control/globals.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;

// Column and row count from 0. The colour must stay a single digit, because expect_menu compares
// colours as the characters '0' + colour.
struct MenuText {
  int column;
  int row;
  int colour;
  const char* text;
};

// expect_menu builds a screen row from one entry alone, so no two entries may share a row, and
// each text must end by column 80.
const MenuText kMenu[] = {
    {20, 5, 7, "１．１点から等しい距離にある点の集合"},     {20, 7, 7, "２．直線から等しい距離にある点の集合"},
    {20, 9, 7, "３．点と直線の両方から等しい距離にある点"}, {20, 11, 1, "４．画面のプリントアウト（１または２）"},
    {20, 13, 2, "１から３の数字キ－を押して下さい。"},      {22, 15, 1, "４はできません。"},
};

// Counts screen cells, not bytes or characters: a full-width character takes two. The for loop has
// no step of its own, so next_code_point has to move pos on.
std::size_t columns(const std::string& utf8) {
  std::size_t width = 0;
  for (std::size_t pos = 0; pos < utf8.size();)
    width += static_cast<std::size_t>(columns_of(next_code_point(utf8, pos)));
  return width;
}

// The screen holds exactly the menu: each text at its place in its colour, every
// other cell blank, the graphics empty.
void expect_menu(const Runtime& runtime) {
  const TextScreen& text = runtime.text();
  for (int row = 0; row < kRows; ++row) {
    std::string expected(80, ' ');
    std::string colours(80, '7');
    for (const MenuText& item : kMenu) {
      if (item.row != row) continue;
      const std::string t = item.text;
      const std::size_t width = columns(t);
      // The blanks are counted in cells, since the text's bytes outnumber its cells. The 8
      // full-width characters at column 22 take 16 cells, which leaves 80 - 22 - 16 = 42 blanks
      // behind them.
      expected.assign(static_cast<std::size_t>(item.column), ' ');
      expected.append(t);
      expected.append(80 - static_cast<std::size_t>(item.column) - width, ' ');
      // Colours hold one character for each cell, so width characters give way to width others and
      // the string stays 80 long.
      colours.replace(static_cast<std::size_t>(item.column), width, width, static_cast<char>('0' + item.colour));
    }
    EXPECT_EQ(text.row_text(row), expected) << "row " << row;
    std::string actual_colours;
    for (int column = 0; column < kColumns; ++column)
      actual_colours += static_cast<char>('0' + text.cell(column, row).colour);
    EXPECT_EQ(actual_colours, colours) << "row " << row;
  }
  // ASSERT leaves the function at the first pixel that is set, so a drawn picture gives one
  // failure and not one for each pixel.
  for (const std::uint8_t pixel : runtime.plane().pixels()) ASSERT_EQ(pixel, 0);
}

TEST(Menu, ShowsItsTextsInTheirPlacesAndColours) {
  Machine machine;
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  expect_menu(machine.runtime);
  EXPECT_EQ(machine.runtime.text_colour(), 7);
  EXPECT_EQ(A_str, "");
  EXPECT_EQ(UU.value(), 0.0F);
  EXPECT_EQ(machine.runtime.missing_glyphs(), 0);
  EXPECT_EQ(machine.host.frames(), 1u);
}

TEST(Menu, KeysThatChooseNothingLeaveItUnchanged) {
  Picture menu;
  {
    // This machine is gone before the next one starts; only the copied picture outlives it.
    Machine plain;
    plain.run();
    menu = plain.runtime.picture();
  }
  Machine machine({"4", "ENTER", "LEFT", "9", "a", "SPACE"});
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  expect_menu(machine.runtime);
  EXPECT_EQ(machine.runtime.picture(), menu);
  EXPECT_EQ(machine.host.frames(), 1u);  // nothing changed, nothing to show again
}

TEST(Menu, AKeyThatChoosesNothingIsDiscardedWithAllKeysBehindIt) {
  // One token types all three keys at once. Were only the 4 dropped, the 1 behind it would open a
  // lesson and the menu would be gone.
  Machine machine({"4+1+2"});
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  expect_menu(machine.runtime);
  EXPECT_TRUE(machine.runtime.keys().empty());
}

TEST(Menu, SeedsTheRandomGeneratorFromTheClockAtEveryVisit) {
  Machine machine({}, {}, 4321.0);
  machine.run();
  Random reference;
  reference.seed(4321.0);
  // The first number drawn after the run equals the first of a fresh generator with the same seed,
  // so the menu must not draw any itself.
  EXPECT_EQ(PaRnd(1), reference.next_unit());
}

const std::string kPrompt = "終了しますか。（Ｙ＝１，Ｎ＝９）         ";

TEST(EndConfirmation, IsPromptedOnRow23AndPassesOverOtherKeys) {
  Machine machine({"1", "1", "5", "ENTER", "2"});
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  const TextScreen& text = machine.runtime.text();
  // The prompt is 16 full-width characters and 9 blanks, 41 cells in all: 7 + 41 + 32 = 80.
  EXPECT_EQ(text.row_text(23), std::string(7, ' ') + kPrompt + std::string(32, ' '));
  for (int column = 7; column <= 47; ++column) EXPECT_EQ(text.cell(column, 23).colour, 7);
  EXPECT_EQ(text.cursor_column(), 48);  // behind the text, on the same row
  EXPECT_EQ(text.cursor_row(), 23);
}

TEST(EndConfirmation, NineBringsBackTheMenuExactlyAsAtStart) {
  Picture menu;
  {
    Machine start;
    start.run();
    menu = start.runtime.picture();
  }
  Machine machine({"1", "1", "9"});
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  expect_menu(machine.runtime);
  EXPECT_EQ(machine.runtime.picture(), menu);
  EXPECT_EQ(A_str, "");
}

TEST(EndConfirmation, OneEndsTheProgram) {
  // The first 1 opens a lesson and the second leads to the confirmation, where 7 is passed over
  // and the last 1 ends the run. A_str keeps that answer.
  Machine machine({"1", "1", "7", "1"});
  EXPECT_EQ(machine.run(), Outcome::Ended);
  EXPECT_EQ(A_str, "1");
}

TEST(EndConfirmation, TakesKeysTypedAheadWithoutDrainingThem) {
  // "x" is passed over, "9" answers, and the "4" behind it is left for the menu.
  Machine machine({"1", "1+x+9+4"});
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  expect_menu(machine.runtime);
  // The menu reads the 4, which chooses nothing there, and the buffer ends empty.
  EXPECT_TRUE(machine.runtime.keys().empty());
}

TEST(VariableTable, ListsEveryGlobalInTheCompilersLayout) {
  // These figures change with the set of globals and their names, so a global that is added,
  // dropped or renamed needs them looked at again.
  EXPECT_EQ(PvMCB.variable_table.size(), 26u);
  EXPECT_EQ(encoded_table_size(PvMCB.variable_table), 589u);
  EXPECT_EQ(PvMCB.variables, &A_str);
  EXPECT_EQ(variable_name(PvMCB, &DB), "DB");
  EXPECT_EQ(variable_name(PvMCB, &t0003), "t0003");
}

TEST(VariableTable, EveryVariableStartsAtZeroInEachRun) {
  {
    Machine first({"1"});
    first.run();
    // Set by hand after the first run has ended, so that only the start of the second run can
    // clear them.
    CX = 5;
    A_str.assign(1, 'x');
  }
  Machine second;
  second.run();
  EXPECT_EQ(CX.value(), 0.0F);
  EXPECT_EQ(A_str, "");
}

}  // namespace
}  // namespace kiseki

namespace kiseki {
namespace {

// Every screen the program has: the menu, each lesson, each demonstration and
// the end confirmation. Every character printed or drawn on them has its glyph.
TEST(Glyphs, EveryCharacterTheProgramShowsHasItsGlyph) {
  // Each 9 answers the end confirmation and returns to the menu for the next lesson.
  // Outcome::Ended shows that the script got as far as the last confirmation, where x is passed
  // over and 1 ends the program.
  testing::Machine machine({"1", "DOWN", "ENTER", "5", "ENTER", "9", "2", "RIGHT", "ENTER", "5", "ENTER", "9", "3",
                            "UP", "RIGHT", "5", "ENTER", "x", "1"});
  EXPECT_EQ(machine.run(), Outcome::Ended);
  EXPECT_EQ(machine.runtime.missing_glyphs(), 0);
}

}  // namespace
}  // namespace kiseki
