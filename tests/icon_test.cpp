// The program's icon at every size the build draws, and icongen's PNG files.
#include <png.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/icon/icon.h"
#include "runtime/screen.h"
#include "temporary_folder.h"

namespace kiseki {
namespace {

// The palette's entries carry no alpha, while icon_argb returns it in the top byte; 0xFF there
// makes the colours opaque and directly comparable with the icon's pixels.
constexpr std::uint32_t kBlack = 0xFF000000 | kPalette[0];
constexpr std::uint32_t kDot = 0xFF000000 | kPalette[14];
constexpr std::uint32_t kPoint = 0xFF000000 | kPalette[15];

// The pixels lie row by row, size * size of them. at() does not check its arguments, so the tests
// assert the vector's length before they use it.
struct Icon {
  int size;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

// The 4-connected areas of one colour.
int areas_of(const Icon& icon, std::uint32_t colour) {
  // A flood fill from each pixel that has the colour and was not reached before; the number of
  // fills is the number of areas. Pixels that touch only at a corner are not joined, so two such
  // dots would count as two.
  std::vector<bool> seen(icon.pixels.size());
  int areas = 0;
  for (int start = 0; start < icon.size * icon.size; ++start) {
    if (seen[static_cast<std::size_t>(start)] || icon.pixels[static_cast<std::size_t>(start)] != colour) continue;
    ++areas;
    std::vector<int> todo = {start};
    seen[static_cast<std::size_t>(start)] = true;
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      const int x = at % icon.size, y = at / icon.size;
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& [nx, ny] : next) {
        // This must come before the index is worked out. At size 16 the left neighbour of (0, 2)
        // would otherwise become index 31, the last pixel of the row above.
        if (nx < 0 || ny < 0 || nx >= icon.size || ny >= icon.size) continue;
        const auto k = static_cast<std::size_t>(ny * icon.size + nx);
        if (seen[k] || icon.pixels[k] != colour) continue;
        // Marking a pixel when it is queued, not when it is taken out, keeps it from being queued
        // again by another neighbour.
        seen[k] = true;
        todo.push_back(static_cast<int>(k));
      }
    }
  }
  return areas;
}

// The farthest any corner of a figure's pixel lies from the icon's centre.
double reach_of_figure(const Icon& icon) {
  // The centre is measured in pixel edges, so at size 32 it is 16.0, the corner shared by pixels
  // 15 and 16. That is why both x and x + 1 are tried for each pixel: its outermost corner counts,
  // not its middle.
  const double centre = icon.size / 2.0;
  double reach = 0;
  for (int y = 0; y < icon.size; ++y)
    for (int x = 0; x < icon.size; ++x)
      if (icon.at(x, y) != kBlack)
        for (const int cx : {x, x + 1})
          for (const int cy : {y, y + 1}) reach = std::max(reach, std::hypot(cx - centre, cy - centre));
  return reach;
}

// The window's icon as it has always been: '.' background, 'o' the ring's dots,
// 'A' the point.
TEST(Icon, DesignSizeIsTheWindowsIcon) {
  const char* const expected[kIconDesignSize_px] = {
      "................................", "................................", "...............oo...............",
      "..............oooo..............", "........oooo..oooo..oooo........", "........oooo...oo...oooo........",
      "........oooo........oooo........", ".........oo..........oo.........", "....ooo..................ooo....",
      "....oooo................oooo....", "....oooo................oooo....", "....ooo..................ooo....",
      "................................", "................................", "...oo.........AAAA.........oo...",
      "..oooo........AAAA........oooo..", "..oooo........AAAA........oooo..", "...oo.........AAAA.........oo...",
      "................................", "................................", "....ooo..................ooo....",
      "....oooo................oooo....", "....oooo................oooo....", "....ooo..................ooo....",
      ".........oo..........oo.........", "........oooo........oooo........", "........oooo...oo...oooo........",
      "........oooo..oooo..oooo........", "..............oooo..............", "...............oo...............",
      "................................", "................................"};
  // Each row is turned back into text, so a failure shows the drawn row beside the expected one. A
  // colour outside the three becomes '?', which no expected row contains.
  const Icon icon{kIconDesignSize_px, icon_argb(kIconDesignSize_px)};
  ASSERT_EQ(icon.pixels.size(), 32U * 32U);
  for (int y = 0; y < icon.size; ++y) {
    std::string row;
    for (int x = 0; x < icon.size; ++x) {
      const std::uint32_t pixel = icon.at(x, y);
      row += pixel == kBlack ? '.' : pixel == kDot ? 'o' : pixel == kPoint ? 'A' : '?';
    }
    EXPECT_EQ(row, expected[y]) << "row " << y;
  }
}

// Serves both the parameterised test and the icongen test below.
struct SizeCase {
  int size;
  IconShape shape;
};

class IconAtSize : public ::testing::TestWithParam<SizeCase> {};

// At every size: opaque, three colours, twelve separate dots around one point in
// the middle, mirror-symmetric, the corners background, and the figure inside its
// bounds: the square's figure fills 7/8 of it, the maskable one stays inside the
// central circle of 80 % of the size that any mask keeps.
TEST_P(IconAtSize, IsTheFigureScaled) {
  const auto [size, shape] = GetParam();
  const Icon icon{size, icon_argb(size, shape)};
  ASSERT_EQ(icon.pixels.size(), static_cast<std::size_t>(size * size));
  for (const std::uint32_t pixel : icon.pixels)
    ASSERT_TRUE(pixel == kBlack || pixel == kDot || pixel == kPoint) << std::hex << pixel;
  EXPECT_EQ(areas_of(icon, kDot), 12);
  EXPECT_EQ(areas_of(icon, kPoint), 1);
  // The sizes tested are even, so the centre falls between four pixels, columns and rows 7 and 8
  // at size 16, and all four must belong to the point.
  const int middle = size / 2;
  for (const int x : {middle - 1, middle})
    for (const int y : {middle - 1, middle}) EXPECT_EQ(icon.at(x, y), kPoint);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size / 2; ++x) {
      // Half the width is enough, since each comparison covers a pixel and its mirror image. The
      // next check swaps the coordinates to do the same for top and bottom.
      ASSERT_EQ(icon.at(x, y), icon.at(size - 1 - x, y)) << "left and right differ at " << x << "," << y;
      ASSERT_EQ(icon.at(y, x), icon.at(y, size - 1 - x)) << "top and bottom differ at " << y << "," << x;
    }
  for (const int corner : {0, size - 1}) {
    EXPECT_EQ(icon.at(corner, 0), kBlack);
    EXPECT_EQ(icon.at(corner, size - 1), kBlack);
  }
  // The lower limits catch a figure drawn too small. In the 32-pixel icon the farthest corner is
  // that of the dot pixel at (8, 4): 8 across and 12 down from the centre, about 14.42, which lies
  // between 12.8 and 16. A maskable icon of 192 must lie above 57.6 and at most at 76.8.
  const double reach = reach_of_figure(icon);
  if (shape == IconShape::Maskable) {
    EXPECT_LE(reach, 0.4 * size);
    EXPECT_GT(reach, 0.3 * size);
  } else {
    EXPECT_LE(reach, 0.5 * size);
    EXPECT_GT(reach, 0.4 * size);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconAtSize,
                         ::testing::Values(SizeCase{16, IconShape::Square}, SizeCase{32, IconShape::Square},
                                           SizeCase{48, IconShape::Square}, SizeCase{64, IconShape::Square},
                                           SizeCase{128, IconShape::Square}, SizeCase{256, IconShape::Square},
                                           SizeCase{192, IconShape::Maskable}, SizeCase{512, IconShape::Maskable},
                                           SizeCase{48, IconShape::Maskable}),
                         [](const ::testing::TestParamInfo<SizeCase>& size_case) {
                           // The shape is part of the name because size 48 occurs with both, and
                           // GoogleTest requires the names within a suite to be unique.
                           return std::to_string(size_case.param.size) +
                                  (size_case.param.shape == IconShape::Maskable ? "Maskable" : "Square");
                         });

// icongen writes what icon_argb draws, as an RGBA PNG; a bad command line is refused.
class Icongen : public ::testing::Test {
 protected:
  // The command goes through the shell, which splits the one string into arguments. The result is
  // the exit status, or -1 if the command did not exit normally, so a crash cannot pass for a
  // refusal.
  static int run(const std::string& arguments) {
    const int status = std::system((std::string(KISEKI_ICONGEN) + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Declared before dir_, which is initialised from it.
  testing::TemporaryFolder temporary_;
  const std::filesystem::path dir_ = temporary_.path();
};

TEST_F(Icongen, WritesTheIconAsRgbaPng) {
  for (const auto& [size, shape] : {SizeCase{48, IconShape::Square}, SizeCase{192, IconShape::Maskable}}) {
    const std::string path = (dir_ / "icon.png").string();
    // Both rounds use the same path, so the second also checks that an existing file is replaced.
    ASSERT_EQ(run("--size " + std::to_string(size) + (shape == IconShape::Maskable ? " --maskable " : " ") + path), 0);
    png_image image{};
    // libpng's simplified reader expects the version to be set before the first call. That call
    // reads the header; the pixels come with png_image_finish_read.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(size));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(size));
    // The output format has to be chosen between the two calls, since PNG_IMAGE_SIZE and the final
    // read both depend on it: four bytes a pixel here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0) << image.message;
    const std::vector<std::uint32_t> expected = icon_argb(size, shape);
    ASSERT_EQ(rgba.size(), expected.size() * 4);
    for (std::size_t k = 0; k < expected.size(); ++k) {
      // The bytes come as red, green, blue, alpha and are put together as alpha, red, green, blue:
      // 12 34 56 FF becomes 0xFF123456. Alpha is widened first because a byte promoted to int
      // would not fit after a shift by 24.
      const std::uint32_t pixel = static_cast<std::uint32_t>(rgba[4 * k + 3]) << 24 | rgba[4 * k] << 16 |
                                  rgba[4 * k + 1] << 8 | rgba[4 * k + 2];
      ASSERT_EQ(pixel, expected[k]) << "pixel " << k << " of size " << size;
    }
  }
}

TEST_F(Icongen, RefusesABadCommandLine) {
  const std::string out = (dir_ / "icon.png").string();
  // In order: no arguments, no size, a path in place of the size, zero, a size too large, trailing
  // letters, no path, an unknown option and two paths.
  for (const std::string& arguments :
       std::vector<std::string>{"", out, "--size " + out, "--size 0 " + out, "--size 4097 " + out, "--size 12x " + out,
                                "--size 32", "--size 32 --round " + out, "--size 32 " + out + " " + out}) {
    EXPECT_EQ(run(arguments), 64) << "icongen " << arguments;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  // A well-formed command line whose file cannot be written gives 1, which keeps it apart from the
  // 64 for a refused one.
  EXPECT_EQ(run("--size 32 " + (dir_ / "missing" / "icon.png").string()), 1);
}

}  // namespace
}  // namespace kiseki
