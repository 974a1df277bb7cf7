#include "hosts/controls/controls.h"

namespace kiseki {

ControlAnswer Controls::ask(Control control, bool can_show_again) {
  switch (control) {
    case Control::Hold:
      // Asked during a step, it holds again at once.
      stepping_ = false;
      hold_asked_ = !hold_asked_;
      held_by_ = HeldBy::User;
      return ControlAnswer::Taken;
    case Control::Step:
      if (!hold_asked_) return ControlAnswer::Dropped;
      stepping_ = true;
      hold_asked_ = false;
      return ControlAnswer::Taken;
    case Control::ShowAgain:
      if (!can_show_again) return ControlAnswer::NothingToShowAgain;
      show_again_asked_ = true;
      return ControlAnswer::Taken;
  }
  return ControlAnswer::Dropped;
}

void Controls::presented(bool changed, bool sweep_started) {
  // The sweep's first dot is shown: it goes on only when the user says, also
  // when a hold or a step was under way.
  if (sweep_started && hold_sweeps_) {
    hold(HeldBy::SweepStart);
    return;
  }
  // A frame that only redrew the same pixels is no step.
  if (stepping_ && changed) hold(HeldBy::StepEnd);
}

NextMove Controls::next(bool can_show_again) {
  if (covered_) return NextMove::Hold;
  if (show_again_asked_) {
    show_again_asked_ = false;
    if (can_show_again) {
      // The second showing runs (held at its first frame again where sweeps
      // start held).
      hold_asked_ = false;
      stepping_ = false;
      return NextMove::ShowAgain;
    }
  }
  return hold_asked_ ? NextMove::Hold : NextMove::Run;
}

void Controls::hold(HeldBy why) {
  stepping_ = false;
  hold_asked_ = true;
  held_by_ = why;
}

}  // namespace kiseki
