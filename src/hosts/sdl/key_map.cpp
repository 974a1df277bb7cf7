/*
 * Turns one SDL key press into the single character the program reads, or nothing. Modifier
 * combinations are turned away first, then come fixed keys and digits by scancode, and letters
 * last by keysym.
 */
#include "hosts/sdl/key_map.h"

#include "runtime/keyboard.h"

namespace kiseki {

std::optional<char> program_key(const SDL_Keysym& key) {
  if (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
  const SDL_Scancode code = key.scancode;
  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return kKeyEnter;
    case SDL_SCANCODE_UP:
      return kKeyUp;
    case SDL_SCANCODE_DOWN:
      return kKeyDown;
    case SDL_SCANCODE_LEFT:
      return kKeyLeft;
    case SDL_SCANCODE_RIGHT:
      return kKeyRight;
    case SDL_SCANCODE_SPACE:
      return ' ';
    // SDL numbers 0 after 9, so it needs a case of its own outside the ranges below.
    case SDL_SCANCODE_0:
    case SDL_SCANCODE_KP_0:
      return '0';
    default:
      break;
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<char>('1' + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return static_cast<char>('1' + (code - SDL_SCANCODE_KP_1));
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
    // Shift and Caps Lock together cancel out and give a small letter.
    const bool upper = ((key.mod & KMOD_SHIFT) != 0) != ((key.mod & KMOD_CAPS) != 0);
    const char letter = static_cast<char>(key.sym);
    return upper ? static_cast<char>(letter - 'a' + 'A') : letter;
  }
  return std::nullopt;
}

}  // namespace kiseki
