#include "hosts/sdl/display_loss.h"

#include <SDL_syswm.h>

#include <csignal>
#include <cstdlib>
#include <utility>

namespace kiseki {
namespace {

// Xlib's handlers are plain functions: what they need lives here, for the one
// watch there is.
Display* g_display = nullptr;
Window g_window = 0;
volatile std::sig_atomic_t g_window_gone = 0;
std::function<void()>* g_last_words = nullptr;
XErrorHandler g_earlier_errors = nullptr;
XIOErrorHandler g_earlier_io_errors = nullptr;

int on_error(Display* display, XErrorEvent* error) {
  if (error->resourceid == g_window && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    g_window_gone = 1;
    return 0;
  }
  return g_earlier_errors != nullptr ? g_earlier_errors(display, error) : 0;
}

[[noreturn]] int on_broken_connection(Display* /*display*/) {
  std::function<void()>* last_words = std::exchange(g_last_words, nullptr);
  if (last_words != nullptr) (*last_words)();
  // Neither Xlib nor SDL may run again on this connection: no exit handlers.
  std::_Exit(1);
}

// SDL's window-system events, at the moment SDL queues them: a DestroyNotify
// of the window is noted, and none of them takes a place in the queue (every
// X event comes as one, a key storm's as well).
int on_queued(void* /*unused*/, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  const SDL_SysWMmsg* message = event->syswm.msg;
  if (message != nullptr && message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify &&
      message->msg.x11.event.xdestroywindow.window == g_window)
    g_window_gone = 1;
  return 0;
}

}  // namespace

DisplayLoss::DisplayLoss(SDL_Window* window, std::function<void()> last_words) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  watching_ = true;
  g_display = info.info.x11.display;
  g_window = info.info.x11.window;
  g_window_gone = 0;
  g_last_words = new std::function<void()>(std::move(last_words));
  g_earlier_errors = XSetErrorHandler(on_error);
  g_earlier_io_errors = XSetIOErrorHandler(on_broken_connection);
  // DestroyNotify reaches the host only as SDL's window-system event.
  SDL_SetEventFilter(on_queued, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

DisplayLoss::~DisplayLoss() {
  if (!watching_) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  SDL_SetEventFilter(nullptr, nullptr);
  // The errors of requests still on their way (the destruction of a window
  // that is gone already) come to these handlers yet.
  XSync(g_display, False);
  XSetIOErrorHandler(g_earlier_io_errors);
  XSetErrorHandler(g_earlier_errors);
  delete std::exchange(g_last_words, nullptr);
  g_window = 0;
  g_display = nullptr;
}

bool DisplayLoss::window_gone() const { return g_window_gone != 0; }

}  // namespace kiseki
