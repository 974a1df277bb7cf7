#pragma once
// A demonstration's sweep as the hosts see it from outside the program: the
// sweep is running when the figure model says so (the program pauses in a
// demonstration's delay loop). At its first frame the watch keeps the run's record up
// to the key that started it, so that a host can show the same sweep again on
// the same figure (a new run, replaying that record at machine speed); the
// record is forgotten once the run has left the demonstration and its end
// confirmation.
#include <optional>

#include "runtime/runtime.h"

namespace kiseki {

class SweepWatch {
 public:
  // A new run on this host: its sweep has not been seen yet; the record kept
  // of an earlier run's sweep stays until this run leaves that demonstration.
  void new_run() { sweep_seen_ = false; }

  // Called with every presented frame: true at the first frame of a sweep.
  bool at_frame(const Runtime& runtime);

  // The record that replays the run up to the key that started the sweep,
  // while the run is in that demonstration or its end confirmation; nothing
  // before a sweep, after the run went on, or when the run was too long for a
  // record.
  const std::optional<RunRecord>& replay_record() const { return record_; }

 private:
  bool sweep_seen_ = false;
  std::optional<RunRecord> record_;
};

}  // namespace kiseki
