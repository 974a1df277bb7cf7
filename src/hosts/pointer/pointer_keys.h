#pragma once
// The pointer (a finger, a pen, the mouse's main button) as the keys the program
// already reads. The hosts hand over pointer events in picture pixels (640 x 400,
// through their own scale and letterbox); PointerKeys reads the figure model:
// the screen the program shows, what a tap on its text types and, on a
// lesson's figure, the places of its moving points. It types only when the
// program polls an empty keyboard, one key per poll, as a held key does: the
// drain at the end of a pass never meets a backlog, so every picture is one that
// keys alone could make.
#include <cstdint>
#include <optional>
#include <vector>

#include "lessons/figure_model.h"
#include "runtime/runtime.h"

namespace kiseki {

// A place on the picture, in picture pixels.
struct PicturePlace {
  double x = 0;
  double y = 0;
};

class PointerKeys {
 public:
  // Beyond this distance from the press (picture pixels) a press is a drag.
  static constexpr double kTapSlop = 10;
  // A press this near a lesson's moving point is a tap on it until it drags
  // (at the least: see reach_on_screen).
  static constexpr double kPointReach = 12;

  explicit PointerKeys(const Runtime& runtime) : runtime_(runtime) {}

  // A finger covers the same screen pixels at every scale: a press within
  // `screen_px` screen pixels of the moving point counts as on it, at
  // `screen_px_per_picture_px` screen pixels to the picture pixel (the host's
  // scale), or within kPointReach picture pixels where that is larger.
  void reach_on_screen(double screen_px, double screen_px_per_picture_px);
  // How near the moving point a press counts as on it, in picture pixels.
  double point_reach() const { return point_reach_; }

  // `pointer` tells fingers apart: a press while another pointer is held is
  // ignored, and so is everything that pointer does until it lifts. Places
  // outside the picture count as the nearest place on its edge.
  void press(std::int64_t pointer, double x, double y);
  void move(std::int64_t pointer, double x, double y);
  void release(std::int64_t pointer, double x, double y);
  // The host lost every pointer at once (its window hidden, say): a held one
  // types nothing more, as after cancel().
  void cancel_held() { cancel(pointer_); }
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

  std::optional<char> key_towards(const FigureModel& figure, PicturePlace place) const;
  std::optional<char> tap_key(PicturePlace place) const;
  bool near_moving_point(const FigureModel& figure, PicturePlace place) const;
  // The program still shows the screen of the press.
  bool same_screen(const FigureModel& figure) const { return figure.screen == screen_ && figure.lesson == lesson_; }

  const Runtime& runtime_;
  double point_reach_ = kPointReach;
  Phase phase_ = Phase::Idle;
  std::int64_t pointer_ = 0;
  FigureScreen screen_ = FigureScreen::Drawing;  // the screen at the press
  LessonKind lesson_ = LessonKind::None;         // and its lesson
  std::vector<TextChoice> choices_;              // and what a tap on its text types
  Mover mover_ = Mover::P;
  PicturePlace pressed_at_{};
  PicturePlace now_at_{};
  bool dragging_ = false;          // moved beyond kTapSlop since the press
  bool pressed_on_point_ = false;  // within point_reach_ of the moving point(s)
  char tap_key_ = 0;
};

}  // namespace kiseki
