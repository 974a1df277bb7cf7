// The PNG's chunks and scanlines apart from their deflate: the page deflates
// them with the browser's CompressionStream, the native hosts with zlib, and
// any zlib stream of the scanlines must make the same 4-bit indexed picture.
#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/pictures/palette.h"
#include "hosts/pictures/png_format.h"
#include "hosts/pictures/png_image.h"
#include "pictures_support.h"

namespace kiseki {
namespace {

// Every colour index in bands, with an odd column where the left and the right
// half of a byte differ.
Picture bands() {
  Picture picture{};
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x)
      picture[static_cast<std::size_t>(y) * kPlaneWidth + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(x == 333 ? 15 - (y % 16) : (x / 40 + y / 100) % kColourCount);
  return picture;
}

std::vector<unsigned char> zlib_stream(const std::vector<unsigned char>& data, int level) {
  std::vector<unsigned char> out(compressBound(static_cast<uLong>(data.size())));
  uLongf length = static_cast<uLongf>(out.size());
  EXPECT_EQ(compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), level), Z_OK);
  out.resize(length);
  return out;
}

TEST(PngFormat, AnyZlibStreamOfTheScanlinesMakesTheSameIndexedPicture) {
  const Picture picture = bands();
  const std::vector<unsigned char> lines = png_scanlines(picture);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPlaneWidth / 2 + 1) * kPlaneHeight);
  for (const Palette& palette : {kScreenPalette, kPrintPalette}) {
    for (int level : {0, 1, 6, 9}) {  // 0: stored blocks, no compression at all
      SCOPED_TRACE(level);
      const std::vector<unsigned char> file = png_file(palette, zlib_stream(lines, level));
      const std::string bytes(file.begin(), file.end());
      ASSERT_GT(bytes.size(), 26u);
      EXPECT_EQ(bytes[24], 4) << "bits a pixel";
      EXPECT_EQ(bytes[25], 3) << "colour type: indexed";
      const auto decoded = testing::decode_png(bytes);
      ASSERT_TRUE(decoded) << "libpng reads it, CRCs and all";
      EXPECT_TRUE(*decoded == testing::rgb_of(picture, palette));
    }
  }
  const std::vector<unsigned char> native = encode_png(picture, kScreenPalette);
  EXPECT_EQ(native, png_file(kScreenPalette, zlib_stream(lines, 8)))
      << "the native file is the same chunks, deflated at level 8";
}

}  // namespace
}  // namespace kiseki
