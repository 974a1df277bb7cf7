#pragma once
// Runs the line lesson on the headless host and looks at what it drew.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace kiseki::line_test {

// With RND forced to 0.5, P is 100 pixels above L.
inline constexpr float kHalf = 0.5F;
inline constexpr int kLineY = 250;
inline constexpr int kPY = 150;
inline constexpr int kMirrorY = 350;
// Rows of the right-angle marks' far edges: 250 - 26.97 and 250 + 26.97, rounded.
inline constexpr int kUpperMarkY = 223;
inline constexpr int kLowerMarkY = 277;

// The menu's "2" followed by `keys`.
inline testing::Played run_line(const testing::Tokens& keys, std::vector<float> rnd = {kHalf}) {
  using testing::operator+;
  return testing::Played(testing::Tokens{"2"} + keys, std::move(rnd));
}

// The graphics plane after the keys; the run's Runtime is gone before the next one
// starts (one Runtime is current at a time).
inline Picture plane_after(const testing::Tokens& keys, std::vector<float> rnd = {kHalf}) {
  return run_line(keys, std::move(rnd)).plane().pixels();
}

inline int pixel(const Picture& picture, int x, int y) {
  return picture[static_cast<std::size_t>(y * kPlaneWidth + x)];
}

// The columns in which row y has the colour of the perpendicular (13).
inline std::set<int> perpendicular_columns(const Picture& picture, int y) {
  std::set<int> columns;
  for (int x = 0; x < kPlaneWidth; ++x)
    if (pixel(picture, x, y) == 13) columns.insert(x);
  return columns;
}

// L's three rows from x 50 to 600: no pixel is background, and away from the
// perpendicular at x (its dots reach x - 2, its marks x + 30) every pixel is L's.
inline void expect_line_intact(const Picture& picture, int x) {
  for (int y = kLineY - 1; y <= kLineY + 1; ++y)
    for (int lx = 50; lx <= 600; ++lx) {
      const int colour = pixel(picture, lx, y);
      if (lx < x - 2 || lx > x + 30)
        ASSERT_EQ(colour, 15) << "(" << lx << ", " << y << ")";
      else
        ASSERT_NE(colour, 0) << "(" << lx << ", " << y << ")";
    }
}

}  // namespace kiseki::line_test
