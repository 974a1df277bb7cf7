// A host that holds the program between statements on a run clock: the held
// stretch is counted neither by the pace nor by the frames' times, and the run
// is otherwise the same, statement for statement and frame for frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/globals.h"
#include "control/statements.h"
#include "runtime/host.h"
#include "runtime/run_clock.h"
#include "runtime/runtime.h"
#include "runtime/shapes.h"

namespace kiseki {
namespace {

struct ShownFrame {
  double machine_s;
  double run_s;
  Picture picture;
};

// Where in the run the host holds the program.
enum class HoldIn { Pump, Wait };

// A machine clock that moves only by sleeps and holds; the runtime sees the run
// clock. Keys: one typed at each wait, `keys` of them, then the run ends.
class HoldingHost : public Host {
 public:
  HoldingHost(int keys, HoldIn hold_in, std::uint64_t hold_from_statement, double hold_s)
      : keys_left_(keys), hold_in_(hold_in), hold_from_(hold_from_statement), hold_s_(hold_s) {}

  double now_s() override { return clock_.run_s(machine_s_); }
  void sleep_until_s(double time_s) override {
    const double until = clock_.machine_s(time_s);
    if (until > machine_s_) machine_s_ = until;
  }
  void pump_events(KeyFifo&, std::uint64_t statements) override {
    ++pumps_;
    if (hold_in_ == HoldIn::Pump) hold_if_due(statements);
  }
  AfterWait wait_events_until(KeyFifo& keys, std::uint64_t statements, double deadline_s) override {
    if (hold_in_ == HoldIn::Wait) hold_if_due(statements);
    if (deadline_s != kForever) {
      sleep_until_s(deadline_s);
      return AfterWait::Continue;
    }
    if (keys_left_ == 0) throw ProgramStop{Outcome::ScriptFinished};
    --keys_left_;
    keys.push(' ');
    return AfterWait::Continue;
  }
  void present(const Picture& picture, std::span<const PixelRect>) override {
    frames.push_back({machine_s_, now_s(), picture});
  }
  double clock_value() override { return 0.0; }
  void report_fatal(std::string_view, std::string_view) override {}

  std::vector<ShownFrame> frames;
  bool held = false;
  std::uint64_t held_at_statement = 0;
  int pumps() const { return pumps_; }
  double machine_s() const { return machine_s_; }

 private:
  // Holding blocks the host's call: the machine's time goes on, the run clock's does not.
  void hold_if_due(std::uint64_t statements) {
    if (held || hold_s_ <= 0.0 || statements < hold_from_) return;
    held = true;
    held_at_statement = statements;
    clock_.hold(machine_s_);
    const double run_before = now_s();
    machine_s_ += hold_s_;
    EXPECT_EQ(now_s(), run_before) << "the run clock moved while held";
    clock_.release(machine_s_);
  }

