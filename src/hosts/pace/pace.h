#pragma once
// The pace steps for a teacher at a projector, as factors of the program's own
// pace; every start is at 1x. The window and the page offer the same steps.
#include <array>
#include <cstddef>
#include <string_view>

#include "runtime/runtime.h"

namespace kiseki {

struct PaceStep {
  double factor;
  std::string_view name;
};
inline constexpr std::array<PaceStep, 5> kPaceSteps = {
    {{0.25, "¼×"}, {0.5, "½×"}, {1.0, "1×"}, {2.0, "2×"}, {4.0, "4×"}}};
inline constexpr int kNormalPace = 2;

inline int slower_pace(int step) { return step > 0 ? step - 1 : step; }
inline int faster_pace(int step) { return step + 1 < static_cast<int>(kPaceSteps.size()) ? step + 1 : step; }

// Statements per second of host time at a step.
inline double pace_rate(int step) { return kStatementsPerSecond * kPaceSteps[static_cast<std::size_t>(step)].factor; }

}  // namespace kiseki
