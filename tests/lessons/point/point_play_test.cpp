// The point lesson through kiseki-play: forced RND values and key tokens in, the
// graphics plane and the variables out.
#include <gtest/gtest.h>

#include <string>

#include "lessons/point/point_reference.h"
#include "play_support.h"

namespace kiseki {
namespace {

using testing::Circle;
using testing::PlayedCommandLine;

TEST(PointPlay, TheUpArrowAtTheStartAndAMarkThere) {
  const PlayedCommandLine play({"--rnd", "0,0.5,0.5", "1", "UP", "ENTER"});
  // UP at angle 0 wraps to 358, and ENTER then records a mark without turning P, so figure and
  // mark share one place.
  ASSERT_EQ(play.status, 0) << play.err;
  const std::string json = play.state();
  // The closing comma is part of the match; without it, 358 would also be found in 358.5.
  for (const char* field : {"\"I\": 358,", "\"F\": 1,", "\"UU\": 1,", "\"A$\": \"\","})
    EXPECT_NE(json.find(field), std::string::npos) << field;
  const auto plane = play.plane();
  // Stops the test here when no plane came back, because the next line dereferences it.
  ASSERT_TRUE(plane.has_value());
  EXPECT_TRUE(*plane == testing::key_loop_plane(Circle(0, 0.5F, 0.5F), 358, {358}).pixels());
}

TEST(PointPlay, TheDemonstrationEndsAtTheEndConfirmation) {
  const PlayedCommandLine play({"--rnd", "0.5,0.5,0", "1", "5", "x", "1"});
  ASSERT_EQ(play.status, 0) << play.err;
  const std::string json = play.state();
  // Each loop counter rests one step past its last pass: 360 + 2 = 362 and 100000 + 1 = 100001.
  for (const char* field : {"\"ended\": true", "\"I\": 362,", "\"J\": 100001,"})
    EXPECT_NE(json.find(field), std::string::npos) << field;
}

}  // namespace
}  // namespace kiseki
