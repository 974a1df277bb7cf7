// The runtime's operations on the headless host: shapes and clipping, texts,
// keys, random numbers, arrays and arithmetic faults, pace and frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "control/globals.h"
#include "control/statements.h"
#include "runtime/font.h"
#include "runtime/raster.h"
#include "runtime/shapes.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;
using Pixels = std::set<std::pair<int, int>>;

// Scans the whole plane and collects the places that hold exactly this colour. Comparing such sets
// catches a missing pixel and a stray one alike, whatever order they were drawn in. Most tests
// give each shape a colour of its own so that several can share one plane.
Pixels pixels_of(const Plane& plane, std::uint8_t colour) {
  Pixels found;
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x)
      if (plane.at(x, y) == colour) found.insert({x, y});
  return found;
}

// Counts by complement: all the pixels of the plane less those of colour 0, so a shape drawn in
// colour 0 counts as background.
int count_set(const Plane& plane) {
  return kPlaneWidth * kPlaneHeight - static_cast<int>(pixels_of(plane, 0).size());
}

// A plain walk from the first end to the second, one step on the major axis at a
// time, keeping the minor coordinate as an exact fraction: the slow reference
// for the segment's pixels.
Pixels reference_segment(int x0, int y0, int x1, int y1) {
  Pixels out;
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  // The steps carry the direction and dx and dy the lengths, so the rounding below works on
  // non-negative numbers and a tie falls to the far end in every direction.
  const int sx = x1 < x0 ? -1 : 1;
  const int sy = y1 < y0 ? -1 : 1;
  const int major = std::max(dx, dy);
  for (int i = 0; i <= major; ++i) {
    // offset = i * minor / major, to the nearest whole step, ties to the far end
    const int minor = dx >= dy ? dy : dx;
    int offset = 0;
    // Two equal ends give major 0: the division is skipped, the loop still runs once, and the
    // segment is its single pixel.
    if (major > 0) {
      const long twice = 2L * i * minor;  // offset compares against (twice / major) / 2
      // Whole steps first, rounded down; rest then holds the remaining fraction in units of 1 / (2
      // * major). From (0, 0) to (2, 1) at i = 1: twice = 2, offset = 0 and rest = 2, which
      // reaches major = 2, so offset becomes 1. At i = 2: twice = 4, offset = 1, rest = 0, and it
      // stays 1.
      offset = static_cast<int>(twice / major / 2);
      const long rest = twice - 2L * offset * major;  // 2 * (i * minor - offset * major)
      if (rest >= major) ++offset;
    }
    const int x = dx >= dy ? x0 + sx * i : x0 + sx * offset;
    const int y = dx >= dy ? y0 + sy * offset : y0 + sy * i;
    // Pixels are dropped only after their place is worked out from the true first end, so clipping
    // never shifts the part that remains.
    if (x >= 0 && x < kPlaneWidth && y >= 0 && y < kPlaneHeight) out.insert({x, y});
  }
  return out;
}

// Halves go away from zero, not to the even neighbour: 2.5 gives 3 where rounding to even would
// give 2, and -0.5 gives -1.
TEST(Coordinates, MapToTheNearestPixelWithHalvesAwayFromZero) {
  const std::pair<double, std::int64_t> cases[] = {
      {0.49, 0}, {0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, -1}, {-1.5, -2}, {223.03, 223}, {276.97, 277}, {-0.49, 0}};
  for (const auto& [coordinate, pixel] : cases) EXPECT_EQ(to_pixel(coordinate), pixel) << coordinate;
  // 1e30 is beyond any std::int64_t. The value it becomes is left open, but it must stay on its
  // own side and farther out than the plane is wide, so that clipping still works.
  EXPECT_LT(to_pixel(-1e30), -kPlaneWidth);
  EXPECT_GT(to_pixel(1e30), kPlaneWidth);
}

// The middle pixel lies exactly halfway, at y = 0.5, and goes towards the far end: y = 1 forward,
// y = 0 backward. The two directions therefore cover different pixels, and a segment has to be
// erased with its ends in the order in which it was drawn.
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
  // x runs from -380 to 1019 and y from -300 to 699. The fixed seed repeats the same ends on every
  // run with the same C library, and a failure prints them.
  for (int n = 0; n < 400; ++n) {
    const int x0 = std::rand() % 1400 - 380;
    const int y0 = std::rand() % 1000 - 300;
    const int x1 = std::rand() % 1400 - 380;
    const int y1 = std::rand() % 1000 - 300;
    // A new plane each round, or the pixels of earlier segments would count too.
    Plane plane;
    draw_segment(plane, x0, y0, x1, y1, 9);
    ASSERT_EQ(pixels_of(plane, 9), reference_segment(x0, y0, x1, y1)) << x0 << "," << y0 << " " << x1 << "," << y1;
  }
}

