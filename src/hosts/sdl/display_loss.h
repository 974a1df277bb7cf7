#pragma once
// The display going away under the window: the X server ends (the connection
// breaks) or another program destroys the window (`xdotool windowclose`).
//
// Xlib reports a broken connection to its I/O error handler, from inside
// whichever call found it, and ends the process when the handler returns; the
// watch's handler hands the host its last moment (to save a recording), then
// ends the process itself with status 1. A window destroyed from outside
// comes as a DestroyNotify (SDL passes it on as SDL_SYSWMEVENT, which the
// watch's event filter reads as SDL queues it, and drops), and every
// request on it after that is a BadWindow or BadDrawable error, which would
// make Xlib's default handler end the process at once: the watch takes those
// errors as the news of the window's end, and the host ends the run at its
// next event. Errors about anything else go to the handler that was there
// before (SDL's). On other video drivers the watch does nothing.
#include <SDL.h>

#include <functional>

namespace kiseki {

class DisplayLoss {
 public:
  // Watches `window`'s X connection; `last_words` is called once, on the
  // thread that found the connection broken, just before the process ends
  // with status 1 (it must not use the display). Only one watch at a time.
  DisplayLoss(SDL_Window* window, std::function<void()> last_words);
  // Xlib's handlers as they were, once the errors of the requests made so far
  // have come: destroyed after the window.
  ~DisplayLoss();
  DisplayLoss(const DisplayLoss&) = delete;
  DisplayLoss& operator=(const DisplayLoss&) = delete;

  // The window was destroyed by another program.
  bool window_gone() const;

 private:
  bool watching_ = false;
};

}  // namespace kiseki
