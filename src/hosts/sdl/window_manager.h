#pragma once
// Whether a window manager looks after the window. Fullscreen is a request to
// the window manager: on an X display with none, SDL takes the request as done
// and hands out a surface the size of the display while the window stays as
// it was, so the host makes the window cover the display itself.
#include <SDL.h>

namespace kiseki {

// False only on X11 with no window manager running (none has announced itself
// on the root window, as the EWMH asks of every one).
bool has_window_manager(SDL_Window* window);
// The same before there is a window: asks the display SDL's X11 driver would
// open, through a connection of its own.
bool display_has_window_manager();

}  // namespace kiseki
