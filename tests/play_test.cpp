// kiseki-play: arguments, scripted keys and the files it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/play.h"
#include "hosts/headless/script.h"
#include "runtime/screen.h"

namespace kiseki {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class Play : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kiseki-play-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int play(std::vector<std::string> args) {
    args.insert(args.begin(), {"--out", dir_.string()});
    std::vector<std::string_view> views(args.begin(), args.end());
    err_.str("");
    return play_main(views, err_);
  }
  std::string state() const { return read_file(dir_ / "state.json"); }

  fs::path dir_;
  std::ostringstream err_;
};

TEST_F(Play, WritesPictureGraphicsPlaneAndStateWhenTheKeysAreUsedUp) {
  ASSERT_EQ(play({"4"}), 0);
  const std::string png = read_file(dir_ / "screen.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const std::string pgm = read_file(dir_ / "plane.pgm");
  const std::string header = "P5\n640 400\n255\n";
  ASSERT_EQ(pgm.size(), header.size() + 640u * 400u);
  EXPECT_EQ(pgm.substr(0, header.size()), header);
  const std::string json = state();
  EXPECT_NE(json.find("\"ended\": false"), std::string::npos);
  EXPECT_NE(json.find("\"A$\": \"\""), std::string::npos);
  EXPECT_NE(json.find("\"t0000\": 0"), std::string::npos);
  EXPECT_NE(json.find("\"DA\": [0, 0,"), std::string::npos);
  EXPECT_NE(json.find("\"frames\": 1,"), std::string::npos);
  EXPECT_NE(json.find("\"                    １．１点から等しい距離にある点の集合                        \""),
            std::string::npos);
  EXPECT_NE(json.find("\"" + std::string(20, '7') + std::string(34, '2') + std::string(26, '7') + "\""),
            std::string::npos);
}

TEST_F(Play, ReportsTheEndOfTheProgram) {
  ASSERT_EQ(play({"1", "1", "1"}), 0);
  EXPECT_NE(state().find("\"ended\": true"), std::string::npos);
  EXPECT_NE(state().find("\"A$\": \"1\""), std::string::npos);
}

TEST_F(Play, WritesEachPresentedFrame) {
  const fs::path frames = dir_ / "frames";
  ASSERT_EQ(play({"--frames", frames.string(), "1", "1", "9"}), 0);
  EXPECT_TRUE(fs::exists(frames / "frame-00001.png"));
  EXPECT_TRUE(fs::exists(frames / "frame-00004.png"));  // menu, lesson, prompt, menu again
  EXPECT_FALSE(fs::exists(frames / "frame-00005.png"));
}

TEST_F(Play, RejectsBadArgumentsWithAUsageLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--time"}, {"--time", "soon"}, {"--rnd", "1"}, {"--rnd", "0.5,-0.1"}, {"--rnd", "0.2,"}, {"UPWARD"}, {"1@"},
      {"1@x"}, {"++"}, {"--bogus"}};
  for (const auto& args : bad) {
    EXPECT_EQ(play(args), kExitUsage) << args[0];
    EXPECT_NE(err_.str().find("usage: kiseki-play"), std::string::npos);
  }
}

TEST(KeyTokens, NameKeysAndWhenTheyAreTyped) {
  const auto enter = parse_key_token("ENTER");
  ASSERT_TRUE(enter);
  EXPECT_EQ(enter->keys, "\r");
  EXPECT_FALSE(enter->after_statements);
  const auto several = parse_key_token("down+Up+5+x+SPACE");
  ASSERT_TRUE(several);
  EXPECT_EQ(several->keys, std::string({31, 30, '5', 'x', ' '}));
  const auto timed = parse_key_token("1@250000");
  ASSERT_TRUE(timed);
  EXPECT_EQ(timed->keys, "1");
  EXPECT_EQ(timed->after_statements, 250000u);
  EXPECT_EQ(parse_key_token("RIGHT+LEFT")->keys, std::string({28, 29}));
}

}  // namespace
}  // namespace kiseki
