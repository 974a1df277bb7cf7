// kiseki-play: arguments, scripted keys and the files it writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/globals.h"
#include "hosts/headless/play.h"
#include "hosts/headless/script.h"
#include "hosts/pictures/palette.h"
#include "pictures_support.h"
#include "runtime/screen.h"
#include "temporary_folder.h"
#include "test_support.h"

namespace kiseki {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// a missing file shows up in the size checks or as a JSON parse error.
std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs kiseki-play within the test's own process, with a fresh folder as --out. Because nothing is
// started apart, a test can compare the written files with the program's global variables after
// the run.
class Play : public ::testing::Test {
 protected:
  // Puts --out first and returns the exit status. The views point into args, which is this call's
  // own copy and lives until play_main has returned.
  int play(std::vector<std::string> args) {
    args.insert(args.begin(), {"--out", dir_.string()});
    std::vector<std::string_view> views(args.begin(), args.end());
    // Drops the messages of an earlier run, so that a test with several runs sees those of the
    // last one alone.
    err_.str("");
    return play_main(views, err_);
  }
  std::string state() const { return read_file(dir_ / "state.json"); }

  testing::TemporaryFolder temporary_;
  // Taken from temporary_, so it must stay declared after it.
  const fs::path dir_ = temporary_.path();
  std::ostringstream err_;
};

// Key 4 chooses nothing on the menu, so the run ends with the menu still shown, one frame
// presented and the variables checked here still empty or zero.
TEST_F(Play, WritesPictureGraphicsPlaneAndStateWhenTheKeysAreUsedUp) {
  ASSERT_EQ(play({"4"}), 0);
  const std::string png = read_file(dir_ / "screen.png");
  ASSERT_GT(png.size(), 8u);
  // The byte before these three is the non-text byte that opens each PNG signature.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const std::string pgm = read_file(dir_ / "plane.pgm");
  const std::string header = "P5\n640 400\n255\n";
  // One byte a pixel after the header: 640 x 400 makes 256000 bytes.
  ASSERT_EQ(pgm.size(), header.size() + 640u * 400u);
  EXPECT_EQ(pgm.substr(0, header.size()), header);
  const auto json = nlohmann::json::parse(state());
  EXPECT_EQ(json["ended"], false);
  EXPECT_EQ(json["vars"]["A$"], "");
  EXPECT_EQ(json["vars"]["t0000"], 0);
  EXPECT_EQ(json["vars"]["DA"], nlohmann::json(std::vector<int>(31, 0)));
  EXPECT_EQ(json["frames"], 1);
  EXPECT_EQ(json["text"][5], "                    １．１点から等しい距離にある点の集合                        ");
  // One digit a column: 20 + 34 + 26 make the 80 columns of the row.
  EXPECT_EQ(json["colors"][13], std::string(20, '7') + std::string(34, '2') + std::string(26, '7'));
}

// The variables still hold their last values after play returns, so each JSON entry is compared
// with the memory that its table entry points to. The run types real moves with fixed random
// numbers, so that fractions occur.
TEST_F(Play, WritesEveryVariableAsTheSinglePrecisionValueItHolds) {
  ASSERT_EQ(play({"--rnd", "0.1,0.3", "1", "DOWN", "ENTER", "DOWN"}), 0);
  const auto json = nlohmann::json::parse(state());
  const auto& vars = json["vars"];
  for (const VariableEntry& entry : PvMCB.variable_table) {
    if (entry.type == VarType::String) {
      // The table has string names without the "$" that the JSON key carries.
      EXPECT_EQ(vars[std::string(entry.name) + "$"], *static_cast<const std::string*>(entry.address));
    } else if (entry.kind == VarKind::Array) {
      const auto& elements = static_cast<const SngArray*>(entry.address)->elements;
      // An assertion and not an expectation, since the loop below indexes the JSON array by the
      // variable's own length.
      ASSERT_EQ(vars[entry.name].size(), elements.size()) << entry.name;
      for (std::size_t k = 0; k < elements.size(); ++k)
        EXPECT_EQ(static_cast<float>(vars[entry.name][k].get<double>()), elements[k].value())
            << entry.name << "(" << k << ")";
    } else {
      // JSON numbers are read as doubles. Narrowed to float they must equal the variable exactly,
      // so too few written digits would fail here.
      EXPECT_EQ(static_cast<float>(vars[entry.name].get<double>()), static_cast<const Sng*>(entry.address)->value())
          << entry.name;
    }
  }
  EXPECT_NE(vars["XX"].get<double>(), 0.0);  // the figure moved: real fractions were written
}

// The first 1 opens a lesson, the second leads to the question about ending, and the third answers
// yes.
TEST_F(Play, ReportsTheEndOfTheProgram) {
  ASSERT_EQ(play({"1", "1", "1"}), 0);
  // Searched as text, which also pins the space after the colon.
  EXPECT_NE(state().find("\"ended\": true"), std::string::npos);
  EXPECT_NE(state().find("\"A$\": \"1\""), std::string::npos);
}

// 9 answers the question about ending with no, which brings the menu back as a fourth frame.
// Numbering starts at 1, and a fifth file would mean a frame written twice.
TEST_F(Play, WritesEachPresentedFrame) {
  const fs::path frames = dir_ / "frames";
  ASSERT_EQ(play({"--frames", frames.string(), "1", "1", "9"}), 0);
  EXPECT_TRUE(fs::exists(frames / "frame-00001.png"));
  EXPECT_TRUE(fs::exists(frames / "frame-00004.png"));  // menu, lesson, prompt, menu again
  EXPECT_FALSE(fs::exists(frames / "frame-00005.png"));
}

TEST_F(Play, WritesThePictureAsAFourBitIndexedPngInTheChosenPalette) {
  struct Case {
    std::vector<std::string> palette_args;
    Palette palette;
  };
  // No option means the screen palette. The last case gives both options: --palette decides and
  // --contrast has no effect.
  const std::vector<Case> cases = {{{}, kScreenPalette},
                                   {{"--palette", "screen"}, kScreenPalette},
                                   {{"--palette", "print"}, kPrintPalette},
                                   {{"--contrast", "high"}, kHighContrastPalette},
                                   {{"--contrast", "normal"}, kScreenPalette},
                                   {{"--contrast", "high", "--palette", "print"}, kPrintPalette}};
  const std::vector<std::string> keys = {"--time", "2", "2", "RIGHT", "ENTER", "5", "ENTER"};
  Picture expected{};
  {
    // The same keys and time as in the argument list above, run on a Machine without the command
    // line. The picture is copied out, and the machine is gone before kiseki-play runs.
    testing::Machine machine({"2", "RIGHT", "ENTER", "5", "ENTER"}, {}, 2.0);
    machine.run();
    expected = machine.runtime.picture();
  }
  for (const Case& c : cases) {
    std::vector<std::string> args = c.palette_args;
    args.insert(args.end(), keys.begin(), keys.end());
    ASSERT_EQ(play(args), 0);
    const std::string png = read_file(dir_ / "screen.png");
    // Makes the two indexed reads below valid. A PNG has 8 signature bytes, 8 of chunk length and
    // type, then 4 each for width and height, which puts the bit depth at 24 and the colour type
    // at 25.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[24], 4) << "bits a pixel";
    EXPECT_EQ(png[25], 3) << "colour type: indexed";
    // Compared as colours and not as bytes, so the test does not depend on how the file was
    // compressed.
    const auto decoded = testing::decode_png(png);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == testing::rgb_of(expected, c.palette))
        << (c.palette_args.empty() ? "default" : c.palette_args[1]);
  }
}

