// The scheduler: where the per-statement check calls the runtime (events,
// pace and frames), and the delay loop that counts its turns in bulk between
// two such calls.
#include <algorithm>
#include <cmath>

#include "runtime/runtime.h"

namespace kiseki {

void detail::service() { Runtime::current().service(); }

void Runtime::schedule_service() {
  std::uint64_t regular = detail::statements + kServiceInterval;
  const std::uint64_t wished =
      std::max(replay_active_ ? replay_due_statement() : host_.next_pump_statement(), detail::statements + 1);
  // In a delay loop counted in bulk the program draws nothing, so the services
  // on the way have nothing to do but keep pace: the next one that matters is
  // where a frame falls due at the pace, or the loop's last, whichever comes
  // first (after the last the clock stands where it would turn by turn). The
  // pace is then kept with one sleep instead of many.
  if (pausing_ && pause_last_turn_ >= regular) {
    const std::uint64_t last = regular + (pause_last_turn_ - regular) / kServiceInterval * kServiceInterval;
    if (dirty_ && !fast_forwarding())
      while (regular < last && pace_target_s(regular) < next_frame_s_) regular += kServiceInterval;
    else
      regular = last;
  }
  detail::next_service = std::min(regular, wished);
}

void Runtime::service() {
  if (stop_requested_) {
    --detail::statements;  // the statement that would have run next did not
    throw ProgramStop{Outcome::ScriptFinished};
  }
  if (replay_active_) replay_at_service();
  if (!replay_active_) {
    const int before = keys_.size();
    host_.pump_events(keys_, detail::statements);
    note_new_keys(before);
  }
  if (!fast_forwarding()) {
    const double now = keep_pace();
    if (pausing_ && dirty_ && now >= next_frame_s_) present(now);
  }
  schedule_service();
}

void delay_loop(Sng& counter, double first, double last) {
  Runtime& rt = Runtime::current();
  counter = first;
  // While the counter is a whole number below 2^24 every step of one is exact in
  // single precision, so a stretch of turns is one addition. Each stretch ends
  // just before the turn whose check calls the runtime's service (events, pace,
  // frames), and that turn runs as written: the service sees the same statement
  // count and the same counter as it would turn by turn.
  constexpr double kExactBound = 16777216.0;  // 2^24
  const double start = counter;
  if (rt.bulk_delay_loops() && start == std::floor(start) && start > -kExactBound && last < kExactBound - 1) {
    const std::uint64_t all_turns = start <= last ? static_cast<std::uint64_t>(std::floor(last) - start) + 1 : 0;
    rt.begin_pause(detail::statements + all_turns);
    while (counter <= last) {
      const auto turns_left = static_cast<std::uint64_t>(std::floor(last) - counter) + 1;
      const std::uint64_t quiet =
          detail::next_service > detail::statements ? detail::next_service - detail::statements - 1 : 0;
      const std::uint64_t turns = std::min(turns_left, quiet);
      detail::statements += turns;
      counter = counter + static_cast<double>(turns);
      if (turns == turns_left) break;
      PbCheckTrapMsg();
      counter = counter + 1;
    }
  } else {
    rt.begin_pause(detail::statements);
    for (; counter <= last; counter = counter + 1) PbCheckTrapMsg();
  }
  rt.end_pause();
}

}  // namespace kiseki
