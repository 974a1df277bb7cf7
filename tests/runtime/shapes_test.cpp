// The drawing operations on the plane: where coordinates land, segments and
// their clipping, boxes, dots, take-aways and labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "runtime/font.h"
#include "runtime/raster.h"
#include "runtime/shapes.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;
using Pixels = std::set<std::pair<int, int>>;

Pixels pixels_of(const Plane& plane, std::uint8_t colour) {
  Pixels found;
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x)
      if (plane.at(x, y) == colour) found.insert({x, y});
  return found;
}

// A plain walk from the first end to the second, one step on the major axis at a
// time, keeping the minor coordinate as an exact fraction: the slow reference
// for the segment's pixels.
Pixels reference_segment(int x0, int y0, int x1, int y1) {
  Pixels out;
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const int sx = x1 < x0 ? -1 : 1;
  const int sy = y1 < y0 ? -1 : 1;
  const int major = std::max(dx, dy);
  for (int i = 0; i <= major; ++i) {
    // offset = i * minor / major, to the nearest whole step, ties to the far end
    const int minor = dx >= dy ? dy : dx;
    int offset = 0;
    if (major > 0) {
      const long twice = 2L * i * minor;  // offset compares against (twice / major) / 2
      offset = static_cast<int>(twice / major / 2);
      const long rest = twice - 2L * offset * major;  // 2 * (i * minor - offset * major)
      if (rest >= major) ++offset;
    }
    const int x = dx >= dy ? x0 + sx * i : x0 + sx * offset;
    const int y = dx >= dy ? y0 + sy * offset : y0 + sy * i;
    if (x >= 0 && x < kPlaneWidth && y >= 0 && y < kPlaneHeight) out.insert({x, y});
  }
  return out;
}

TEST(Coordinates, MapToTheNearestPixelWithHalvesAwayFromZero) {
  const std::pair<double, std::int64_t> cases[] = {{0.49, 0},  {0.5, 1},      {1.5, 2},      {2.5, 3},  {-0.5, -1},
                                                   {-1.5, -2}, {223.03, 223}, {276.97, 277}, {-0.49, 0}};
  for (const auto& [coordinate, pixel] : cases) EXPECT_EQ(to_pixel(coordinate), pixel) << coordinate;
  EXPECT_LT(to_pixel(-1e30), -kPlaneWidth);
  EXPECT_GT(to_pixel(1e30), kPlaneWidth);
}

TEST(Segment, TiesStepOnTheMinorAxisFromTheFirstEnd) {
  Plane forward;
  draw_segment(forward, 0, 0, 2, 1, 5);
  EXPECT_EQ(pixels_of(forward, 5), (Pixels{{0, 0}, {1, 1}, {2, 1}}));
  Plane backward;
  draw_segment(backward, 2, 1, 0, 0, 5);
  EXPECT_EQ(pixels_of(backward, 5), (Pixels{{2, 1}, {1, 0}, {0, 0}}));
  Plane steep;
  draw_segment(steep, 10, 10, 11, 12, 5);
  EXPECT_EQ(pixels_of(steep, 5), (Pixels{{10, 10}, {11, 11}, {11, 12}}));
}

TEST(Segment, MatchesAPlainWalkIncludingClipping) {
  // Ends inside, outside and on both sides of the plane, in every direction.
  std::srand(7);
  for (int n = 0; n < 400; ++n) {
    const int x0 = std::rand() % 1400 - 380;
    const int y0 = std::rand() % 1000 - 300;
    const int x1 = std::rand() % 1400 - 380;
    const int y1 = std::rand() % 1000 - 300;
    Plane plane;
    draw_segment(plane, x0, y0, x1, y1, 9);
    ASSERT_EQ(pixels_of(plane, 9), reference_segment(x0, y0, x1, y1)) << x0 << "," << y0 << " " << x1 << "," << y1;
  }
}

