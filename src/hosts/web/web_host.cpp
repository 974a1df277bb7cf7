#include "hosts/web/web_host.h"

#include <string>
#include <utility>

#include "runtime/runtime.h"
#include "runtime/screen.h"

// The page's side of the host (library_kiseki.js).
extern "C" {
double kiseki_now_ms();
int kiseki_take_key();
int kiseki_key_waiting();
void kiseki_wait(double deadline_ms, int until_key);
void kiseki_set_palette(const std::uint32_t* rgb, int count);
void kiseki_present(const std::uint8_t* pixels, const int* rects, int count, double statements);
void kiseki_idle(int idle, double statements);
double kiseki_clock_value();
void kiseki_report_fatal(const char* report, const char* details);
void kiseki_set_pace_steps(const char* names, int normal);
int kiseki_pace_step();
void kiseki_set_texts(const char* rows);
int kiseki_take_pointer(double* event);
void kiseki_set_screen(int screen);
}

namespace kiseki {
namespace {

// Without waits (a machine too slow for the pace) the browser still gets its turn
// this often, so that the page keeps taking input and painting.
constexpr double kLongestRun_s = 0.033;

std::uint64_t g_statements = 0;

// The character screen as a reader reads it: each row without its surrounding
// blanks, blank rows left out, one row a line.
std::string screen_texts(const TextScreen& text) {
  std::string rows;
  for (int row = 0; row < kRows; ++row) {
    const std::string line = text.row_text(row);
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    if (!rows.empty()) rows += '\n';
    rows.append(line, first, line.find_last_not_of(' ') + 1 - first);
  }
  return rows;
}

}  // namespace

WebHost::WebHost() {
  kiseki_set_palette(kPalette.data(), static_cast<int>(kPalette.size()));
  std::string names;
  for (const PaceStep& step : kPaceSteps) {
    if (!names.empty()) names += '\n';
    names += step.name;
  }
  kiseki_set_pace_steps(names.c_str(), kNormalPace);
  last_yield_s_ = now_s();
}

double WebHost::now_s() { return kiseki_now_ms() / 1000.0; }

void WebHost::yield_until(double deadline_s, bool until_key) {
  kiseki_wait(deadline_s * 1000.0, until_key ? 1 : 0);
  last_yield_s_ = now_s();
  presented_since_yield_ = false;
}

void WebHost::sleep_until_s(double time_s) {
  // Timers of the browser are coarse and may come early by a fraction of a
  // millisecond: wait again for what is left.
  while (now_s() < time_s) yield_until(time_s, false);
}

void WebHost::pump_events(KeyFifo& keys, std::uint64_t statements) {
  g_statements = statements;
  if (now_s() - last_yield_s_ > kLongestRun_s) yield_until(now_s(), false);
  take_pace();
  take_pointer();
  // A key that finds the buffer full is dropped, as a keyboard buffer does.
  for (int key = kiseki_take_key(); key >= 0; key = kiseki_take_key()) keys.push(static_cast<char>(key));
}

Host::AfterWait WebHost::wait_events_until(KeyFifo& keys, std::uint64_t statements, double deadline_s) {
  g_statements = statements;
  take_pointer();
  if (kiseki_key_waiting() == 0 && type_from_pointer(keys)) {
    // A drag types a key at every poll: after a frame the browser still gets
    // its turn, to paint it and to hand over the pointer's next place.
    if (presented_since_yield_) yield_until(now_s(), false);
  } else if (kiseki_key_waiting() == 0) {
    const bool idle = deadline_s == kForever;
    kiseki_idle(idle ? 1 : 0, static_cast<double>(statements));
    yield_until(deadline_s, true);
    kiseki_idle(0, static_cast<double>(statements));
    take_pointer();
    if (kiseki_key_waiting() == 0) type_from_pointer(keys);
  }
  pump_events(keys, statements);
  return AfterWait::Continue;
}

void WebHost::take_pointer() {
  if (!pointer_) return;
  // Kind 0 press, 1 move, 2 lift, 3 cancel; then the pointer's id and its place.
  double event[3];
  for (int kind = kiseki_take_pointer(event); kind >= 0; kind = kiseki_take_pointer(event)) {
    const auto id = static_cast<std::int64_t>(event[0]);
    switch (kind) {
      case 0: pointer_->press(id, event[1], event[2]); break;
      case 1: pointer_->move(id, event[1], event[2]); break;
      case 2: pointer_->release(id, event[1], event[2]); break;
      default: pointer_->cancel(id); break;
    }
  }
  const int screen = static_cast<int>(pointer_screen(runtime_->line()));
  if (screen != screen_shown_) {
    screen_shown_ = screen;
    kiseki_set_screen(screen);
  }
}

bool WebHost::type_from_pointer(KeyFifo& keys) {
  if (!pointer_) return false;
  const std::optional<char> key = pointer_->key_for_empty_poll();
  if (!key) return false;
  keys.push(*key);
  return true;
}

void WebHost::take_pace() {
  const int step = kiseki_pace_step();
  if (step == pace_step_ || step < 0 || step >= static_cast<int>(kPaceSteps.size())) return;
  pace_step_ = step;
  if (runtime_ != nullptr) runtime_->set_statements_per_second(pace_rate(step));
}

void WebHost::export_texts() {
  if (runtime_ == nullptr || runtime_->text_changes() == texts_seen_) return;
  texts_seen_ = runtime_->text_changes();
  std::string texts = screen_texts(runtime_->text());
  if (texts == texts_) return;
  texts_ = std::move(texts);
  kiseki_set_texts(texts_.c_str());
}

void WebHost::present(const Picture& picture, std::span<const PixelRect> changed) {
  export_texts();
  if (changed.empty()) return;
  presented_since_yield_ = true;
  static_assert(sizeof(PixelRect) == 4 * sizeof(int));  // read as x, y, w, h on the page's side
  kiseki_present(picture.data(), &changed.front().x, static_cast<int>(changed.size()),
                 static_cast<double>(g_statements));
}

double WebHost::clock_value() { return kiseki_clock_value(); }

void WebHost::report_fatal(std::string_view report, std::string_view details) {
  const std::string report_text(report);
  const std::string details_text(details);
  kiseki_report_fatal(report_text.c_str(), details_text.c_str());
}

}  // namespace kiseki
