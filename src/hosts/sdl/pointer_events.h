#pragma once
// The window's pointer events in picture coordinates: the mouse's main button
// and the fingers of a touch screen. SDL also makes mouse events out of every
// touch (and may make touch events out of the mouse); those copies are left
// out, so that a finger counts once.
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "hosts/sdl/window_layout.h"

namespace kiseki {

// The mouse among the fingers (SDL's finger ids are never negative).
inline constexpr std::int64_t kMousePointer = -1;

struct WindowPointer {
  enum Kind { Press, Move, Release } kind;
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
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return WindowPointer{event.type == SDL_MOUSEBUTTONDOWN ? WindowPointer::Press : WindowPointer::Release,
                           kMousePointer, from_window(event.button.x, event.button.y)};
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || (event.motion.state & SDL_BUTTON_LMASK) == 0) return std::nullopt;
      return WindowPointer{WindowPointer::Move, kMousePointer, from_window(event.motion.x, event.motion.y)};
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
      const WindowPointer::Kind kind = event.type == SDL_FINGERDOWN ? WindowPointer::Press
                                       : event.type == SDL_FINGERUP ? WindowPointer::Release
                                                                    : WindowPointer::Move;
      return WindowPointer{kind, static_cast<std::int64_t>(event.tfinger.fingerId),
                           from_fraction(event.tfinger.x, event.tfinger.y)};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace kiseki
