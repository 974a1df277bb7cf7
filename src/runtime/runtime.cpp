#include "runtime/runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "runtime/changes.h"
#include "runtime/font.h"
#include "runtime/raster.h"

namespace kiseki {
namespace {

Runtime* g_current = nullptr;

// A program that falls further behind its pace than this (after an idle wait, or
// on a machine too slow for it) starts counting afresh instead of racing to
// catch up.
constexpr double kMaxLag_s = 0.050;

std::uint8_t colour_index(int colour) { return static_cast<std::uint8_t>(colour & 0x0F); }

}  // namespace

void detail::service() { Runtime::current().service(); }

void arithmetic_fault(double value) {
  char details[96];
  std::snprintf(details, sizeof details, "arithmetic result %g does not fit a single-precision number", value);
  if (g_current == nullptr) throw std::domain_error(details);
  g_current->fault(details);
}

Runtime::Runtime(Host& host, RuntimeOptions options)
    : host_(host), options_(std::move(options)), rate_(options_.statements_per_second) {
  if (g_current != nullptr) throw std::logic_error("another Runtime is current");
  g_current = this;
  detail::statements = 0;
  detail::next_service = 0;
  text_.clear(7);
  pace_base_s_ = host_.now_s();
}

Runtime::~Runtime() { g_current = nullptr; }

Runtime& Runtime::current() {
  if (g_current == nullptr) throw std::logic_error("no Runtime is current");
  return *g_current;
}

Outcome Runtime::run(void (*program)()) {
  try {
    program();
    return Outcome::Ended;
  } catch (const ProgramStop& stop) {
    return stop.outcome;
  }
}

Picture Runtime::picture() const {
  Picture picture;
  compose(plane_, text_, picture);
  return picture;
}

void Runtime::set_statements_per_second(double rate) {
  rebase_pace();
  rate_ = rate;
}

void Runtime::rebase_pace() {
  pace_base_s_ = host_.now_s();
  pace_base_statements_ = detail::statements;
}

double Runtime::pace_target_s(std::uint64_t statements) const {
  return pace_base_s_ + static_cast<double>(statements - pace_base_statements_) / rate_;
}

double Runtime::keep_pace() {
  const double target = pace_target_s(detail::statements);
  double now = host_.now_s();
  if (now < target) {
    host_.sleep_until_s(target);
    now = host_.now_s();
  } else if (now - target > kMaxLag_s) {
    pace_base_s_ = now;
    pace_base_statements_ = detail::statements;
  }
  return now;
}

void Runtime::schedule_service() {
  std::uint64_t regular = detail::statements + kServiceInterval;
  const std::uint64_t wished = std::max(host_.next_pump_statement(), detail::statements + 1);
  // In a delay loop counted in bulk the program draws nothing, so the services
  // on the way have nothing to do but keep pace: the next one that matters is
  // where a frame falls due at the pace, or the loop's last, whichever comes
  // first (after the last the clock stands where it would turn by turn). The
  // pace is then kept with one sleep instead of many.
  if (pausing_ && pause_last_turn_ >= regular) {
    const std::uint64_t last = regular + (pause_last_turn_ - regular) / kServiceInterval * kServiceInterval;
    if (dirty_)
      while (regular < last && pace_target_s(regular) < next_frame_s_) regular += kServiceInterval;
    else
      regular = last;
  }
  detail::next_service = std::min(regular, wished);
}

void Runtime::service() {
  if (stop_requested_) {
    --detail::statements;  // the statement that would have run next did not
    throw ProgramStop{Outcome::ScriptFinished};
  }
  host_.pump_events(keys_, detail::statements);
  const double now = keep_pace();
  if (pausing_ && dirty_ && now >= next_frame_s_) present(now);
  schedule_service();
}

void Runtime::present(double now_s) {
  update_shown(plane_, text_, plane_.touched(), shown_, changed_);
  if (frames_ == 0) changed_.assign(1, PixelRect{0, 0, kPlaneWidth, kPlaneHeight});
  host_.present(shown_, changed_);
  ++frames_;
  dirty_ = false;
  next_frame_s_ = now_s + host_.frame_interval_s();
}

std::string Runtime::inkey() {
  if (!keys_.empty()) return std::string(1, keys_.pop());
  // The program is idle, between two finished pictures: show the latest one as
  // soon as a frame is due, else sleep until input comes.
  Host::AfterWait after = Host::AfterWait::Continue;
  double now = host_.now_s();
  if (dirty_) {
    if (now < next_frame_s_) {
      after = host_.wait_events_until(keys_, detail::statements, next_frame_s_);
      now = host_.now_s();
    }
    if (dirty_ && now >= next_frame_s_) present(now);
  } else {
    after = host_.wait_events_until(keys_, detail::statements, kForever);
  }
  rebase_pace();
  if (after == Host::AfterWait::EndRun) {
    stop_requested_ = true;
    detail::next_service = detail::statements + 1;
  }
  return {};
}

void Runtime::fault(const std::string& details) {
  char report[256];
  const std::string name(module_ != nullptr ? module_->name : std::string_view{});
  std::snprintf(report, sizeof report, "続行不可能なエラーが発生しました %s [%u行]", name.c_str(), line_);
  host_.report_fatal(report, details);
  throw ProgramStop{Outcome::Fatal};
}

void Runtime::set_colours(const int (&values)[4], unsigned mask) {
  for (int k = 0; k < 4; ++k)
    if (mask & (1u << k)) colours_[k] = values[k];
}

float Runtime::rnd() {
  if (forced_used_ < options_.forced_rnd.size()) return options_.forced_rnd[forced_used_++];
  return random_.next_unit();
}

// --- The operations.

void PbSetMcbMain(const ModuleRecord& module) {
  zero_variables(module);
  Runtime::current().set_module(module);
}

void PbSetMcb(const ModuleRecord& module) { Runtime::current().set_module(module); }

void PbSetCurLineDbg(unsigned line) { Runtime::current().set_line(line); }

void PsCOLOR(int p1, int p2, int p3, int p4, unsigned mask) {
  const int values[4] = {p1, p2, p3, p4};
  Runtime::current().set_colours(values, mask);
}

void PsCLS(ClearMode mode) {
  Runtime& rt = Runtime::current();
  rt.text().clear(colour_index(rt.text_colour()));
  if (mode == ClearMode::TextAndGraphics) rt.plane().clear();
  rt.touch_text();
}

void PsLOCATE(int column, int row) { Runtime::current().text().locate(column, row); }

void PsPRINTs() {}

void PsPRINT5(std::string_view text, PrintEnd end) {
  Runtime& rt = Runtime::current();
  rt.text().print(text, colour_index(rt.text_colour()));
  if (end == PrintEnd::NewLine) rt.text().new_line();
  int missing = 0;
  for (std::size_t pos = 0; pos < text.size();)
    if (find_glyph(next_code_point(text, pos)) == nullptr) ++missing;
  rt.count_missing(missing);
  rt.touch_text();
}

void PsPRINTend() {}

void PsLINE(Sng x1, Sng y1, Sng x2, Sng y2, LineMode mode, int colour, LineStyle style, int fill) {
  Runtime& rt = Runtime::current();
  const std::int64_t px1 = to_pixel(x1);
  const std::int64_t py1 = to_pixel(y1);
  const std::int64_t px2 = to_pixel(x2);
  const std::int64_t py2 = to_pixel(y2);
  const bool take_away = mode == LineMode::TakeAway;
  const std::uint8_t c = take_away ? 0 : colour_index(colour);
  switch (style) {
    case LineStyle::Segment:
      draw_segment(rt.plane(), px1, py1, px2, py2, c);
      break;
    case LineStyle::BoxOutline:
      draw_box_outline(rt.plane(), px1, py1, px2, py2, c);
      break;
    case LineStyle::FilledBox:
      fill_box(rt.plane(), px1, py1, px2, py2, take_away ? 0 : colour_index(fill));
      draw_box_outline(rt.plane(), px1, py1, px2, py2, c);
      break;
  }
  rt.touch();
}

void PsCIRCLE(Sng x, Sng y, Sng radius, int colour) {
  Runtime& rt = Runtime::current();
  draw_circle(rt.plane(), to_pixel(x), to_pixel(y), to_pixel(radius), colour_index(colour));
  rt.touch();
}

void PsSYMBOL40(Sng x, Sng y, std::string_view text, int colour) {
  Runtime& rt = Runtime::current();
  rt.count_missing(draw_text(rt.plane(), to_pixel(x), to_pixel(y), text, colour_index(colour)));
  rt.touch();
}

std::string PfINKEY24() { return Runtime::current().inkey(); }

std::string PfCHR24(int code) { return std::string(1, static_cast<char>(code)); }

double PfTIME() { return Runtime::current().host().clock_value(); }

void PaRandomize(double seed) { Runtime::current().randomize(seed); }

Sng PaRnd(int /*argument*/) { return Runtime::current().rnd(); }

void PsDIM(SngArray& array, int upper_bound) {
  array.upper_bound = upper_bound;
  array.elements.assign(static_cast<std::size_t>(upper_bound + 1), Sng{});
}

Sng& PbAryVarAdr(SngArray& array, double index) {
  const bool whole = std::isfinite(index) && std::fabs(index) < 2147483648.0;
  const long k = whole ? std::lrint(index) : -1;
  if (!whole || k < 0 || k > array.upper_bound) {
    Runtime& rt = Runtime::current();
    const std::string_view name = rt.module() != nullptr ? variable_name(*rt.module(), &array) : std::string_view{};
    char details[160];
    std::snprintf(details, sizeof details, "array %.*s: index %g is outside 0 to %d", static_cast<int>(name.size()),
                  name.data(), index, array.upper_bound);
    rt.fault(details);
  }
  return array.elements[static_cast<std::size_t>(k)];
}

void PsEND() { throw ProgramStop{Outcome::Ended}; }

void delay_loop(Sng& counter, double first, double last) {
  Runtime& rt = Runtime::current();
  counter = first;
  // While the counter is a whole number below 2^24 every step of one is exact in
  // single precision, so a stretch of turns is one addition. Each stretch ends
  // just before the turn whose check calls the runtime's service (events, pace,
  // frames), and that turn runs as written: the service sees the same statement
  // count and the same counter as it would turn by turn.
  constexpr double kExactBound = 16777216.0;  // 2^24
  const double start = counter;
  if (rt.bulk_delay_loops() && start == std::floor(start) && start > -kExactBound && last < kExactBound - 1) {
    const std::uint64_t all_turns = start <= last ? static_cast<std::uint64_t>(std::floor(last) - start) + 1 : 0;
    rt.begin_pause(detail::statements + all_turns);
    while (counter <= last) {
      const auto turns_left = static_cast<std::uint64_t>(std::floor(last) - counter) + 1;
      const std::uint64_t quiet =
          detail::next_service > detail::statements ? detail::next_service - detail::statements - 1 : 0;
      const std::uint64_t turns = std::min(turns_left, quiet);
      detail::statements += turns;
      counter = counter + static_cast<double>(turns);
      if (turns == turns_left) break;
      PbCheckTrapMsg();
      counter = counter + 1;
    }
  } else {
    rt.begin_pause(detail::statements);
    for (; counter <= last; counter = counter + 1) PbCheckTrapMsg();
  }
  rt.end_pause();
}

}  // namespace kiseki
