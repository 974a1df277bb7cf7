#pragma once
// The picture as a PNG file (png_format.h), deflated by zlib.
#include <vector>

#include "hosts/pictures/palette.h"
#include "runtime/screen.h"

namespace kiseki {

std::vector<unsigned char> encode_png(const Picture& picture, const Palette& palette);

}  // namespace kiseki