// Colour 7 marks the one shape that crosses the plane, colour 8 those that must leave no pixel.
// All the coordinates are still finite as singles; larger ones are a fault, as the Arithmetic
// tests show.
TEST(Segment, FarOutsideCoordinatesAreClippedNotAnError) {
  Machine machine;
  segment(-1e30, 200, 1e30, 200, 7);
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 7).size(), static_cast<std::size_t>(kPlaneWidth));
  // Both ends lie at x = -1e20 or less, so the segment never reaches the plane. The box outline
  // encloses the plane, but its edges are all outside and an outline fills nothing.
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
  // The corners are inserted by both loops; the set keeps each once.
  for (int x = 10; x <= 30; ++x) outline.insert({x, 20}), outline.insert({x, 27});
  for (int y = 20; y <= 27; ++y) outline.insert({10, y}), outline.insert({30, y});
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 13), outline);

  filled_box(600, 251, 50, 249, 15);
  Pixels band;
  for (int x = 50; x <= 600; ++x)
    for (int y = 249; y <= 251; ++y) band.insert({x, y});
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 15), band);

  // Only x 630 to 639 and y 390 to 399 are on the plane, hence 10 by 10.
  filled_box(630, 390, 700, 500, 4);  // partly past the corner of the plane
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 4).size(), 10u * 10u);
}

TEST(Dot, IsTheTwelvePixelRingOfRadiusTwo) {
  Machine machine;
  dot(100.5, 50.4, 15);  // centre (101, 50)
  Pixels ring;
  // The offsets whose squared distance from the centre is 4 or 5; the centre, its neighbours and
  // the corners (2, 2) stay unset.
  for (const auto& [dx, dy] : std::initializer_list<std::pair<int, int>>{
           {0, 2}, {0, -2}, {2, 0}, {-2, 0}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}})
    ring.insert({101 + dx, 50 + dy});
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 15), ring);

  // Offsets with dx of at least 1 reach the plane, and those with a negative dy fall above it.
  // That leaves (1, 2), (2, 0) and (2, 1), moved left by one.
  dot(-0.5, 0, 9);  // centre (-1, 0): only the right part lies on the plane
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 9), (Pixels{{0, 2}, {1, 0}, {1, 1}}));
}

// Taking away does not bring back what the shape covered: the pixels become 0 although the box
// beneath was 3.
TEST(TakeAway, ModeOneLeavesColourZeroWhereTheShapeWas) {
  Machine machine;
  filled_box(0, 0, 639, 399, 3);
  segment(10, 20, 300, 123, 13);
  box_outline(50, 223.03, 80, 250, 13);
  // Colour 13 is passed here as well, but TakeAway decides what is written. The ends keep the
  // order of the drawing call, so the same pixels are hit.
  PsLINE(10, 20, 300, 123, LineMode::TakeAway, 13, LineStyle::Segment, 0);
  take_away_box_outline(50, 223.03, 80, 250, 13);
  // Built straight from the raster functions with coordinates already rounded (223.03 to 223),
  // then compared pixel by pixel, so damage outside the shapes shows too.
  Plane expected;
  fill_box(expected, 0, 0, 639, 399, 3);
  draw_segment(expected, 10, 20, 300, 123, 0);
  draw_box_outline(expected, 50, 223, 80, 250, 0);
  EXPECT_EQ(machine.runtime.plane().pixels(), expected.pixels());
  EXPECT_EQ(pixels_of(machine.runtime.plane(), 13).size(), 0u);
}

