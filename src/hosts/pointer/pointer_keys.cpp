#include "hosts/pointer/pointer_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace kiseki {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// A stretch of text that a tap answers with a key: row, first and last column.
struct TextTarget {
  int row;
  int first_column;
  int last_column;
  char key;
};

// The menu's four items, each from its digit to its last full-width character.
constexpr std::array<TextTarget, 4> kMenuItems = {{
    {5, 20, 55, '1'},
    {7, 20, 55, '2'},
    {9, 20, 59, '3'},
    {11, 20, 57, '4'},
}};

// "Ｙ＝１" and "Ｎ＝９" in the end confirmation's question on row 23.
constexpr std::array<TextTarget, 2> kEndAnswers = {{
    {23, 23, 28, '1'},
    {23, 31, 36, '9'},
}};

template <std::size_t N>
std::optional<char> text_target_at(const std::array<TextTarget, N>& targets, PicturePlace place) {
  const int column = static_cast<int>(std::floor(place.x / kCellWidth));
  const int row = static_cast<int>(std::floor(place.y / kCellHeight));
  for (const TextTarget& target : targets)
    if (row == target.row && column >= target.first_column && column <= target.last_column) return target.key;
  return std::nullopt;
}

// A global of the program by its name in the module's variable table; 0 before
// the program has handed its module over.
double global(const Runtime& runtime, std::string_view name) {
  const ModuleRecord* module = runtime.module();
  if (module == nullptr) return 0;
  for (const VariableEntry& entry : module->variable_table)
    if (entry.name == name && entry.type == VarType::Single && entry.kind == VarKind::Plain)
      return *static_cast<const Sng*>(entry.address);
  return 0;
}

PicturePlace on_picture(double x, double y) {
  return {std::clamp(x, 0.0, double{kPlaneWidth - 1}), std::clamp(y, 0.0, double{kPlaneHeight - 1})};
}

double distance(PicturePlace a, PicturePlace b) { return std::hypot(a.x - b.x, a.y - b.y); }

// P on its circle around A (CX, CY), at the angle I in degrees, as the lessons
// place it (with their 3.14159).
PicturePlace point_on_circle(const Runtime& runtime) {
  const double radians = global(runtime, "I") / 180 * double{3.14159F};
  const double radius = global(runtime, "HAN");
  return {global(runtime, "CX") + std::cos(radians) * radius, global(runtime, "CY") + std::sin(radians) * radius};
}

// The arrow that turns P around A towards the pointer the shorter way; none
// once P stands at the 2-degree step nearest the pointer's angle.
std::optional<char> turn_towards(const Runtime& runtime, PicturePlace place) {
  const double dx = place.x - global(runtime, "CX");
  const double dy = place.y - global(runtime, "CY");
  if (dx == 0 && dy == 0) return std::nullopt;  // on A: every angle at once
  const double pointer_degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
  // I is never below 0 but grows past 360 without wrapping.
  const double off = std::remainder(pointer_degrees - global(runtime, "I"), 360.0);
  if (std::fabs(off) <= 1) return std::nullopt;
  // y grows downward: a growing angle (the down arrow) turns clockwise.
  return off > 0 ? kKeyDown : kKeyUp;
}

// The arrow that slides a point along L (its x `at`, kept within 50 to 600 by
// the lesson) towards the pointer's x; none once it is at the 2-pixel step
// nearest it or at the end of L on that side.
std::optional<char> slide_towards(double at, PicturePlace place) {
  constexpr double kLeftEnd = 50;
  constexpr double kRightEnd = 600;
  if (std::fabs(place.x - at) <= 1) return std::nullopt;
  if (place.x > at) return at < kRightEnd ? std::optional<char>(kKeyRight) : std::nullopt;
  return at > kLeftEnd ? std::optional<char>(kKeyLeft) : std::nullopt;
}

