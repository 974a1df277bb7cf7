#include "hosts/pointer/pointer_keys.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace kiseki {

namespace {

// The key of the text choice whose character cells the place lies in.
std::optional<char> text_choice_at(const std::vector<TextChoice>& choices, PicturePlace place) {
  const int column = static_cast<int>(std::floor(place.x / kCellWidth));
  const int row = static_cast<int>(std::floor(place.y / kCellHeight));
  for (const TextChoice& choice : choices)
    if (row == choice.row && column >= choice.first_column && column <= choice.last_column) return choice.key;
  return std::nullopt;
}

PicturePlace on_picture(double x, double y) {
  return {std::clamp(x, 0.0, double{kPlaneWidth - 1}), std::clamp(y, 0.0, double{kPlaneHeight - 1})};
}

PicturePlace at(const std::optional<FigurePlace>& place) {
  return place ? PicturePlace{place->x, place->y} : PicturePlace{};
}

double distance(PicturePlace a, PicturePlace b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The arrow that turns P around A towards the pointer the shorter way; none
// once P stands at the 2-degree step nearest the pointer's angle.
std::optional<char> turn_towards(const FigureModel& figure, PicturePlace place) {
  const PicturePlace a = at(figure.a);
  const double dx = place.x - a.x;
  const double dy = place.y - a.y;
  if (dx == 0 && dy == 0) return std::nullopt;  // on A: every angle at once
  const double pointer_degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
  const double off = std::remainder(pointer_degrees - figure.angle, 360.0);
  if (std::fabs(off) <= 1) return std::nullopt;
  // y grows downward: a growing angle (the down arrow) turns clockwise.
  return off > 0 ? kKeyDown : kKeyUp;
}

// The arrow that slides a point along L (its x `at`, kept on L by the lesson)
// towards the pointer's x; none once it is at the 2-pixel step nearest it or
// at the end of L on that side.
std::optional<char> slide_towards(double at, PicturePlace place) {
  if (std::fabs(place.x - at) <= 1) return std::nullopt;
  if (place.x > at) return at < kLineRight ? std::optional<char>(kKeyRight) : std::nullopt;
  return at > kLineLeft ? std::optional<char>(kKeyLeft) : std::nullopt;
}

}  // namespace

bool PointerKeys::near_moving_point(const FigureModel& figure, PicturePlace place) const {
  if (screen_ != FigureScreen::Lesson) return false;
  return distance(place, at(mover_ == Mover::P ? figure.p : figure.q)) <= point_reach_;
}

void PointerKeys::reach_on_screen(double screen_px, double screen_px_per_picture_px) {
  point_reach_ = kPointReach;
  if (screen_px_per_picture_px > 0 && std::isfinite(screen_px / screen_px_per_picture_px))
    point_reach_ = std::max(kPointReach, screen_px / screen_px_per_picture_px);
}

std::optional<char> PointerKeys::key_towards(const FigureModel& figure, PicturePlace place) const {
  switch (lesson_) {
    case LessonKind::Point:
      return turn_towards(figure, place);
    case LessonKind::Line:
      return slide_towards(at(figure.p).x, place);
    case LessonKind::PointLine:
      return mover_ == Mover::P ? turn_towards(figure, place) : slide_towards(at(figure.q).x, place);
    case LessonKind::None:
      break;
  }
  return std::nullopt;
}

std::optional<char> PointerKeys::tap_key(PicturePlace place) const {
  if (screen_ == FigureScreen::DemonstrationWait) return kKeyEnter;
  return text_choice_at(choices_, place);
}

void PointerKeys::press(std::int64_t pointer, double x, double y) {
  if (phase_ == Phase::Held || !std::isfinite(x) || !std::isfinite(y)) return;
  const FigureModel figure = figure_model(runtime_);
  phase_ = Phase::Held;
  pointer_ = pointer;
  screen_ = figure.screen;
  lesson_ = figure.lesson;
  choices_ = figure.choices;
  pressed_at_ = now_at_ = on_picture(x, y);
  dragging_ = false;
  mover_ = Mover::P;
  if (screen_ == FigureScreen::Lesson && figure.q &&
      distance(pressed_at_, at(figure.q)) < distance(pressed_at_, at(figure.p)))
    mover_ = Mover::Q;
  pressed_on_point_ = near_moving_point(figure, pressed_at_);
}

void PointerKeys::move(std::int64_t pointer, double x, double y) {
  if (phase_ != Phase::Held || pointer != pointer_ || !std::isfinite(x) || !std::isfinite(y)) return;
  now_at_ = on_picture(x, y);
  if (distance(now_at_, pressed_at_) > kTapSlop) dragging_ = true;
}

void PointerKeys::release(std::int64_t pointer, double x, double y) {
  if (phase_ != Phase::Held || pointer != pointer_) return;
  move(pointer, x, y);
  phase_ = Phase::Idle;
  if (dragging_) return;  // lifting ends a drag where it is
  if (screen_ == FigureScreen::Lesson) {
    if (!pressed_on_point_) {
      phase_ = Phase::Placing;  // tap-to-place: on to the tap's place
    } else if (lesson_ != LessonKind::PointLine) {
      tap_key_ = kKeyEnter;  // a tap on P leaves a trace mark
      phase_ = Phase::TapKey;
    }
    return;
  }
  if (const auto key = tap_key(pressed_at_)) {
    tap_key_ = *key;
    phase_ = Phase::TapKey;
  }
}

void PointerKeys::cancel(std::int64_t pointer) {
  if (phase_ == Phase::Held && pointer == pointer_) phase_ = Phase::Idle;
}

std::optional<char> PointerKeys::key_for_empty_poll() {
  if (phase_ == Phase::Idle) return std::nullopt;
  const FigureModel figure = figure_model(runtime_);
  const bool same = same_screen(figure);
  switch (phase_) {
    case Phase::Held:
      if (!same || screen_ != FigureScreen::Lesson || (pressed_on_point_ && !dragging_)) return std::nullopt;
      return key_towards(figure, now_at_);
    case Phase::Placing: {
      const auto key = same ? key_towards(figure, now_at_) : std::nullopt;
      if (!key) phase_ = Phase::Idle;
      return key;
    }
    case Phase::TapKey:
      phase_ = Phase::Idle;
      if (!same) return std::nullopt;
      return tap_key_;
    case Phase::Idle:
      break;
  }
  return std::nullopt;
}

}  // namespace kiseki
