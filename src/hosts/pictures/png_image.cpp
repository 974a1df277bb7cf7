#include "hosts/pictures/png_image.h"

#include <zlib.h>

#include <new>

#include "hosts/pictures/png_format.h"

namespace kiseki {

std::vector<unsigned char> encode_png(const Picture& picture, const Palette& palette) {
  const std::vector<unsigned char> lines = png_scanlines(picture);
  std::vector<unsigned char> compressed(compressBound(static_cast<uLong>(lines.size())));
  uLongf length = static_cast<uLongf>(compressed.size());
  // Level 8 comes within 2 % of level 9's size in a third of its time (frames
  // are written by the hundred). Into memory of the bound's size it can only
  // fail for want of memory.
  if (compress2(compressed.data(), &length, lines.data(), static_cast<uLong>(lines.size()), 8) != Z_OK)
    throw std::bad_alloc();
  compressed.resize(length);
  return png_file(palette, compressed);
}

}  // namespace kiseki