bool is_figure(PointerScreen screen) {
  return screen == PointerScreen::PointFigure || screen == PointerScreen::LineFigure ||
         screen == PointerScreen::PointLineFigure;
}

}  // namespace

PointerScreen pointer_screen(unsigned line) {
  switch (line) {
    case 100:  // the menu being drawn: a tap is for it
    case 200:
      return PointerScreen::Menu;
    case 900:
      return PointerScreen::EndConfirmation;
    case 1100:
      return PointerScreen::PointFigure;
    case 2100:
      return PointerScreen::LineFigure;
    case 3100:
      return PointerScreen::PointLineFigure;
    case 1500:
    case 2500:
    case 3500:
      return PointerScreen::AnyKeyWait;
    default:
      return PointerScreen::None;
  }
}

bool PointerKeys::near_moving_point(PicturePlace place) const {
  switch (screen_) {
    case PointerScreen::PointFigure:
      return distance(place, point_on_circle(runtime_)) <= kPointReach;
    case PointerScreen::LineFigure:
      return distance(place, {global(runtime_, "I"), global(runtime_, "CY")}) <= kPointReach;
    case PointerScreen::PointLineFigure:
      return distance(place, mover_ == Mover::P
                                 ? point_on_circle(runtime_)
                                 : PicturePlace{global(runtime_, "J"), global(runtime_, "DY")}) <= kPointReach;
    default:
      return false;
  }
}

std::optional<char> PointerKeys::key_towards(PicturePlace place) const {
  switch (screen_) {
    case PointerScreen::PointFigure:
      return turn_towards(runtime_, place);
    case PointerScreen::LineFigure:
      return slide_towards(global(runtime_, "I"), place);
    case PointerScreen::PointLineFigure:
      return mover_ == Mover::P ? turn_towards(runtime_, place) : slide_towards(global(runtime_, "J"), place);
    default:
      return std::nullopt;
  }
}

std::optional<char> PointerKeys::tap_key(PicturePlace place) const {
  switch (screen_) {
    case PointerScreen::Menu:
      return text_target_at(kMenuItems, place);
    case PointerScreen::EndConfirmation:
      return text_target_at(kEndAnswers, place);
    case PointerScreen::AnyKeyWait:
      return kKeyEnter;
    default:
      return std::nullopt;
  }
}

void PointerKeys::press(std::int64_t pointer, double x, double y) {
  if (phase_ == Phase::Held || !std::isfinite(x) || !std::isfinite(y)) return;
  phase_ = Phase::Held;
  pointer_ = pointer;
  screen_ = pointer_screen(runtime_.line());
  pressed_at_ = now_at_ = on_picture(x, y);
  dragging_ = false;
  mover_ = Mover::P;
  if (screen_ == PointerScreen::PointLineFigure) {
    const PicturePlace q{global(runtime_, "J"), global(runtime_, "DY")};
    if (distance(pressed_at_, q) < distance(pressed_at_, point_on_circle(runtime_))) mover_ = Mover::Q;
  }
  pressed_on_point_ = near_moving_point(pressed_at_);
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
  if (is_figure(screen_)) {
    if (!pressed_on_point_) {
      phase_ = Phase::Placing;  // tap-to-place: on to the tap's place
    } else if (screen_ != PointerScreen::PointLineFigure) {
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
  const bool same_screen = pointer_screen(runtime_.line()) == screen_;
  switch (phase_) {
    case Phase::Held:
      if (!same_screen || !is_figure(screen_) || (pressed_on_point_ && !dragging_)) return std::nullopt;
      return key_towards(now_at_);
    case Phase::Placing: {
      const auto key = same_screen ? key_towards(now_at_) : std::nullopt;
      if (!key) phase_ = Phase::Idle;
      return key;
    }
    case Phase::TapKey:
      phase_ = Phase::Idle;
      if (!same_screen) return std::nullopt;
      return tap_key_;
    case Phase::Idle:
      break;
  }
  return std::nullopt;
}

}  // namespace kiseki
