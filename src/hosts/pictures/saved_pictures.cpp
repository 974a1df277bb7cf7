/*
 * Finds the folder for saved files, names them by the local clock and turns each outcome into a
 * line of text for the user. A still goes from its encoded bytes to a free name, then to the
 * folder's creation, then to a whole-file write. A recording lives in recording_ from
 * start_recording until a save succeeds, taking frames through presented; a failed save leaves it
 * there for the next try. Its time limit is measured from recording_start_s_ on the clock of the
 * caller's time_s values, which is separate from the system time used in file names.
 */
#include "hosts/pictures/saved_pictures.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "hosts/messages/messages.h"
#include "hosts/pictures/png_image.h"
#include "hosts/pictures/whole_file.h"

namespace kiseki {
namespace {

constexpr std::string_view kSaved = "保存しました: ";
constexpr std::string_view kNotSaved = "保存できません: ";

}  // namespace

// Reads the text line by line and keeps overwriting `found`, so the last usable assignment wins,
// as it would in a shell. A line that starts with anything but the key, such as a # comment, is
// passed over, and an unusable value leaves an earlier one standing.
std::optional<std::filesystem::path> xdg_pictures_dir(std::string_view user_dirs, const std::filesystem::path& home) {
  std::optional<std::filesystem::path> found;
  std::istringstream lines{std::string(user_dirs)};
  for (std::string line; std::getline(lines, line);) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    // A shell-quoted value: backslashes escape the next character.
    std::string value;
    bool closed = false;
    for (std::size_t k = start + kKey.size(); k < line.size(); ++k) {
      // A backslash that ends the line has nothing to escape and is taken literally, but the quote
      // is then still open and the line is dropped below.
      if (line[k] == '\\' && k + 1 < line.size()) {
        value += line[++k];
      } else if (line[k] == '"') {
        closed = true;
        break;
      } else {
        value += line[k];
      }
    }
    if (!closed) continue;
    constexpr std::string_view kHome = "$HOME";
    // $HOME counts only as a whole first component: "$HOME/Pictures" with home /home/u gives
    // /home/u/Pictures, while "$HOMEX/a" matches neither branch. relative_path() strips the
    // leading slash, since joining an absolute path with / would discard `home`.
    if (value.rfind(kHome, 0) == 0 && (value.size() == kHome.size() || value[kHome.size()] == '/'))
      found = home / std::filesystem::path(value.substr(kHome.size())).relative_path();
    else if (!value.empty() && value.front() == '/')
      found = value;
  }
  return found;
}

std::filesystem::path pictures_folder(const std::optional<std::filesystem::path>& save_dir) {
  if (save_dir) return *save_dir;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one.
    const std::filesystem::path config_home =
        config != nullptr && *config == '/' ? std::filesystem::path(config) : std::filesystem::path(home) / ".config";
    // If the file can't be opened, the text stays empty, no folder is found and the current one is
    // used.
    std::ifstream file(config_home / "user-dirs.dirs");
    std::stringstream text;
    text << file.rdbuf();
    const auto pictures = xdg_pictures_dir(text.str(), home);
    std::error_code error;
    // A pictures folder that is the home folder itself means "none" to XDG.
    if (pictures && std::filesystem::is_directory(*pictures, error) &&
        !std::filesystem::equivalent(*pictures, home, error))
      return *pictures;
  }
  return ".";
}

std::string timestamped_name(const std::tm& when, std::string_view extension) {
  char name[64];
  std::strftime(name, sizeof name, "kiseki-%Y%m%d-%H%M%S", &when);
  return std::string(name) + std::string(extension);
}

// Tests a name against every extension at once, so that files written as a pair can share one
// stem. A second save within the same second gets "-2", the next "-3"; the search ends at "-999".
std::filesystem::path PictureSaver::unused_stem(std::span<const std::string_view> extensions) const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name = timestamped_name(local, "");
  const auto taken = [&](const std::string& stem) {
    return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view extension) {
      return std::filesystem::exists(folder_ / (stem + std::string(extension)));
    });
  };
  std::string stem = name;
  for (int n = 2; taken(stem) && n < 1000; ++n) stem = name + "-" + std::to_string(n);
  return folder_ / stem;
}

// The extension is appended as text to the stem that was tested with it.
std::filesystem::path PictureSaver::unused_path(std::string_view extension) const {
  const std::string_view extensions[] = {extension};
  return unused_stem(extensions).string() + std::string(extension);
}

// A frame at or past the limit is not recorded; it goes to tick, which ends the recording. With a
// start at 10 s and a limit of 1800 s, a frame at 1810 s is already too late.
std::optional<std::string> PictureSaver::presented(const Picture& picture, double time_s) {
  if (!recording()) return std::nullopt;
  if (time_s - recording_start_s_ >= longest_recording_s_) return tick(time_s);
  recording_->add_frame(picture, time_s);
  return std::nullopt;
}

