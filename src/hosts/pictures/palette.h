#pragma once
// The palettes a picture is written in: the screen's own, and one for white
// paper.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/screen.h"

namespace kiseki {

using Palette = std::array<std::uint32_t, kColourCount>;  // RGB of each colour index

// The screen's colours, as the window shows them.
inline constexpr Palette kScreenPalette = kPalette;

// For printing on white paper: the background (0) is white and every other
// colour is dark enough to read on white, each still told apart from the others
// and near its screen hue (the light texts, 7, and the white line, 15, turn
// black and near-black).
inline constexpr Palette kPrintPalette = {
    0xFFFFFF, 0x2040C0, 0xC02020, 0xA020A0, 0x1E7B1E, 0x107070, 0x7A6A00, 0x000000,
    0x606060, 0x4060E0, 0xD04040, 0xC040C0, 0x008A00, 0x007C9C, 0xA06000, 0x202020};

// "screen" or "print"; nothing for any other name.
std::optional<Palette> palette_named(std::string_view name);

// The contrast ratio of two colours (1 to 21), from their relative luminance as
// the sRGB curve gives it.
double contrast_ratio(std::uint32_t rgb, std::uint32_t other);

}  // namespace kiseki
