#include "hosts/sdl/sdl_host.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "hosts/icon/icon.h"
#include "hosts/messages/messages.h"
#include "hosts/replay/replay_text.h"
#include "hosts/sdl/key_map.h"
#include "hosts/sdl/keys_help.h"
#include "hosts/sdl/pointer_events.h"
#include "hosts/sdl/window_layout.h"
#include "hosts/sdl/window_manager.h"
#include "hosts/sdl/window_scaler.h"
#include "hosts/vector/vector_picture.h"
#include "hosts/vector_pdf/vector_pdf.h"

namespace kiseki {
namespace {

// The program's input while it runs: the runtime asks for events every 1000
// statements, far more often than keys come, so the queue is read at most this
// often.
constexpr double kPumpInterval_s = 0.002;

constexpr double kShortestSleep_s = 0.001;

// A fingertip's reach on the screen, in window pixels: a tap this near a
// lesson's moving point is a tap on it at every scale.
constexpr double kFingerReach_px = 22;
// How often an idle window looks whether the folder still takes a recording
// that runs (the writer finds out on a thread of its own).
constexpr double kRefusalCheck_s = 0.25;

// The window's icon at the size of its design.
SDL_Surface* make_icon() {
  const std::vector<std::uint32_t> pixels = icon_argb(kIconDesignSize_px);
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormat(0, kIconDesignSize_px, kIconDesignSize_px, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return nullptr;
  const std::size_t row_bytes = kIconDesignSize_px * sizeof(std::uint32_t);
  for (int y = 0; y < kIconDesignSize_px; ++y)
    std::memcpy(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch,
                pixels.data() + static_cast<std::size_t>(y) * kIconDesignSize_px, row_bytes);
  return icon;
}

// A picture's fingerprint for the frame log (FNV-1a over 8 pixels at a time, in
// four independent lanes so that a frame costs some microseconds): two logs
// show the same pictures in the same order when their frames' prints agree.
std::uint64_t picture_print(const Picture& picture) {
  constexpr std::size_t kLanes = 4;
  constexpr std::size_t kStride = kLanes * sizeof(std::uint64_t);
  static_assert(std::tuple_size_v<Picture> % kStride == 0);
  std::uint64_t lanes[kLanes] = {14695981039346656037ULL, 14695981039346656037ULL, 14695981039346656037ULL,
                                 14695981039346656037ULL};
  for (std::size_t k = 0; k < picture.size(); k += kStride) {
    std::uint64_t words[kLanes];
    std::memcpy(words, picture.data() + k, sizeof words);
    for (std::size_t lane = 0; lane < kLanes; ++lane) lanes[lane] = (lanes[lane] ^ words[lane]) * 1099511628211ULL;
  }
  std::uint64_t print = 14695981039346656037ULL;
  for (const std::uint64_t lane : lanes) print = (print ^ lane) * 1099511628211ULL;
  return print;
}

double wall_clock_s() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

SdlHost::SdlHost(const WindowOptions& options)
    : fixed_clock_(options.clock_value),
      palette_(options.high_contrast ? kHighContrastPalette : kScreenPalette),
      high_contrast_(options.high_contrast),
      saver_(pictures_folder(options.save_dir ? std::optional<std::filesystem::path>(*options.save_dir) : std::nullopt),
             palette_) {
  int scale = options.scale;
  if (scale == 0) {
    SDL_Rect usable;
    scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? opening_scale(usable.w, usable.h) : 1;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // With no window manager to ask, the window covers the display itself, once it is there.
  const bool cover_display = options.fullscreen && !display_has_window_manager();
  if (options.fullscreen && !cover_display) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  title_ = window_title(pace_step_);
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPlaneWidth * scale,
                             kPlaneHeight * scale, flags);
  // The picture goes straight into the window's own surface, scaled by hand: a
  // frame then converts, scales and sends only the rectangles that changed, and
  // the surface is all the memory it takes (a GL context costs a hundred MB).
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    const std::string why = SDL_GetError();
    release();
    throw std::runtime_error(why);
  }
  SDL_SetWindowMinimumSize(window_, kPlaneWidth, kPlaneHeight);
  if (SDL_Surface* icon = make_icon()) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  if (cover_display) toggle_fullscreen();
  input_wait_ = InputWait(window_);
  // The X server ending ends the process from inside Xlib: the recording is
  // saved there, and the reason said.
  display_loss_.emplace(window_, [this] {
    const std::string report = report_display_lost(translated("the connection to the X display broke"));
    std::fprintf(stderr, "kiseki: %s\n", report.c_str());
    std::fflush(stderr);
  });
  // No input method between the keys and the program: it could swallow digits.
  SDL_StopTextInput();
  update_frame_interval();
  show_all(Redraw::Always);
  update_title();  // with the hint at F1
  controls_.hold_sweeps(options.paused);
}

SdlHost::~SdlHost() {
  // A recording still running when the window closes is kept (when the run
  // ended without save_recording_at_end).
  if (saver_.recording() || (saver_.unsaved() && !ended_))
    std::fprintf(stderr, "kiseki: %s\n", saver_.stop_recording(now_s()).c_str());
  release();
}

std::string SdlHost::save_recording_at_end() {
  ended_ = true;
  if (!saver_.recording() && !saver_.unsaved()) return "";
  const std::string note = saver_.stop_recording(now_s());
  if (!saver_.unsaved()) return "";
  // The window is going: the one place left to say that the recording is lost.
  const std::string text = "録画を保存できませんでした。\n" + note;
  std::fprintf(stderr, "kiseki: %s\n", note.c_str());
  const std::string caption(kWindowTitle);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window_);
  return note;
}

std::string SdlHost::report_window_gone() {
  return report_display_lost(translated("another program destroyed the window"));
}

std::string SdlHost::report_display_lost(const char* why) {
  ended_ = true;
  const std::optional<PictureSaver::SavedRecording> saved = saver_.save_recording(now_s());
  if (!saved) return why;
  if (saved->failure.empty())
    return filled(translated("%s; the recording is saved as %s"), {why, saved->path.string()});
  return filled(translated("%s; the recording could not be saved: %s"), {why, saved->failure});
}

void SdlHost::release() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);  // its surface with it
  window_ = nullptr;
  surface_ = nullptr;
}

