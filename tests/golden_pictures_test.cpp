// The README's pictures: each rendered by kiseki-play with the arguments that
// docs/screenshots.txt gives it and compared pixel for pixel with its file in
// docs/. A picture that changes on purpose is renewed by scripts/screenshots.sh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "pictures_support.h"
#include "play_support.h"

namespace kiseki {
namespace {

namespace fs = std::filesystem;

const fs::path kDocs = fs::path(KISEKI_SOURCE_DIR) / "docs";

struct GoldenPicture {
  std::string name;
  std::vector<std::string> args;
};

std::vector<GoldenPicture> golden_pictures() {
  std::vector<GoldenPicture> pictures;
  std::ifstream list(kDocs / "screenshots.txt");
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream words(line);
    GoldenPicture picture;
    if (!(words >> picture.name) || picture.name[0] == '#') continue;
    for (std::string word; words >> word;) picture.args.push_back(word);
    pictures.push_back(picture);
  }
  return pictures;
}

// "" when the pictures are equal; else how many pixels differ and the first.
std::string difference(const testing::Rgb& rendered, const testing::Rgb& golden) {
  std::size_t count = 0, first = 0;
  for (std::size_t k = 0; k < rendered.size(); ++k)
    if (rendered[k] != golden[k] && count++ == 0) first = k;
  if (count == 0) return "";
  std::ostringstream text;
  text << count << " pixels differ; the first at (" << first % kPlaneWidth << ", " << first / kPlaneWidth
       << "): rendered #" << std::hex << std::setfill('0') << std::setw(6) << rendered[first] << ", the file has #"
       << std::setw(6) << golden[first];
  return text.str();
}

TEST(GoldenPictures, KisekiPlayRendersEachPictureOfTheReadmeAsItsFileInDocs) {
  const std::vector<GoldenPicture> pictures = golden_pictures();
  ASSERT_EQ(pictures.size(), 4u) << "docs/screenshots.txt names the menu and the three demonstrations";
  for (const GoldenPicture& picture : pictures) {
    const std::string file = "docs/" + picture.name + ".png";
    SCOPED_TRACE(file);
    const testing::PlayedCommandLine play(picture.args);
    ASSERT_EQ(play.status, 0) << play.err;
    const auto rendered = testing::decode_png_file(play.out() / "screen.png");
    const auto golden = testing::decode_png_file(kDocs / (picture.name + ".png"));
    ASSERT_TRUE(rendered.has_value());
    ASSERT_TRUE(golden.has_value()) << file << " is not a 640 x 400 PNG";
    EXPECT_EQ(difference(*rendered, *golden), "") << file << " differs from what kiseki-play renders "
                                                  << "(scripts/screenshots.sh renews it when that is meant)";
  }
}

}  // namespace
}  // namespace kiseki
