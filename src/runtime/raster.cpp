/*
 * Draws segments, boxes, circles and text into the plane, and composes plane and text screen into
 * a picture. to_pixel() bounds coordinates that may lie far outside. Boxes are cut to the plane
 * before their loops run, segments only along their longer axis; the remaining pixels go to
 * Plane::set(), which has to cope with those outside. Composition copies the plane first and lays
 * the glyphs over it.
 */
#include "runtime/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/font.h"

namespace kiseki {
namespace {

// With coordinates held to 2^60 either way, the difference of two is at most 2^61 and fits in 64
// bits.
constexpr std::int64_t kFarOutside = std::int64_t{1} << 60;

// minor_offset() multiplies two lengths of up to 2^61 and doubles the result, which needs up to
// 2^123.
__extension__ typedef __int128 Wide;

std::int64_t abs64(std::int64_t v) { return v < 0 ? -v : v; }

// Minor-axis offset at step i of a walk with major length `major` and minor
// length `minor`: i * minor / major rounded to nearest, ties towards the far end.
std::int64_t minor_offset(std::int64_t i, std::int64_t major, std::int64_t minor) {
  // Adding `major` before dividing by twice `major` does the rounding: with major 4 and minor 2,
  // step 1 gives (4 + 4) / 8 = 1.
  return static_cast<std::int64_t>((Wide{2} * i * minor + major) / (Wide{2} * major));
}

// The steps i in [0, length] at which start + step * i lies in [0, limit).
bool steps_inside(std::int64_t start, std::int64_t step, std::int64_t length, std::int64_t limit, std::int64_t& first,
                  std::int64_t& last) {
  // Start -5, step 1, length 10 and limit 8 give steps 5 to 10, positions 0 to 5.
  if (step > 0) {
    first = std::max<std::int64_t>(0, -start);
    last = std::min<std::int64_t>(length, limit - 1 - start);
  } else {
    first = std::max<std::int64_t>(0, start - (limit - 1));
    last = std::min<std::int64_t>(length, start);
  }
  return first <= last;
}

}  // namespace

std::int64_t to_pixel(double coordinate) {
  // The negated comparison also catches NaN, which lands far outside instead of reaching the
  // integer cast.
  if (!(coordinate > -static_cast<double>(kFarOutside))) return -kFarOutside;
  if (!(coordinate < static_cast<double>(kFarOutside))) return kFarOutside;
  return static_cast<std::int64_t>(std::round(coordinate));
}

void draw_segment(Plane& plane, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                  std::uint8_t colour) {
  const std::int64_t dx = abs64(x1 - x0);
  const std::int64_t dy = abs64(y1 - y0);
  const std::int64_t sx = x1 < x0 ? -1 : 1;
  const std::int64_t sy = y1 < y0 ? -1 : 1;
  std::int64_t first = 0;
  std::int64_t last = 0;
  // Walking the longer axis sets one pixel per step and leaves no gaps.
  if (dx >= dy) {
    if (dx == 0) {
      plane.set(x0, y0, colour);
      return;
    }
    // Steps still count from the true start, so a cut segment keeps the slope and pixels of the
    // whole one.
    if (!steps_inside(x0, sx, dx, kPlaneWidth, first, last)) return;
    for (std::int64_t i = first; i <= last; ++i) plane.set(x0 + sx * i, y0 + sy * minor_offset(i, dx, dy), colour);
  } else {
    if (!steps_inside(y0, sy, dy, kPlaneHeight, first, last)) return;
    for (std::int64_t i = first; i <= last; ++i) plane.set(x0 + sx * minor_offset(i, dy, dx), y0 + sy * i, colour);
  }
}

void fill_box(Plane& plane, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint8_t colour) {
  const std::int64_t left = std::max<std::int64_t>(std::min(x0, x1), 0);
  const std::int64_t right = std::min<std::int64_t>(std::max(x0, x1), kPlaneWidth - 1);
  const std::int64_t top = std::max<std::int64_t>(std::min(y0, y1), 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::max(y0, y1), kPlaneHeight - 1);
  // An empty row range needs no such test, as the loop below then does not run.
  if (left > right) return;
  for (std::int64_t y = top; y <= bottom; ++y)
    plane.fill_row(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right), colour);
}