double SdlHost::machine_s() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

// The run's clock: held stretches count for neither the pace, nor the frames,
// nor a recording's delays.
double SdlHost::now_s() { return run_clock_.run_s(machine_s()); }

void SdlHost::sleep_until_s(double time_s) {
  // Less than a millisecond ahead: run on and sleep once the program is further
  // ahead, a thousand wake-ups a second at most instead of one per check. The pace
  // counts from absolute deadlines, so this moves no step of a demonstration.
  if (time_s - now_s() < kShortestSleep_s) return;
  std::this_thread::sleep_until(start_ + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(run_clock_.machine_s(time_s))));
}

void SdlHost::pump_events(KeyFifo& keys, std::uint64_t /*statements*/) {
  // A step's picture was presented: hold at once, before the next statement draws.
  obey_controls(keys);
  const double now = now_s();
  if (now - last_pump_s_ < kPumpInterval_s) return;
  last_pump_s_ = now;
  take_pending(keys);
  obey_controls(keys);
}

void SdlHost::ask(Control control) {
  const ControlAnswer answer = controls_.ask(control, can_show_again());
  if (answer == ControlAnswer::NothingToShowAgain) show_note("もう一度見るデモンストレーションがありません", now_s());
  if (answer != ControlAnswer::Taken) return;
  switch (control) {
    case Control::Hold:
      log_event(controls_.hold_asked() ? "hold" : "release", 0);
      break;
    case Control::Step:
      log_event("step", 0);
      break;
    case Control::ShowAgain:
      log_event("replay", 0);
      break;
  }
}

