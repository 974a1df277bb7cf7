// The point lesson through kiseki-play: forced RND values and key tokens in, the
// graphics plane and the variables out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/play.h"
#include "lessons/point/point_reference.h"

namespace kiseki {
namespace {

namespace fs = std::filesystem;
using testing::Circle;

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

class PointPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kiseki-point-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int play(std::vector<std::string> args) {
    args.insert(args.begin(), {"--out", dir_.string()});
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream err;
    return play_main(views, err);
  }
  std::string state() const { return read_file(dir_ / "state.json"); }
  void expect_plane(const Plane& expected) const {
    const std::string pgm = read_file(dir_ / "plane.pgm");
    const std::string header = "P5\n640 400\n255\n";
    ASSERT_EQ(pgm.size(), header.size() + expected.pixels().size());
    EXPECT_TRUE(std::equal(expected.pixels().begin(), expected.pixels().end(), pgm.begin() + static_cast<long>(header.size()),
                           [](std::uint8_t colour, char byte) { return colour == static_cast<std::uint8_t>(byte); }));
  }

  fs::path dir_;
};

TEST_F(PointPlay, TheUpArrowAtTheStartAndAMarkThere) {
  ASSERT_EQ(play({"--rnd", "0,0.5,0.5", "1", "UP", "ENTER"}), 0);
  const std::string json = state();
  for (const char* field : {"\"I\": 358,", "\"F\": 1,", "\"UU\": 1,", "\"A$\": \"\","})
    EXPECT_NE(json.find(field), std::string::npos) << field;
  expect_plane(testing::key_loop_plane(Circle(0, 0.5F, 0.5F), 358, {358}));
}

TEST_F(PointPlay, TheDemonstrationEndsAtTheEndConfirmation) {
  ASSERT_EQ(play({"--rnd", "0.5,0.5,0", "1", "5", "x", "1"}), 0);
  const std::string json = state();
  for (const char* field : {"\"ended\": true", "\"I\": 362,", "\"J\": 100001,"})
    EXPECT_NE(json.find(field), std::string::npos) << field;
}

}  // namespace
}  // namespace kiseki
