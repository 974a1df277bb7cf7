// Loaded with LD_PRELOAD into the window: every request that the process makes
// on its second and later X connections stays in Xlib's buffer until that
// connection closes, as a busy X server may serve one connection of a client
// long after another. A window host that lets such a request name its window
// (SDL_WaitEvent's wake-up message, say) is then caught every time, not only when
// the server happens to take the requests out of order.
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {
Display* first_display = nullptr;

template <typename Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" Display* XOpenDisplay(const char* name) {
  static const auto open = next_definition<Display* (*)(const char*)>("XOpenDisplay");
  Display* display = open(name);
  if (first_display == nullptr) first_display = display;
  return display;
}

extern "C" int XFlush(Display* display) {
  static const auto flush = next_definition<int (*)(Display*)>("XFlush");
  return display == first_display ? flush(display) : 1;
}
