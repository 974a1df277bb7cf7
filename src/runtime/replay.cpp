// The record of a run (what it took from outside, and where) and its replay: the
// recorded clock values and keys given back at the same places of the run.
#include <limits>
#include <string>

#include "runtime/runtime.h"

namespace kiseki {
namespace {

std::string ordinal(std::size_t n) { return std::string("#").append(std::to_string(n)); }

// The parts of a message joined (appended one by one: GCC 12 misreads chains of
// string + string as overlapping copies).
template <typename... Parts>
std::string message(const Parts&... parts) {
  // Each part must be something std::string::append takes alone, so callers turn numbers into text
  // with std::to_string first.
  std::string text;
  (text.append(parts), ...);
  return text;
}

}  // namespace

// The value comes from the record during a replay and from the host otherwise. Either way it is
// recorded again, so a replayed run builds up a record of its own.
double Runtime::read_clock() {
  double value = 0.0;
  if (replay_active_) {
    const std::vector<double>& values = options_.replay->clock_values;
    // Tested before indexing; asking for one value more than the record holds means the run has
    // left it, and refuse_replay() throws.
    if (replay_clock_ == values.size())
      refuse_replay(message("the program reads clock value #", std::to_string(values.size() + 1),
                            ", but the record holds ", std::to_string(values.size())));
    value = values[replay_clock_++];
  } else {
    value = host_.clock_value();
  }
  // Clock values and keys share this count. It never goes down, so once it passes the limit
  // nothing more is stored and what is kept stays an unbroken beginning of the run. The program
  // still gets its value.
  if (++recorded_items_ > kMaxRecordedItems)
    record_too_long_ = true;
  else
    recorded_clocks_.push_back(value);
  return value;
}

// `before` must be the buffer's size just before keys were pushed, with none taken out since: the
// new keys are then those at positions `before` and up.
void Runtime::note_new_keys(int before) {
  if (keys_.size() <= before) return;
  recorded_items_ += static_cast<std::size_t>(keys_.size() - before);
  if (recorded_items_ > kMaxRecordedItems) {
    // Bounded, however many keys a run takes.
    record_too_long_ = true;
    return;
  }
  // Read before the keys are appended, so that it marks where they start.
  const auto first = static_cast<std::uint32_t>(recorded_keys_.size());
  for (int k = before; k < keys_.size(); ++k) recorded_keys_ += keys_.peek(k);
  const auto count = static_cast<std::uint16_t>(keys_.size() - before);
  // After an empty poll every key until the next poll belongs to that wait; at
  // work, keys come after so many statements since the last poll, and those of
  // one service come at once.
  const std::uint64_t after = idle_ ? 0 : detail::statements - last_poll_;
  // With the last poll at statement 5000, keys arriving at 6000 get 1000; more keys at 6000 join
  // that delivery, while keys at 7000 open another. The flag is tested first because back() needs
  // an entry to exist.
  if (delivered_since_poll_ && recorded_deliveries_.back().at_wait == idle_ &&
      recorded_deliveries_.back().after_statements == after) {
    // Raising the count is enough, as the new keys lie directly behind the delivery's earlier
    // ones.
    recorded_deliveries_.back().key_count = static_cast<std::uint16_t>(recorded_deliveries_.back().key_count + count);
  } else {
    recorded_deliveries_.push_back(RecordedDelivery{after, first, count, idle_});
    delivered_since_poll_ = true;
  }
}

RunRecord Runtime::record_of(std::size_t clocks, std::size_t deliveries, bool too_long) const {
  RunRecord record;
  record.clock_values.assign(recorded_clocks_.begin(), recorded_clocks_.begin() + static_cast<std::ptrdiff_t>(clocks));
  record.deliveries.reserve(deliveries);
  for (std::size_t k = 0; k < deliveries; ++k) {
    const RecordedDelivery& delivery = recorded_deliveries_[k];
    // A first_key of 3 with a key_count of 2 yields the keys at offsets 3 and 4.
    record.deliveries.push_back(
        KeyDelivery{recorded_keys_.substr(delivery.first_key, delivery.key_count),
                    delivery.at_wait ? std::nullopt : std::optional<std::uint64_t>(delivery.after_statements)});
  }
  record.too_long = too_long;
  return record;
}

RunRecord Runtime::record() const {
  RunRecord record = record_of(recorded_clocks_.size(), recorded_deliveries_.size(), record_too_long_);
  // With the last poll at 5000 and 5250 statements run, the record ends after 250. At a wait, or
  // once the run is over, the end stays empty.
  if (running_ && !idle_ && detail::statements > last_poll_)
    record.ends_after_statements = detail::statements - last_poll_;
  return record;
}

std::optional<RunRecord> Runtime::record_to_last_read() const {
  if (!poll_read_key_) return std::nullopt;
  RunRecord record = record_of(clocks_at_poll_, deliveries_at_poll_, too_long_at_poll_);
  record.ends_after_statements = 1;
  return record;
}

// Tells schedule_service() which statement must not be passed without a service: a last poll at
// 2000 and a delivery after 300 give 2300. The maximum means that no statement count brings the
// next event, so the regular interval decides.
std::uint64_t Runtime::replay_due_statement() const {
  const RunRecord& replay = *options_.replay;
  if (replay_delivery_ < replay.deliveries.size()) {
    const auto& after = replay.deliveries[replay_delivery_].after_statements;
    return after ? last_poll_ + *after : std::numeric_limits<std::uint64_t>::max();
  }
  return replay.ends_after_statements ? last_poll_ + *replay.ends_after_statements
                                      : std::numeric_limits<std::uint64_t>::max();
}

void Runtime::replay_at_service() {
  const RunRecord& replay = *options_.replay;
  const int before = keys_.size();
  while (replay_delivery_ < replay.deliveries.size()) {
    const KeyDelivery& delivery = replay.deliveries[replay_delivery_];
    // A delivery meant for a wait also stops the loop; replay_at_wait() hands that one over.
    if (!delivery.after_statements || detail::statements < last_poll_ + *delivery.after_statements) break;
    if (idle_)
      refuse_replay(message("key delivery ", ordinal(replay_delivery_ + 1), " comes ",
                            std::to_string(*delivery.after_statements),
                            " statements after a read, but there the program waits for a key"));
    for (const char key : delivery.keys)
      if (!keys_.push(key))
        refuse_replay(message("key delivery ", ordinal(replay_delivery_ + 1), " does not fit in the key buffer (",
                              std::to_string(KeyFifo::kCapacity), " keys)"));
    ++replay_delivery_;
  }
  // Noted once for all deliveries due here, and before finish_replay() can let the host add keys
  // of its own.
  note_new_keys(before);
  if (replay_delivery_ == replay.deliveries.size() && replay.ends_after_statements &&
      detail::statements >= last_poll_ + *replay.ends_after_statements)
    finish_replay();
}

// Returns true when recorded keys were put in the buffer, false when the record ends at this wait
// and input is the host's again.
bool Runtime::replay_at_wait() {
  const RunRecord& replay = *options_.replay;
  if (replay_delivery_ < replay.deliveries.size()) {
    const KeyDelivery& delivery = replay.deliveries[replay_delivery_];
    // While the program waits, a delivery tied to work after a read cannot fit, so the run has
    // left the record.
    if (delivery.after_statements)
      refuse_replay(message("key delivery ", ordinal(replay_delivery_ + 1), " comes ",
                            std::to_string(*delivery.after_statements),
                            " statements after a read, but the program waits for a key before then"));
    host_.replay_key_wait();
    for (const char key : delivery.keys)
      if (!keys_.push(key))
        refuse_replay(message("key delivery ", ordinal(replay_delivery_ + 1), " does not fit in the key buffer (",
                              std::to_string(KeyFifo::kCapacity), " keys)"));
    ++replay_delivery_;
    return true;
  }
  if (replay.ends_after_statements)
    refuse_replay(message("the record ends ", std::to_string(*replay.ends_after_statements),
                          " statements after a read, but the program waits for a key before then"));
  finish_replay();
  return false;
}

void Runtime::finish_replay() {
  const std::size_t values = options_.replay->clock_values.size();
  // Checked while the replay still counts as active: a clock value left over means that the run
  // took another path than the recorded one.
  if (replay_clock_ < values)
    refuse_replay(message("the record holds ", std::to_string(values), " clock values, but the run read only ",
                          std::to_string(replay_clock_)));
  replay_active_ = false;
  // The pace counts from here, not from the run's start.
  if (options_.fast_replay) rebase_pace();
  host_.replay_finished(detail::statements);
}

// The reason is stored before the throw, because the exception carries only the outcome; run()
// catches it and returns BadReplay.
void Runtime::refuse_replay(const std::string& why) {
  replay_error_ = why;
  replay_active_ = false;
  throw ProgramStop{Outcome::BadReplay};
}

}  // namespace kiseki
