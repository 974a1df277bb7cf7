#include "hosts/headless/play.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "control/entry_points.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/outputs.h"
#include "runtime/runtime.h"

namespace kiseki {
namespace {

constexpr const char* kUsage =
    "usage: kiseki-play [--time N] [--rnd V,V,...] [--out DIR] [--frames DIR] [KEY...]\n"
    "       kiseki-play --help | --version\n";

constexpr const char* kHelp =
    "\n"
    "Runs kiseki without a window: each KEY is typed when the program waits for a key;\n"
    "when the keys are used up and it waits, or when it ends, the run is written into DIR.\n"
    "\n"
    "  --time N      the clock value that seeds the random generator (default 0)\n"
    "  --rnd V,...   the first values that RND returns, each from 0 up to, not including, 1\n"
    "  --out DIR     where screen.png, plane.pgm and state.json go (default: .)\n"
    "  --frames DIR  also write every presented frame there: frame-00001.png, ...\n"
    "\n"
    "KEY: a digit or letter, ENTER, UP, DOWN, LEFT, RIGHT or SPACE; K1+K2 types keys at\n"
    "once; K@N types K once N statements have run since the previous key.\n"
    "Exit status: 0; 2 on a fatal runtime fault (the report on stderr); 64 on bad arguments.\n";

bool parse_double(std::string_view text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size() && std::isfinite(value);
}

bool parse_rnd(std::string_view list, std::vector<float>& values) {
  while (true) {
    const auto comma = list.find(',');
    double value = 0;
    if (!parse_double(list.substr(0, comma), value)) return false;
    const auto single = static_cast<float>(value);
    if (!(single >= 0.0F && single < 1.0F)) return false;  // RND's own range
    values.push_back(single);
    if (comma == std::string_view::npos) return true;
    list = list.substr(comma + 1);
  }
}

int usage_error(std::ostream& err, std::string_view why) {
  err << "kiseki-play: " << why << "\n" << kUsage;
  return kExitUsage;
}

}  // namespace

int play_main(std::span<const std::string_view> args, std::ostream& err) {
  double clock_value = 0.0;
  RuntimeOptions options;
  std::filesystem::path out_dir = ".";
  std::filesystem::path frames_dir;
  std::vector<ScriptedKeys> script;

  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    const bool has_value = k + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage << kHelp;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "kiseki-play " << KISEKI_VERSION << "\n";
      return 0;
    }
    if (arg == "--time" || arg == "--rnd" || arg == "--out" || arg == "--frames") {
      if (!has_value) return usage_error(err, std::string(arg) + " needs a value");
      const std::string_view value = args[++k];
      if (arg == "--time" && !parse_double(value, clock_value)) return usage_error(err, "--time needs a number");
      if (arg == "--rnd" && !parse_rnd(value, options.forced_rnd))
        return usage_error(err, "--rnd needs numbers from 0 up to, not including, 1");
      if (arg == "--out") out_dir = std::string(value);
      if (arg == "--frames") frames_dir = std::string(value);
      continue;
    }
    const auto keys = parse_key_token(arg);
    if (!keys) return usage_error(err, "unknown key '" + std::string(arg) + "'");
    script.push_back(*keys);
  }

  std::error_code io;
  std::filesystem::create_directories(out_dir, io);
  if (!frames_dir.empty()) std::filesystem::create_directories(frames_dir, io);

  HeadlessHost host(std::move(script), clock_value);
  bool frames_ok = true;
  if (!frames_dir.empty()) {
    host.on_frame = [&](const Picture& picture) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%05llu.png", static_cast<unsigned long long>(host.frames()));
      frames_ok = write_png(frames_dir / name, picture) && frames_ok;
    };
  }
  Runtime runtime(host, options);
  const Outcome outcome = runtime.run(BAS_MAIN);

  std::ofstream state(out_dir / "state.json", std::ios::binary);
  state << state_json(runtime, outcome == Outcome::Ended);
  const bool written = static_cast<bool>(state) && write_png(out_dir / "screen.png", runtime.picture()) &&
                       write_plane_pgm(out_dir / "plane.pgm", runtime.plane()) && frames_ok;
  if (outcome == Outcome::Fatal) {
    err << host.fatal_report() << "\n" << host.fatal_details() << "\n";
    return kExitFatal;
  }
  if (!written) {
    err << "kiseki-play: cannot write into " << out_dir.string() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kiseki
