#pragma once
// Files that the scripted runner writes about a run.
#include <filesystem>
#include <string>

#include "runtime/runtime.h"

namespace kiseki {

// The picture as an RGB PNG in the runtime's palette.
bool write_png(const std::filesystem::path& path, const Picture& picture);
// The graphics plane as a binary PGM: one byte a pixel, the colour index.
bool write_plane_pgm(const std::filesystem::path& path, const Plane& plane);
// The run as JSON: whether the program ended, statements and frames counted, every
// variable of the module's table, the 25 text rows and the colour of each cell.
std::string state_json(const Runtime& runtime, bool ended);

}  // namespace kiseki
