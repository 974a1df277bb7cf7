#pragma once
// The program's icon: point A with a ring of 12 dots around it, the point
// lesson's figure, drawn for any size. No window system here: the window sets it
// as its icon, and the build draws the installed and the web app's icons with it.
#include <cstdint>
#include <vector>

namespace kiseki {

enum class IconShape {
  Square,    // the figure over the whole square, as the window shows it
  Maskable,  // full-bleed background, the figure inside the central circle of 80 % of the size
};

inline constexpr int kIconDesignSize_px = 32;

// size_px x size_px pixels, row after row, each 0xAARRGGBB; every pixel opaque.
// The geometry is the 32-px design scaled to the size.
std::vector<std::uint32_t> icon_argb(int size_px, IconShape shape = IconShape::Square);

}  // namespace kiseki
