#pragma once
// Pictures and recordings that a user saves from the window: F12 writes the
// picture shown as a PNG, Shift+F12 starts and stops a GIF of the frames shown
// with their real times. Files are named by the date and time and go into one
// folder. No window system here: the window host calls it from its keys and
// from present().
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hosts/pictures/gif_recording.h"
#include "hosts/pictures/palette.h"
#include "runtime/screen.h"

namespace kiseki {

// The folder `XDG_PICTURES_DIR` names in the text of a user-dirs.dirs file
// ("$HOME/…" or an absolute path), with `home` for $HOME; nothing if the text
// names none.
std::optional<std::filesystem::path> xdg_pictures_dir(std::string_view user_dirs, const std::filesystem::path& home);

// Where saved files go: `save_dir` if given; else the XDG pictures folder, if it
// is named (in $XDG_CONFIG_HOME/user-dirs.dirs, by default ~/.config/) and is
// there; else the current folder.
std::filesystem::path pictures_folder(const std::optional<std::filesystem::path>& save_dir);

// "kiseki-YYYYMMDD-HHMMSS" for the local time `when`, with `extension`.
std::string timestamped_name(const std::tm& when, std::string_view extension);

class PictureSaver {
 public:
  explicit PictureSaver(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Every frame the window presents, at `time_s` on its clock: kept while a
  // recording runs.
  void presented(const Picture& picture, double time_s);

  // Each returns what the title bar says about it: where the file went, or why
  // it could not be written. `shown` is the picture the window shows now.
  std::string save_picture(const Picture& shown);
  std::string start_recording(const Picture& shown, double time_s);
  std::string stop_recording(double time_s);
  bool recording() const { return recording_.has_value(); }

 private:
  std::string write(std::string_view extension, std::span<const unsigned char> bytes);
  std::filesystem::path unused_path(std::string_view extension) const;

  std::filesystem::path folder_;
  std::optional<GifRecording> recording_;
};

}  // namespace kiseki