void SdlHost::obey_controls(KeyFifo& keys) {
  NextMove move = controls_.next(can_show_again());
  if (move == NextMove::Hold) {
    run_clock_.hold(machine_s());
    update_title();
    log_event("held", 0);
    // No statement runs and nothing is shown until the hold ends: the host
    // sleeps on its input; the keys typed meanwhile wait in the buffer.
    // (Woken while a recording runs, whose writer may still meet a full folder.)
    while ((move = controls_.next(can_show_again())) == NextMove::Hold) {
      input_wait_.wait(saver_.recording() ? static_cast<int>(kRefusalCheck_s * 1000) : -1);
      take_pending(keys);
    }
    run_clock_.release(machine_s());
    last_pump_s_ = now_s();
    update_title();
  }
  // Asked while held as well: the hold ends, and the sweep shown again runs
  // (held at its first frame again under --paused).
  if (move == NextMove::ShowAgain) throw ProgramStop{Outcome::Again};
}

Host::AfterWait SdlHost::wait_events_until(KeyFifo& keys, std::uint64_t /*statements*/, double deadline_s) {
  if (runtime_ != nullptr) sweep_ground_.at_key_wait(*runtime_);
  for (;;) {
    last_pump_s_ = now_s();
    const bool key = take_pending(keys);
    obey_controls(keys);
    if (key || !keys.empty()) return AfterWait::Continue;
    if (type_from_pointer(keys)) return AfterWait::Continue;
    if (deadline_s != kForever && deadline_s - now_s() <= 0.0) return AfterWait::Continue;
    // Woken for the title as well: a note that fades, a recording that must stop.
    double wake_s = deadline_s;
    if (title_changes_at_s_) wake_s = std::min(wake_s, *title_changes_at_s_);
    if (const auto limit_s = saver_.recording_limit_s()) wake_s = std::min(wake_s, *limit_s);
    // A folder that stops taking the recording is said at once, frames or not.
    if (saver_.recording()) wake_s = std::min(wake_s, now_s() + kRefusalCheck_s);
    int timeout_ms = -1;
    if (wake_s != kForever) timeout_ms = std::max(1, static_cast<int>(std::ceil((wake_s - now_s()) * 1000.0)));
    input_wait_.wait(timeout_ms);
  }
}

bool SdlHost::take_pending(KeyFifo& keys) {
  keep_title(now_s());
  bool key = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) key = handle(event, keys) || key;
  if (window_gone()) throw ProgramStop{Outcome::Closed};
  return key;
}

bool SdlHost::handle(const SDL_Event& event, KeyFifo& keys) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramStop{Outcome::Closed};
    case SDL_WINDOWEVENT:
      feed_pointer(event);  // a drag ends when the window loses sight of the pointer
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramStop{Outcome::Closed};
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          update_frame_interval();
          show_all(Redraw::Always);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          show_all(Redraw::IfSurfaceChanged);
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          show_all(Redraw::Always);
          break;
        default:
          break;
      }
      return false;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const bool repeat = event.key.repeat != 0;
      const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
      hide_hint();
      // The host's own keys never reach the program, held or not.
      if (key.scancode == SDL_SCANCODE_F1) {
        if (!repeat) show_keys_help(!keys_help_shown_);
        return false;
      }
      // Escape closes the keys' panel, else leaves fullscreen; the program has no use for it.
      if (key.scancode == SDL_SCANCODE_ESCAPE) {
        if (repeat) return false;
        if (keys_help_shown_)
          show_keys_help(false);
        else if (fullscreen())
          toggle_fullscreen();
        return false;
      }
      if (key.scancode == SDL_SCANCODE_F11 || (enter && (key.mod & KMOD_ALT))) {
        if (!repeat) toggle_fullscreen();
        return false;
      }
      if (key.scancode == SDL_SCANCODE_F12) {
        if (!repeat)
          save((key.mod & KMOD_SHIFT) != 0  ? SaveKey::RecordingKey
               : (key.mod & KMOD_CTRL) != 0 ? SaveKey::VectorKey
                                            : SaveKey::PictureKey);
        return false;
      }
      if (key.scancode == SDL_SCANCODE_F7 || key.scancode == SDL_SCANCODE_PAUSE) {
        if (!repeat) ask(Control::Hold);
        return false;
      }
      if (key.scancode == SDL_SCANCODE_F8) {
        if (!repeat) ask(Control::Step);
        return false;
      }
      if (key.scancode == SDL_SCANCODE_F9) {
        if (!repeat) ask(Control::ShowAgain);
        return false;
      }
      if (key.scancode == SDL_SCANCODE_F10) {
        if (!repeat) copy_record();
        return false;
      }
      if (key.scancode == SDL_SCANCODE_F5 || key.scancode == SDL_SCANCODE_F6) {
        if (!repeat) step_pace(key.scancode == SDL_SCANCODE_F5 ? slower_pace(pace_step_) : faster_pace(pace_step_));
        return false;
      }
      const std::optional<char> code = program_key(key);
      if (!code) return false;
      keys.push(*code);
      log_event("key", static_cast<unsigned char>(*code));
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      feed_pointer(event);
      return false;
    default:
      return false;
  }
}

