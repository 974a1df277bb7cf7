// A run's record: its text, and that replaying it makes the same run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/controls/run_again.h"
#include "hosts/headless/outputs.h"
#include "hosts/headless/play.h"
#include "hosts/replay/replay_text.h"
#include "test_support.h"

namespace kiseki {
namespace {

namespace fs = std::filesystem;
using testing::Machine;
using testing::script;

// Expects that the record can be written. A record with no text fails the test without stopping
// it, and the caller goes on with an empty string.
std::string text_of(const RunRecord& record) {
  const auto text = write_replay(record);
  EXPECT_TRUE(text.has_value());
  return text.value_or("");
}

// The way back from text_of. A refused text is reported together with the parser's error, and the
// caller gets an empty record, so the comparisons that follow still run.
RunRecord record_of(const std::string& text) {
  ReplayParse parsed = parse_replay(text);
  EXPECT_TRUE(parsed.record.has_value()) << text << ": " << parsed.error;
  return parsed.record.value_or(RunRecord{});
}

// Letters, digits and the four marks - . _ ~ are the characters a URL may hold without
// percent-escaping. The cast matters because isalnum is undefined for a negative char, which a
// byte such as 0xFF can be.
bool url_safe(const std::string& text) {
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_' && c != '~') return false;
  return true;
}

// --- The text.

TEST(ReplayText, ReadsBackEveryRecordItWrites) {
  // A delivery is its keys and where they came: no number means at a wait for a key, a number
  // means that many statements after a read.
  const KeyDelivery at_wait{"1", std::nullopt};
  struct Case {
    const char* what;
    RunRecord record;
  };
  // The values sit at the edges of what the text must carry: the smallest and the largest positive
  // double, a statement count of twelve digits (the most the parser takes), the bytes 0x00 and
  // 0xFF, and sixteen keys at once, which is all the key buffer holds.
  const std::vector<Case> cases = {
      {"nothing at all", {}},
      {"one short clock value", {{3.0}, {at_wait}, std::nullopt}},
      {"clock values of the time of day, negative, tiny, huge and -0",
       {{43200.123456789, -1.5, 5e-324, 1.7976931348623157e308, 1e-5, 1e20, -0.0}, {}, std::nullopt}},
      {"every key with a letter of its own",
       {{0.0}, {{std::string{kKeyEnter, kKeyUp, kKeyDown, kKeyLeft, kKeyRight, ' '}, std::nullopt}}, std::nullopt}},
      {"digits and small letters as themselves, anything else escaped",
       {{0.0},
        {{"0123456789azqA", std::nullopt}, {std::string{'Z', '\0', '\x7f', '\xff', '_', '~', '-', '.'}, std::nullopt}},
        std::nullopt}},
      {"keys after a read, at once and one by one",
       {{7.0}, {at_wait, {"5", 1}, {"99", 123456789012ULL}, at_wait, {"x", 4}}, std::nullopt}},
      {"a record that ends in the middle of work", {{7.0}, {at_wait, {"5", 20}}, 1234567}},
      {"sixteen keys at once", {{1.0}, {{std::string(16, 'x'), std::nullopt}}, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = text_of(c.record);
    EXPECT_TRUE(url_safe(text)) << text;
    EXPECT_EQ(record_of(text), c.record) << text;
    // Writing again what was read must give the same characters, so a record has one spelling.
    // This also notices a sign lost in reading -0, since -0.0 and 0.0 compare equal as doubles.
    EXPECT_EQ(text_of(record_of(text)), text);
  }
}

TEST(ReplayText, FortyKeysAtWaitsWithAShortClockValueFitIn200Characters) {
  RunRecord record{{3.0}, {}, std::nullopt};
  const std::string keys = "1DDUUEEDDE5";
  // The index wraps after the eleven keys of the pattern, so key 11 is '1' again. Each key is
  // pushed as a delivery of its own, which stands for a key at a separate wait.
  for (int k = 0; k < 40; ++k) record.deliveries.push_back({std::string(1, keys[k % keys.size()]), std::nullopt});
  EXPECT_LE(text_of(record).size(), 200u) << text_of(record);
  // A time of day with its fraction only adds its digits.
  record.clock_values = {61234.56789};
  // 61234.56789 is eleven characters long and takes the place of the single 3, so 11 more is
  // enough room.
  EXPECT_LE(text_of(record).size(), 200u + 11u);
}

TEST(ReplayText, WritesNoRecordForARunTooLongForOne) {
  RunRecord record{{3.0}, {}, std::nullopt};
  // The flag alone must stop the writing: the record itself is short and would otherwise have a
  // text.
  record.too_long = true;
  EXPECT_FALSE(write_replay(record));
  // Nor one whose text would pass the limit that reading it sets.
  RunRecord long_one{{3.0}, {}, std::nullopt};
  // Three characters for each of 2100 keys make 6300, well past the 4096 that parse_replay
  // accepts.
  for (int k = 0; k < 2100; ++k) long_one.deliveries.push_back({std::string(1, 'A'), std::nullopt});  // X41 each
  EXPECT_FALSE(write_replay(long_one));
  // A clock value has to be finite. The parser likewise takes no number beyond the range of a
  // double, as the 1e400 case below shows.
  RunRecord not_a_number{{std::numeric_limits<double>::infinity()}, {}, std::nullopt};
  EXPECT_FALSE(write_replay(not_a_number));
}

TEST(ReplayText, RefusesEveryTextThatIsNotARecordAndSaysWhy) {
  const std::string good = text_of({{3.0}, {{"1", std::nullopt}, {"5", 40}}, std::nullopt});
  // The cases below cut and join this text by position, so its layout is pinned first: version,
  // clock values, keys, an empty end, then a check of four characters. In the keys, 1-40-5 is a 1
  // at a wait and a 5 that comes 40 statements after a read.
  ASSERT_EQ(good.substr(0, 12), "1_3_1-40-5__");
  const std::string body = good.substr(0, good.size() - 4);
  struct Case {
    std::string text;
    std::string message;
  };
  // Positions count from 1: in 1_3_1-040-5 the count starts at character 7. The order of the
  // parser's checks shows too: length comes first, then the letters, then the version, then the
  // parts from left to right, and the check last. That is why most cases can end in a made-up abcd
  // and still be refused for an earlier reason. Numbers must be in their one accepted spelling, so
  // 1000 is refused in favour of 1e3.
  const std::vector<Case> cases = {
      {"", "the record is empty"},
      {std::string(4097, '1'), "the record is 4097 characters long; at most 4096 are accepted"},
      {"1_3_1 2__abcd", "character 6 of the record (0x20) is none of the letters"},
      {"1_3_1+2__abcd", "character 6 of the record ('+') is none"},
      {"1_3_1%322__abcd", "('%')"},
      {"2_3_1__abcd", "version 2 of the record is not known (this program reads version 1)"},
      {"10_3_1__abcd", "version 10 of the record is not known"},
      {"_3_1__abcd", "the record does not start with its version number"},
      {"v1_3_1__abcd", "the record does not start with its version number"},
      {"1", "the record is cut short in its version"},
      {"1_3", "the record is cut short in its clock values"},
      {"1_3~", "the record is cut short in its clock values"},
      {"1_3.~4_1__abcd", "clock value #1 at character 3 is not a number"},
      {"1_3~1e_1__abcd", "clock value #2 at character 5 is not a number"},
      {"1_--3_1__abcd", "clock value #1 at character 3 is not a number"},
      {"1_1e400_1__abcd", "clock value #1 at character 3 is not a number"},
      {"1_3.0_1__abcd", "clock value #1 at character 3 is written 3.0; a record writes it 3"},
      {"1_3~1000_1__abcd", "clock value #2 at character 5 is written 1000; a record writes it 1e3"},
      {"1_0.5e1_1__abcd", "clock value #1 at character 3 is written 0.5e1; a record writes it 5"},
      {"1_1e-05_1__abcd", "clock value #1 at character 3 is written 1e-05; a record writes it 1e-5"},
      {"1_3_1", "the record is cut short in its keys"},
      {"1_3_1-40", "the record is cut short in its keys"},
      {"1_3_1-40-", "the record is cut short in its keys"},
      {"1_3_1-040-5__abcd", "a statement count at character 7 starts with 0"},
      {"1_3_1-0-5__abcd", "a statement count at character 7 starts with 0"},
      {"1_3_1-1234567890123-5__abcd", "a statement count at character 7 has more than 12 digits"},
      {"1_3_1-40x5__abcd", "unexpected 'x' at character 9 in the record's keys"},
      {"1_3_1.__abcd", "unexpected '_' at character 7 in the record's keys"},
      {"1_3_1Q__abcd", "unexpected 'Q' at character 6 in the record's keys"},
      {"1_3_X31__abcd", "the key X31 at character 5 has a letter of its own: 1"},
      {"1_3_X0D__abcd", "the key X0D at character 5 has a letter of its own: E"},
      {"1_3_X4g__abcd", "unexpected 'g' at character 7 in the record's keys"},
      {"1_3_X4", "the record is cut short in its keys"},
      {"1_3_" + std::string(33, '.').replace(0, 33, "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x") + "__abcd",
       "the keys typed at once at character 5 are more than the key buffer holds (16)"},
      {"1_3_1_", "the record is cut short in its end"},
      {"1_3_1_0_abcd", "a statement count at character 7 starts with 0"},
      {"1_3_1_12x_abcd", "unexpected 'x' at character 9 in the record's end"},
      {"1_3_1__", "the record is cut short in its check"},
      {"1_3_1__ab", "the record is cut short in its check"},
      {"1_3_1__abC", "unexpected 'C' at character 10 in the record's check"},
      {good + "x", "something follows the end of the record at character " + std::to_string(good.size() + 1)},
      {good + "_", "something follows the end of the record"},
      {good + good, "something follows the end of the record"},
      {body + (body.back() == 'a' ? "aaab" : "aaaa"), "the record's check does not match: it was changed or cut short"},
      {"1_4" + good.substr(3), "the record's check does not match"},
      {"1_3_1-41-5__" + good.substr(good.size() - 4), "the record's check does not match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size() > 60 ? c.text.substr(0, 60) + "..." : c.text);
    const ReplayParse parsed = parse_replay(c.text);
    EXPECT_FALSE(parsed.record.has_value());
    // The expected message may be just a part of the error, so a case can leave out the wording it
    // is not about.
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    // The catalogues' reason, with a value for each of its "%s", says the same.
    std::size_t holes = 0;
    // Steps over the two characters of each "%s" found, so that no hole is counted twice.
    for (std::size_t at = parsed.reason.find("%s"); at != std::string::npos; at = parsed.reason.find("%s", at + 2))
      ++holes;
    EXPECT_EQ(holes, parsed.values.size()) << parsed.reason;
    // Filling the values into the reason must rebuild the error exactly, so the two forms of a
    // refusal cannot drift apart.
    EXPECT_EQ(replay_refusal(parsed.reason, parsed.values), parsed.error);
  }
  // Cut anywhere, a record is refused, never read as a shorter one.
  for (std::size_t length = 0; length < good.size(); ++length) {
    // The lengths run from 0 to one less than the whole, so the last text tried lacks just the
    // final character of the check.
    SCOPED_TRACE(good.substr(0, length));
    const ReplayParse parsed = parse_replay(good.substr(0, length));
    EXPECT_FALSE(parsed.record.has_value());
    EXPECT_FALSE(parsed.error.empty());
  }
}

// A record pasted from mail or chat comes with blanks and line ends around it:
// they are not the record's, while anything else around or inside it is still
// refused, and the refusals count the characters of the text as given.
TEST(ReplayText, ReadsARecordWithinTheBlanksAndLineEndsAroundIt) {
  // Has a key after a read and an end in the middle of work, so both optional parts of the text
  // are filled in.
  const RunRecord record{{3.0}, {{"1", std::nullopt}, {"5", 40}}, 120};
  const std::string good = text_of(record);
  for (const std::string& pasted :
       {good + " ", good + "\n", good + "\r\n", " \t" + good + "\n\n", "\n" + good, "\f\v " + good + " \r"}) {
    SCOPED_TRACE(pasted);
    const ReplayParse parsed = parse_replay(pasted);
    ASSERT_TRUE(parsed.record.has_value()) << parsed.error;
    // Compared as text with the unpadded record: the blanks must leave no trace in what was read.
    EXPECT_EQ(write_replay(*parsed.record), good);
  }
  struct Refused {
    std::string text;
    std::string message;
  };
  // The length is measured without the outer blanks, but positions are counted with them. Ten
  // blanks before 4097 digits are reported as 4097 characters, while two blanks before a record
  // followed by x put the x at its size + 3. A zero byte at the end is not a blank and is refused.
  const std::vector<Refused> refused = {
      {" \n\t ", "the record is empty"},
      {good.substr(0, 5) + " " + good.substr(5), "character 6 of the record (0x20) is none of the letters"},
      {"  " + good + "x", "something follows the end of the record at character " + std::to_string(good.size() + 3)},
      {"\n" + good + "\n" + good, "character " + std::to_string(good.size() + 2) + " of the record (0x0A)"},
      {"\n\n1_3.0_1__abcd", "clock value #1 at character 5 is written 3.0"},
      {" " + good + std::string(1, '\0'), "(0x00) is none of the letters"},
      {"\xE3\x80\x80" + good, "character 1 of the record (0xE3)"},  // an ideographic space is no blank
      {std::string(10, ' ') + std::string(4097, '1'), "the record is 4097 characters long"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.text);
    const ReplayParse parsed = parse_replay(c.text);
    EXPECT_FALSE(parsed.record.has_value());
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
  }
}

// --- Replaying a record makes the same run.

// A host whose clock reads a new value at each seeding, as a real clock does.
class TickingClockHost : public HeadlessHost {
 public:
  // The list of clock values must hold at least one, because the last one is repeated for as long
  // as the clock is read.
  TickingClockHost(std::vector<ScriptedKeys> keys, std::vector<double> clock_values)
      : HeadlessHost(std::move(keys)), values_(std::move(clock_values)) {}
  // Each call moves on by one value and then stays at the last. With {3, 4} the reads give 3, 4, 4
  // and so on. A run that seeds more often than its test expects thus goes on, and the difference
  // shows in its record.
  double clock_value() override { return values_[std::min(read_++, values_.size() - 1)]; }

 private:
  std::vector<double> values_;
  std::size_t read_ = 0;
};

// A whole run as kiseki-play would leave it: outcome, picture, state (variables,
// texts, colours, statements, frames) and the record of the run.
struct RunResult {
  Outcome outcome = Outcome::Ended;
  // A copy of the pixels, so that the result can be compared after the runtime it came from is
  // gone.
  std::vector<std::uint8_t> picture;
  std::string state;
  std::string record;
};

template <typename H>
RunResult finish(H& host, Runtime& runtime, Outcome outcome) {
  (void)host;
  // Written before the state because the state holds the record as well. A run without a record
  // gets "(none)", which parse_replay refuses, so a round trip cannot pass on it by accident.
  const std::string record = write_replay(runtime.record()).value_or("(none)");
  const Picture picture = runtime.picture();
  return {outcome, {picture.begin(), picture.end()}, state_json(runtime, outcome == Outcome::Ended, record), record};
}

// Plays the scripted keys live and keeps the result with the record made along the way. The host
// is built first and the runtime refers to it, so it has to outlive the runtime.
RunResult run_original(std::vector<ScriptedKeys> keys, std::vector<double> clock_values) {
  TickingClockHost host(std::move(keys), std::move(clock_values));
  Runtime runtime(host);
  const Outcome outcome = runtime.run(BAS_MAIN);
  return finish(host, runtime, outcome);
}

// Replays the record on a fresh host. The keys given here are for the live part after the record's
// end; with none, the run stops with ScriptFinished at the first wait that the record does not
// answer, unless the program has ended.
RunResult run_replay(const std::string& record, std::vector<ScriptedKeys> keys = {}) {
  HeadlessHost host(std::move(keys), 99.0);  // a clock the record must not need
  RuntimeOptions options;
  options.replay = record_of(record);
  Runtime runtime(host, options);
  const Outcome outcome = runtime.run(BAS_MAIN);
  return finish(host, runtime, outcome);
}

// The same run: the same picture, variables, texts, colours and record, and with
// `same_counts` the same statements and frames counted.
void expect_same_run(const RunResult& replayed, const RunResult& original, bool same_counts = true) {
  EXPECT_EQ(replayed.outcome, original.outcome);
  EXPECT_TRUE(replayed.picture == original.picture);
  if (same_counts) {
    EXPECT_EQ(replayed.state, original.state);
  } else {
    // Parses the state and drops both counters, so that the remaining fields are compared as JSON
    // values and not as text.
    auto without_counts = [](const std::string& state) {
      nlohmann::json parsed = nlohmann::json::parse(state);
      parsed.erase("statements");
      parsed.erase("frames");
      return parsed;
    };
    EXPECT_EQ(without_counts(replayed.state), without_counts(original.state));
  }
  // The replaying runtime records as it goes, and its record must come out the same as the one it
  // was given.
  EXPECT_EQ(replayed.record, original.record);
}

struct RoundTrip {
  const char* what;
  std::vector<const char*> keys;
  std::vector<double> clock_values;
  // Where the original run must stop. It is checked before the replay, so that a script which no
  // longer reaches its place is noticed there.
  Outcome outcome;
  // A scripted K@N that falls where the program already waits is typed, in the
  // original run, after empty polls of that wait: a replay gives it at the wait's
  // first, with the same state and fewer statements.
  bool same_counts = true;
};

// The tokens name keys: A+B are typed at once, and K@N comes N statements after the keys before
// it. The clock values are one for each seeding. In the case with {3, 4.5, 1e9} the keys 1 and 9
// leave a lesson for the menu twice, so the program seeds three times: at the start and at both
// returns. A second 1 in place of the 9 ends the program, which gives Ended.
const std::vector<RoundTrip> kRoundTrips = {
    {"the point lesson", {"1", "DOWN", "DOWN", "ENTER", "UP", "ENTER", "LEFT"}, {3}, Outcome::ScriptFinished},
    {"the line lesson", {"2", "RIGHT", "ENTER", "LEFT", "LEFT", "ENTER"}, {61234.56789}, Outcome::ScriptFinished},
    {"the point-and-line lesson", {"3", "UP", "RIGHT", "DOWN", "LEFT"}, {-17.25}, Outcome::ScriptFinished},
    {"keys typed ahead, and the menu's drain", {"7+1", "DOWN+DOWN+ENTER", "4+2", "2"}, {5}, Outcome::ScriptFinished},
    {"keys during a demonstration",
     {"1", "DOWN", "ENTER", "5", "SPACE", "7@1000000", "8@1"},
     {3},
     Outcome::ScriptFinished},
    {"keys during a demonstration answer its end",
     {"2", "5", "x", "2@1000000", "9@3000000", "3"},
     {8, 9},
     Outcome::ScriptFinished},
    {"a return to the menu and its new seed",
     {"1", "UP", "1", "9", "1", "DOWN", "1", "9", "3", "UP"},
     {3, 4.5, 1e9},
     Outcome::ScriptFinished},
    {"the 31st mark",
     {"1",     "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER",
      "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER",
      "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "DOWN",  "ENTER", "5",     "x"},
     {3},
     Outcome::ScriptFinished},
    {"the end of the program", {"3", "1", "x", "1"}, {3}, Outcome::Ended},
    {"the end of the program after a demonstration", {"1", "5", "SPACE", "1@10"}, {2}, Outcome::Ended},
    {"keys at the very start", {"1@5", "DOWN"}, {3}, Outcome::ScriptFinished},
    {"a timed key that comes at a wait", {"1", "DOWN", "UP@200", "5@1", "x"}, {3}, Outcome::ScriptFinished, false},
};

// Each token must be one that parse_key_token accepts, as its result is dereferenced at once.
std::vector<ScriptedKeys> keys_of(const std::vector<const char*>& tokens) {
  std::vector<ScriptedKeys> keys;
  for (const char* token : tokens) keys.push_back(*parse_key_token(token));
  return keys;
}

TEST(Replay, ARecordMakesTheSameRunAndTheSameRecordAgain) {
  for (const RoundTrip& trip : kRoundTrips) {
    SCOPED_TRACE(trip.what);
    const RunResult original = run_original(keys_of(trip.keys), trip.clock_values);
    ASSERT_EQ(original.outcome, trip.outcome);
    // Makes sure there is a record to replay before run_replay falls back on an empty one, which
    // would blur the cause of the failure.
    ASSERT_TRUE(parse_replay(original.record).record) << original.record;
    expect_same_run(run_replay(original.record), original, trip.same_counts);
  }
}

// A host that says how many frames it had shown when the replay ended.
struct FrameCountingHost : HeadlessHost {
  using HeadlessHost::HeadlessHost;
  // The host's own handling comes first, so a frame that it showed at this point would be counted
  // too.
  void replay_finished(std::uint64_t statements) override {
    HeadlessHost::replay_finished(statements);
    frames_at_replay_end = frames();
    finished = true;
  }
  std::uint64_t frames_at_replay_end = 0;
  // Tells a replay that ended with no frame shown from one whose end was never announced, as the
  // count is 0 in both.
  bool finished = false;
};

TEST(Replay, AFastReplayShowsNothingUntilItEndsThenStandsWhereTheRunStood) {
  for (const RoundTrip& trip : kRoundTrips) {
    SCOPED_TRACE(trip.what);
    const RunResult original = run_original(keys_of(trip.keys), trip.clock_values);
    FrameCountingHost host;
    // The host has neither keys nor a clock value of its own here, so all that the run needs up to
    // the record's end has to come from the record.
    Runtime runtime(host, replayed_at_machine_speed(record_of(original.record)));
    const Outcome outcome = runtime.run(BAS_MAIN);
    // A run that the record's last key ended has no live part after the replay.
    if (outcome != Outcome::Ended) {
      EXPECT_TRUE(host.finished);
      EXPECT_EQ(host.frames_at_replay_end, 0u);
      EXPECT_EQ(host.frames(), 1u);  // the picture it reached, at the wait after it
    }
    // The counts are left out: this replay shows no frames on its way, so its frame count differs
    // from the original's by design.
    expect_same_run(finish(host, runtime, outcome), original, false);
  }
}

TEST(Replay, RecordsEachSeedingAndEachKeyWhereItCame) {
  const RunResult run = run_original(keys_of({"1", "DOWN+UP", "9@7", "5", "SPACE", "1@1000"}), {3, 4});
  const RunRecord record = record_of(run.record);
  // Of the two values offered only the 3 is recorded, because the run never returns to the menu
  // and so never seeds again.
  EXPECT_EQ(record.clock_values, std::vector<double>{3});
  ASSERT_EQ(record.deliveries.size(), 6u);
  EXPECT_EQ(record.deliveries[0], (KeyDelivery{"1", std::nullopt}));
  // Keys typed at once stay together as one delivery, in the order in which they were typed.
  EXPECT_EQ(record.deliveries[1], (KeyDelivery{std::string{kKeyDown, kKeyUp}, std::nullopt}));
  // Typed once the pass was over and the program waited: at that wait.
  EXPECT_EQ(record.deliveries[2], (KeyDelivery{"9", std::nullopt}));
  EXPECT_EQ(record.deliveries[3], (KeyDelivery{"5", std::nullopt}));
  EXPECT_EQ(record.deliveries[4], (KeyDelivery{" ", std::nullopt}));  // at the demonstration's wait
  // 1000 statements after the SPACE was typed, 998 after the poll that read it.
  EXPECT_EQ(record.deliveries[5], (KeyDelivery{"1", 998}));
  // The script ran out at a wait, so the record needs no statement count to say where it ends.
  EXPECT_FALSE(record.ends_after_statements.has_value());
}

TEST(Replay, ARecordTakenDuringADemonstrationReplaysToThatStepThenRunsOn) {
  // The record as a window would copy it in the middle of the sweep, with a key
  // typed before it.
  std::string middle;
  std::vector<std::uint8_t> at_middle;
  std::uint64_t statements_at_middle = 0;
  RunResult original;
  {
    // The x comes 2,000,000 statements after the ENTER, well before the record is taken past
    // 4,000,000, so the copied record must already hold it.
    TickingClockHost host(keys_of({"3", "UP", "5", "ENTER", "x@2000000"}), {3});
    Runtime runtime(host);
    // Set once the runtime exists, because the callback reads its record and its statement count
    // while the run is going on.
    host.on_frame = [&](const Picture& picture) {
      // Takes the first frame past the mark and no later one. Record, picture and statement count
      // are taken in the same call, so all three describe one moment of the run.
      if (middle.empty() && runtime.statements() > 4000000) {
        middle = write_replay(runtime.record()).value_or("");
        at_middle.assign(picture.begin(), picture.end());
        statements_at_middle = runtime.statements();
      }
    };
    const Outcome outcome = runtime.run(BAS_MAIN);
    ASSERT_EQ(outcome, Outcome::ScriptFinished);
    original = finish(host, runtime, outcome);
  }
  // Stays empty if the run showed no frame past 4,000,000 statements, and then there is nothing to
  // replay.
  ASSERT_FALSE(middle.empty());
  const RunRecord cut = record_of(middle);
  // Taken between two waits, the record must say how many statements after the last read it stops;
  // without that count a replay could not find this step.
  ASSERT_TRUE(cut.ends_after_statements.has_value()) << middle;
  EXPECT_EQ(cut.deliveries.back().keys, "x");

  // Where the replay ends, the run stands where the original stood.
  struct WatchingHost : HeadlessHost {
    // Must be set before the run starts, as calling an empty std::function throws. It is filled in
    // after the runtime is built, since it looks at that runtime's picture.
    std::function<void(std::uint64_t)> on_finished;
    void replay_finished(std::uint64_t statements) override {
      HeadlessHost::replay_finished(statements);
      on_finished(statements);
    }
  } watcher;
  RuntimeOptions options;
  options.replay = cut;
  Runtime replaying(watcher, options);
  bool finished = false;
  watcher.on_finished = [&](std::uint64_t statements) {
    finished = true;
    EXPECT_EQ(statements, statements_at_middle);
    const Picture now = replaying.picture();
    EXPECT_TRUE(std::vector<std::uint8_t>(now.begin(), now.end()) == at_middle);
  };
  const Outcome replayed = replaying.run(BAS_MAIN);
  // The checks in the callback run only if it is called, so the call itself has to be checked as
  // well.
  EXPECT_TRUE(finished);
  // And on to the next wait, the end confirmation, as the original went.
  expect_same_run(finish(watcher, replaying, replayed), original);
}

TEST(Replay, KeysAfterTheRecordGoOnFromWhereItEnds) {
  // The second clock value is for the seeding when the 9 returns to the menu. That falls after the
  // place where the first part ends, so the replay below has to take it from its host.
  const RunResult whole = run_original(keys_of({"1", "DOWN", "5", "SPACE", "9@1000", "2", "RIGHT"}), {3, 3});
  const RunResult first_part = run_original(keys_of({"1", "DOWN", "5"}), {3});
  // The replay's clock after the record is the host's: 3 here, as in the whole run.
  HeadlessHost host(keys_of({"SPACE", "9@1000", "2", "RIGHT"}), 3.0);
  RuntimeOptions options;
  options.replay = record_of(first_part.record);
  Runtime runtime(host, options);
  const Outcome outcome = runtime.run(BAS_MAIN);
  // Records are compared too, so the keys and the seeding after the replay must be recorded behind
  // the replayed ones, as if the run had never been interrupted.
  expect_same_run(finish(host, runtime, outcome), whole);
}

TEST(Replay, TheRecorderKeepsNoMoreThanARecordHolds) {
  std::vector<const char*> tokens(kMaxRecordedItems + 5, "x");  // each drained at the menu
  Machine machine(testing::Tokens(tokens.begin(), tokens.end()));
  // A full recorder must not disturb the run: the script is still played to its end.
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  const RunRecord record = machine.runtime.record();
  EXPECT_TRUE(record.too_long);
  // Clock values and deliveries share one limit, so it is their sum that is bounded.
  EXPECT_LE(record.deliveries.size() + record.clock_values.size(), kMaxRecordedItems);
  EXPECT_FALSE(write_replay(record));
}

// --- Records that the run cannot take.

TEST(Replay, ARunThatLeavesTheRecordEndsAsABadReplayAndSaysWhere) {
  const KeyDelivery one{"1", std::nullopt};
  struct Case {
    const char* what;
    RunRecord record;
    std::string message;
  };
  // The 1 and the 5 start a demonstration and the x is given at its wait. Sixteen y then fill the
  // key buffer 1000 statements after a read, and nothing has emptied it when the z comes at 2000.
  std::vector<KeyDelivery> overflow = {
      one, {"5", std::nullopt}, {"x", std::nullopt}, {std::string(16, 'y'), 1000}, {"z", 2000}};
  // Deliveries and clock values are numbered from 1 in the messages. The menu explains several
  // cases: after 1 and 1, a 9 returns to it and seeds again, so a record with the single value 3
  // fails at clock value #2, while a third 1 ends the program, so a fourth delivery has nowhere to
  // go.
  const std::vector<Case> cases = {
      {"a clock value the run never reads",
       {{3, 4}, {one}, std::nullopt},
       "the record holds 2 clock values, but the run read only 1"},
      {"no clock value for a seeding",
       {{}, {one}, std::nullopt},
       "the program reads clock value #1, but the record holds 0"},
      {"a seeding after the record's last",
       {{3}, {one, one, {"9", std::nullopt}}, std::nullopt},
       "the program reads clock value #2, but the record holds 1"},
      {"keys after the end of the program",
       {{3}, {one, one, one, {"2", std::nullopt}}, std::nullopt},
       "the program ended before the record's key delivery #4"},
      {"a key due after the program waits again",
       {{3}, {one, {"x", 1000000000}}, std::nullopt},
       "key delivery #2 comes 1000000000 statements after a read, but the program waits for a key before then"},
      {"an end after the program waits again",
       {{3}, {one}, 1000000000},
       "the record ends 1000000000 statements after a read, but the program waits for a key before then"},
      {"more keys than the buffer holds",
       {{3}, overflow, std::nullopt},
       "key delivery #5 does not fit in the key buffer (16 keys)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessHost host;
    RuntimeOptions options;
    // Goes through the text first to show that these records are well formed. What is wrong with
    // them comes out only when the program runs against them.
    options.replay = record_of(text_of(c.record));
    Runtime runtime(host, options);
    EXPECT_EQ(runtime.run(BAS_MAIN), Outcome::BadReplay);
    EXPECT_EQ(runtime.replay_error(), c.message);
  }
}

// --- kiseki-play.

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "kiseki-replay-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a string of its own that it may write to,
    // and the folder's name is known only afterwards. The exception ends the test before anything
    // is written elsewhere.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // Removes the folder with all that the runs left in it, also when an ASSERT returns from the
  // test early.
  ~TemporaryFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Binary mode keeps the bytes as they are, so pictures can be compared exactly. A file that cannot
// be opened gives an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int play(const fs::path& out, std::vector<std::string> args, std::string* err_text = nullptr) {
  // Must come before the views are made: they point into the strings of args, and inserting
  // afterwards would leave them dangling.
  args.insert(args.begin(), {"--out", out.string()});
  std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream err;
  const int status = play_main(views, err);
  // The messages are caught in any case and handed over only to a caller that asks for them.
  if (err_text) *err_text = err.str();
  return status;
}

TEST(PlayReplay, ReopensTheRunOfItsStateAndGoesOnWithTheKeys) {
  TemporaryFolder folder;
  const fs::path original = folder.path() / "original", part = folder.path() / "part",
                 replayed = folder.path() / "replayed";
  ASSERT_EQ(play(original, {"--time", "12.5", "2", "RIGHT", "ENTER", "5", "x", "LEFT@1000"}), 0);
  ASSERT_EQ(play(part, {"--time", "12.5", "2", "RIGHT", "ENTER"}), 0);
  // The record is taken from the state file, as a user would find it. This run stops after the
  // ENTER, and the replay then gets the three keys that are left.
  const std::string record = nlohmann::json::parse(read_file(part / "state.json"))["replay"];
  // No --time is given: the 12.5 has to come from the record.
  ASSERT_EQ(play(replayed, {"--replay", record, "5", "x", "LEFT@1000"}), 0);
  // Compared byte for byte, so the counts of statements and frames and the record itself must
  // agree as well.
  EXPECT_EQ(read_file(replayed / "state.json"), read_file(original / "state.json"));
  EXPECT_EQ(read_file(replayed / "screen.png"), read_file(original / "screen.png"));
  EXPECT_EQ(read_file(replayed / "plane.pgm"), read_file(original / "plane.pgm"));
}

TEST(PlayReplay, RecordsTheSameFramesAndGifAsTheRunOfTheKeys) {
  TemporaryFolder folder;
  const fs::path original = folder.path() / "original", replayed = folder.path() / "replayed";
  const std::vector<std::string> keys = {"1", "DOWN", "ENTER", "5", "x", "9@2000000"};
  std::vector<std::string> args = {
      "--time", "4", "--gif", (folder.path() / "original.gif").string(), "--frames", (original / "frames").string()};
  args.insert(args.end(), keys.begin(), keys.end());
  ASSERT_EQ(play(original, args), 0);
  const std::string record = nlohmann::json::parse(read_file(original / "state.json"))["replay"];
  ASSERT_EQ(play(replayed, {"--replay", record, "--gif", (folder.path() / "replayed.gif").string(), "--frames",
                            (replayed / "frames").string()}),
            0);
  EXPECT_EQ(read_file(folder.path() / "replayed.gif"), read_file(folder.path() / "original.gif"));
  std::size_t frames = 0;
  for (const auto& entry : fs::directory_iterator(original / "frames")) {
    ++frames;
    EXPECT_EQ(read_file(replayed / "frames" / entry.path().filename()), read_file(entry.path())) << entry.path();
  }
  // Keeps the loop from passing on an empty or nearly empty folder. The loop goes through the
  // original's frames alone; the frame count in the state, compared below, covers a replay with
  // more of them.
  EXPECT_GT(frames, 100u);
  EXPECT_EQ(read_file(replayed / "state.json"), read_file(original / "state.json"));
}

TEST(PlayReplay, HasNoRecordForARunWithForcedRandomValues) {
  TemporaryFolder folder;
  ASSERT_EQ(play(folder.path(), {"--rnd", "0.5,0.5", "1"}), 0);
  EXPECT_TRUE(nlohmann::json::parse(read_file(folder.path() / "state.json"))["replay"].is_null());
  std::string err;
  // The record itself is valid, so the refusal can come only from giving both options together.
  EXPECT_EQ(play(folder.path(), {"--rnd", "0.5", "--replay", text_of({{3}, {}, std::nullopt})}, &err), kExitUsage);
  EXPECT_NE(err.find("--rnd cannot go with --replay"), std::string::npos) << err;
}

TEST(PlayReplay, RefusesABadRecordWithStatus64AndTheReasonAndWritesNothing) {
  // Well-formed text with one clock value too many. It passes the parser and is refused only once
  // the program has run, yet even then no output may be left behind.
  const std::string bad_run = text_of({{3, 4}, {{"1", std::nullopt}}, std::nullopt});
  struct Case {
    std::string record;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"1_3_1__zzzz", "kiseki-play: --replay: the record's check does not match: it was changed or cut short\n"},
      {"7_3_1__zzzz", "kiseki-play: --replay: version 7 of the record is not known (this program reads version 1)\n"},
      {"1_3_1", "kiseki-play: --replay: the record is cut short in its keys\n"},
      {std::string(5000, '1'),
       "kiseki-play: --replay: the record is 5000 characters long; at most 4096 are accepted\n"},
      {bad_run, "kiseki-play: --replay: the record holds 2 clock values, but the run read only 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TemporaryFolder folder;
    std::string err;
    // The DOWN would be played live after a good record; with a bad one the program must stop
    // before it writes a result.
    EXPECT_EQ(play(folder.path() / "out", {"--replay", c.record, "DOWN"}, &err), kExitUsage);
    // The whole of the error output is compared, so a second message or a missing line end would
    // fail here.
    EXPECT_EQ(err, c.message);
    EXPECT_FALSE(fs::exists(folder.path() / "out" / "state.json"));
    EXPECT_FALSE(fs::exists(folder.path() / "out" / "screen.png"));
  }
}

}  // namespace
}  // namespace kiseki
