// The whole program on the headless host, driven by the fuzzer's bytes:
//
//   bytes 0-1   the clock value that seeds the random figures (seconds)
//   byte 2      how many values RND returns first (0-7), then 2 bytes each
//   then, each step one byte B:
//     B < 100        key kKeys[B], typed when the program polls an empty keyboard
//     100 <= B < 200 key kKeys[B - 100], typed once the next 2 bytes x 64
//                    statements have run (during a demonstration, say)
//     B >= 200       B - 199 keys typed at once (typed ahead), one byte each
//
// A run stops after kStatementBudget statements. It fails on a sanitizer report,
// on a fatal runtime fault, and when a frame or the end shows a colour outside
// the 16, half of a full-width character, or more trace marks than DA holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/entry_points.h"
#include "control/globals.h"
#include "hosts/headless/headless_host.h"
#include "invariants.h"
#include "runtime/runtime.h"

namespace {

using namespace kiseki;

// A demonstration runs about 18 million statements; the budget lets one finish.
constexpr std::uint64_t kStatementBudget = 25'000'000;
constexpr int kMostMarks = 30;

// Every key a host can deliver: Enter, the four arrows, printable ASCII.
const std::string kKeys = [] {
  std::string keys = {kKeyEnter, kKeyRight, kKeyLeft, kKeyUp, kKeyDown};
  for (char c = ' '; c <= '~'; ++c) keys += c;
  return keys;
}();

class BudgetHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  void pump_events(KeyFifo& keys, std::uint64_t statements) override {
    if (statements > kStatementBudget) throw ProgramStop{Outcome::ScriptFinished};
    HeadlessHost::pump_events(keys, statements);
  }
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "keys_fuzzer: %s\n", what.c_str());
  std::abort();
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more() const { return at < size; }
  unsigned byte() { return at < size ? data[at++] : 0; }
  unsigned word() { return byte() << 8 | byte(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const double clock_value = in.word();
  RuntimeOptions options;
  for (unsigned n = in.byte() % 8; n > 0; --n) options.forced_rnd.push_back(static_cast<float>(in.word()) / 65536.0F);
  std::vector<ScriptedKeys> script;
  while (in.more()) {
    const unsigned step = in.byte();
    ScriptedKeys keys;
    if (step < 200) {
      keys.keys = kKeys[step % 100];
      if (step >= 100) keys.after_statements = std::uint64_t{in.word()} * 64;
    } else {
      for (unsigned n = step - 199; n > 0; --n) keys.keys += kKeys[in.byte() % kKeys.size()];
    }
    script.push_back(keys);
  }

  BudgetHost host(std::move(script), clock_value);
  host.on_frame = [](const Picture& picture) {
    if (const std::string wrong = fuzz::check_colours(picture); !wrong.empty()) fail("a frame shows " + wrong);
  };
  Runtime runtime(host, options);
  if (runtime.run(BAS_MAIN) == Outcome::Fatal) fail("fatal fault: " + host.fatal_report() + " " + host.fatal_details());
  if (const std::string wrong = fuzz::check_colours(runtime.plane().pixels()); !wrong.empty())
    fail("the plane holds " + wrong);
  if (const std::string wrong = fuzz::check_cells(runtime.text()); !wrong.empty()) fail(wrong);
  if (!(UU.value() >= 0 && UU.value() <= kMostMarks)) fail("UU = " + std::to_string(UU.value()) + " trace marks");
  return 0;
}
