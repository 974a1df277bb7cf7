#pragma once
// Files that the scripted runner writes about a run.
#include <optional>
#include <string>

#include "runtime/runtime.h"

namespace kiseki {

// The graphics plane as a binary PGM: one byte a pixel, the colour index.
std::string plane_pgm(const Plane& plane);
// The run as JSON: whether the program ended, statements and frames counted, every
// variable of the module's table, the 25 text rows, the colour of each cell and
// the run's record as text (null when there is none that makes the run again) and
// what the picture shows in words (Japanese and English).
std::string state_json(const Runtime& runtime, bool ended, const std::optional<std::string>& replay = std::nullopt);

}  // namespace kiseki
