#pragma once
// A run made anew from a record, as every host makes it (a window or a page
// opened at a record, a sweep shown again): the record replayed at machine
// speed, with no pace kept, no frame shown and no input asked for until it is
// over; the run then goes on live from the state it reached.
#include <utility>

#include "runtime/runtime.h"

namespace kiseki {

inline RuntimeOptions replayed_at_machine_speed(RunRecord record) {
  RuntimeOptions options;
  options.replay = std::move(record);
  options.fast_replay = true;
  return options;
}

}  // namespace kiseki