TEST(Label, SetsOnlyTheGlyphPixelsAndAdvancesByCharacterWidth) {
  Machine machine;
  // Colour 2 lies under every pixel checked below, so a label that painted its unset pixels would
  // be caught.
  filled_box(0, 0, 100, 40, 2);
  label(10, 4, "Ｐ’", 11);  // ’ is 8 px wide in the font, in a 16 px slot
  label(60, 4, "A", 11);
  const Glyph* p = find_glyph(U'Ｐ');
  const Glyph* quote = find_glyph(U'’');
  const Glyph* a = find_glyph(U'A');
  // Stops the test before a missing glyph is dereferenced.
  ASSERT_TRUE(p && quote && a);
  EXPECT_EQ(quote->width_px, 8);
  const Plane& plane = machine.runtime.plane();
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 16; ++col) {
      // Bit 15 of a row is its leftmost pixel, so column col is tested with 0x8000 >> col.
      const bool p_bit = p->rows[row] & (0x8000u >> col);
      EXPECT_EQ(plane.at(10 + col, 4 + row), p_bit ? 11 : 2);
      // The second character starts at 10 + 16 = 26. Its columns 8 to 15 lie beyond the glyph and
      // must keep the background.
      const bool quote_bit = col < quote->width_px && (quote->rows[row] & (0x8000u >> col));
      EXPECT_EQ(plane.at(26 + col, 4 + row), quote_bit ? 11 : 2);  // a full-width slot of 16 px
    }
    for (int col = 0; col < 8; ++col)
      EXPECT_EQ(plane.at(60 + col, 4 + row), (a->rows[row] & (0x8000u >> col)) ? 11 : 2);
  }
  EXPECT_EQ(machine.runtime.missing_glyphs(), 0);
}

TEST(Text, CellsWidthsColoursAndWrapping) {
  Machine machine;
  PsCOLOR(5, 0, 0, 0, 1);
  PsLOCATE(76, 3);
  PsPRINT5("ab直線Ｌ", PrintEnd::NewLine);  // "直" fits in 78-79, "線" wraps to row 4
  // Bound once and read after later prints, so it must refer to the live screen and not to a copy.
  const TextScreen& text = machine.runtime.text();
  EXPECT_EQ(text.cell(76, 3).code_point, U'a');
  EXPECT_EQ(text.cell(78, 3).code_point, U'直');
  EXPECT_TRUE(text.cell(79, 3).continuation);
  EXPECT_EQ(text.cell(0, 4).code_point, U'線');
  EXPECT_EQ(text.cell(2, 4).code_point, U'Ｌ');
  // Both halves of a full-width character carry the colour.
  EXPECT_EQ(text.cell(2, 4).colour, 5);
  EXPECT_EQ(text.cell(3, 4).colour, 5);
  EXPECT_EQ(text.cursor_row(), 5);
  EXPECT_EQ(text.cursor_column(), 0);
  // Two full-width characters fill four of the 80 cells. Each appears once in the row's text, so
  // 76 spaces follow.
  EXPECT_EQ(text.row_text(4), "線Ｌ" + std::string(76, ' '));

  // A text that ends in the last column: the new line goes to the next row only.
  PsLOCATE(0, 10);
  PsPRINT5(std::string(80, 'x'), PrintEnd::NewLine);
  EXPECT_EQ(text.cursor_row(), 11);
  // KeepCursor leaves the cursor behind the text.
  PsLOCATE(7, 23);
  PsPRINT5("終了 ", PrintEnd::KeepCursor);
  EXPECT_EQ(text.cursor_row(), 23);
  // Two full-width characters and a space: 7 + 2 + 2 + 1 = 12.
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
  // Cells are 8 by 16 pixels, so column 10 of row 2 starts at x = 80, y = 32.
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
  // Both corners are included: 5 to 20 is 16 pixels each way. The count reads the plane and not
  // the composed picture, so texts cannot affect it.
  EXPECT_EQ(count_set(machine.runtime.plane()), 16 * 16);
  PsPRINT5("Ａ", PrintEnd::NewLine);
  PsCLS(ClearMode::TextAndGraphics);
  EXPECT_EQ(machine.runtime.text().row_text(0), std::string(80, ' '));
  EXPECT_EQ(count_set(machine.runtime.plane()), 0);
}

TEST(Keyboard, IsAFifoOfSixteenThatDropsWhenFull) {
  KeyFifo keys;
  // Keys 17 to 20 are refused and the oldest are kept: the pops below must give the first sixteen
  // in order.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(keys.push(static_cast<char>('a' + k)), k < 16);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(keys.pop(), static_cast<char>('a' + k));
  EXPECT_TRUE(keys.empty());
}

TEST(Keyboard, InkeyNeverWaitsAndReturnsOneKeyAtATime) {
  Machine machine;
  machine.runtime.keys().push(kKeyDown);
  machine.runtime.keys().push('5');
  EXPECT_EQ(PfINKEY24(), PfCHR24(31));
  EXPECT_EQ(PfINKEY24(), "5");
  EXPECT_EQ(PfINKEY24(), "");  // empty, with no script: returns at once
}

