#pragma once
// The window's keys as the program reads them.
#include <SDL.h>

#include <optional>

namespace kiseki {

// The key as the program reads it, or nothing for keys it has no code for.
// Digits are taken by their place on the keyboard (the main row and the keypad,
// with or without Num Lock), letters by the layout.
std::optional<char> program_key(const SDL_Keysym& key);

}  // namespace kiseki