void draw_box_outline(Plane& plane, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                      std::uint8_t colour) {
  const std::int64_t left = std::min(x0, x1);
  const std::int64_t right = std::max(x0, x1);
  const std::int64_t top = std::min(y0, y1);
  const std::int64_t bottom = std::max(y0, y1);
  // Each side is a box one pixel thick, so it gets fill_box()'s clipping; corners are drawn twice
  // in the same colour.
  fill_box(plane, left, top, right, top, colour);
  fill_box(plane, left, bottom, right, bottom, colour);
  fill_box(plane, left, top, left, bottom, colour);
  fill_box(plane, right, top, right, bottom, colour);
}

void draw_circle(Plane& plane, std::int64_t cx, std::int64_t cy, std::int64_t radius, std::uint8_t colour) {
  if (radius <= 0) {
    plane.set(cx, cy, colour);
    return;
  }
  std::int64_t x = 0;
  std::int64_t y = radius;
  std::int64_t d = 1 - radius;
  // Walks one eighth of the circle and mirrors it; the sign of `d` decides whether y steps in.
  // Radius 3 visits (0,3), (1,3) and (2,2).
  while (x <= y) {
    const std::int64_t points[8][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
    for (const auto& p : points) plane.set(cx + p[0], cy + p[1], colour);
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

int draw_text(Plane& plane, std::int64_t x, std::int64_t y, std::string_view utf8, std::uint8_t colour) {
  int missing = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::uint32_t cp = next_code_point(utf8, pos);
    const Glyph* glyph = find_glyph(cp);
    if (glyph == nullptr) {
      ++missing;
    } else {
      for (int row = 0; row < kCellHeight; ++row) {
        const std::uint16_t bits = glyph->rows[row];
        for (int col = 0; col < glyph->width_px; ++col)
          if (bits & (0x8000u >> col)) plane.set(x + col, y + row, colour);
      }
    }
    // Advances for a missing glyph too, leaving a gap, and by the character's columns rather than
    // the glyph's drawn width.
    x += columns_of(cp) * kCellWidth;
  }
  return missing;
}

// The area must lie inside the picture, since the plane's rows are copied unclipped. `stride` is
// the distance between rows in `out`, which lets a tile buffer and a whole picture share this
// code.
int compose_area(const Plane& plane, const TextScreen& text, const PixelRect& area, std::uint8_t* out, int stride) {
  const int right = area.x + area.w;
  const int bottom = area.y + area.h;
  for (int y = area.y; y < bottom; ++y)
    std::memcpy(out + (y - area.y) * stride, plane.pixels().data() + y * kPlaneWidth + area.x,
                static_cast<std::size_t>(area.w));
  int missing = 0;
  // A full-width character reaches into the area from the column left of it.
  const int first_column = std::max(0, area.x / kCellWidth - 1);
  // `right` is exclusive; without the -1, a column starting exactly there would be visited.
  const int last_column = (right - 1) / kCellWidth;
  for (int row = area.y / kCellHeight; row <= (bottom - 1) / kCellHeight; ++row) {
    for (int column = first_column; column <= last_column; ++column) {
      const Cell& cell = text.cell(column, row);
      if (cell.continuation || cell.code_point == U' ') continue;
      const Glyph* glyph = find_glyph(cell.code_point);
      if (glyph == nullptr) {
        ++missing;
        continue;
      }
      const int left = column * kCellWidth;
      const int top = row * kCellHeight;
      // A wide glyph in the last column is cut at the screen's edge.
      const int width = std::min<int>(glyph->width_px, (kColumns - column) * kCellWidth);
      // x0 and x1 limit the glyph to the area, so a character straddling two tiles gives each its
      // own part.
      const int x0 = std::max(left, area.x);
      const int x1 = std::min(left + width, right);
      for (int y = std::max(top, area.y); y < std::min(top + kCellHeight, bottom); ++y) {
        const std::uint16_t bits = glyph->rows[y - top];
        std::uint8_t* line = out + (y - area.y) * stride - area.x;
        for (int x = x0; x < x1; ++x)
          if (bits & (0x8000u >> (x - left))) line[x] = cell.colour;
      }
    }
  }
  return missing;
}

int compose(const Plane& plane, const TextScreen& text, Picture& out) {
  return compose_area(plane, text, {0, 0, kPlaneWidth, kPlaneHeight}, out.data(), kPlaneWidth);
}

}  // namespace kiseki