TEST(Random, ValuesLieInZeroToOneAndFollowTheSeed) {
  Machine machine;
  PaRandomize(12345);
  std::vector<float> first;
  for (int k = 0; k < 100000; ++k) {
    // The range is half open: 0 may occur, 1 may not.
    const float r = PaRnd(1);
    ASSERT_GE(r, 0.0F);
    ASSERT_LT(r, 1.0F);
    if (k < 8) first.push_back(r);
  }
  PaRandomize(12345);
  for (const float r : first) EXPECT_EQ(PaRnd(1), r);
  PaRandomize(12346);
  EXPECT_NE(PaRnd(1), first[0]);
}

TEST(Random, ForcedValuesComeFirstThenTheSeededGenerator) {
  RuntimeOptions options;
  // The second value is the largest single below 1, the top of the generator's range.
  options.forced_rnd = {0.0F, 0.99999994F};
  Machine machine({}, options);
  PaRandomize(1);
  EXPECT_EQ(PaRnd(1), 0.0F);
  EXPECT_EQ(PaRnd(1), 0.99999994F);
  // A separate generator with the same seed. Its first value must be the third one drawn, so
  // forced values use up none of the seeded sequence, and seeding does not discard them.
  Random reference;
  reference.seed(1);
  EXPECT_EQ(PaRnd(1), reference.next_unit());
}

TEST(Arrays, AnIndexPastTheBoundIsAFatalFaultNamingModuleLineAndArray) {
  Machine machine;
  PbSetMcbMain(PvMCB);
  PsDIM(DA, 30);
  // The bound itself is a valid index: PsDIM with 30 gives elements 0 to 30.
  PbAryVarAdr(DA, 30) = 7.5;
  EXPECT_EQ(PbAryVarAdr(DA, 30), 7.5);
  PbSetCurLineDbg(1140);
  // One past the bound, one below zero, and a value too large for a 32-bit index.
  for (const double index : {31.0, -1.0, 1e12}) {
    try {
      PbAryVarAdr(DA, index);
      // Reached only if the access did not throw.
      ADD_FAILURE() << "index " << index << " was accepted";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.outcome, Outcome::Fatal);
    }
    EXPECT_EQ(machine.host.fatal_report(), "続行不可能なエラーが発生しました KISEKI.BAS [1140行]");
    EXPECT_NE(machine.host.fatal_details().find("array DA"), std::string::npos) << machine.host.fatal_details();
  }
  EXPECT_NE(machine.host.fatal_details().find("1e+12"), std::string::npos);
}

TEST(Arrays, TheProgramStartDeclaresBothWithRoomForThirtyMarks) {
  Machine machine;
  PbSetMcbMain(PvMCB);
  // Another test in this program dimensions DA, so a new Machine has to start with the arrays
  // undeclared.
  EXPECT_EQ(DA.upper_bound, -1);
  program_start();
  EXPECT_EQ(DA.elements.size(), 31u);
  EXPECT_EQ(DB.elements.size(), 31u);
}

