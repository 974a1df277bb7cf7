#pragma once
// Where the 640 x 400 picture goes in the window: always a whole number of
// device pixels per picture pixel, centred on black. No window system here.
#include <algorithm>

#include "runtime/screen.h"

namespace kiseki {

// The largest whole scale at which the picture fits into `width` x `height`
// device pixels; 1 when even that does not fit.
inline int whole_scale(int width, int height) {
  return std::max(1, std::min(width / kPlaneWidth, height / kPlaneHeight));
}

// The picture at its whole scale, centred in an output of `width` x `height`.
inline PixelRect picture_rect(int width, int height) {
  const int scale = whole_scale(width, height);
  const int w = kPlaneWidth * scale;
  const int h = kPlaneHeight * scale;
  return {(width - w) / 2, (height - h) / 2, w, h};
}

// The scale a window opens at without --scale: the largest whole scale at which
// the window takes at most 90 % of the display's usable part in both directions
// (room for the title bar and a margin), at least 1.
inline int opening_scale(int usable_width, int usable_height) {
  const int by_width = usable_width * 9 / (10 * kPlaneWidth);
  const int by_height = usable_height * 9 / (10 * kPlaneHeight);
  return std::max(1, std::min(by_width, by_height));
}

// Where a place on the window's surface falls on the picture placed at `place`,
// in the program's coordinates. The surface place is continuous (device pixel
// i spans i to i + 1); the program's coordinate k is the centre of picture
// pixel k, as its drawing rounds to the nearest pixel. Outside the picture the
// result lies beyond 0 ... 639 x 399, and the pointer takes the nearest edge.
struct PicturePoint {
  double x;
  double y;
};
inline PicturePoint picture_point(const PixelRect& place, double surface_x, double surface_y) {
  const double scale = static_cast<double>(place.w) / kPlaneWidth;
  return {(surface_x - place.x) / scale - 0.5, (surface_y - place.y) / scale - 0.5};
}

}  // namespace kiseki
