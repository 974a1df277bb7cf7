// Pace and frames: the program's statements against the host's clock, and
// the finished pictures it shows while it waits.
#include <algorithm>

#include "runtime/changes.h"
#include "runtime/runtime.h"

namespace kiseki {
namespace {

// A program that falls further behind its pace than this (after an idle wait, or
// on a machine too slow for it) starts counting afresh instead of racing to
// catch up.
constexpr double kMaxLag_s = 0.050;

}  // namespace

void Runtime::set_statements_per_second(double rate) {
  rebase_pace();
  rate_ = rate;
}

void Runtime::rebase_pace() {
  pace_base_s_ = host_.now_s();
  pace_base_statements_ = detail::statements;
}

double Runtime::pace_target_s(std::uint64_t statements) const {
  return pace_base_s_ + static_cast<double>(statements - pace_base_statements_) / rate_;
}

double Runtime::keep_pace() {
  const double target = pace_target_s(detail::statements);
  double now = host_.now_s();
  if (now < target) {
    host_.sleep_until_s(target);
    now = host_.now_s();
  } else if (now - target > kMaxLag_s) {
    pace_base_s_ = now;
    pace_base_statements_ = detail::statements;
  }
  return now;
}

void Runtime::present(double now_s) {
  update_shown(plane_, text_, plane_.touched(), shown_, changed_);
  if (frames_ == 0) changed_.assign(1, PixelRect{0, 0, kPlaneWidth, kPlaneHeight});
  host_.present(shown_, changed_);
  ++frames_;
  dirty_ = false;
  next_frame_s_ = now_s + host_.frame_interval_s();
}

std::string Runtime::inkey() {
  last_poll_ = detail::statements;
  delivered_since_poll_ = false;
  clocks_at_poll_ = recorded_clocks_.size();
  deliveries_at_poll_ = recorded_deliveries_.size();
  too_long_at_poll_ = record_too_long_;
  // A replayed key after a read is due counted from this poll.
  if (replay_active_)
    detail::next_service = std::min(detail::next_service, std::max(replay_due_statement(), detail::statements + 1));
  idle_ = keys_.empty();
  poll_read_key_ = !idle_;
  if (!idle_) return std::string(1, keys_.pop());
  // The program is idle, between two finished pictures: show the latest one as
  // soon as a frame is due, else sleep until input comes.
  Host::AfterWait after = Host::AfterWait::Continue;
  double now = host_.now_s();
  const int before = keys_.size();
  if (dirty_ && !fast_forwarding()) {
    if (now < next_frame_s_) {
      // A replay takes no input here: its keys come at a wait with nothing to show.
      if (replay_active_)
        host_.sleep_until_s(next_frame_s_);
      else
        after = host_.wait_events_until(keys_, detail::statements, next_frame_s_);
      now = host_.now_s();
    }
    if (dirty_ && now >= next_frame_s_) present(now);
  } else if (!replay_active_ || !replay_at_wait()) {
    // Nothing shown yet of a fast replay that ends here: show it now.
    if (dirty_) present(now);
    after = host_.wait_events_until(keys_, detail::statements, kForever);
  }
  note_new_keys(before);
  rebase_pace();
  if (after == Host::AfterWait::EndRun) {
    stop_requested_ = true;
    detail::next_service = detail::statements + 1;
  }
  return {};
}

}  // namespace kiseki
