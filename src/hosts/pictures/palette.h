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
inline constexpr Palette kPrintPalette = {0xFFFFFF, 0x2040C0, 0xC02020, 0xA020A0, 0x1E7B1E, 0x107070,
                                          0x7A6A00, 0x000000, 0x606060, 0x4060E0, 0xD04040, 0xC040C0,
                                          0x008A00, 0x007C9C, 0xA06000, 0x202020};

// For a projector or a low-vision pupil: the screen's colours on the same black,
// each lighter, so that every colour the texts and labels use (1, 2, 4, 5, 7, 9,
// 11) stands at least 4.5:1 against the background and every colour of the
// figures (9, 11, 13, 15) at least 3:1. Every colour stays told apart from the
// others and near its screen hue.
inline constexpr Palette kHighContrastPalette = {0x000000, 0x8CA8FF, 0xFF6A6A, 0xE878E8, 0x40D040, 0x40D0D0,
                                                 0xE0D040, 0xE8E8E8, 0xA8A8A8, 0x58B8FF, 0xFF9090, 0xFF9CFF,
                                                 0x80FF80, 0x80FFFF, 0xFFFF80, 0xFFFFFF};

// The screen's palette for a `--contrast` name: "normal" or "high"; nothing
// for any other name.
std::optional<Palette> screen_palette_for_contrast(std::string_view contrast);

// "screen" or "print"; nothing for any other name.
std::optional<Palette> palette_named(std::string_view name);

// The contrast ratio of two colours (1 to 21), from their relative luminance as
// the sRGB curve gives it.
double contrast_ratio(std::uint32_t rgb, std::uint32_t other);

}  // namespace kiseki
