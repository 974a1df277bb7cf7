#pragma once
// The shapes the lessons draw, each one runtime call with its fixed arguments.
#include <string_view>

#include "runtime/runtime.h"

namespace kiseki {

// A dot: the circle of radius 2 around a point.
inline void dot(Sng x, Sng y, int colour) { PsCIRCLE(x, y, 2.0, colour); }

inline void segment(Sng x1, Sng y1, Sng x2, Sng y2, int colour) {
  PsLINE(x1, y1, x2, y2, LineMode::Draw, colour, LineStyle::Segment, 0);
}
// Takes away a segment drawn with the same arguments.
inline void take_away_segment(Sng x1, Sng y1, Sng x2, Sng y2, int colour) {
  PsLINE(x1, y1, x2, y2, LineMode::TakeAway, colour, LineStyle::Segment, 0);
}

inline void box_outline(Sng x1, Sng y1, Sng x2, Sng y2, int colour) {
  PsLINE(x1, y1, x2, y2, LineMode::Draw, colour, LineStyle::BoxOutline, 0);
}
// Takes away a box outline drawn with the same arguments.
inline void take_away_box_outline(Sng x1, Sng y1, Sng x2, Sng y2, int colour) {
  PsLINE(x1, y1, x2, y2, LineMode::TakeAway, colour, LineStyle::BoxOutline, 0);
}

inline void filled_box(Sng x1, Sng y1, Sng x2, Sng y2, int colour) {
  PsLINE(x1, y1, x2, y2, LineMode::Draw, colour, LineStyle::FilledBox, colour);
}

// A short text drawn as graphics, top left at (x, y).
inline void label(Sng x, Sng y, std::string_view text, int colour) { PsSYMBOL40(x, y, text, colour); }

}  // namespace kiseki
