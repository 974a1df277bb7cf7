/*
 * Looks up palettes by exact name and computes the contrast of two colours by way of their
 * linear-light luminance.
 */
#include "hosts/pictures/palette.h"

#include <algorithm>
#include <cmath>

namespace kiseki {
namespace {

double linear(std::uint32_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1.
double luminance(std::uint32_t rgb) {
  return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

}  // namespace

std::optional<Palette> palette_named(std::string_view name) {
  if (name == "screen") return kScreenPalette;
  if (name == "print") return kPrintPalette;
  return std::nullopt;
}

std::optional<Palette> screen_palette_for_contrast(std::string_view contrast) {
  if (contrast == "normal") return kScreenPalette;
  if (contrast == "high") return kHighContrastPalette;
  return std::nullopt;
}

// Dividing the lighter by the darker makes the order of the arguments irrelevant. White on black
// gives 1.05 / 0.05 = 21, and equal colours give 1.
double contrast_ratio(std::uint32_t rgb, std::uint32_t other) {
  const double a = luminance(rgb) + 0.05;
  const double b = luminance(other) + 0.05;
  return std::max(a, b) / std::min(a, b);
}

}  // namespace kiseki
