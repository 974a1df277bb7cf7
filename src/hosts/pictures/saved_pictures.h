#pragma once
// Pictures and recordings that a user saves from the window: F12 writes the
// picture shown as a PNG, Ctrl+F12 as an SVG and a PDF (whose bytes the window
// makes from the figure), Shift+F12 starts and stops a GIF of the frames shown
// with their real times. Files are named by the date and time and go into one
// folder. No window system here: the window host calls it from its keys and
// from present().
#include <ctime>
#include <filesystem>
#include <memory>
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

// The longest recording: one that reaches it stops and is saved by itself.
inline constexpr double kLongestRecording_s = 30 * 60;

class PictureSaver {
 public:
  // Pictures and recordings are written in `palette`: the colours the window
  // shows, so that a saved file looks as the screen did.
  explicit PictureSaver(std::filesystem::path folder, const Palette& palette = kScreenPalette,
                        double longest_recording_s = kLongestRecording_s)
      : folder_(std::move(folder)), palette_(palette), longest_recording_s_(longest_recording_s) {}

  // The colours every file of this saver is written in (vector pictures too).
  const Palette& palette() const { return palette_; }

  // Every frame the window presents, at `time_s` on its clock: kept while a
  // recording runs. A recording that reaches the longest length stops here and
  // is saved: what the title bar says about that, else nothing.
  std::optional<std::string> presented(const Picture& picture, double time_s);
  // The same without a frame (the program idle at the time the recording
  // must stop).
  std::optional<std::string> tick(double time_s);

  // Each returns what the title bar says about it: where the file went, or why
  // it could not be written. `shown` is the picture the window shows now.
  std::string save_picture(const Picture& shown);
  // The picture shown as vectors: both files under one name, the one F12's PNG
  // would take now, with .svg and .pdf; neither is left if one cannot be
  // written. Empty bytes are a file the window could not make.
  std::string save_vectors(std::span<const unsigned char> svg, std::span<const unsigned char> pdf);
  // Starts a recording with the picture shown (while one not yet saved is
  // kept, tries to save that one instead).
  std::string start_recording(const Picture& shown, double time_s);
  // Ends the recording and saves it; a recording whose save failed is kept and
  // saved again by the next call (into the same folder, under a new name).
  std::string stop_recording(double time_s);
  // Shift+F12: starts a recording, or stops one, or saves one not yet saved.
  std::string recording_key(const Picture& shown, double time_s);
  bool recording() const { return recording_ != nullptr && !recording_->ended(); }
  // An ended recording that could not be saved: kept until it is.
  bool unsaved() const { return recording_ != nullptr && recording_->ended(); }
  // When the running recording stops by itself.
  std::optional<double> recording_limit_s() const;

  // A recording's end, where the program ends on its own: the file it was
  // saved as, or why it could not be (failure not empty).
  struct SavedRecording {
    std::filesystem::path path;
    std::string failure;
  };
  // Ends a recording that runs (or is kept unsaved) and saves it; nothing when
  // there is none.
  std::optional<SavedRecording> save_recording(double time_s);
  // While a recording runs and the folder refuses what is written (the rest is
  // kept in memory): the title bar's words on it, else nothing.
  std::optional<std::string> refusal_note() const;
  // The errno of that refusal, 0 while the folder takes every byte.
  int refusal() const { return recording() ? recording_->refusal() : 0; }

 private:
  std::string write(std::string_view extension, std::span<const unsigned char> bytes);
  // The date-time name, numbered where a file with any of `extensions` has it.
  std::filesystem::path unused_stem(std::span<const std::string_view> extensions) const;
  std::filesystem::path unused_path(std::string_view extension) const;

  std::filesystem::path folder_;
  Palette palette_;
  double longest_recording_s_;
  std::unique_ptr<GifStream> recording_;
  double recording_start_s_ = 0.0;
};

}  // namespace kiseki
