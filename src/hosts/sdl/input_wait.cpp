#include "hosts/sdl/input_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <cerrno>

namespace kiseki {

InputWait::InputWait(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    x11_display_ = info.info.x11.display;
}

void InputWait::wait(int timeout_ms) {
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
  if (x11_display_ == nullptr) {
    // Elsewhere (Wayland, say) the wake-up travels on the window's own
    // connection and cannot overtake its destruction.
    SDL_WaitEventTimeout(nullptr, timeout_ms);
    return;
  }
  auto* display = static_cast<Display*>(x11_display_);
  // Sends what is still buffered; events that Xlib has read already (along with
  // a reply, say) leave nothing to read on the connection.
  if (XEventsQueued(display, QueuedAfterFlush) > 0) return;
  pollfd connection{XConnectionNumber(display), POLLIN, 0};
  const int ready = poll(&connection, 1, timeout_ms < 0 ? -1 : timeout_ms);
  // A broken connection is Xlib's to report at the next read; never spin on it.
  if ((ready < 0 && errno != EINTR) || (ready > 0 && (connection.revents & (POLLERR | POLLNVAL)) != 0)) SDL_Delay(10);
}

}  // namespace kiseki
