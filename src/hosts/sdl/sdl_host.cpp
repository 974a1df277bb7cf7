#include "hosts/sdl/sdl_host.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <thread>

#include "hosts/sdl/window_layout.h"

namespace kiseki {
namespace {

// The program's input while it runs: the runtime asks for events every 1000
// statements, far more often than keys come, so the queue is read at most this
// often.
constexpr double kPumpInterval_s = 0.002;

constexpr double kShortestSleep_s = 0.001;

constexpr std::uint32_t kOpaque = 0xFF000000;

// The key as the program reads it, or nothing for keys it has no code for.
// Digits are taken by their place on the keyboard (the main row and the keypad,
// with or without Num Lock), letters by the layout.
std::optional<char> program_key(const SDL_Keysym& key) {
  if (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
  const SDL_Scancode code = key.scancode;
  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return kKeyEnter;
    case SDL_SCANCODE_UP:
      return kKeyUp;
    case SDL_SCANCODE_DOWN:
      return kKeyDown;
    case SDL_SCANCODE_LEFT:
      return kKeyLeft;
    case SDL_SCANCODE_RIGHT:
      return kKeyRight;
    case SDL_SCANCODE_SPACE:
      return ' ';
    case SDL_SCANCODE_0:
    case SDL_SCANCODE_KP_0:
      return '0';
    default:
      break;
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<char>('1' + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return static_cast<char>('1' + (code - SDL_SCANCODE_KP_1));
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
    const bool upper = ((key.mod & KMOD_SHIFT) != 0) != ((key.mod & KMOD_CAPS) != 0);
    const char letter = static_cast<char>(key.sym);
    return upper ? static_cast<char>(letter - 'a' + 'A') : letter;
  }
  return std::nullopt;
}

// 32 x 32: point A with a ring of dots around it, the point lesson's figure.
SDL_Surface* make_icon() {
  constexpr int kSize = 32;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(icon->pixels);
  const int stride = icon->pitch / 4;
  auto disc = [&](double cx, double cy, double radius, std::uint32_t rgb) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) pixels[y * stride + x] = kOpaque | rgb;
  };
  for (int k = 0; k < kSize * stride; ++k) pixels[k] = kOpaque | kPalette[0];
  for (int k = 0; k < 12; ++k) {
    const double angle = k * 3.14159265358979 / 6.0;
    disc(16.0 + 12.0 * std::cos(angle), 16.0 + 12.0 * std::sin(angle), 2.0, kPalette[14]);
  }
  disc(16.0, 16.0, 2.5, kPalette[15]);
  return icon;
}

double wall_clock_s() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

SdlHost::SdlHost(const WindowOptions& options) : fixed_clock_(options.clock_value) {
  int scale = options.scale;
  if (scale == 0) {
    SDL_Rect usable;
    scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? opening_scale(usable.w, usable.h) : 1;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const std::string title = window_title(pace_step_);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPlaneWidth * scale,
                             kPlaneHeight * scale, flags);
  // The software renderer scales by whole numbers crisply and costs a few
  // megabytes; an accelerated one on a software GL costs a hundred.
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPlaneWidth,
                                 kPlaneHeight);
  if (texture_ == nullptr) {
    const std::string why = SDL_GetError();
    release();
    throw std::runtime_error(why);
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetWindowMinimumSize(window_, kPlaneWidth, kPlaneHeight);
  if (SDL_Surface* icon = make_icon()) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  input_wait_ = InputWait(window_);
  // No input method between the keys and the program: it could swallow digits.
  SDL_StopTextInput();
  update_frame_interval();
  show_last_picture();
}

SdlHost::~SdlHost() { release(); }

void SdlHost::release() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

double SdlHost::now_s() { return std::chrono::duration<double>(Clock::now() - start_).count(); }

void SdlHost::sleep_until_s(double time_s) {
  // Less than a millisecond ahead: run on and sleep once the program is further
  // ahead, a thousand wake-ups a second at most instead of one per check. The pace
  // counts from absolute deadlines, so this moves no step of a demonstration.
  if (time_s - now_s() < kShortestSleep_s) return;
  std::this_thread::sleep_until(start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time_s)));
}

void SdlHost::pump_events(KeyFifo& keys, std::uint64_t /*statements*/) {
  const double now = now_s();
  if (now - last_pump_s_ < kPumpInterval_s) return;
  last_pump_s_ = now;
  take_pending(keys);
}

Host::AfterWait SdlHost::wait_events_until(KeyFifo& keys, std::uint64_t /*statements*/, double deadline_s) {
  for (;;) {
    last_pump_s_ = now_s();
    if (take_pending(keys)) return AfterWait::Continue;
    int timeout_ms = -1;
    if (deadline_s != kForever) {
      const double left_s = deadline_s - now_s();
      if (left_s <= 0.0) return AfterWait::Continue;
      timeout_ms = std::max(1, static_cast<int>(std::ceil(left_s * 1000.0)));
    }
    input_wait_.wait(timeout_ms);
  }
}

bool SdlHost::take_pending(KeyFifo& keys) {
  bool key = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) key = handle(event, keys) || key;
  return key;
}

bool SdlHost::handle(const SDL_Event& event, KeyFifo& keys) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramStop{Outcome::Closed};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramStop{Outcome::Closed};
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          update_frame_interval();
          show_last_picture();
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          show_last_picture();
          break;
        default:
          break;
      }
      return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      show_last_picture();
      return false;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const bool repeat = event.key.repeat != 0;
      const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
      // The host's own keys never reach the program, held or not.
      if (key.scancode == SDL_SCANCODE_F11 || (enter && (key.mod & KMOD_ALT))) {
        if (!repeat) toggle_fullscreen();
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
    default:
      return false;
  }
}

void SdlHost::present(const Picture& picture) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kPlaneHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    const std::uint8_t* source = picture.data() + y * kPlaneWidth;
    for (int x = 0; x < kPlaneWidth; ++x) row[x] = kOpaque | kPalette[source[x] & 0x0F];
  }
  SDL_UnlockTexture(texture_);
  shown_ = true;
  show_last_picture();
  log_event("frame", ++frames_);
}

void SdlHost::show_last_picture() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (shown_) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const PixelRect place = picture_rect(width, height);
    const SDL_Rect target{place.x, place.y, place.w, place.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void SdlHost::update_frame_interval() {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    frame_interval_s_ = 1.0 / mode.refresh_rate;
  else
    frame_interval_s_ = 1.0 / 60.0;
}

void SdlHost::toggle_fullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  show_last_picture();
}

void SdlHost::step_pace(int step) {
  if (step == pace_step_) return;
  pace_step_ = step;
  SDL_SetWindowTitle(window_, window_title(step).c_str());
  if (runtime_ != nullptr)
    runtime_->set_statements_per_second(kStatementsPerSecond * kPaceSteps[static_cast<std::size_t>(step)].factor);
}

double SdlHost::clock_value() {
  if (fixed_clock_) return *fixed_clock_;
  // Seconds since midnight, local time, as a BASIC TIME reads the clock.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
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