void SdlHost::feed_pointer(const SDL_Event& event) {
  if (!pointer_ || surface_ == nullptr) return;
  WindowGeometry geometry{0, 0, surface_w_, surface_h_, place_};
  SDL_GetWindowSize(window_, &geometry.window_w, &geometry.window_h);
  const std::optional<WindowPointer> input = window_pointer(event, geometry);
  if (!input) return;
  if (input->kind == WindowPointer::Press) hide_hint();
  // Over the keys' panel a press aims at nothing of the program's.
  if (keys_help_shown_ && input->kind == WindowPointer::Press) return;
  switch (input->kind) {
    case WindowPointer::Press:
      pointer_->press(input->pointer, input->at.x, input->at.y);
      log_event("press", 0);
      break;
    case WindowPointer::Move:
      pointer_->move(input->pointer, input->at.x, input->at.y);
      break;
    case WindowPointer::Release:
      pointer_->release(input->pointer, input->at.x, input->at.y);
      break;
    case WindowPointer::Lost:
      if (input->pointer == kEveryPointer)
        pointer_->cancel_held();
      else
        pointer_->cancel(input->pointer);
      break;
  }
}

void SdlHost::update_pointer_reach() {
  if (!pointer_ || surface_ == nullptr || place_.w <= 0) return;
  int window_w = 0;
  int window_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  const double window_px_per_device_px =
      surface_w_ > 0 && window_w > 0 ? static_cast<double>(window_w) / surface_w_ : 1.0;
  pointer_->reach_on_screen(kFingerReach_px, static_cast<double>(place_.w) / kPlaneWidth * window_px_per_device_px);
}

bool SdlHost::type_from_pointer(KeyFifo& keys) {
  if (!pointer_) return false;
  const std::optional<char> key = pointer_->key_for_empty_poll();
  if (!key) return false;
  keys.push(*key);
  log_event("key", static_cast<unsigned char>(*key));
  return true;
}

void SdlHost::present(const Picture& picture, std::span<const PixelRect> changed) {
  for (const PixelRect& area : changed)
    for (int y = area.y; y < area.y + area.h; ++y)
      std::memcpy(last_.data() + y * kPlaneWidth + area.x, picture.data() + y * kPlaneWidth + area.x,
                  static_cast<std::size_t>(area.w));
  const bool first = !shown_;
  // A step's changed picture, or under --paused a sweep's first dot: shown, then
  // the program holds.
  const bool sweep_started = runtime_ != nullptr && sweep_.at_frame(*runtime_);
  const bool hold_was_asked = controls_.hold_asked();
  controls_.presented(!changed.empty(), sweep_started);
  if (!hold_was_asked && controls_.hold_asked() && controls_.held_by() == HeldBy::SweepStart) log_event("hold", 0);
  const double now = now_s();
  if (const auto note = saver_.presented(picture, now)) show_note(*note, now);
  shown_ = true;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (keys_help_shown_ && !changed.empty()) {
    show_keys_help(true);  // the keys over the new picture
  } else if (first || surface == nullptr || surface != surface_ || surface->w != surface_w_ ||
             surface->h != surface_h_) {
    show_all(Redraw::Always);  // a new surface: nothing of the last picture is in it
  } else if (!changed.empty()) {
    updates_.clear();
    for (const PixelRect& area : changed) {
      const SDL_Rect covered = draw(area);
      if (covered.w > 0 && covered.h > 0) updates_.push_back(covered);
    }
    if (!updates_.empty()) SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
  }
  ++frames_;
  if (log_ != nullptr) {
    std::fprintf(log_, "%.6f frame %llu %016llx\n", wall_clock_s(), frames_,
                 static_cast<unsigned long long>(picture_print(last_)));
    std::fflush(log_);
  }
}

