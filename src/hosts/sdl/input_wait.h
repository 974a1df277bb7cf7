#pragma once
// Waiting for the window system's next event without SDL_WaitEvent.
//
// On X11, SDL_WaitEvent ends every wait in which an event arrived by sending a
// wake-up message to the window through a second connection to the X server.
// When that event is the request to close, the host destroys the window at once
// through the first connection, and the server may carry out the two in either
// order: a wake-up that reaches a destroyed window is a BadWindow error, and
// Xlib's default handler ends the process with status 1. The host has a single
// thread and never needs waking, so on X11 it waits on the display connection
// itself and reads the events with SDL_PollEvent, which sends no wake-up.
#include <SDL.h>

namespace kiseki {

class InputWait {
 public:
  explicit InputWait(SDL_Window* window);

  // Returns once there may be an event to poll, or after `timeout_ms`
  // milliseconds (negative: no time limit); at once when SDL already holds one.
  void wait(int timeout_ms);

 private:
  void* x11_display_ = nullptr;  // the window's Display, when it is on X11
};

}  // namespace kiseki
