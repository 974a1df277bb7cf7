#pragma once
// The pointer (a finger, a pen, the mouse's main button) as the keys the program
// already reads. The hosts hand over pointer events in picture pixels (640 x 400,
// through their own scale and letterbox); PointerKeys knows from the runtime
// which screen the program shows and, on a lesson's figure, reads the lesson's
// own values through the module's variable table. It types only when the
// program polls an empty keyboard, one key per poll, as a held key does: the
// drain at the end of a pass never meets a backlog, so every picture is one that
// keys alone could make.
#include <cstdint>
#include <optional>

#include "runtime/runtime.h"

namespace kiseki {

// Where the program is, as far as the pointer is concerned.
enum class PointerScreen {
  None,             // drawing, sweeping or setting up: no poll to answer
  Menu,             // the menu wait
  PointFigure,      // the point lesson's key loop
  LineFigure,       // the line lesson's key loop
  PointLineFigure,  // the point-and-line lesson's key loop
  AnyKeyWait,       // a demonstration's wait for any key
  EndConfirmation,  // the end confirmation's wait
};

PointerScreen pointer_screen(unsigned line);

// A place on the picture, in picture pixels.
struct PicturePlace {
  double x = 0;
  double y = 0;
};

class PointerKeys {
 public:
  // Beyond this distance from the press (picture pixels) a press is a drag.
  static constexpr double kTapSlop = 10;
  // A press this near a lesson's moving point is a tap on it until it drags.
  static constexpr double kPointReach = 12;

  explicit PointerKeys(const Runtime& runtime) : runtime_(runtime) {}

  // `pointer` tells fingers apart: a press while another pointer is held is
  // ignored, and so is everything that pointer does until it lifts. Places
  // outside the picture count as the nearest place on its edge.
  void press(std::int64_t pointer, double x, double y);
  void move(std::int64_t pointer, double x, double y);
  void release(std::int64_t pointer, double x, double y);
  // The held pointer went away without a lift (the browser took the touch
  // over, say): nothing more is typed for it. Another pointer's cancel is
  // ignored, as everything else it does.
  void cancel(std::int64_t pointer);

  // The program polls an empty keyboard: the key to type now, if any. Asked
  // again at the next empty poll.
  std::optional<char> key_for_empty_poll();

  // A pointer is down or a tap still has a key or a place to reach: the host
  // should ask key_for_empty_poll() rather than block for input.
  bool busy() const { return phase_ != Phase::Idle; }

 private:
  enum class Phase {
    Idle,
    Held,     // a pointer is down
    Placing,  // a tap away from the moving point: it goes on to the tap's place
    TapKey,   // a tap that types one key at the next poll
  };
  enum class Mover { P, Q };

  std::optional<char> key_towards(PicturePlace place) const;
  std::optional<char> tap_key(PicturePlace place) const;
  bool near_moving_point(PicturePlace place) const;

  const Runtime& runtime_;
  Phase phase_ = Phase::Idle;
  std::int64_t pointer_ = 0;
  PointerScreen screen_ = PointerScreen::None;  // the screen at the press
  Mover mover_ = Mover::P;
  PicturePlace pressed_at_{};
  PicturePlace now_at_{};
  bool dragging_ = false;          // moved beyond kTapSlop since the press
  bool pressed_on_point_ = false;  // within kPointReach of the moving point(s)
  char tap_key_ = 0;
};

}  // namespace kiseki