TEST(Arithmetic, AResultThatIsNotAFiniteSingleIsAFatalFault) {
  Machine machine;
  PbSetMcbMain(PvMCB);
  for (const double value : {1e39, -1e39, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(XX = value, ProgramStop) << value;
    // The runtime is usable again after a fault: an empty program runs to its normal end.
    EXPECT_EQ(machine.runtime.run([] {}), Outcome::Ended);
  }
  XX = 3.4028234e38;  // FLT_MAX itself is fine
  EXPECT_EQ(XX.value(), 3.4028234e38F);
  EXPECT_THROW(segment(0, 0, 1e300, 0, 7), ProgramStop);  // passed on as a single: checked too
}

TEST(Arithmetic, ResultsAreStoredInSinglePrecision) {
  Machine machine;
  RD = 2.0 / 180 * 3.14159F;
  // The product is formed in double and rounded once, when it is stored.
  EXPECT_EQ(RD.value(), static_cast<float>(2.0 / 180 * static_cast<double>(3.14159F)));
  CY = 250 - 26.97F;
  EXPECT_EQ(CY.value(), 223.03F);
}

// The pace: statements run at 4,000,000 per second of the host's clock.
TEST(Pace, ADelayLoopOfOneHundredThousandCountsLasts25Milliseconds) {
  Machine machine;
  machine.runtime.run([] {
    PbCheckTrapMsg();
    delay_loop(J, 1, 100000);
  });
  // As after a BASIC FOR loop, the counter ends one past its limit.
  EXPECT_EQ(J.value(), 100001.0F);
  // 100,000 / 4,000,000 = 0.025 s, give or take one service interval of statements.
  EXPECT_NEAR(machine.host.now_s(), 0.025, kServiceInterval / kStatementsPerSecond);
  // One statement per count, plus the PbCheckTrapMsg before the loop.
  EXPECT_EQ(machine.runtime.statements(), 100001u);
}

TEST(Pace, FollowsTheRateThatThePaceControlSets) {
  Machine machine;
  machine.runtime.set_statements_per_second(kStatementsPerSecond / 4);
  machine.runtime.run([] { delay_loop(J, 1, 100000); });
  EXPECT_NEAR(machine.host.now_s(), 0.1, 0.001);
}

// Global so that the captureless frame hooks can reach it. It outlives each test, so a test clears
// it before installing its hook.
std::vector<Picture> g_frames;

TEST(Frames, EachPauseOfADemonstrationShowsOneFrameOfItsStep) {
  Machine machine;
  g_frames.clear();
  machine.host.on_frame = [](const Picture& picture) { g_frames.push_back(picture); };
  machine.runtime.run([] {
    for (I = 0; I < 20; I = I + 1) {
      PbCheckTrapMsg(); segment(10 * I, 0, 10 * I, 100, 13);
      // 25 ms is longer than one frame interval of 1/60 s and shorter than two, so each pause has
      // room for one frame.
      PbCheckTrapMsg(); delay_loop(J, 1, 100000);
      PbCheckTrapMsg(); take_away_segment(10 * I, 0, 10 * I, 100, 13);
    }
  });
  ASSERT_EQ(g_frames.size(), 20u);
  for (int step = 0; step < 20; ++step) {
    int lit = 0;
    // Row 50 crosses every segment. Exactly one lit pixel means that this step's segment is there
    // and the previous one is gone.
    for (int x = 0; x < kPlaneWidth; ++x) lit += g_frames[static_cast<std::size_t>(step)][50 * kPlaneWidth + x] == 13;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(g_frames[static_cast<std::size_t>(step)][static_cast<std::size_t>(50 * kPlaneWidth + 10 * step)], 13);
  }
}

TEST(Frames, NoFrameIsShownHalfwayThroughAPassOnlyWhenItWaits) {
  Machine machine({"5"});
  g_frames.clear();
  machine.host.on_frame = [](const Picture& picture) { g_frames.push_back(picture); };
  machine.runtime.run([] {
    // A long erase-and-redraw pass, far longer than a frame: 2,000,000 statements.
    for (TT = 0; TT < 2000; TT = TT + 1) {
      // The column is blank from here until the redraw 999 statements later; a frame shown in
      // between would catch it missing.
      PbCheckTrapMsg(); filled_box(TT / 4, 0, TT / 4, 399, 0);
      for (int k = 0; k < 999; ++k) PbCheckTrapMsg();
      PbCheckTrapMsg(); filled_box(TT / 4, 0, TT / 4, 399, 12);
    }
    wait_for_key();
  });
  // 2000 passes of 1001 statements take 0.5005 s, about thirty frame intervals, yet only the wait
  // may show a frame.
  EXPECT_GT(machine.host.now_s(), 0.5);
  ASSERT_EQ(g_frames.size(), 1u);
  EXPECT_EQ(g_frames[0], machine.runtime.picture());
}

TEST(Frames, AreShownAtMostSixtyTimesPerSecond) {
  Machine machine({"1", "2", "3", "4", "5", "6"});
  machine.runtime.run([] {
    // The loop has no exit of its own: the run ends at the seventh wait, when the six scripted
    // keys are used up.
    for (;;) {
      PbCheckTrapMsg(); dot(10 * TT, 10, 15);
      PbCheckTrapMsg(); TT = TT + 1;
      wait_for_key();
    }
  });
  EXPECT_EQ(machine.host.frames(), 7u);  // one per key-wait, each a frame interval apart
  // Seven frames have six intervals between them.
  EXPECT_NEAR(machine.host.now_s(), 6.0 / 60.0, 1e-3);
}

}  // namespace
}  // namespace kiseki
