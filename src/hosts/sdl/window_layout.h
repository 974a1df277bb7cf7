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

// The scale a window opens at without --scale: 2 where the usable part of the
// display has room for it, else 1.
inline int opening_scale(int usable_width, int usable_height) {
  return usable_width >= 2 * kPlaneWidth && usable_height >= 2 * kPlaneHeight ? 2 : 1;
}

}  // namespace kiseki
