/*
 * Feeds a run from a script of key tokens and a clock that only jumps forward. next_ is the one
 * cursor into the script: tokens with a statement count are typed from pump_events, plain ones
 * from wait_events_until. Both go through type, which restarts the count for the token after it.
 */
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <limits>

namespace kiseki {

HeadlessHost::HeadlessHost(std::vector<ScriptedKeys> script, double clock_value)
    : script_(std::move(script)), clock_value_(clock_value) {}

void HeadlessHost::sleep_until_s(double time_s) { now_s_ = std::max(now_s_, time_s); }

void HeadlessHost::type(KeyFifo& keys, std::uint64_t statements) {
  for (const char key : script_[next_].keys) keys.push(key);
  typed_at_ = statements;
  ++next_;
}

void HeadlessHost::pump_events(KeyFifo& keys, std::uint64_t statements) {
  // Loops because a following token can be due at once: with "1@5 2@0" both keys are typed in the
  // same call.
  while (next_ < script_.size() && script_[next_].after_statements &&
         statements >= typed_at_ + *script_[next_].after_statements)
    type(keys, statements);
}

std::uint64_t HeadlessHost::next_pump_statement() const {
  if (next_ < script_.size() && script_[next_].after_statements) return typed_at_ + *script_[next_].after_statements;
  return std::numeric_limits<std::uint64_t>::max();
}

Host::AfterWait HeadlessHost::wait_events_until(KeyFifo& keys, std::uint64_t statements, double deadline_s) {
  if (deadline_s != kForever) {
    // Waiting for the next frame: the virtual clock moves there at once.
    sleep_until_s(deadline_s);
    return AfterWait::Continue;
  }
  if (on_key_wait) on_key_wait();
  // With no token left no key can ever arrive, so the run ends here instead of waiting forever.
  if (next_ == script_.size()) return AfterWait::EndRun;
  // A timed token arrives by itself as statements run; a plain one is typed now.
  if (!script_[next_].after_statements) type(keys, statements);
  return AfterWait::Continue;
}

void HeadlessHost::present(const Picture& picture, std::span<const PixelRect> /*changed*/) {
  ++frames_;
  if (on_frame) on_frame(picture);
}

void HeadlessHost::report_fatal(std::string_view report, std::string_view details) {
  fatal_report_ = report;
  fatal_details_ = details;
}

}  // namespace kiseki
