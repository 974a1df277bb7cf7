#pragma once
// The window's pointer events in picture coordinates: the mouse's main button
// and the fingers of a touch screen. SDL also makes mouse events out of every
// touch (and may make touch events out of the mouse); those copies are left
// out, so that a finger counts once. A press that starts off the picture (on
// the black bands around it) is none: nothing was aimed at. A drag whose
// release the window may never see ends where the window loses sight of the
// pointer: it leaves the window, the window loses the focus or is hidden, or the
// mouse moves with its button up (the release went elsewhere).
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "hosts/sdl/window_layout.h"
#include "runtime/screen.h"

namespace kiseki {

// The mouse among the fingers (SDL's finger ids are never negative).
inline constexpr std::int64_t kMousePointer = -1;
// Every pointer at once, for a Lost of the whole window.
inline constexpr std::int64_t kEveryPointer = -2;

struct WindowPointer {
  // Lost: the pointer (or every pointer) ended without a release the window saw.
  enum Kind { Press, Move, Release, Lost } kind;
  std::int64_t pointer;
  PicturePoint at;
};

// Mouse events come in the window's coordinates, touches as fractions of the
// window; the picture lies on the surface, in device pixels, at `place`.
struct WindowGeometry {
  int window_w;
  int window_h;
  int surface_w;
  int surface_h;
  PixelRect place;
};

inline std::optional<WindowPointer> window_pointer(const SDL_Event& event, const WindowGeometry& geometry) {
  const auto from_window = [&geometry](int x, int y) {
    const double to_surface_x = geometry.window_w > 0 ? static_cast<double>(geometry.surface_w) / geometry.window_w : 1;
    const double to_surface_y = geometry.window_h > 0 ? static_cast<double>(geometry.surface_h) / geometry.window_h : 1;
    return picture_point(geometry.place, (x + 0.5) * to_surface_x, (y + 0.5) * to_surface_y);
  };
  const auto from_fraction = [&geometry](float x, float y) {
    return picture_point(geometry.place, double{x} * geometry.surface_w, double{y} * geometry.surface_h);
  };
  // Picture pixel k spans k - 0.5 to k + 0.5 in the program's coordinates.
  const auto on_picture = [](PicturePoint at) {
    return at.x >= -0.5 && at.x < kPlaneWidth - 0.5 && at.y >= -0.5 && at.y < kPlaneHeight - 0.5;
  };
  const auto pressed_on_picture = [&on_picture](const WindowPointer& pointer) -> std::optional<WindowPointer> {
    if (pointer.kind == WindowPointer::Press && !on_picture(pointer.at)) return std::nullopt;
    return pointer;
  };
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          return WindowPointer{WindowPointer::Lost, kEveryPointer, {}};
        default:
          return std::nullopt;
      }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return pressed_on_picture(
          WindowPointer{event.type == SDL_MOUSEBUTTONDOWN ? WindowPointer::Press : WindowPointer::Release,
                        kMousePointer, from_window(event.button.x, event.button.y)});
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      if ((event.motion.state & SDL_BUTTON_LMASK) == 0) return WindowPointer{WindowPointer::Lost, kMousePointer, {}};
      return WindowPointer{WindowPointer::Move, kMousePointer, from_window(event.motion.x, event.motion.y)};
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
      const WindowPointer::Kind kind = event.type == SDL_FINGERDOWN ? WindowPointer::Press
                                       : event.type == SDL_FINGERUP ? WindowPointer::Release
                                                                    : WindowPointer::Move;
      return pressed_on_picture(WindowPointer{kind, static_cast<std::int64_t>(event.tfinger.fingerId),
                                              from_fraction(event.tfinger.x, event.tfinger.y)});
    }
    default:
      return std::nullopt;
  }
}

}  // namespace kiseki
