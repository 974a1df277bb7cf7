#pragma once
// The window host's command line and its title. No window system here.
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/controls/clock_value.h"
#include "hosts/messages/messages.h"
#include "hosts/pace/pace.h"

namespace kiseki {

inline constexpr std::string_view kWindowTitle = "kiseki 軌跡";
inline constexpr int kMaxScale = 8;

inline constexpr std::string_view kWindowUsage = to_translate(
    "usage: kiseki [--scale N] [--fullscreen] [--contrast normal|high] [--save-dir DIR] [--time N]\n"
    "              [--replay RECORD] [--paused]\n"
    "       kiseki --help | --version\n"
    "\n"
    "  --scale N       open the window at N times 640 x 400 (1 to 8; default: the largest whole\n"
    "                  scale within 90 % of the display)\n"
    "  --fullscreen    start in fullscreen\n"
    "  --contrast high lighter colours on the same black: texts 4.5:1, figures 3:1 (default normal)\n"
    "  --save-dir DIR  where F12, Ctrl+F12 and Shift+F12 save (default: the XDG pictures folder, else the\n"
    "                  current one)\n"
    "  --time N        for tests: the clock value that seeds the random figures (default: the time of day)\n"
    "  --replay RECORD open at the state of a run's record (what F10 copies), then go on live\n"
    "  --paused        hold every demonstration at its first dot (for less motion); Pause or F7 runs it\n"
    "\n"
    "Keys: the lesson's keys (digits, arrows, Enter); F1: these keys over the picture\n"
    "(F1 or Escape takes them away); F11 or Alt+Enter: fullscreen (Escape leaves it);\n"
    "F5 / F6: slower / faster demonstrations (1/4x to 4x); F12: save the picture as PNG;\n"
    "Ctrl+F12: save the figure as SVG and PDF (lines and text, for print and slides);\n"
    "Shift+F12: start / stop recording a GIF; F10: copy the run's record to the clipboard;\n"
    "Pause or F7: hold the program and go on; F8 while held: on to the next picture;\n"
    "F9: show the demonstration again on the same figure (during it or after it).\n"
    "Closing the window ends the program.\n"
    "Mouse and touch: drag a lesson's point, tap it for a trace mark or elsewhere to send\n"
    "it there; tap a menu item, or the answer at the end confirmation.\n");

struct WindowOptions {
  bool help = false;
  bool version = false;
  int scale = 0;  // 0: the opening scale that fits the display
  bool fullscreen = false;
  bool high_contrast = false;           // the lighter palette of hosts/pictures/palette.h
  std::optional<double> clock_value;    // what TIME returns; none: the time of day
  std::optional<std::string> save_dir;  // where saved pictures go; none: the pictures folder
  std::optional<std::string> replay;    // a run's record to open at (hosts/replay reads it)
  bool paused = false;                  // every sweep starts held at its first frame
};

struct ParsedOptions {
  std::optional<WindowOptions> options;
  std::string error;  // why the command line was refused
};

inline ParsedOptions parse_window_options(std::span<const std::string_view> args) {
  WindowOptions options;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--paused") {
      options.paused = true;
    } else if (arg == "--contrast") {
      if (k + 1 == args.size() || (args[k + 1] != "normal" && args[k + 1] != "high"))
        return {std::nullopt, translated("--contrast needs normal or high")};
      options.high_contrast = args[++k] == "high";
    } else if (arg == "--save-dir") {
      if (k + 1 == args.size() || args[k + 1].empty()) return {std::nullopt, translated("--save-dir needs a folder")};
      options.save_dir = std::string(args[++k]);
    } else if (arg == "--replay") {
      if (k + 1 == args.size()) return {std::nullopt, translated("--replay needs a record")};
      options.replay = std::string(args[++k]);
    } else if (arg == "--scale" || arg == "--time") {
      if (k + 1 == args.size()) return {std::nullopt, filled(translated("%s needs a value"), {arg})};
      const std::string_view value = args[++k];
      const char* end = value.data() + value.size();
      if (arg == "--scale") {
        int scale = 0;
        const auto [stop, error] = std::from_chars(value.data(), end, scale);
        if (error != std::errc{} || stop != end || scale < 1 || scale > kMaxScale)
          return {std::nullopt, translated("--scale needs a whole number from 1 to 8")};
        options.scale = scale;
      } else {
        options.clock_value = parse_clock_value(value);
        if (!options.clock_value) return {std::nullopt, translated("--time needs a number")};
      }
    } else {
      return {std::nullopt, filled(translated("unknown argument '%s'"), {arg})};
    }
  }
  return {options, {}};
}

// The title bar names the pace while it is not 1x, and a note on saved
// pictures. (X11 in the C locale drops a UTF-8 title with punctuation such as
// an em dash: keep to plain brackets.)
inline std::string window_title(int pace_step, std::string_view note = {}, bool held = false) {
  std::string title(kWindowTitle);
  if (pace_step != kNormalPace) {
    title += " (速さ ";
    title += kPaceSteps[static_cast<std::size_t>(pace_step)].name;
    title += ")";
  }
  if (held) title += " (一時停止中)";
  if (!note.empty()) {
    title += " (";
    title += note;
    title += ")";
  }
  return title;
}

// The title bar's words on saving. A note on a file (saved, or not) lasts
// kSaveNoteLasts_s and then leaves the title as it was; while a recording runs
// the title says so, and while an ended one could not be saved its last note
// stays, with how to try again.
inline constexpr double kSaveNoteLasts_s = 6.0;

class SaveNote {
 public:
  void show(std::string note, double now_s) {
    note_ = std::move(note);
    shown_at_s_ = now_s;
  }
  std::string text(double now_s, bool recording, bool unsaved) const {
    const bool note_shows = !note_.empty() && (unsaved || now_s < shown_at_s_ + kSaveNoteLasts_s);
    std::string text = recording ? "録画中" : "";
    if (note_shows) text += (text.empty() ? "" : "; ") + note_;
    if (unsaved) text += (text.empty() ? "" : "; ") + std::string("Shift+F12 でもう一度保存");
    return text;
  }
  // When the text changes by itself next, if it does.
  std::optional<double> changes_at_s(double now_s, bool unsaved) const {
    const double fades_s = shown_at_s_ + kSaveNoteLasts_s;
    if (note_.empty() || unsaved || now_s >= fades_s) return std::nullopt;
    return fades_s;
  }

 private:
  std::string note_;
  double shown_at_s_ = 0.0;
};

}  // namespace kiseki
