#pragma once
// The clock a host hands the runtime when its user can hold the program: the
// machine's monotonic time less every stretch the program was held. The pace,
// the frames' times and a recording's delays all read this clock, so a held
// stretch is counted by none of them: after it the program goes on at the
// statement and the pace where it stopped, every later step as far from the
// one before as it would have been.
//
// A host holds the program by not returning from its pump_events() or
// wait_events_until() while held (blocking on its input, not spinning), and
// answers now_s() with run_s() and sleep_until_s() with a sleep until
// machine_s() of the asked time.
namespace kiseki {

class RunClock {
 public:
  // Run time at machine time `machine_s`; while held it stands where the hold began.
  double run_s(double machine_s) const { return (held_ ? held_since_s_ : machine_s) - held_total_s_; }

  // The machine time at which the run clock shows `run_time_s` (once the hold is over).
  double machine_s(double run_time_s) const { return run_time_s + held_total_s_; }

  bool held() const { return held_; }

  // The program is held from machine time `machine_s` on; holding a held clock changes nothing.
  void hold(double machine_s) {
    if (held_) return;
    held_ = true;
    held_since_s_ = machine_s;
  }

  // The hold ends at machine time `machine_s`; releasing a running clock changes nothing.
  void release(double machine_s) {
    if (!held_) return;
    held_ = false;
    if (machine_s > held_since_s_) held_total_s_ += machine_s - held_since_s_;
  }

  // Seconds of machine time held so far (the current hold up to `machine_s` included).
  double held_s(double machine_s) const {
    return held_total_s_ + (held_ && machine_s > held_since_s_ ? machine_s - held_since_s_ : 0.0);
  }

 private:
  bool held_ = false;
  double held_since_s_ = 0.0;
  double held_total_s_ = 0.0;
};

}  // namespace kiseki
