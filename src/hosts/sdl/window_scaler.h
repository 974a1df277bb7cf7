#pragma once
// The picture scaled by hand into the window's own pixels: which window pixels
// a rectangle of the picture covers, and the scaling itself, into the memory of
// a 16- or 32-bit surface. Where the picture goes is window_layout.h's. No
// window system here.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/screen.h"

namespace kiseki {

// The pixel memory of a surface: `pitch` bytes from the start of one row to
// the next.
struct SurfacePixels {
  void* pixels = nullptr;
  int pitch = 0;
};

// The window pixels that picture pixels `area` cover with the picture at
// `place` (a whole scale: place.w / kPlaneWidth), clipped to a surface of
// `width` x `height`; empty (0 x 0) when none of them is on it.
inline PixelRect covered_pixels(const PixelRect& place, const PixelRect& area, int width, int height) {
  const int scale = place.w / kPlaneWidth;
  if (area.w <= 0 || area.h <= 0) return {};
  const int left = std::max(0, place.x + area.x * scale);
  const int top = std::max(0, place.y + area.y * scale);
  const int right = std::min(width, place.x + (area.x + area.w) * scale);
  const int bottom = std::min(height, place.y + (area.y + area.h) * scale);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

// Draws the window pixels `device` (covered by the picture at `place`, as
// covered_pixels gives them) of `picture` into a surface of `Pixel`s, each
// colour index through `mapped`, the palette in the surface's format. Each
// picture row is converted once; the other window rows of its block are copies
// of the first.
template <typename Pixel>
void draw_scaled(const Picture& picture, const PixelRect& device, const PixelRect& place,
                 const std::uint32_t (&mapped)[kColourCount], SurfacePixels surface) {
  const int scale = place.w / kPlaneWidth;
  auto row = [&](int y) {
    std::uint8_t* start = static_cast<std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    return reinterpret_cast<Pixel*>(start) + device.x;
  };
  const std::size_t bytes = static_cast<std::size_t>(device.w) * sizeof(Pixel);
  int converted = -1;  // the picture row that the window row above holds
  for (int y = device.y; y < device.y + device.h; ++y) {
    const int source_y = (y - place.y) / scale;
    Pixel* out = row(y);
    if (source_y == converted) {
      std::memcpy(out, row(y - 1), bytes);
      continue;
    }
    const std::uint8_t* source = picture.data() + source_y * kPlaneWidth;
    const int right = device.x + device.w;
    for (int x = device.x; x < right;) {
      const int source_x = (x - place.x) / scale;
      const auto colour = static_cast<Pixel>(mapped[source[source_x] & 0x0F]);
      const int end = std::min(right, place.x + (source_x + 1) * scale);
      for (; x < end; ++x) *out++ = colour;
    }
    converted = source_y;
  }
}

}  // namespace kiseki
