// The Runtime itself: the one that is current, a run of the program, and the
// fatal faults that end it.
#include "runtime/runtime.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/raster.h"

namespace kiseki {
namespace {

Runtime* g_current = nullptr;

}  // namespace

void arithmetic_fault(double value) {
  char details[96];
  std::snprintf(details, sizeof details, "arithmetic result %g does not fit a single-precision number", value);
  if (g_current == nullptr) throw std::domain_error(details);
  g_current->fault(details);
}

Runtime::Runtime(Host& host, RuntimeOptions options)
    : host_(host), options_(std::move(options)), rate_(options_.statements_per_second) {
  if (g_current != nullptr) throw std::logic_error("another Runtime is current");
  g_current = this;
  detail::statements = 0;
  detail::next_service = 0;
  text_.clear(7);
  pace_base_s_ = host_.now_s();
  replay_active_ = options_.replay.has_value();
  // The recorder's whole room at once (some 70 kB): a long run never moves it.
  recorded_deliveries_.reserve(kMaxRecordedItems);
  recorded_keys_.reserve(kMaxRecordedItems);
}

Runtime::~Runtime() { g_current = nullptr; }

Runtime& Runtime::current() {
  if (g_current == nullptr) throw std::logic_error("no Runtime is current");
  return *g_current;
}

Outcome Runtime::run(void (*program)()) {
  running_ = true;
  Outcome outcome = Outcome::Ended;
  try {
    program();
  } catch (const ProgramStop& stop) {
    outcome = stop.outcome;
  }
  running_ = false;
  // The program ended (or faulted) with the replay still going: fine only when
  // the record has nothing left, its last key having ended the run.
  if (replay_active_ && (outcome == Outcome::Ended || outcome == Outcome::Fatal)) {
    const RunRecord& replay = *options_.replay;
    const bool keys_left = replay_delivery_ < replay.deliveries.size();
    if (keys_left || replay.ends_after_statements || replay_clock_ < replay.clock_values.size()) {
      replay_error_ = outcome == Outcome::Ended ? "the program ended" : "the program stopped at a fatal fault";
      replay_error_.append(" before the record's ");
      if (keys_left)
        replay_error_.append("key delivery #").append(std::to_string(replay_delivery_ + 1));
      else
        replay_error_.append(replay.ends_after_statements ? "end" : "last clock value");
      return Outcome::BadReplay;
    }
    replay_active_ = false;
  }
  return outcome;
}

Picture Runtime::picture() const {
  Picture picture;
  compose(plane_, text_, picture);
  return picture;
}

void Runtime::fault(const std::string& details) {
  char report[256];
  const std::string name(module_ != nullptr ? module_->name : std::string_view{});
  std::snprintf(report, sizeof report, "続行不可能なエラーが発生しました %s [%u行]", name.c_str(), line_);
  host_.report_fatal(report, details);
  throw ProgramStop{Outcome::Fatal};
}

void Runtime::set_colours(const int (&values)[4], unsigned mask) {
  for (int k = 0; k < 4; ++k)
    if (mask & (1u << k)) colours_[k] = values[k];
}

float Runtime::rnd() {
  if (forced_used_ < options_.forced_rnd.size()) return options_.forced_rnd[forced_used_++];
  return random_.next_unit();
}

}  // namespace kiseki
