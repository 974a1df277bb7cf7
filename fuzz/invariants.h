#pragma once
// What must hold of the program's screens at any moment, whatever keys it was
// given: each check returns what is wrong, or an empty string.
#include <string>

#include "runtime/screen.h"

namespace kiseki::fuzz {

// Every pixel one of the 16 colours.
std::string check_colours(const Picture& picture);
// Every cell a whole character: a full-width character's left cell followed by
// its continuation, and no continuation without the left half before it.
std::string check_cells(const TextScreen& text);

}  // namespace kiseki::fuzz
