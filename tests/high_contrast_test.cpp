// The high-contrast palette against the colours the program really uses: the
// colours of every text on the character screen and of every pixel of the
// plane (figures and the labels drawn into it), over a run through each screen.
#include <gtest/gtest.h>

#include <set>

#include "hosts/pictures/palette.h"
#include "test_support.h"

namespace kiseki::testing {
namespace {

struct UsedColours {
  std::set<int> texts;  // of the character screen's non-blank cells
  std::set<int> plane;  // of the plane's pixels, background aside
};

UsedColours colours_in_every_screen() {
  UsedColours used;
  const std::vector<Tokens> runs = {{},
                                    {"1", "DOWN", "ENTER"},
                                    {"1", "5", "ENTER"},
                                    {"2", "RIGHT", "ENTER"},
                                    {"2", "5", "ENTER"},
                                    {"3", "UP", "RIGHT"},
                                    {"3", "5", "ENTER"}};
  for (const Tokens& tokens : runs) {
    const Played played(tokens);
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        const auto& cell = played.text().cell(column, row);
        if (cell.code_point != U' ' && cell.code_point != 0) used.texts.insert(cell.colour);
      }
    for (const std::uint8_t pixel : played.plane().pixels())
      if (pixel != 0) used.plane.insert(pixel);
  }
  return used;
}

// The colours whose contrast against the background falls short of `minimum`.
std::set<int> below(const Palette& palette, const std::set<int>& colours, double minimum) {
  std::set<int> short_of;
  for (const int colour : colours)
    if (contrast_ratio(palette[static_cast<std::size_t>(colour)], palette[0]) < minimum) short_of.insert(colour);
  return short_of;
}

TEST(HighContrast, TextsReachFourAndAHalfAndFiguresThreeToOne) {
  const UsedColours used = colours_in_every_screen();
  // The menu's item 4 (colour 1), its prompt (2), the lessons' texts (7) and the
  // names of L (4, 5); the figures' dots, segments, labels and L.
  EXPECT_TRUE(used.texts.contains(1) && used.texts.contains(2) && used.texts.contains(7));
  EXPECT_TRUE(used.plane.contains(13) && used.plane.contains(15));
  EXPECT_EQ(below(kHighContrastPalette, used.texts, 4.5), std::set<int>{});
  // The plane holds the labels too, texts drawn as graphics: they need 4.5:1 as
  // the texts do, the rest of the figures 3:1.
  EXPECT_EQ(below(kHighContrastPalette, used.plane, 4.5), std::set<int>{});
  EXPECT_EQ(below(kHighContrastPalette, used.plane, 3.0), std::set<int>{});
  // The screen's own colours do not: item 4 and 「４はできません」 at 2.56:1, the
  // red prompt at 4.15:1.
  EXPECT_EQ(below(kScreenPalette, used.texts, 4.5), (std::set<int>{1, 2}));
  EXPECT_NEAR(contrast_ratio(kScreenPalette[1], kScreenPalette[0]), 2.56, 0.01);
}

TEST(HighContrast, KeepsTheBackgroundAndTellsEveryColourApart) {
  EXPECT_EQ(kHighContrastPalette[0], kScreenPalette[0]);
  for (int a = 0; a < kColourCount; ++a)
    for (int b = a + 1; b < kColourCount; ++b)
      EXPECT_NE(kHighContrastPalette[static_cast<std::size_t>(a)], kHighContrastPalette[static_cast<std::size_t>(b)])
          << a << " and " << b;
  EXPECT_EQ(screen_palette_for_contrast("high"), kHighContrastPalette);
  EXPECT_EQ(screen_palette_for_contrast("normal"), kScreenPalette);
  EXPECT_FALSE(screen_palette_for_contrast("max"));
}

}  // namespace
}  // namespace kiseki::testing