// These cases call play_main directly, because each brings its own --out.
TEST_F(Play, NamesTheFileOrFolderItCannotWriteAndEndsWithStatus1) {
  const fs::path plain_file = dir_ / "a-file";
  // A regular file, so no folder can be made below it.
  std::ofstream(plain_file) << "x";
  fs::create_directories(dir_ / "blocked" / "screen.png");  // a folder where the picture goes
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--out", (dir_ / "beside-the-frames").string(), "--frames", "/dev/full"},
       "cannot create the folder /dev/full: "},
      {{"--out", "/dev/full"}, "cannot create the folder /dev/full: "},
      {{"--out", (plain_file / "out").string()}, "cannot create the folder " + (plain_file / "out").string() + ": "},
      {{"--out", (dir_ / "blocked").string()}, "cannot write " + (dir_ / "blocked" / "screen.png").string() + ": "},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> views(c.args.begin(), c.args.end());
    err_.str("");
    EXPECT_EQ(play_main(views, err_), kExitCannotWrite) << c.args.back();
    // Checks the start alone; the system's reason after the colon is left open here.
    EXPECT_EQ(err_.str().rfind("kiseki-play: " + c.message, 0), 0u) << err_.str();
  }
}

TEST_F(Play, RejectsBadArgumentsWithAUsageLine) {
  // Covers options without a value, values that do not parse or are out of range, unknown names
  // and options, and key tokens with an empty part.
  const std::vector<std::vector<std::string>> bad = {{"--time"},
                                                     {"--time", "soon"},
                                                     {"--rnd", "1"},
                                                     {"--rnd", "0.5,-0.1"},
                                                     {"--rnd", "0.2,"},
                                                     {"UPWARD"},
                                                     {"1@"},
                                                     {"1@x"},
                                                     {"++"},
                                                     {"--bogus"},
                                                     {"--palette"},
                                                     {"--palette", "sepia"},
                                                     {"--contrast"},
                                                     {"--contrast", "max"}};
  for (const auto& args : bad) {
    EXPECT_EQ(play(args), kExitUsage) << args[0];
    // Searched anywhere in the text, since a reason may stand before the usage line.
    EXPECT_NE(err_.str().find("usage: kiseki-play"), std::string::npos);
  }
}

TEST(KeyTokens, NameKeysAndWhenTheyAreTyped) {
  const auto enter = parse_key_token("ENTER");
  ASSERT_TRUE(enter);
  EXPECT_EQ(enter->keys, "\r");
  // Without "@" there is no count at all, which is different from a count of 0.
  EXPECT_FALSE(enter->after_statements);
  // Key names are read in any mix of cases, while a single character such as x stands for itself.
  // The parts keep their order: down is 31 and up is 30.
  const auto several = parse_key_token("down+Up+5+x+SPACE");
  ASSERT_TRUE(several);
  EXPECT_EQ(several->keys, std::string({31, 30, '5', 'x', ' '}));
  const auto timed = parse_key_token("1@250000");
  ASSERT_TRUE(timed);
  EXPECT_EQ(timed->keys, "1");
  // What follows "@" becomes the count and is not typed.
  EXPECT_EQ(timed->after_statements, 250000u);
  EXPECT_EQ(parse_key_token("RIGHT+LEFT")->keys, std::string({28, 29}));
}

}  // namespace
}  // namespace kiseki
