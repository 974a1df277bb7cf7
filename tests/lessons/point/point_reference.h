#pragma once
// The point lesson's figure drawn straight onto a plane with the pixel
// algorithms, as the expected picture that the lesson's runs are compared with.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/raster.h"
#include "runtime/screen.h"
#include "runtime/sng.h"

namespace kiseki::testing {

// The largest value below 1 that RND can give.
inline constexpr float kTopRnd = 0.99999994F;

struct Place {
  Sng x, y;
};

// A and the radius as the set-up draws them from three RND values.
struct Circle {
  Circle(float a, float b, float c)
      : cx(static_cast<double>(a) * 200 + 150),
        cy(static_cast<double>(b) * 150 + 200),
        han(static_cast<double>(c) * 170 + 50) {}
  Sng cx, cy, han;

  // P's place at an angle in degrees, pi taken as the single 3.14159.
  Place at(double degrees) const {
    const Sng rd = degrees / 180 * static_cast<double>(3.14159F);
    return {cx + std::cos(rd) * han, cy + std::sin(rd) * han};
  }
};

inline void dot_at(Plane& plane, Place p, std::uint8_t colour) {
  draw_circle(plane, to_pixel(p.x), to_pixel(p.y), 2, colour);
}
inline void segment_between(Plane& plane, Place a, Place b, std::uint8_t colour) {
  draw_segment(plane, to_pixel(a.x), to_pixel(a.y), to_pixel(b.x), to_pixel(b.y), colour);
}
inline void label_at(Plane& plane, Place p, const char* text, std::uint8_t colour) {
  draw_text(plane, to_pixel(Sng(p.x + 12)), to_pixel(Sng(p.y - 6)), text, colour);
}

// The figure for P: both dots, the segment, then both labels.
inline void figure(Plane& plane, const Circle& circle, Place p) {
  const Place a{circle.cx, circle.cy};
  dot_at(plane, a, 15);
  dot_at(plane, p, 15);
  segment_between(plane, a, p, 13);
  label_at(plane, a, "Ａ", 11);
  label_at(plane, p, "Ｐ", 11);
}

// What the key loop's first pass takes away before it looks at its key: the
// start figure, but for its label "Ａ".
inline void take_away_start_figure(Plane& plane, const Circle& circle) {
  const Place a{circle.cx, circle.cy};
  const Place start{circle.cx + circle.han, circle.cy};
  dot_at(plane, a, 0);
  dot_at(plane, start, 0);
  segment_between(plane, a, start, 0);
  label_at(plane, start, "Ｐ", 0);
}

// What the key loop shows after its passes: the figure at the last angle, and
// over it the marks.
inline Plane key_loop_plane(const Circle& circle, double degrees, const std::vector<double>& mark_degrees) {
  Plane plane;
  figure(plane, circle, circle.at(degrees));
  for (const double mark : mark_degrees) dot_at(plane, circle.at(mark), 15);
  return plane;
}

}  // namespace kiseki::testing
