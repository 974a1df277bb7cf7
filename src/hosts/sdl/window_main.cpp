// The window's main: options, SDL start-up and the run of a program in the window.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/controls/run_again.h"
#include "hosts/messages/messages.h"
#include "hosts/replay/replay_text.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/window_main.h"
#include "hosts/sdl/window_options.h"
#include "runtime/runtime.h"

namespace {

constexpr int kExitCannotStart = 1;
constexpr int kExitNotSaved = 1;     // a recording that could not be saved is lost
constexpr int kExitDisplayLost = 1;  // the X server ended, or another program destroyed the window
constexpr int kExitFatal = 2;
constexpr int kExitUsage = 64;

// KISEKI_FRAME_LOG=FILE: a line for every presented frame, every key and every
// pointer press, for the benchmarks.
std::FILE* open_frame_log() {
  const char* path = std::getenv("KISEKI_FRAME_LOG");
  if (path == nullptr || *path == '\0') return nullptr;
  return std::fopen(path, "w");
}

// A line on stderr: "kiseki: " and the message in the reader's language.
void complain(const std::string& message) { std::fprintf(stderr, "kiseki: %s\n", message.c_str()); }

// With no display SDL falls back on drivers that show nothing (the program would
// run hidden until killed); they are taken only when named in SDL_VIDEODRIVER.
bool shows_a_window(const char* driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') return true;
  const std::string_view name = driver == nullptr ? "" : driver;
  return name != "offscreen" && name != "dummy" && name != "evdev";
}

// SDL turns SIGTERM and SIGINT into a quit event: the window closes as by its
// close button and a recording is saved. A hang-up (the terminal it was
// started from closed) ends it the same way.
void (*quit_on_signal)(int) = nullptr;

extern "C" void quit_on_hangup(int /*signal*/) { quit_on_signal(SIGTERM); }

void hang_up_as_terminate() {
  struct sigaction terminate {};
  if (sigaction(SIGTERM, nullptr, &terminate) != 0 || (terminate.sa_flags & SA_SIGINFO) != 0 ||
      terminate.sa_handler == SIG_DFL || terminate.sa_handler == SIG_IGN)
    return;
  quit_on_signal = terminate.sa_handler;
  struct sigaction hangup {};
  hangup.sa_handler = quit_on_hangup;
  sigemptyset(&hangup.sa_mask);
  sigaction(SIGHUP, &hangup, nullptr);
}

int run(const kiseki::WindowOptions& options, kiseki::RuntimeOptions runtime_options, void (*program)()) {
  std::FILE* log = open_frame_log();
  int status = 0;
  try {
    kiseki::SdlHost host(options);
    host.log_to(log);
    for (;;) {
      kiseki::Runtime runtime(host, std::move(runtime_options));
      host.attach(runtime);
      const kiseki::Outcome outcome = runtime.run(program);
      // F9: the sweep again on the same figure, a new run replaying this one's
      // record up to the key that started it.
      if (outcome == kiseki::Outcome::Again && host.replay_record()) {
        runtime_options = kiseki::replayed_at_machine_speed(*host.replay_record());
        continue;
      }
      status = outcome == kiseki::Outcome::Fatal ? kExitFatal : 0;
      if (outcome == kiseki::Outcome::BadReplay) {
        std::fprintf(stderr, "kiseki: --replay: %s\n", runtime.replay_error().c_str());
        status = kExitUsage;
      }
      break;
    }
    if (host.window_gone()) {
      complain(host.report_window_gone());
      status = kExitDisplayLost;
    } else if (!host.save_recording_at_end().empty() && status == 0) {
      status = kExitNotSaved;
    }
  } catch (const std::runtime_error& error) {
    complain(kiseki::filled(kiseki::translated("cannot open the window: %s"), {error.what()}));
    status = kExitCannotStart;
  }
  if (log != nullptr) std::fclose(log);
  return status;
}

}  // namespace

int kiseki::window_main(int argc, char** argv, void (*program)()) {
  kiseki::use_readers_language();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const kiseki::ParsedOptions parsed = kiseki::parse_window_options(args);
  const char* usage = kiseki::translated(kiseki::kWindowUsage.data());
  if (!parsed.options) {
    std::fprintf(stderr, "kiseki: %s\n%s", parsed.error.c_str(), usage);
    return kExitUsage;
  }
  if (parsed.options->help) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (parsed.options->version) {
    std::printf("kiseki %s\n", KISEKI_VERSION);
    return 0;
  }

  // A window that opens at a record's state: the record replayed at machine
  // speed, then the run goes on live.
  kiseki::RuntimeOptions runtime_options;
  if (parsed.options->replay) {
    kiseki::ReplayParse record = kiseki::parse_replay(*parsed.options->replay);
    if (!record.record) {
      std::fprintf(stderr, "kiseki: --replay: %s\n",
                   kiseki::replay_refusal(kiseki::translated(record.reason.c_str()), record.values).c_str());
      return kExitUsage;
    }
    runtime_options = kiseki::replayed_at_machine_speed(std::move(*record.record));
  }

  SDL_SetMainReady();
  // The window's own framebuffer, without GL behind it: a software GL alone costs
  // about a hundred megabytes.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A teacher switching to another program must not lose the fullscreen picture.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    complain(kiseki::filled(kiseki::translated("cannot open the window: %s"), {SDL_GetError()}));
    return kExitCannotStart;
  }
  if (!shows_a_window(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    complain(kiseki::translated("cannot open the window: no X or Wayland display could be opened"));
    return kExitCannotStart;
  }
  hang_up_as_terminate();
  const int status = run(*parsed.options, std::move(runtime_options), program);
  SDL_Quit();
  return status;
}
