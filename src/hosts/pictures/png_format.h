#pragma once
// The picture as a PNG, in the two halves around its deflate step, so that
// every host writes the same file with the deflate it has (zlib natively, the
// browser's CompressionStream on the page): an indexed image of 4 bits a pixel,
// each pixel's value its colour index, the 16 colours of the palette in its
// PLTE chunk, every row unfiltered (runs of one colour index compress best
// so). Plain C++, no image library.
#include <span>
#include <vector>

#include "hosts/pictures/palette.h"
#include "runtime/screen.h"

namespace kiseki {

// What the IDAT chunk holds before it is compressed: each row its filter byte
// (0, none) and two pixels a byte, the left one in the high half.
std::vector<unsigned char> png_scanlines(const Picture& picture);

// The whole file around `compressed`, the scanlines in the zlib format
// (RFC 1950): signature, IHDR, PLTE, one IDAT and IEND.
std::vector<unsigned char> png_file(const Palette& palette, std::span<const unsigned char> compressed);

}  // namespace kiseki