void SdlHost::show_all(Redraw redraw) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  if (redraw == Redraw::Always || surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_) {
    surface_ = surface;
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    for (int k = 0; k < kColourCount; ++k) {
      const std::uint32_t rgb = palette_[static_cast<std::size_t>(k)];
      mapped_[k] = SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                              static_cast<Uint8>(rgb));
    }
    place_ = picture_rect(surface->w, surface->h);
    update_pointer_reach();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (shown_) draw({0, 0, kPlaneWidth, kPlaneHeight});
  }
  SDL_UpdateWindowSurface(window_);
}

SDL_Rect SdlHost::draw(const PixelRect& area) {
  const PixelRect device = covered_pixels(place_, area, surface_->w, surface_->h);
  if (device.w == 0) return {};
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return {};
  const SurfacePixels memory{surface_->pixels, surface_->pitch};
  switch (surface_->format->BytesPerPixel) {
    case 4:
      draw_scaled<std::uint32_t>(shown_picture(), device, place_, mapped_, memory);
      break;
    case 2:
      draw_scaled<std::uint16_t>(shown_picture(), device, place_, mapped_, memory);
      break;
    default: {  // rare formats: a block of window pixels at a time
      const int scale = place_.w / kPlaneWidth;
      for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
          SDL_Rect block{place_.x + x * scale, place_.y + y * scale, scale, scale};
          SDL_FillRect(surface_, &block,
                       mapped_[shown_picture()[static_cast<std::size_t>(y * kPlaneWidth + x)] & 0x0F]);
        }
      break;
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return {device.x, device.y, device.w, device.h};
}

void SdlHost::update_frame_interval() {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    frame_interval_s_ = 1.0 / mode.refresh_rate;
  else
    frame_interval_s_ = 1.0 / 60.0;
}

bool SdlHost::fullscreen() const {
  if (!has_window_manager(window_)) return covering_.has_value();
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlHost::show_keys_help(bool shown) {
  if (shown != keys_help_shown_) log_event("keys-help", shown ? 1 : 0);
  keys_help_shown_ = shown;
  controls_.cover(shown);
  if (shown) {
    covered_ = last_;
    draw_keys_help(covered_, keys_help_lines());
    if (pointer_) pointer_->cancel_held();
  }
  show_all(Redraw::Always);
}

void SdlHost::hide_hint() {
  if (!hint_shown_) return;
  hint_shown_ = false;
  update_title();
}

void SdlHost::toggle_fullscreen() {
  if (!has_window_manager(window_)) {
    // No one to ask: the window itself covers the display, or goes back.
    if (covering_) {
      SDL_SetWindowSize(window_, covering_->w, covering_->h);
      SDL_SetWindowPosition(window_, covering_->x, covering_->y);
      covering_.reset();
    } else {
      SDL_Rect display;
      const int index = SDL_GetWindowDisplayIndex(window_);
      if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) return;
      SDL_Rect windowed;
      SDL_GetWindowPosition(window_, &windowed.x, &windowed.y);
      SDL_GetWindowSize(window_, &windowed.w, &windowed.h);
      covering_ = windowed;
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    }
    show_all(Redraw::Always);
    return;
  }
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  show_all(Redraw::Always);
}

void SdlHost::step_pace(int step) {
  if (step == pace_step_) return;
  pace_step_ = step;
  update_title();
  if (runtime_ != nullptr) runtime_->set_statements_per_second(pace_rate(step));
}

void SdlHost::save(SaveKey key) {
  log_event(key == SaveKey::RecordingKey ? "recording-key"
            : key == SaveKey::VectorKey  ? "vector-key"
                                         : "picture-key",
            saver_.recording() ? 1 : 0);
  const double now = now_s();
  if (key == SaveKey::PictureKey) {
    show_note(saver_.save_picture(last_), now);
  } else if (key == SaveKey::VectorKey) {
    show_note(save_vectors(), now);
  } else {
    std::string note = saver_.recording_key(last_, now);
    show_note(saver_.recording() ? "" : std::move(note), now);  // the title says 録画中 while it runs
  }
  log_event("saved", saver_.recording() ? 1 : 0);
}

// The figure is the runtime's, where the run stands between two statements:
// the picture shown while the program is held or waits for a key, at most a
// frame on from it while a sweep runs. In the window's contrast, with the
// description in Japanese, as kiseki-play --svg and --pdf write it.
std::string SdlHost::save_vectors() {
  if (runtime_ == nullptr) return saver_.save_vectors({}, {});
  VectorOptions options;
  options.high_contrast = high_contrast_;
  const VectorFigure figure = vector_figure(*runtime_, sweep_ground_.model());
  const std::string svg = svg_document(figure, options);
  const std::vector<unsigned char> pdf = pdf_document(figure, options);
  return saver_.save_vectors(std::span(reinterpret_cast<const unsigned char*>(svg.data()), svg.size()), pdf);
}

void SdlHost::show_note(std::string note, double now) {
  note_.show(std::move(note), now);
  update_title();
}

void SdlHost::copy_record() {
  const std::optional<std::string> record = runtime_ != nullptr ? write_replay(runtime_->record()) : std::nullopt;
  if (!record)
    show_note("記録が長すぎてコピーできません", now_s());
  else if (SDL_SetClipboardText(record->c_str()) != 0)
    show_note("記録をコピーできません", now_s());
  else
    show_note("記録をクリップボードにコピーしました", now_s());
}

void SdlHost::keep_title(double now) {
  if (const auto note = saver_.tick(now)) show_note(*note, now);
  if (title_changes_at_s_ && now >= *title_changes_at_s_) update_title();
  if (saver_.refusal() != refusal_shown_) update_title();
}

void SdlHost::update_title() {
  const double now = now_s();
  title_changes_at_s_ = note_.changes_at_s(now, saver_.unsaved());
  std::string note = note_.text(now, saver_.recording(), saver_.unsaved());
  if (hint_shown_ && machine_s() >= kKeysHelpHintLasts_s) hint_shown_ = false;
  if (hint_shown_ && note.empty()) {
    note = translated(kKeysHelpHint);
    const double hint_ends_s = now + (kKeysHelpHintLasts_s - machine_s());
    title_changes_at_s_ = title_changes_at_s_ ? std::min(*title_changes_at_s_, hint_ends_s) : hint_ends_s;
  }
  refusal_shown_ = saver_.refusal();
  if (const std::optional<std::string> refused = saver_.refusal_note()) note += "; " + *refused;
  std::string title = window_title(pace_step_, note, run_clock_.held());
  if (title == title_) return;
  title_ = std::move(title);
  SDL_SetWindowTitle(window_, title_.c_str());
}

double SdlHost::clock_value() {
  if (fixed_clock_) return *fixed_clock_;
  // Seconds since midnight, local time, as a BASIC TIME reads the clock.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void SdlHost::report_fatal(std::string_view report, std::string_view details) {
  const std::string text(report);
  std::fprintf(stderr, "%s\n%.*s\n", text.c_str(), static_cast<int>(details.size()), details.data());
  const std::string caption(kWindowTitle);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window_);
}

void SdlHost::log_event(const char* what, unsigned long long value) {
  if (log_ == nullptr) return;
  std::fprintf(log_, "%.6f %s %llu\n", wall_clock_s(), what, value);
  std::fflush(log_);
}

}  // namespace kiseki
