#pragma once
// The teacher's controls over a run, as the window and the page obey them:
// hold and go on (Pause, F7, 一時停止 / 再開), step to the next changed picture
// while held (F8, コマ送り), show a demonstration's sweep again (F9, もう一度見る),
// and sweeps that start held at their first frame (--paused, the device's
// reduced motion). A host tells its Controls what happens (a control asked, a
// frame presented, a sweep started) and asks it at each pump and wait what the
// program does next; the host keeps only how it blocks while held and what it
// shows. Plain C++: no window system, no browser, no runtime.

namespace kiseki {

enum class Control {
  Hold,       // hold the program, or let it go on when a hold is asked
  Step,       // while held: on to the next picture that differs, then held again
  ShowAgain,  // the sweep again from its start (a new run from its record)
};

// What became of a control when it was asked.
enum class ControlAnswer {
  Taken,
  Dropped,             // a step with no hold to step from
  NothingToShowAgain,  // no sweep to show again: the host tells its user so
};

// Why the program is held (or was held last).
enum class HeldBy {
  User,        // a hold asked
  SweepStart,  // a sweep's first frame, with sweeps held at their start
  StepEnd,     // a step has shown its changed picture
};

// What the program does at a pump or a wait.
enum class NextMove {
  Run,
  Hold,       // the host blocks on its input until the controls say otherwise
  ShowAgain,  // the host ends the run with Outcome::Again
};

class Controls {
 public:
  // Every sweep is held at its first frame, a sweep shown again too.
  void hold_sweeps(bool held) { hold_sweeps_ = held; }

  // The host covers the program's picture with its own (the window's keys on
  // F1): the program is held while it does, whatever the user's hold, step or
  // sweep shown again says, and goes on as they say once it is uncovered.
  void cover(bool covered) { covered_ = covered; }
  bool covered() const { return covered_; }

  // A control asked by the user. `can_show_again`: there is a sweep to show
  // again now (the host's SweepWatch keeps its record).
  ControlAnswer ask(Control control, bool can_show_again);

  // A frame presented: whether it changed the picture, and whether it is the
  // first frame of a sweep.
  void presented(bool changed, bool sweep_started);

  // At a pump or a wait, and again after each control taken while held. A
  // sweep asked to be shown again that has none to show by now (the run left
  // it before the host could end the run) is dropped: the run goes on.
  NextMove next(bool can_show_again);

  bool hold_asked() const { return hold_asked_; }
  // Let go for a step, until the next changed picture.
  bool stepping() const { return stepping_; }
  HeldBy held_by() const { return held_by_; }

 private:
  void hold(HeldBy why);

  bool hold_sweeps_ = false;
  bool covered_ = false;
  bool hold_asked_ = false;
  bool stepping_ = false;
  bool show_again_asked_ = false;
  HeldBy held_by_ = HeldBy::User;
};

}  // namespace kiseki
