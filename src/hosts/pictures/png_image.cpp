#include "hosts/pictures/png_image.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <new>

namespace kiseki {
namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

}  // namespace

std::vector<unsigned char> encode_png(const Picture& picture, const Palette& palette) {
  // Two pixels a byte, the left one in the high half.
  constexpr int kRowBytes = kPlaneWidth / 2;
  std::vector<png_byte> packed(static_cast<std::size_t>(kRowBytes) * kPlaneHeight);
  std::array<png_bytep, kPlaneHeight> rows{};
  for (int y = 0; y < kPlaneHeight; ++y) {
    png_bytep row = packed.data() + static_cast<std::size_t>(y) * kRowBytes;
    rows[static_cast<std::size_t>(y)] = row;
    const std::uint8_t* source = picture.data() + static_cast<std::size_t>(y) * kPlaneWidth;
    for (int x = 0; x < kRowBytes; ++x)
      row[x] = static_cast<png_byte>(((source[2 * x] & 0x0F) << 4) | (source[2 * x + 1] & 0x0F));
  }
  std::array<png_color, kColourCount> colours{};
  for (std::size_t k = 0; k < colours.size(); ++k)
    colours[k] = {static_cast<png_byte>(palette[k] >> 16), static_cast<png_byte>(palette[k] >> 8),
                  static_cast<png_byte>(palette[k])};

  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  // libpng reports its errors by a long jump back here; writing into memory can
  // only fail for want of memory.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::bad_alloc();
  }
  png_set_write_fn(png, &out, append, no_flush);
  png_set_IHDR(png, info, kPlaneWidth, kPlaneHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), kColourCount);
  // Runs of one colour index: no filter compresses best. Level 8 comes within
  // 2 % of level 9's size in a third of its time (frames are written by the
  // hundred).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 8);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace kiseki
