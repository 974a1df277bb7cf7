// The character screen: cells, widths, colours and wrapping, texts over the
// graphics, and the two clears.
#include <gtest/gtest.h>

#include <string>

#include "runtime/font.h"
#include "runtime/shapes.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;

// The pixels of the plane that are not background.
int count_set(const Plane& plane) {
  int count = 0;
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x) count += plane.at(x, y) != 0 ? 1 : 0;
  return count;
}

TEST(Text, CellsWidthsColoursAndWrapping) {
  Machine machine;
  PsCOLOR(5, 0, 0, 0, 1);
  PsLOCATE(76, 3);
  PsPRINT5("ab直線Ｌ", PrintEnd::NewLine);  // "直" fits in 78-79, "線" wraps to row 4
  const TextScreen& text = machine.runtime.text();
  EXPECT_EQ(text.cell(76, 3).code_point, U'a');
  EXPECT_EQ(text.cell(78, 3).code_point, U'直');
  EXPECT_TRUE(text.cell(79, 3).continuation);
  EXPECT_EQ(text.cell(0, 4).code_point, U'線');
  EXPECT_EQ(text.cell(2, 4).code_point, U'Ｌ');
  EXPECT_EQ(text.cell(2, 4).colour, 5);
  EXPECT_EQ(text.cell(3, 4).colour, 5);
  EXPECT_EQ(text.cursor_row(), 5);
  EXPECT_EQ(text.cursor_column(), 0);
  EXPECT_EQ(text.row_text(4), "線Ｌ" + std::string(76, ' '));

  // A text that ends in the last column: the new line goes to the next row only.
  PsLOCATE(0, 10);
  PsPRINT5(std::string(80, 'x'), PrintEnd::NewLine);
  EXPECT_EQ(text.cursor_row(), 11);
  // KeepCursor leaves the cursor behind the text.
  PsLOCATE(7, 23);
  PsPRINT5("終了 ", PrintEnd::KeepCursor);
  EXPECT_EQ(text.cursor_row(), 23);
  EXPECT_EQ(text.cursor_column(), 12);
  // Overwriting half of a full-width character blanks its other half.
  PsLOCATE(79, 3);
  PsPRINT5("z", PrintEnd::KeepCursor);
  EXPECT_EQ(text.cell(78, 3).code_point, U' ');
  EXPECT_EQ(text.cell(79, 3).code_point, U'z');
}

TEST(Text, IsDrawnOverTheGraphicsInItsColour) {
  Machine machine;
  filled_box(0, 0, 639, 399, 1);
  PsCOLOR(14, 0, 0, 0, 1);
  PsLOCATE(10, 2);
  PsPRINT5("点", PrintEnd::NewLine);
  const Picture picture = machine.runtime.picture();
  const Glyph* glyph = find_glyph(U'点');
  ASSERT_NE(glyph, nullptr);
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col) {
      const bool bit = glyph->rows[row] & (0x8000u >> col);
      EXPECT_EQ(picture[static_cast<std::size_t>((32 + row) * kPlaneWidth + 80 + col)], bit ? 14 : 1);
    }
  EXPECT_EQ(picture[0], 1);  // no text there: the graphics show
}

TEST(Cls, ModeZeroClearsBothModeOneOnlyTheTexts) {
  Machine machine;
  filled_box(5, 5, 20, 20, 6);
  PsLOCATE(0, 0);
  PsPRINT5("Ａ", PrintEnd::NewLine);
  PsCLS(ClearMode::TextOnly);
  EXPECT_EQ(machine.runtime.text().row_text(0), std::string(80, ' '));
  EXPECT_EQ(count_set(machine.runtime.plane()), 16 * 16);
  PsPRINT5("Ａ", PrintEnd::NewLine);
  PsCLS(ClearMode::TextAndGraphics);
  EXPECT_EQ(machine.runtime.text().row_text(0), std::string(80, ' '));
  EXPECT_EQ(count_set(machine.runtime.plane()), 0);
}

}  // namespace
}  // namespace kiseki