TEST(Segment, FarOutsideCoordinatesAreClippedNotAnError) {
  Machine machine;
  segment(-1e30, 200, 1e30, 200, 7);
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 7).size(), static_cast<std::size_t>(kPlaneWidth));
  segment(-3e38, -3e38, -1e20, 5e37, 8);
  box_outline(-1e25, -1e25, 1e25, 1e25, 8);
  dot(1e30, -1e30, 8);
  label(-5e30, 3e30, "Ｐ", 8);
  EXPECT_TRUE(pixels_of(machine.runtime.plane(), 8).empty());
}

TEST(Boxes, OutlineAndFillCoverExactlyTheirRectangle) {
  Machine machine;
  box_outline(30, 26.97, 10, 20, 13);  // corners in any order; 26.97 maps to 27
  Pixels outline;
  for (int x = 10; x <= 30; ++x) outline.insert({x, 20}), outline.insert({x, 27});
  for (int y = 20; y <= 27; ++y) outline.insert({10, y}), outline.insert({30, y});
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 13), outline);

  filled_box(600, 251, 50, 249, 15);
  Pixels band;
  for (int x = 50; x <= 600; ++x)
    for (int y = 249; y <= 251; ++y) band.insert({x, y});
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 15), band);

  filled_box(630, 390, 700, 500, 4);  // partly past the corner of the plane
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 4).size(), 10u * 10u);
}

TEST(Dot, IsTheTwelvePixelRingOfRadiusTwo) {
  Machine machine;
  dot(100.5, 50.4, 15);  // centre (101, 50)
  Pixels ring;
  for (const auto& [dx, dy] : std::initializer_list<std::pair<int, int>>{
           {0, 2}, {0, -2}, {2, 0}, {-2, 0}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}})
    ring.insert({101 + dx, 50 + dy});
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 15), ring);

  dot(-0.5, 0, 9);  // centre (-1, 0): only the right part lies on the plane
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 9), (Pixels{{0, 2}, {1, 0}, {1, 1}}));
}

TEST(TakeAway, ModeOneLeavesColourZeroWhereTheShapeWas) {
  Machine machine;
  filled_box(0, 0, 639, 399, 3);
  segment(10, 20, 300, 123, 13);
  box_outline(50, 223.03, 80, 250, 13);
  PsLINE(10, 20, 300, 123, LineMode::TakeAway, 13, LineStyle::Segment, 0);
  take_away_box_outline(50, 223.03, 80, 250, 13);
  Plane expected;
  fill_box(expected, 0, 0, 639, 399, 3);
  draw_segment(expected, 10, 20, 300, 123, 0);
  draw_box_outline(expected, 50, 223, 80, 250, 0);
  EXPECT_EQ(machine.runtime.plane().pixels(), expected.pixels());
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 13).size(), 0u);
}

TEST(Label, SetsOnlyTheGlyphPixelsAndAdvancesByCharacterWidth) {
  Machine machine;
  filled_box(0, 0, 100, 40, 2);
  label(10, 4, "Ｐ’", 11);  // ’ is 8 px wide in the font, in a 16 px slot
  label(60, 4, "A", 11);
  const Glyph* p = find_glyph(U'Ｐ');
  const Glyph* quote = find_glyph(U'’');
  const Glyph* a = find_glyph(U'A');
  ASSERT_TRUE(p && quote && a);
  EXPECT_EQ(quote->width_px, 8);
  const Plane& plane = machine.runtime.plane();
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 16; ++col) {
      const bool p_bit = p->rows[row] & (0x8000u >> col);
      EXPECT_EQ(plane.at(10 + col, 4 + row), p_bit ? 11 : 2);
      const bool quote_bit = col < quote->width_px && (quote->rows[row] & (0x8000u >> col));
      EXPECT_EQ(plane.at(26 + col, 4 + row), quote_bit ? 11 : 2);  // a full-width slot of 16 px
    }
    for (int col = 0; col < 8; ++col)
      EXPECT_EQ(plane.at(60 + col, 4 + row), (a->rows[row] & (0x8000u >> col)) ? 11 : 2);
  }
  EXPECT_EQ(machine.runtime.missing_glyphs(), 0);
}

}  // namespace
}  // namespace kiseki
