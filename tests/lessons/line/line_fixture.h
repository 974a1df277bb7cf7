#pragma once
// Runs the line lesson on the headless host and looks at what it drew.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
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

// The menu's "2" followed by `keys`; each entry is one kiseki-play token, and
// {"RIGHT", n} stands for n separate presses.
struct Keys {
  const char* token;
  int times = 1;
};

inline std::vector<ScriptedKeys> line_keys(std::initializer_list<Keys> keys) {
  std::vector<ScriptedKeys> script = testing::script({"2"});
  for (const Keys& k : keys)
    for (int n = 0; n < k.times; ++n) script.push_back(*parse_key_token(k.token));
  return script;
}

inline RuntimeOptions with_rnd(std::vector<float> rnd) {
  RuntimeOptions options;
  options.forced_rnd = std::move(rnd);
  return options;
}

inline std::unique_ptr<testing::Machine> run_line(std::initializer_list<Keys> keys, std::vector<float> rnd = {kHalf}) {
  auto machine = std::make_unique<testing::Machine>(line_keys(keys), with_rnd(std::move(rnd)));
  machine->run();
  return machine;
}

// The graphics plane after the keys; the run's Runtime is gone before the next one
// starts (one Runtime is current at a time).
inline Picture plane_after(std::initializer_list<Keys> keys, std::vector<float> rnd = {kHalf}) {
  return run_line(keys, std::move(rnd))->runtime.plane().pixels();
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
