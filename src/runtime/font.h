#pragma once
// Glyphs compiled into the program from GNU Unifont's Japanese variant.
#include <cstddef>
#include <cstdint>

namespace kiseki {

struct Glyph {
  std::uint32_t code_point;
  std::uint8_t width_px;   // 8 or 16, as the font draws it
  std::uint16_t rows[16];  // bit 15 is the leftmost pixel
};

extern const Glyph kGlyphs[];
extern const std::size_t kGlyphCount;

// The glyph for a character, or nullptr when the font table has none.
const Glyph* find_glyph(std::uint32_t code_point);

}  // namespace kiseki
