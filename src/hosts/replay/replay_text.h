#pragma once
// A run's record (runtime/run_record.h) as a short text that any host can hand
// on: in a link, on the clipboard, on a command line. URL-safe characters only
// (letters, digits, "-", ".", "_", "~"), no padding, at most 4,096 characters; its
// grammar is in docs/replay.md. One text for each record and one record for each
// text that is accepted.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/run_record.h"

namespace kiseki {

inline constexpr std::size_t kMaxReplayText = 4096;
inline constexpr int kReplayVersion = 1;

// The record's text; nothing when it cannot be written: the run was too long
// for a record (or its text would be longer than kMaxReplayText), or a clock
// value is not a finite number.
std::optional<std::string> write_replay(const RunRecord& record);

// The four characters a record's text ends with, from all that comes before
// them (up to and including the last "_").
std::string replay_check(std::string_view body);

struct ReplayParse {
  std::optional<RunRecord> record;
  // Why the text is refused, when it is: `reason` is an English message of
  // the catalogues (po/) whose "%s" stand for `values` in order, and `error`
  // the two put together, in English.
  std::string reason;
  std::vector<std::string> values;
  std::string error;
};

// `reason` (or a translation of it) with its "%s" filled in by `values`.
std::string replay_refusal(std::string_view reason, const std::vector<std::string>& values);

// Reads a record's text; blanks and line ends around it (as mail and chat add
// them to a pasted text) are not its. Refuses, with a message that says why
// and where (counting the characters of `text` as given), a record that is
// empty, longer than kMaxReplayText, of a version other than kReplayVersion,
// cut short, changed (its check fails), followed by anything, or otherwise
// not of the grammar.
ReplayParse parse_replay(std::string_view text);

}  // namespace kiseki