  RunClock clock_;
  double machine_s_ = 0.0;
  int keys_left_;
  HoldIn hold_in_;
  std::uint64_t hold_from_;
  double hold_s_;
  int pumps_ = 0;
};

// A demonstration's shape: wait for a key, then a sweep of dots, each shown
// for a delay loop's pause, then a wait for a key, one more dot and a wait.
void sweep() {
  wait_for_key();
  for (I = 0; I < 24; I = I + 1) {
    // clang-format off
    PbCheckTrapMsg(); dot(10 + 10 * I, 50, 14);
    PbCheckTrapMsg(); delay_loop(J, 1, 40000);
    // clang-format on
  }
  wait_for_key();
  dot(10, 100, 12);
  wait_for_key();
}

struct SweepRun {
  std::vector<ShownFrame> frames;
  std::uint64_t statements;
  Outcome outcome;
  double machine_end_s;
  bool held;
  std::uint64_t held_at_statement;
};

SweepRun run_sweep(HoldIn hold_in, std::uint64_t hold_from, double hold_s) {
  HoldingHost host(2, hold_in, hold_from, hold_s);
  Runtime runtime(host);
  runtime.set_statements_per_second(100000.0);
  const Outcome outcome = runtime.run(sweep);
  return {host.frames, runtime.statements(), outcome, host.machine_s(), host.held, host.held_at_statement};
}

struct HoldCase {
  const char* name;  // the test's name
  const char* moment;
  HoldIn hold_in;
  std::uint64_t hold_from_statement;
  double hold_s;
};

class HeldRun : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HeldRun, ShiftsEveryLaterFrameByTheHeldTimeAndChangesNothingElse) {
  const HoldCase& hold = GetParam();
  const SweepRun plain = run_sweep(hold.hold_in, 0, 0.0);
  const SweepRun held = run_sweep(hold.hold_in, hold.hold_from_statement, hold.hold_s);
  ASSERT_TRUE(held.held) << hold.moment;
  EXPECT_EQ(held.outcome, plain.outcome);
  EXPECT_EQ(held.statements, plain.statements);
  ASSERT_EQ(held.frames.size(), plain.frames.size());
  ASSERT_GT(plain.frames.size(), 20u);
  // The frames shown before the hold are at their times, every later one
  // exactly the held time later on the machine and at its time on the run clock.
  int later = 0;
  for (std::size_t i = 0; i < plain.frames.size(); ++i) {
    const bool after_hold = held.frames[i].machine_s > plain.frames[i].machine_s + hold.hold_s / 2;
    later += after_hold ? 1 : 0;
    EXPECT_NEAR(held.frames[i].machine_s, plain.frames[i].machine_s + (after_hold ? hold.hold_s : 0.0), 1e-9)
        << hold.moment << ", frame " << i;
    EXPECT_NEAR(held.frames[i].run_s, plain.frames[i].run_s, 1e-9) << hold.moment << ", frame " << i;
    EXPECT_EQ(held.frames[i].picture, plain.frames[i].picture) << hold.moment << ", frame " << i;
  }
  EXPECT_GT(later, 0) << hold.moment;
  EXPECT_NEAR(held.machine_end_s, plain.machine_end_s + hold.hold_s, 1e-9) << hold.moment;
}

// The sweep's statements: the first wait comes at once, a dot and its pause
// take 40,003 statements, so statement 500,000 falls in the thirteenth pause.
INSTANTIATE_TEST_SUITE_P(
    Moments, HeldRun,
    ::testing::Values(HoldCase{"FirstWait", "the first wait", HoldIn::Wait, 0, 3.0},
                      HoldCase{"MidSweep", "mid-sweep", HoldIn::Pump, 500000, 3.0},
                      HoldCase{"MidSweepShortly", "mid-sweep, a short hold", HoldIn::Pump, 500000, 0.004},
                      HoldCase{"WaitAfterTheSweep", "the wait after the sweep", HoldIn::Wait, 900000, 1.0}),
    [](const ::testing::TestParamInfo<HoldCase>& hold) { return std::string(hold.param.name); });

TEST(RunClock, StandsWhileHeldAndCountsOnlyTheRunningTime) {
  RunClock clock;
  EXPECT_EQ(clock.run_s(2.0), 2.0);
  clock.hold(2.0);
  clock.hold(2.5);  // already held: the hold still began at 2.0
  EXPECT_TRUE(clock.held());
  EXPECT_EQ(clock.run_s(4.0), 2.0);
  EXPECT_EQ(clock.held_s(4.0), 2.0);
  clock.release(5.0);
  clock.release(6.0);  // already running: nothing more is counted
  EXPECT_FALSE(clock.held());
  EXPECT_EQ(clock.run_s(6.0), 3.0);
  EXPECT_EQ(clock.machine_s(3.5), 6.5);
  EXPECT_EQ(clock.held_s(9.0), 3.0);
}

}  // namespace
}  // namespace kiseki
