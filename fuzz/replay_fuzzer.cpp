// The replay record's text, from arbitrary bytes after the first (when that is
// odd, the text gets the check it needs appended, so that the fuzzer reaches past
// it): the parser refuses with a message or accepts, and what it accepts it
// writes back as the same text; a short accepted record is replayed on the
// headless host, where it ends (as the record's run or as a bad replay with a
// message), never hangs and never breaks the program's invariants. Writes no
// file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "control/entry_points.h"
#include "hosts/headless/headless_host.h"
#include "hosts/replay/replay_text.h"
#include "invariants.h"
#include "runtime/runtime.h"

namespace {

using namespace kiseki;

// Long enough for a few lessons and a demonstration, short enough to keep the
// runs brief.
constexpr std::size_t kLongestReplayed = 160;

[[noreturn]] void fail(const std::string& what, std::string_view text) {
  std::fprintf(stderr, "replay_fuzzer: %s\n  record: %.*s\n", what.c_str(), static_cast<int>(text.size()), text.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) input += replay_check(input);
  const std::string_view text = input;
  ReplayParse parsed = parse_replay(text);
  if (!parsed.record) {
    if (parsed.error.empty()) fail("refused without a message", text);
    return 0;
  }
  if (!parsed.error.empty()) fail("accepted with a message: " + parsed.error, text);
  const auto written = write_replay(*parsed.record);
  if (!written || *written != text) fail("written back as " + written.value_or("(nothing)"), text);
  if (text.size() > kLongestReplayed) return 0;

  HeadlessHost host;
  RuntimeOptions options;
  options.replay = std::move(parsed.record);
  Runtime runtime(host, options);
  host.on_frame = [text](const Picture& picture) {
    if (const std::string wrong = fuzz::check_colours(picture); !wrong.empty()) fail("a frame shows " + wrong, text);
  };
  const Outcome outcome = runtime.run(BAS_MAIN);
  if (outcome == Outcome::BadReplay && runtime.replay_error().empty()) fail("a bad replay without a message", text);
  if (outcome == Outcome::Fatal) fail("a fatal fault: " + host.fatal_report() + " " + host.fatal_details(), text);
  if (const std::string wrong = fuzz::check_colours(runtime.plane().pixels()); !wrong.empty())
    fail("the plane holds " + wrong, text);
  if (const std::string wrong = fuzz::check_cells(runtime.text()); !wrong.empty()) fail(wrong, text);
  return 0;
}
