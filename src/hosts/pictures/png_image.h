#pragma once
// The picture as a PNG: an indexed image of 4 bits a pixel, each pixel's value
// its colour index, the 16 colours of the palette in its PLTE chunk.
#include <vector>

#include "hosts/pictures/palette.h"
#include "runtime/screen.h"

namespace kiseki {

std::vector<unsigned char> encode_png(const Picture& picture, const Palette& palette);

}  // namespace kiseki
