#pragma once
// What a new frame changes against the one shown before it, in tiles.
#include <vector>

#include "runtime/screen.h"

namespace kiseki {

// Brings `shown`, the picture of the last frame, up to date with the plane and
// the text in the tiles marked in `touched`, clears the mask, and replaces
// `changed` with rectangles that cover every tile whose pixels changed and no
// other: a run of changed tiles side by side is one rectangle, and runs over
// the same columns in consecutive tile rows are joined into one.
void update_shown(const Plane& plane, const TextScreen& text, TileMask& touched, Picture& shown,
                  std::vector<PixelRect>& changed);

}  // namespace kiseki
