#pragma once
// What a run took from outside, in the order it took it: the clock values that
// TIME returned and the keys that entered the key buffer, each with the place in
// the run where it entered. The program is deterministic given these, so the
// same record run again makes the same run: the same pictures, texts and
// variables.
//
// Where a key enters matters only relative to the program's polls of the
// keyboard, since nothing else looks at the buffer. Two places are told apart:
// - at a wait: the program polled an empty keyboard and the keys came before its
//   next poll. Every empty poll of one wait leaves the program where it was, so
//   "at the next wait" is exact however long the learner took.
// - after a read: the program last read a key (or has read none since the run
//   started) and is at work, in a demonstration say; the keys came once that
//   many statements had run since that poll.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kiseki {

// Each clock value and each key takes at least one character of a record's
// text, which holds at most 4,096: the recorder keeps no more than this many.
inline constexpr std::size_t kMaxRecordedItems = 4096;

struct KeyDelivery {
  std::string keys;  // entered the buffer at once, in order
  // Statements since the program's last poll (0: since the start of the run);
  // nothing: at the wait that followed an empty poll.
  std::optional<std::uint64_t> after_statements;

  bool operator==(const KeyDelivery&) const = default;
};

struct RunRecord {
  std::vector<double> clock_values;  // in the order TIME read them
  std::vector<KeyDelivery> deliveries;
  // Where the record ends: nothing when at a wait (or after the run's end);
  // else this many statements after the last poll, in the middle of work.
  std::optional<std::uint64_t> ends_after_statements;
  // The run took more than a record holds (kMaxRecordedItems): the record stops
  // there and cannot make the run again.
  bool too_long = false;

  bool operator==(const RunRecord&) const = default;
};

}  // namespace kiseki
