// The window's scaler: which window pixels a changed rectangle of the picture
// covers, and the picture drawn into 16- and 32-bit surface memory at a whole
// scale, compared pixel by pixel with the picture itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/sdl/window_layout.h"
#include "hosts/sdl/window_scaler.h"

namespace kiseki {
namespace {

TEST(WindowScaler, CoveredPixelsAreTheAreaAtTheScaleClippedToTheSurface) {
  struct Case {
    int width, height;  // the surface
    PixelRect area;     // picture pixels
    PixelRect expected;
  };
  const Case cases[] = {
      {640, 400, {0, 0, 640, 400}, {0, 0, 640, 400}},
      {640, 400, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {1280, 800, {10, 20, 30, 40}, {20, 40, 60, 80}},
      {1920, 1080, {0, 0, 640, 400}, {320, 140, 1280, 800}},  // letterboxed, 2x
      {1920, 1080, {639, 399, 1, 1}, {1598, 938, 2, 2}},      // the last pixel
      {2000, 1300, {1, 2, 3, 4}, {43, 56, 9, 12}},            // 3x, the picture at (40, 50)
      {600, 300, {0, 0, 640, 400}, {0, 0, 600, 300}},         // smaller than the picture
      {600, 300, {10, 40, 20, 20}, {0, 0, 10, 10}},           // cut at the top left
      {600, 300, {610, 340, 20, 20}, {590, 290, 10, 10}},     // cut at the bottom right
      {600, 300, {625, 100, 10, 10}, {0, 0, 0, 0}},           // right of the surface
      {600, 300, {100, 360, 10, 10}, {0, 0, 0, 0}},           // below it
      {1280, 800, {5, 5, 0, 10}, {0, 0, 0, 0}},               // nothing to cover
  };
  for (const Case& c : cases) {
    const PixelRect place = picture_rect(c.width, c.height);
    EXPECT_EQ(covered_pixels(place, c.area, c.width, c.height), c.expected)
        << c.width << " x " << c.height << ", area " << c.area.x << "," << c.area.y << " " << c.area.w << " x "
        << c.area.h;
  }
}

// A picture with every colour index somewhere in every row and column, and
// stray high bits, which the scaler must ignore.
std::unique_ptr<Picture> test_picture() {
  auto picture = std::make_unique<Picture>();
  std::uint32_t state = 12345;
  for (std::uint8_t& pixel : *picture) {
    state = state * 1103515245u + 12345u;
    pixel = static_cast<std::uint8_t>(state >> 16);
  }
  return picture;
}

// Each colour index in a surface's format: distinct values that use the high
// bytes of the pixel too.
constexpr std::uint32_t kMapped[kColourCount] = {0x0000F000, 0x01020304, 0x0A0B0C0D, 0x11112222, 0x3333C0DE, 0x4444ABCD,
                                                 0x55550102, 0x6666FEDC, 0x77770F0F, 0x8888F0F0, 0x99991234, 0xAAAA4321,
                                                 0xBBBB8765, 0xCCCC5678, 0xDDDD9ABC, 0xEEEECBA9};

template <typename Pixel>
void expect_drawn_as_the_picture(int width, int height, const PixelRect& area) {
  const std::unique_ptr<Picture> picture = test_picture();
  const PixelRect place = picture_rect(width, height);
  const int scale = place.w / kPlaneWidth;
  const PixelRect device = covered_pixels(place, area, width, height);
  ASSERT_GT(device.w, 0);
  // Rows longer than the surface, as a surface's pitch may be, and filled with
  // a value that no colour maps to: what lies outside `device` must keep it.
  const int row_pixels = width + 3;
  constexpr auto kUntouched = static_cast<Pixel>(0x5A5A5A5A);
  std::vector<Pixel> memory(static_cast<std::size_t>(row_pixels) * static_cast<std::size_t>(height), kUntouched);
  draw_scaled<Pixel>(*picture, device, place, kMapped,
                     SurfacePixels{memory.data(), row_pixels * static_cast<int>(sizeof(Pixel))});

  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < row_pixels; ++x) {
      const bool inside = x >= device.x && x < device.x + device.w && y >= device.y && y < device.y + device.h;
      Pixel expected = kUntouched;
      if (inside) {
        const int source_x = (x - place.x) / scale;
        const int source_y = (y - place.y) / scale;
        expected =
            static_cast<Pixel>(kMapped[(*picture)[static_cast<std::size_t>(source_y * kPlaneWidth + source_x)] & 0x0F]);
      }
      const Pixel got = memory[static_cast<std::size_t>(y * row_pixels + x)];
      if (got != expected && ++wrong <= 3)
        ADD_FAILURE() << width << " x " << height << ": window pixel " << x << "," << y
                      << (inside ? " shows the wrong colour" : " outside the area was written");
    }
  EXPECT_EQ(wrong, 0) << width << " x " << height << ", area " << area.x << "," << area.y << " " << area.w << " x "
                      << area.h;
}

struct DrawCase {
  int width, height;
  PixelRect area;
};
// 1x to 3x, centred and letterboxed, whole pictures and parts, cut by the
// surface's edges.
constexpr DrawCase kDrawCases[] = {
    {640, 400, {0, 0, 640, 400}},   {1280, 800, {0, 0, 640, 400}},  {1300, 820, {0, 0, 640, 400}},
    {1300, 820, {17, 33, 101, 57}}, {2000, 1300, {0, 0, 640, 400}}, {2000, 1300, {631, 1, 9, 398}},
    {600, 300, {0, 0, 640, 400}},   {600, 300, {5, 30, 40, 40}},
};

TEST(WindowScaler, DrawsThePictureInto32BitPixelsAtItsScale) {
  for (const DrawCase& c : kDrawCases) expect_drawn_as_the_picture<std::uint32_t>(c.width, c.height, c.area);
}

TEST(WindowScaler, DrawsThePictureInto16BitPixelsAtItsScale) {
  for (const DrawCase& c : kDrawCases) expect_drawn_as_the_picture<std::uint16_t>(c.width, c.height, c.area);
}

}  // namespace
}  // namespace kiseki
