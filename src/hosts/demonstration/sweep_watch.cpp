#include "hosts/demonstration/sweep_watch.h"

namespace kiseki {
namespace {

constexpr unsigned kEndConfirmationLine = 900;

}  // namespace

bool in_demonstration(unsigned line) { return line == 1500 || line == 2500 || line == 3500; }

bool SweepWatch::at_frame(const Runtime& runtime) {
  const unsigned line = runtime.line();
  if (!in_demonstration(line)) {
    sweep_seen_ = false;
    if (line != kEndConfirmationLine) record_.reset();
    return false;
  }
  // Frames come only at waits and in delay loops; of a demonstration's, only
  // the sweep pauses in a delay loop.
  if (sweep_seen_ || !runtime.pausing()) return false;
  sweep_seen_ = true;
  // The sweep reads no keys: the last read was the key that started it.
  record_ = runtime.record_to_last_read();
  if (record_ && record_->too_long) record_.reset();
  return true;
}

}  // namespace kiseki
