// How much of each frame a host must convert and send under different ways of
// naming what changed, over the three demonstrations (their sweeps): the whole
// picture, one bounding rectangle, spans of rows, and tiles of several sizes
// (runs side by side joined, as the runtime joins them). Prints per frame the
// rectangles and the pixels they cover, and the pixels that really changed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "control/entry_points.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "runtime/runtime.h"

namespace kiseki {
namespace {

struct Cost {
  double rectangles = 0;
  double pixels = 0;
};

bool pixel_differs(const Picture& a, const Picture& b, int x, int y) {
  return a[static_cast<std::size_t>(y * kPlaneWidth + x)] != b[static_cast<std::size_t>(y * kPlaneWidth + x)];
}

Cost bounding(const Picture& a, const Picture& b) {
  int left = kPlaneWidth, right = -1, top = kPlaneHeight, bottom = -1;
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x)
      if (pixel_differs(a, b, x, y)) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return {1, static_cast<double>((right - left + 1) * (bottom - top + 1))};
}

// Each row's span from its first to its last changed pixel; rows with the same
// span one under the other make one rectangle.
Cost row_spans(const Picture& a, const Picture& b) {
  Cost cost;
  int previous_left = -1, previous_right = -1;
  for (int y = 0; y < kPlaneHeight; ++y) {
    int left = -1, right = -1;
    for (int x = 0; x < kPlaneWidth; ++x)
      if (pixel_differs(a, b, x, y)) {
        if (left < 0) left = x;
        right = x;
      }
    if (left >= 0) {
      cost.pixels += right - left + 1;
      if (left != previous_left || right != previous_right) cost.rectangles += 1;
    }
    previous_left = left, previous_right = right;
  }
  return cost;
}

Cost tiles(const Picture& a, const Picture& b, int width, int height) {
  const int columns = kPlaneWidth / width, rows = kPlaneHeight / height;
  std::vector<PixelRect> rects;
  for (int row = 0; row < rows; ++row) {
    int run = -1;
    for (int column = 0; column <= columns; ++column) {
      bool changed = false;
      for (int y = row * height; column < columns && y < (row + 1) * height && !changed; ++y)
        changed = std::memcmp(a.data() + y * kPlaneWidth + column * width, b.data() + y * kPlaneWidth + column * width,
                              static_cast<std::size_t>(width)) != 0;
      if (changed && run < 0) run = column;
      if (changed || run < 0) continue;
      const PixelRect piece{run * width, row * height, (column - run) * width, height};
      run = -1;
      auto above = std::find_if(rects.begin(), rects.end(), [&](const PixelRect& r) {
        return r.x == piece.x && r.w == piece.w && r.y + r.h == piece.y;
      });
      if (above != rects.end())
        above->h += height;
      else
        rects.push_back(piece);
    }
  }
  Cost cost{static_cast<double>(rects.size()), 0};
  for (const PixelRect& r : rects) cost.pixels += r.w * r.h;
  return cost;
}

struct Scheme {
  std::string name;
  Cost (*measure)(const Picture&, const Picture&, int, int);
  int width;
  int height;
};

}  // namespace
}  // namespace kiseki

int main() {
  using namespace kiseki;
  const std::vector<Scheme> schemes = {
      {"whole picture",
       [](const Picture&, const Picture&, int, int) {
         return Cost{1, kPlaneWidth * kPlaneHeight};
       },
       0, 0},
      {"bounding rectangle", [](const Picture& a, const Picture& b, int, int) { return bounding(a, b); }, 0, 0},
      {"row spans", [](const Picture& a, const Picture& b, int, int) { return row_spans(a, b); }, 0, 0},
      {"tiles 8 x 8", tiles, 8, 8},
      {"tiles 16 x 16", tiles, 16, 16},
      {"tiles 32 x 16", tiles, 32, 16},
      {"tiles 32 x 40", tiles, 32, 40},
      {"tiles 64 x 16", tiles, 64, 16},
  };
  for (const char* lesson : {"1", "2", "3"}) {
    std::vector<ScriptedKeys> script;
    for (const char* key : {lesson, "5", "ENTER"}) script.push_back(*parse_key_token(key));
    HeadlessHost host(std::move(script), 5.0);
    std::vector<Picture> frames;
    host.on_frame = [&](const Picture& picture) { frames.push_back(picture); };
    Runtime runtime(host);
    runtime.run(BAS_MAIN);
    // The sweep: every frame after the prompt's, but the last (the end
    // confirmation's texts).
    const std::size_t first = 3, last = frames.size() - 1;
    double changed = 0;
    for (std::size_t k = first; k < last; ++k)
      for (std::size_t p = 0; p < frames[k].size(); ++p) changed += frames[k][p] != frames[k - 1][p];
    const double count = static_cast<double>(last - first);
    std::printf("lesson %s: %zu sweep frames, %.0f pixels changed per frame\n", lesson, last - first, changed / count);
    for (const Scheme& scheme : schemes) {
      Cost total;
      for (std::size_t k = first; k < last; ++k) {
        const Cost cost = scheme.measure(frames[k - 1], frames[k], scheme.width, scheme.height);
        total.rectangles += cost.rectangles;
        total.pixels += cost.pixels;
      }
      std::printf("  %-20s %6.1f rectangles %8.0f pixels a frame (%5.2f %% of the picture)\n", scheme.name.c_str(),
                  total.rectangles / count, total.pixels / count,
                  total.pixels / count / (kPlaneWidth * kPlaneHeight) * 100);
    }
  }
  return 0;
}
