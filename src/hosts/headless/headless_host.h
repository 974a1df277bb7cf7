#pragma once
// The headless host: a complete host without a window, for tests and scripted
// runs. Its clock is virtual: it moves only when the runtime keeps pace (4,000,000
// statements per virtual second) or waits for a frame, so it never sleeps and a
// run gives the same frames on every machine. Keys come from a script.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/headless/script.h"
#include "runtime/host.h"

namespace kiseki {

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(std::vector<ScriptedKeys> script = {}, double clock_value = 0.0);

  double now_s() override { return now_s_; }
  void sleep_until_s(double time_s) override;
  void pump_events(KeyFifo& keys, std::uint64_t statements) override;
  std::uint64_t next_pump_statement() const override;
  AfterWait wait_events_until(KeyFifo& keys, std::uint64_t statements, double deadline_s) override;
  void present(const Picture& picture, std::span<const PixelRect> changed) override;
  double clock_value() override { return clock_value_; }
  void report_fatal(std::string_view report, std::string_view details) override;
  // A replayed wait is marked like a scripted one; the script's keys come after
  // the replay, a timed first one counted from where the replay ended.
  void replay_key_wait() override {
    if (on_key_wait) on_key_wait();
  }
  void replay_finished(std::uint64_t statements) override { typed_at_ = statements; }

  // Called with every presented frame (now_s() is its time).
  std::function<void(const Picture&)> on_frame;
  // Called when the program waits for a key with nothing new to show.
  std::function<void()> on_key_wait;

  std::uint64_t frames() const { return frames_; }
  const std::string& fatal_report() const { return fatal_report_; }
  const std::string& fatal_details() const { return fatal_details_; }
  bool script_used_up() const { return next_ == script_.size(); }

 private:
  void type(KeyFifo& keys, std::uint64_t statements);

  std::vector<ScriptedKeys> script_;
  std::size_t next_ = 0;
  std::uint64_t typed_at_ = 0;  // statement count when the last token was typed
  double clock_value_;
  double now_s_ = 0.0;
  std::uint64_t frames_ = 0;
  std::string fatal_report_;
  std::string fatal_details_;
};

}  // namespace kiseki
