/*
 * Reads the property that a running window manager sets on the X root window, through SDL's
 * connection or a short-lived one; whatever cannot be asked counts as managed.
 */
#include "hosts/sdl/window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <string_view>

namespace kiseki {
namespace {

bool announced_on_root(Display* display) {
  // True means look up only: None says no client has named this atom yet, so nothing has announced
  // itself.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &left, &data);
  // A missing property also gives Success, but with type None and count 0.
  const bool announced = status == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return announced;
}

}  // namespace

bool has_window_manager(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version, so it must be filled in before the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  return announced_on_root(info.info.x11.display);
}

bool display_has_window_manager() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") return true;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return true;
  const bool announced = announced_on_root(display);
  XCloseDisplay(display);
  return announced;
}

}  // namespace kiseki
