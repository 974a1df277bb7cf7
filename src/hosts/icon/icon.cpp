#include "hosts/icon/icon.h"

#include <cmath>
#include <numbers>

#include "runtime/screen.h"

namespace kiseki {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

// The 32-px design: the ring's dots 12 px from the centre with a radius of 2 px,
// point A a disc of 2.5 px; the figure reaches 14 px out of the square's 16.
constexpr double kRingRadius = 12.0;
constexpr double kDotRadius = 2.0;
constexpr double kPointRadius = 2.5;
constexpr int kDots = 12;

// A maskable icon may be cut to any shape that holds the central circle of 80 %
// of its size; at 80 % of the design's scale the figure reaches 35 % of the size
// from the centre, inside that circle's 40 %.
constexpr double kMaskableScale = 0.8;

}  // namespace

std::vector<std::uint32_t> icon_argb(int size_px, IconShape shape) {
  if (size_px <= 0) return {};
  const auto size = static_cast<std::size_t>(size_px);
  std::vector<std::uint32_t> pixels(size * size, kOpaque | kPalette[0]);
  const double centre = size_px / 2.0;
  const double scale =
      size_px / static_cast<double>(kIconDesignSize_px) * (shape == IconShape::Maskable ? kMaskableScale : 1.0);
  // A pixel belongs to a disc when its centre does.
  auto disc = [&](double cx, double cy, double radius, std::uint32_t rgb) {
    for (std::size_t y = 0; y < size; ++y)
      for (std::size_t x = 0; x < size; ++x)
        if (std::hypot(static_cast<double>(x) + 0.5 - cx, static_cast<double>(y) + 0.5 - cy) <= radius)
          pixels[y * size + x] = kOpaque | rgb;
  };
  for (int k = 0; k < kDots; ++k) {
    const double angle = k * 2.0 * std::numbers::pi / kDots;
    disc(centre + scale * kRingRadius * std::cos(angle), centre + scale * kRingRadius * std::sin(angle),
         scale * kDotRadius, kPalette[14]);
  }
  disc(centre, centre, scale * kPointRadius, kPalette[15]);
  return pixels;
}

}  // namespace kiseki
