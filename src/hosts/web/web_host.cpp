#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/controls/clock_value.h"
#include "hosts/pictures/palette.h"
#include "hosts/pictures/png_format.h"
#include "hosts/web/page_numbers.h"
#include "hosts/words/description.h"
#include "hosts/words/program_texts.h"
#include "lessons/figure_model.h"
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
void kiseki_set_print_palette(const std::uint32_t* rgb, int count);
void kiseki_open_exports();
void kiseki_gif_begin(const std::uint32_t* rgb, int slots, int bits, int loop);
void kiseki_gif_block(int x, int y, int w, int h, int delay_cs, const std::uint8_t* opaque, int transparent,
                      const std::uint8_t* see_through);
void kiseki_gif_end();
void kiseki_set_program_texts(const char* table);
void kiseki_set_contrast_palette(const std::uint32_t* rgb, int count);
void kiseki_set_words(const char* ja, const char* en, const char* facts);
int kiseki_take_pointer(double* event);
void kiseki_set_screen(int screen);
int kiseki_take_control();
void kiseki_set_held(int held, int why);
void kiseki_set_show_again(int offered);
int kiseki_reduced_motion();
}

namespace kiseki {
namespace {

// Without waits (a machine too slow for the pace) the browser still gets its turn
// this often, so that the page keeps taking input and painting.
constexpr double kLongestRun_s = 0.033;

HoldReason held_why(HeldBy why) {
  switch (why) {
    case HeldBy::SweepStart:
      return HoldReason::SweepStart;
    case HeldBy::StepEnd:
      return HoldReason::Step;
    case HeldBy::User:
      break;
  }
  return HoldReason::Teacher;
}

std::uint64_t g_statements = 0;
WebHost* g_host = nullptr;  // the host the page's exports act on
const Picture kBlackPicture{};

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

// The program's texts for the page, one a line: the text (trimmed), its
// readings, its English rendering, tab-separated.
std::string program_text_table() {
  std::string table;
  for (const ProgramText& entry : program_texts()) {
    if (!table.empty()) table += '\n';
    table.append(trim_blanks(entry.text)).append("\t").append(entry.annotated).append("\t").append(entry.english);
  }
  return table;
}

const char* screen_name(FigureScreen screen) {
  switch (screen) {
    case FigureScreen::Menu:
      return "menu";
    case FigureScreen::Lesson:
      return "lesson";
    case FigureScreen::DemonstrationWait:
    case FigureScreen::Sweep:
      return "demonstration";
    case FigureScreen::EndConfirmation:
      return "end";
    case FigureScreen::Drawing:
      break;
  }
  return "blank";
}

// The figure's values that the page announces and sounds, as JSON (numbers
// rounded to tenths).
std::string facts_json(const FigureModel& figure) {
  auto number = [](double value) {
    const double tenths = std::round(value * 10) / 10;
    std::string text = std::to_string(tenths == 0 ? 0.0 : tenths);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  const FigurePlace p = figure.p.value_or(FigurePlace{});
  const FigurePlace q = figure.q.value_or(FigurePlace{});
  // P moves on every screen of a lesson but the end confirmation after a sweep.
  const bool moving = figure.p.has_value() && !figure.after_demonstration;
  std::string json = "{\"screen\":\"" + std::string(screen_name(figure.screen)) + "\"";
  json += ",\"lesson\":" + std::to_string(static_cast<int>(figure.lesson));
  json += std::string(",\"after\":") + (figure.after_demonstration ? "true" : "false");
  json += ",\"done\":" + std::to_string(figure.steps_done) + ",\"total\":" + std::to_string(figure.steps_total);
  json += ",\"marks\":" + std::to_string(figure.marks.size()) + ",\"angle\":" + std::to_string(figure.angle);
  json += ",\"px\":" + number(p.x) + ",\"py\":" + number(p.y) + ",\"ap\":" + number(figure.distance);
  json += ",\"qx\":" + number(q.x) + ",\"qy\":" + number(q.y);
  json += ",\"line\":" + number(figure.line ? figure.line->y : 0) + ",\"distance\":" + number(figure.line_distance);
  json += std::string(",\"moving\":") + (moving ? "true" : "false");
  return json + "}";
}

// The keypad's labels for where the program is: a lesson's figure by its
// lesson, a demonstration's wait and its sweep alike (a key starts the one and
// waits for the end confirmation during the other).
KeypadScreen keypad_screen(const FigureModel& figure) {
  switch (figure.screen) {
    case FigureScreen::Menu:
      return KeypadScreen::Menu;
    case FigureScreen::Lesson:
      switch (figure.lesson) {
        case LessonKind::Point:
          return KeypadScreen::PointFigure;
        case LessonKind::Line:
          return KeypadScreen::LineFigure;
        case LessonKind::PointLine:
          return KeypadScreen::PointLineFigure;
        case LessonKind::None:
          break;
      }
      break;
    case FigureScreen::DemonstrationWait:
    case FigureScreen::Sweep:
      return KeypadScreen::AnyKeyWait;
    case FigureScreen::EndConfirmation:
      return KeypadScreen::EndConfirmation;
    case FigureScreen::Drawing:
      break;
  }
  return KeypadScreen::None;
}

}  // namespace

WebHost::WebHost() {
  g_host = this;
  // First: the page reads every number that follows by the table it opens with.
  kiseki_open_exports();
  kiseki_set_palette(kScreenPalette.data(), static_cast<int>(kScreenPalette.size()));
  kiseki_set_print_palette(kPrintPalette.data(), static_cast<int>(kPrintPalette.size()));
  kiseki_set_contrast_palette(kHighContrastPalette.data(), static_cast<int>(kHighContrastPalette.size()));
  kiseki_set_program_texts(program_text_table().c_str());
  std::string names;
  for (const PaceStep& step : kPaceSteps) {
    if (!names.empty()) names += '\n';
    names += step.name;
  }
  kiseki_set_pace_steps(names.c_str(), kNormalPace);
  last_yield_s_ = machine_s();
}

void WebHost::attach(Runtime& runtime) {
  runtime_ = &runtime;
  pointer_.emplace(runtime);
  shown_ = nullptr;
  texts_.clear();
  texts_seen_ = 0;
  facts_.clear();
  screen_shown_ = -1;
  watch_.new_run();
  if (pace_step_ != kNormalPace) runtime.set_statements_per_second(pace_rate(pace_step_));
}

double WebHost::machine_s() const { return kiseki_now_ms() / 1000.0; }

// The run's clock: held stretches count for neither the pace, nor the frames,
// nor a recording's delays.
double WebHost::now_s() { return run_clock_.run_s(machine_s()); }

void WebHost::yield_until(double deadline_s, WakeOn wake_on) {
  kiseki_wait(deadline_s * 1000.0,
              page_number(wake_on == WakeOn::KeyOrDeadline ? WaitKind::KeyOrControl : WaitKind::Deadline));
  last_yield_s_ = machine_s();
  presented_since_yield_ = false;
  take_controls();
}

void WebHost::sleep_until_s(double time_s) {
  // Timers of the browser are coarse and may come early by a fraction of a
  // millisecond: wait again for what is left.
  while (now_s() < time_s) yield_until(run_clock_.machine_s(time_s), WakeOn::DeadlineOnly);
}

void WebHost::take_controls() {
  for (int control = kiseki_take_control(); control != kPageNothing; control = kiseki_take_control()) {
    switch (static_cast<PageControl>(control)) {
      case PageControl::Hold:
        controls_.ask(Control::Hold, can_show_again());
        break;
      case PageControl::Step:
        // A step from a hold only; one asked while a step runs is dropped.
        controls_.ask(Control::Step, can_show_again());
        break;
      case PageControl::ShowAgain:
        // The page offers it only while there is a sweep to show again.
        controls_.ask(Control::ShowAgain, can_show_again());
        break;
    }
  }
}

void WebHost::obey_controls() {
  NextMove move = controls_.next(can_show_again());
  if (move == NextMove::Hold) {
    run_clock_.hold(machine_s());
    kiseki_set_held(1, page_number(held_why(controls_.held_by())));
    // One browser turn after another that only a control of the page ends: no
    // timer runs, keys and pointer events wait in the page's queues.
    while ((move = controls_.next(can_show_again())) == NextMove::Hold) {
      kiseki_wait(kForever, page_number(WaitKind::Control));
      take_controls();
    }
    run_clock_.release(machine_s());
    last_yield_s_ = machine_s();
    presented_since_yield_ = false;
    kiseki_set_held(0, page_number(move == NextMove::ShowAgain ? HoldReason::ShowAgain
                                   : controls_.stepping()      ? HoldReason::Step
                                                               : HoldReason::Teacher));
  }
  // Asked while held as well: the hold ends, the second showing runs.
  if (move == NextMove::ShowAgain) throw ProgramStop{Outcome::Again};
}

void WebHost::offer_show_again() {
  const bool offered = watch_.replay_record().has_value();
  if (offered == show_again_offered_) return;
  show_again_offered_ = offered;
  kiseki_set_show_again(offered ? 1 : 0);
}

void WebHost::pump_events(KeyFifo& keys, std::uint64_t statements) {
  g_statements = statements;
  // A step's picture was presented: hold at once, before the next statement draws.
  obey_controls();
  if (machine_s() - last_yield_s_ > kLongestRun_s) yield_until(machine_s(), WakeOn::DeadlineOnly);
  obey_controls();
  take_pace();
  take_pointer();
  // A key that finds the buffer full is dropped, as a keyboard buffer does.
  for (int key = kiseki_take_key(); key >= 0; key = kiseki_take_key()) keys.push(static_cast<char>(key));
}

Host::AfterWait WebHost::wait_events_until(KeyFifo& keys, std::uint64_t statements, double deadline_s) {
  g_statements = statements;
  if (runtime_ != nullptr) sweep_ground_.at_key_wait(*runtime_);
  obey_controls();
  take_pointer();
  if (kiseki_key_waiting() == 0 && type_from_pointer(keys)) {
    // A drag types a key at every poll: after a frame the browser still gets
    // its turn, to paint it and to hand over the pointer's next place.
    if (presented_since_yield_) yield_until(machine_s(), WakeOn::DeadlineOnly);
  } else if (kiseki_key_waiting() == 0) {
    const bool idle = deadline_s == kForever;
    kiseki_idle(idle ? 1 : 0, static_cast<double>(statements));
    yield_until(run_clock_.machine_s(deadline_s), WakeOn::KeyOrDeadline);
    kiseki_idle(0, static_cast<double>(statements));
    obey_controls();
    take_pointer();
    if (kiseki_key_waiting() == 0) type_from_pointer(keys);
  }
  pump_events(keys, statements);
  return AfterWait::Continue;
}

void WebHost::take_pointer() {
  if (!pointer_) return;
  // The event's kind; the pointer's id and its place in `event`.
  double event[3];
  for (int kind = kiseki_take_pointer(event); kind != kPageNothing; kind = kiseki_take_pointer(event)) {
    const auto id = static_cast<std::int64_t>(event[0]);
    switch (static_cast<PointerKind>(kind)) {
      case PointerKind::Press:
        pointer_->press(id, event[1], event[2]);
        break;
      case PointerKind::Move:
        pointer_->move(id, event[1], event[2]);
        break;
      case PointerKind::Lift:
        pointer_->release(id, event[1], event[2]);
        break;
      case PointerKind::Cancel:
        pointer_->cancel(id);
        break;
    }
  }
  const int screen = page_number(keypad_screen(figure_model(*runtime_)));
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

void WebHost::export_words() {
  if (runtime_ == nullptr) return;
  const FigureModel figure = figure_model(*runtime_);
  std::string json = facts_json(figure);
  if (json == facts_) return;
  facts_ = std::move(json);
  const Description description = describe(figure);
  kiseki_set_words(description.ja.c_str(), description.en.c_str(), facts_.c_str());
}

void WebHost::present(const Picture& picture, std::span<const PixelRect> changed) {
  export_texts();
  shown_ = &picture;
  export_words();
  // Where the device asks for reduced motion, the sweep's first dot is shown
  // and it goes on only when the teacher says; a step holds at its changed picture.
  const bool sweep_started = runtime_ != nullptr && watch_.at_frame(*runtime_);
  if (sweep_started) controls_.hold_sweeps(kiseki_reduced_motion() != 0);
  controls_.presented(!changed.empty(), sweep_started);
  offer_show_again();
  if (changed.empty()) return;
  if (recording_) {
    recording_->add_frame(picture, now_s());
    hand_on(recording_->take_settled());
  }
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

void WebHost::start_recording() {
  if (recording_) return;
  recording_.emplace();
  recording_colours_ = gif_colour_table(0xFFFF, kScreenPalette);
  first_image_ = true;
  kiseki_gif_begin(recording_colours_.rgb.data(), static_cast<int>(recording_colours_.rgb.size()),
                   recording_colours_.bits, recording_->timing().loop ? 1 : 0);
  recording_->add_frame(shown(), now_s());
}

void WebHost::hand_on(const std::vector<GifShownImage>& images) {
  for (const GifShownImage& image : images) {
    for (const GifImageBlock& block : gif_blocks(image, recording_colours_, first_image_))
      kiseki_gif_block(block.rect.x, block.rect.y, block.rect.w, block.rect.h, block.delay_cs, block.opaque.data(),
                       block.transparent, block.see_through.empty() ? nullptr : block.see_through.data());
    first_image_ = false;
  }
}

void WebHost::stop_recording() {
  if (!recording_) return;
  hand_on(recording_->rest(now_s()));
  recording_.reset();
  kiseki_gif_end();
}

const Picture& WebHost::shown() const { return shown_ != nullptr ? *shown_ : kBlackPicture; }

std::vector<unsigned char> WebHost::shown_scanlines() const { return png_scanlines(shown()); }

std::vector<unsigned char> WebHost::png_around(std::span<const unsigned char> compressed) {
  return png_file(kScreenPalette, compressed);
}

std::string WebHost::svg(const VectorOptions& options) const {
  return runtime_ != nullptr ? svg_document(vector_figure(*runtime_, sweep_ground_.model()), options) : std::string();
}

}  // namespace kiseki

// What the page calls (through library_kiseki.js's kiseki.module): while the
// program waits, between two of its turns. Bytes pass through one buffer: a
// result stays there until the next call.
namespace {
std::vector<unsigned char> g_bytes;
}

extern "C" {
// The numbers the page and the host exchange, by name (page_numbers.h).
EMSCRIPTEN_KEEPALIVE const char* kiseki_page_numbers() {
  static const std::string json = kiseki::page_numbers_json();
  return json.c_str();
}

EMSCRIPTEN_KEEPALIVE void kiseki_recording_start() {
  if (kiseki::g_host != nullptr) kiseki::g_host->start_recording();
}

EMSCRIPTEN_KEEPALIVE void kiseki_recording_stop() {
  if (kiseki::g_host != nullptr) kiseki::g_host->stop_recording();
}

EMSCRIPTEN_KEEPALIVE int kiseki_bytes_size() { return static_cast<int>(g_bytes.size()); }

// Room for `size` bytes that the page writes in.
EMSCRIPTEN_KEEPALIVE unsigned char* kiseki_bytes_buffer(int size) {
  g_bytes.assign(static_cast<std::size_t>(size), 0);
  return g_bytes.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* kiseki_shown_picture() {
  return kiseki::g_host != nullptr ? kiseki::g_host->shown().data() : kiseki::kBlackPicture.data();
}

EMSCRIPTEN_KEEPALIVE const unsigned char* kiseki_picture_scanlines() {
  g_bytes =
      kiseki::g_host != nullptr ? kiseki::g_host->shown_scanlines() : kiseki::png_scanlines(kiseki::kBlackPicture);
  return g_bytes.data();
}

// The clock value that the text the page wrote into the buffer (its ?time=,
// UTF-8) fixes, by the rule of kiseki-play's --time; NaN when it fixes none.
EMSCRIPTEN_KEEPALIVE double kiseki_clock_value_of_text() {
  const std::optional<double> value =
      kiseki::parse_clock_value(std::string_view(reinterpret_cast<const char*>(g_bytes.data()), g_bytes.size()));
  return value.value_or(std::numeric_limits<double>::quiet_NaN());
}

// The figure as SVG, in the screen palette or (`print`) the print palette, its
// title and description in Japanese or (`english`) English.
EMSCRIPTEN_KEEPALIVE const unsigned char* kiseki_picture_svg(int print, int english) {
  kiseki::VectorOptions options;
  options.palette = print != 0 ? kiseki::PaletteKind::Print : kiseki::PaletteKind::Screen;
  options.lang = english != 0 ? kiseki::Language::En : kiseki::Language::Ja;
  const std::string svg = kiseki::g_host != nullptr ? kiseki::g_host->svg(options) : std::string();
  g_bytes.assign(svg.begin(), svg.end());
  return g_bytes.data();
}

// The PNG around the zlib stream the page wrote into the buffer.
EMSCRIPTEN_KEEPALIVE const unsigned char* kiseki_png_file() {
  g_bytes = kiseki::WebHost::png_around(g_bytes);
  return g_bytes.data();
}
}