std::optional<std::string> PictureSaver::tick(double time_s) {
  if (!recording() || time_s - recording_start_s_ < longest_recording_s_) return std::nullopt;
  const int minutes = static_cast<int>(longest_recording_s_ / 60);
  // The end time given is the limit itself, not time_s, so a late call doesn't lengthen the last
  // frame.
  return "録画は" + std::to_string(minutes) + "分で止めました; " +
         stop_recording(recording_start_s_ + longest_recording_s_);
}

std::optional<double> PictureSaver::recording_limit_s() const {
  if (!recording()) return std::nullopt;
  return recording_start_s_ + longest_recording_s_;
}

std::string PictureSaver::write(std::string_view extension, std::span<const unsigned char> bytes) {
  const std::filesystem::path path = unused_path(extension);
  if (const std::string failure = make_folder(folder_); !failure.empty()) return std::string(kNotSaved) + failure;
  if (const std::string failure = write_whole_file(path, bytes); !failure.empty())
    return std::string(kNotSaved) + failure;
  return std::string(kSaved) + path.string();
}

std::string PictureSaver::save_picture(const Picture& shown) { return write(".png", encode_png(shown, palette_)); }

std::string PictureSaver::save_vectors(std::span<const unsigned char> svg, std::span<const unsigned char> pdf) {
  constexpr std::string_view kExtensions[] = {".svg", ".pdf"};
  // Checked before the folder is touched, so a missing half leaves no folder or file behind. If
  // both are empty, the message names SVG.
  if (svg.empty() || pdf.empty()) return std::string(kNotSaved) + (svg.empty() ? "SVG" : "PDF") + " を作れません";
  const std::string stem = unused_stem(kExtensions).string();
  if (const std::string failure = make_folder(folder_); !failure.empty()) return std::string(kNotSaved) + failure;
  const std::filesystem::path svg_path = stem + ".svg";
  if (const std::string failure = write_whole_file(svg_path, svg); !failure.empty())
    return std::string(kNotSaved) + failure;
  if (const std::string failure = write_whole_file(stem + ".pdf", pdf); !failure.empty()) {
    std::error_code ignored;
    std::filesystem::remove(svg_path, ignored);  // both or neither
    return std::string(kNotSaved) + failure;
  }
  return std::string(kSaved) + stem + ".svg, .pdf";
}

std::string PictureSaver::start_recording(const Picture& shown, double time_s) {
  if (recording()) return "録画中";
  // Even when this save succeeds, no new recording begins; that takes another call.
  if (unsaved()) return stop_recording(time_s);  // never dropped for a new one
  recording_ = std::make_unique<GifStream>(folder_, palette_);
  recording_start_s_ = time_s;
  // The picture already on screen becomes the first frame, at the start time, without waiting for
  // the next one presented.
  recording_->add_frame(shown, time_s);
  return "録画中";
}

// Gives an empty string when there is nothing to save.
std::string PictureSaver::stop_recording(double time_s) {
  const std::optional<SavedRecording> saved = save_recording(time_s);
  if (!saved) return {};
  if (!saved->failure.empty()) return std::string(kNotSaved) + saved->failure;
  return std::string(kSaved) + saved->path.string();
}

std::string PictureSaver::recording_key(const Picture& shown, double time_s) {
  // Tests the pointer rather than recording(), so an ended but unsaved recording also goes to
  // stop_recording.
  return recording_ ? stop_recording(time_s) : start_recording(shown, time_s);
}

std::optional<PictureSaver::SavedRecording> PictureSaver::save_recording(double time_s) {
  if (!recording_) return std::nullopt;
  // Braced initialisers run left to right, so saved.path is already set when save_as reads it; the
  // order of the struct's fields matters here.
  SavedRecording saved{unused_path(".gif"), recording_->save_as(saved.path, time_s)};
  // Released only on success. After a failure the next call picks a fresh name and tries the same
  // recording again.
  if (saved.failure.empty()) recording_.reset();
  return saved;
}

std::optional<std::string> PictureSaver::refusal_note() const {
  const int error = refusal();
  if (error == 0) return std::nullopt;
  // A full disk, an exhausted quota and a file over the size limit share one message about room;
  // other errors, such as EACCES, are shown with the system's own text.
  if (error == ENOSPC || error == EDQUOT || error == EFBIG)
    return translated("no room in the folder: the recording is kept in memory; make room, then Shift+F12 saves it");
  return filled(translated("the folder refuses the recording (%s): it is kept in memory; Shift+F12 saves it once "
                           "the folder takes it"),
                {std::strerror(error)});
}

}  // namespace kiseki
