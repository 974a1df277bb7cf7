/*
 * Finds glyphs by binary search, which needs kGlyphs sorted by ascending code point.
 */
#include "runtime/font.h"

#include <algorithm>

namespace kiseki {

const Glyph* find_glyph(std::uint32_t code_point) {
  const Glyph* end = kGlyphs + kGlyphCount;
  const Glyph* found = std::lower_bound(kGlyphs, end, code_point,
                                        [](const Glyph& glyph, std::uint32_t cp) { return glyph.code_point < cp; });
  // lower_bound() may stop at a higher code point.
  return found != end && found->code_point == code_point ? found : nullptr;
}

}  // namespace kiseki
