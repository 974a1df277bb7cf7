#pragma once
// Pixel algorithms of the graphics plane. Coordinates are whole pixels here; the
// runtime maps the program's single-precision coordinates to them first.
// Everything is clipped to the plane, whatever the coordinates.
#include <cstdint>
#include <string_view>

#include "runtime/screen.h"

namespace kiseki {

// The nearest pixel, halves away from zero. Coordinates beyond +-2^60 are held
// there, which keeps every later sum in range and lies far outside the plane.
std::int64_t to_pixel(double coordinate);

// Both end pixels and the Bresenham pixels between them, walked from (x0, y0) to
// (x1, y1). At an exact tie between two pixels the walk takes the step on the
// minor axis, so the result depends on which end comes first.
void draw_segment(Plane& plane, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                  std::uint8_t colour);
// The four edges of the rectangle between two corners.
void draw_box_outline(Plane& plane, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                      std::uint8_t colour);
// Every pixel of the rectangle between two corners, the corners included.
void fill_box(Plane& plane, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint8_t colour);
// The outline of the midpoint circle algorithm; the centre is not set.
void draw_circle(Plane& plane, std::int64_t cx, std::int64_t cy, std::int64_t radius, std::uint8_t colour);
// Sets the pixels of the glyphs of a text, the first with its top-left corner at
// (x, y), each character 8 px wide if ASCII and 16 px otherwise. Returns how many
// characters had no glyph.
int draw_text(Plane& plane, std::int64_t x, std::int64_t y, std::string_view utf8, std::uint8_t colour);

// The picture a viewer sees: the plane with the character screen over it, each
// glyph's pixels in its cell's colour and the plane showing everywhere else.
// Returns how many characters had no glyph.
int compose(const Plane& plane, const TextScreen& text, Picture& out);
// The same for one area of the picture, into `out` (the area's top-left pixel,
// `stride` bytes a row). Counts the characters without a glyph in that area.
int compose_area(const Plane& plane, const TextScreen& text, const PixelRect& area, std::uint8_t* out, int stride);

}  // namespace kiseki
