#pragma once
// The figure's fixed values, spelled once: the lessons draw with them, and the
// figure model hands them to whoever reads the figure.

namespace kiseki {

// Line L: horizontal at y 250, from x 50 to x 600. The line lesson's foot A and
// the point-and-line lesson's Q slide along it and stop at its ends.
inline constexpr double kLineLeft = 50;
inline constexpr double kLineRight = 600;
inline constexpr double kLineY = 250;

// The sweeps: once around A in 2-degree steps, 0 and 360 both (181 steps);
// along L in 2-pixel steps, 50 and 600 both (276 steps).
inline constexpr int kCircleSteps = 181;
inline constexpr int kLineSteps = 276;

// The upper bound of DA and DB: room for 30 trace marks in elements 1 to 30.
inline constexpr int kTraceMarkBound = 30;

}  // namespace kiseki
