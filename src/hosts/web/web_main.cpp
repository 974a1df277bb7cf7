// kiseki in a web page: the program on the browser host. The page (web/bridge.js)
// provides the canvas, the keys and the clock.
//
// A page opened with a record in its address (web/share.js reads it) starts at
// the record's state: the record is replayed at machine speed, without a frame
// until it is over, and the run goes on live from there. A record the page
// cannot use (it does not parse, or the run leaves it) is refused with the
// reason, and the program starts afresh: no picture of a half-replayed run
// ever shows as the shared one.
//
// もう一度見る ends a run with Outcome::Again: a new run replays, at machine
// speed, the record of the first up to the key that started its sweep, and
// shows the sweep again at its pace on the same figure with the same marks.
#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "control/entry_points.h"
#include "hosts/controls/run_again.h"
#include "hosts/replay/replay_text.h"
#include "hosts/web/web_host.h"
#include "runtime/runtime.h"

extern "C" {
void kiseki_ended(int outcome);
char* kiseki_replay_text();  // malloc'd, or null for none
// The reason (an English message of the catalogues, its "%s" standing for the
// values, one a line), or a run's own English words with no values.
void kiseki_replay_refused(const char* reason, const char* values);
void kiseki_open_share();
void kiseki_showing_again();
}

namespace {

const kiseki::Runtime* g_runtime = nullptr;  // the run that 共有 takes the record of
std::string g_record;

std::optional<std::string> replay_text() {
  char* text = kiseki_replay_text();
  if (text == nullptr) return std::nullopt;
  std::string copy(text);
  std::free(text);
  return copy;
}

kiseki::Outcome run(kiseki::WebHost& host, kiseki::RuntimeOptions options, std::string* replay_error) {
  kiseki::Runtime runtime(host, std::move(options));
  host.attach(runtime);
  g_runtime = &runtime;
  const kiseki::Outcome outcome = runtime.run(kiseki::BAS_MAIN);
  g_runtime = nullptr;
  if (outcome == kiseki::Outcome::BadReplay && replay_error != nullptr) *replay_error = runtime.replay_error();
  return outcome;
}

}  // namespace

// The record of the run so far (the text after "#r=" in a link), for the page's
// 共有 between two of the program's turns; null when there is no run or it is
// too long for a record. The text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kiseki_current_record() {
  if (g_runtime == nullptr) return nullptr;
  const std::optional<std::string> text = kiseki::write_replay(g_runtime->record());
  if (!text) return nullptr;
  g_record = *text;
  return g_record.c_str();
}

int main() {
  kiseki::WebHost host;
  kiseki_open_share();
  kiseki::RuntimeOptions options;
  if (const std::optional<std::string> text = replay_text()) {
    kiseki::ReplayParse parsed = kiseki::parse_replay(*text);
    if (parsed.record) {
      options = kiseki::replayed_at_machine_speed(std::move(*parsed.record));
    } else {
      std::string values;
      for (const std::string& value : parsed.values) values += (values.empty() ? "" : "\n") + value;
      kiseki_replay_refused(parsed.reason.c_str(), values.c_str());
    }
  }
  const bool replaying = options.replay.has_value();
  std::string replay_error;
  kiseki::Outcome outcome = run(host, std::move(options), &replay_error);
  if (replaying && outcome == kiseki::Outcome::BadReplay) {
    kiseki_replay_refused(replay_error.c_str(), "");
    outcome = run(host, kiseki::RuntimeOptions{}, nullptr);
  }
  while (outcome == kiseki::Outcome::Again && host.show_again_record()) {
    kiseki_showing_again();
    outcome = run(host, kiseki::replayed_at_machine_speed(*host.show_again_record()), nullptr);
  }
  kiseki_ended(static_cast<int>(outcome));
  return 0;
}
