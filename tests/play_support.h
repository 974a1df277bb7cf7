#pragma once
// kiseki-play run as its command line runs it, writing into a temporary folder
// of the test's own, and what it wrote read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/play.h"
#include "pictures_support.h"
#include "runtime/screen.h"
#include "temporary_folder.h"

namespace kiseki::testing {

class PlayedCommandLine {
 public:
  // Runs kiseki-play with `args` after "--out" and the folder.
  explicit PlayedCommandLine(std::vector<std::string> args) {
    args.insert(args.begin(), {"--out", out().string()});
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream messages;
    status = play_main(views, messages);
    err = messages.str();
  }

  std::filesystem::path out() const { return folder_.path() / "out"; }
  std::string state() const { return file_bytes(out() / "state.json"); }
  // plane.pgm's colour indices; nothing if it is not a whole 640 x 400 PGM.
  std::optional<Picture> plane() const {
    const std::string pgm = file_bytes(out() / "plane.pgm");
    const std::string header = "P5\n" + std::to_string(kPlaneWidth) + " " + std::to_string(kPlaneHeight) + "\n255\n";
    if (pgm.size() != header.size() + Picture{}.size() || pgm.compare(0, header.size(), header) != 0)
      return std::nullopt;
    Picture picture;
    for (std::size_t k = 0; k < picture.size(); ++k) picture[k] = static_cast<std::uint8_t>(pgm[header.size() + k]);
    return picture;
  }

  int status;
  std::string err;

 private:
  TemporaryFolder folder_;
};

}  // namespace kiseki::testing
