// The window's saved pictures: the folder they go into, their names, and the
// PNG and GIF files themselves, read back with libpng and giflib.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "gif_support.h"
#include "hosts/pictures/saved_pictures.h"
#include "pictures_support.h"
#include "temporary_folder.h"

namespace kiseki {
namespace {

namespace fs = std::filesystem;

// A line starting with # is passed over, leading spaces and a missing last newline are accepted,
// and \" inside the quotes stands for a plain quote. $HOME counts as the variable just when a
// slash or the closing quote follows, so "$HOMEWORK/x" gives nothing. The bare "$HOME" is expected
// as "/home/u/": fs::path compares by elements, so the trailing slash makes it differ from
// "/home/u".
TEST(XdgPicturesDir, IsReadFromUserDirsAsTheShellWouldQuoteIt) {
  struct Case {
    const char* text;
    std::optional<fs::path> expected;
  };
  const std::vector<Case> cases = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
      {"# XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/画像\"", "/home/u/画像"},
      {"XDG_PICTURES_DIR=\"/srv/class pictures\"", "/srv/class pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/a \\\"quoted\\\" name\"", "/home/u/a \"quoted\" name"},
      {"  XDG_PICTURES_DIR=\"$HOME\"", "/home/u/"},
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"", std::nullopt},
      {"XDG_PICTURES_DIR=\"relative/x\"", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOME/unclosed", std::nullopt},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(xdg_pictures_dir(c.text, "/home/u"), c.expected) << c.text;
}

class SavedPictures : public ::testing::Test {
 protected:
  // Directory iteration has no set order, so the paths are sorted to give the tests stable
  // indices. Subfolders are not entered.
  std::vector<fs::path> files() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  }
  testing::TemporaryFolder temporary_;
  // Members are initialised in the order of declaration, so this must stay below temporary_. The
  // file counts in the tests rely on the folder starting empty.
  const fs::path dir_ = temporary_.path();
};

TEST_F(SavedPictures, GoToTheSaveFolderElseThePicturesFolderElseTheCurrentOne) {
  const char* home = std::getenv("HOME");
  // Copied into a string because the setenv that follows may invalidate the pointer getenv
  // returned.
  const std::string saved_home = home != nullptr ? home : "";
  ::setenv("HOME", dir_.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  fs::create_directories(dir_ / ".config");
  // The stream is a temporary, closed at the end of the statement, so the new text is on disk
  // before the next pictures_folder call. Each call replaces the previous text.
  auto user_dirs = [&](const std::string& text) { std::ofstream(dir_ / ".config" / "user-dirs.dirs") << text; };

  user_dirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  // A given save folder wins over the configured one and is returned as it is, though the test has
  // not created it.
  EXPECT_EQ(pictures_folder(fs::path("/somewhere/else")), "/somewhere/else");
  EXPECT_EQ(pictures_folder(std::nullopt), ".") << "the pictures folder is not there";
  fs::create_directories(dir_ / "Pictures");
  EXPECT_EQ(pictures_folder(std::nullopt), dir_ / "Pictures");
  user_dirs("XDG_PICTURES_DIR=\"$HOME/\"\n");
  EXPECT_EQ(pictures_folder(std::nullopt), ".") << "the home folder itself stands for none";
  fs::create_directories(dir_ / "config");
  // The file under .config still names the home folder, which gives ".". Getting Pictures below
  // therefore proves that the file under XDG_CONFIG_HOME is the one read.
  std::ofstream(dir_ / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (dir_ / "Pictures").string() << "\"\n";
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  EXPECT_EQ(pictures_folder(std::nullopt), dir_ / "Pictures");

  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", saved_home.c_str(), 1);
}

// The pixels lie row by row, so with 640 to a row (10, 10) is index 10 * 640 + 10 = 6410. All
// others stay colour 0. The index is not checked: x and y must lie on the plane.
Picture picture_with(int x, int y, std::uint8_t colour) {
  Picture picture{};
  picture[static_cast<std::size_t>(y * kPlaneWidth + x)] = colour;
  return picture;
}

TEST_F(SavedPictures, SaveTheShownPictureAsPngAndARecordingWithItsRealTimesAsGif) {
  PictureSaver saver(dir_);
  const Picture first = picture_with(10, 10, 9);
  const Picture second = picture_with(300, 200, 14);
  const std::string note = saver.save_picture(first);
  const std::string again = saver.save_picture(first);  // the same second: a name of its own

  EXPECT_EQ(saver.start_recording(first, 2.0), "録画中");
  EXPECT_TRUE(saver.recording());
  saver.presented(second, 2.5);
  saver.presented(first, 4.25);
  const std::string recorded = saver.stop_recording(5.0);
  EXPECT_FALSE(saver.recording());

  const auto saved = files();
  ASSERT_EQ(saved.size(), 3u);
  // The -2 is optional because the clock may pass to the next second between the two saves, and
  // then both names are free without it.
  const std::regex png_name(R"(kiseki-\d{8}-\d{6}(-2)?\.png)");
  const std::regex gif_name(R"(kiseki-\d{8}-\d{6}\.gif)");
  std::vector<fs::path> pngs, gifs;
  for (const fs::path& path : saved) {
    if (std::regex_match(path.filename().string(), png_name)) pngs.push_back(path);
    if (std::regex_match(path.filename().string(), gif_name)) gifs.push_back(path);
  }
  ASSERT_EQ(pngs.size(), 2u);
  ASSERT_EQ(gifs.size(), 1u);
  // Within one second the "-2.png" name sorts before the plain ".png", as '-' comes before '.';
  // across two seconds the earlier save comes first. So the first note may match either entry.
  EXPECT_TRUE(note == "保存しました: " + pngs[0].string() || note == "保存しました: " + pngs[1].string()) << note;
  EXPECT_NE(note, again);
  EXPECT_EQ(recorded, "保存しました: " + gifs[0].string());
  for (const fs::path& png : pngs) EXPECT_EQ(testing::decode_png_file(png), testing::rgb_of(first, kScreenPalette));

  std::vector<testing::Rgb> shown;
  std::vector<int> delays;
  const auto info = testing::decode_gif(testing::file_bytes(gifs[0]),
                                        [&](const testing::GifImage& image, const testing::Rgb& picture) {
                                          shown.push_back(picture);
                                          delays.push_back(image.delay);
                                        });
  ASSERT_TRUE(info);
  // GIF delays are in hundredths of a second: 2.0 to 2.5 gives 50, 2.5 to 4.25 gives 175, and the
  // last picture lasts from 4.25 until the stop at 5.0, which gives 75.
  EXPECT_EQ(delays, (std::vector<int>{50, 175, 75})) << "from the start to the stop, in real time";
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], testing::rgb_of(first, kScreenPalette)) << "a recording starts with the picture shown";
  EXPECT_EQ(shown[1], testing::rgb_of(second, kScreenPalette));
  EXPECT_EQ(shown[2], testing::rgb_of(first, kScreenPalette));
}

TEST_F(SavedPictures, AreWrittenInThePaletteTheSaverIsGiven) {
  // Every colour once, so that any colour written from another palette shows.
  Picture picture{};
  for (std::size_t k = 0; k < picture.size(); ++k) picture[k] = static_cast<std::uint8_t>(k % kColourCount);
  for (const Palette& palette : {kScreenPalette, kHighContrastPalette, kPrintPalette}) {
    // A folder for each palette, so that the search below meets one PNG and one GIF and not those
    // of the round before.
    testing::TemporaryFolder folder;
    PictureSaver saver(folder.path(), palette);
    EXPECT_EQ(saver.palette(), palette);
    saver.save_picture(picture);
    saver.start_recording(picture, 1.0);
    // Nothing is presented between start and stop, so the GIF's first frame must come from the
    // picture handed to start_recording.
    saver.stop_recording(2.0);
    std::optional<fs::path> png, gif;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      (entry.path().extension() == ".png" ? png : gif) = entry.path();
    ASSERT_TRUE(png && gif);
    EXPECT_EQ(testing::decode_png_file(*png), testing::rgb_of(picture, palette));
    std::vector<testing::Rgb> shown;
    ASSERT_TRUE(testing::decode_gif(testing::file_bytes(*gif),
                                    [&](const testing::GifImage&, const testing::Rgb& rgb) { shown.push_back(rgb); }));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), testing::rgb_of(picture, palette));
  }
}

TEST_F(SavedPictures, SaveTheVectorPicturesAsOnePairUnderANameNeitherHas) {
  const std::string svg = "<svg/>", pdf = "%PDF-1.7", stale = "an older PDF";
  const auto bytes = [](const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); };
  // A PDF already under this second's name and the next one's: the pair takes
  // a name of its own and leaves it alone.
  const std::time_t now = std::time(nullptr);
  // Two seconds are covered because the clock may tick before the save. With the .pdf name taken
  // and the .svg name free, a saver that looked at the .svg alone would overwrite the old file.
  for (std::time_t when : {now, now + 1}) {
    std::tm local{};
    localtime_r(&when, &local);
    std::ofstream(dir_ / timestamped_name(local, ".pdf"), std::ios::binary) << stale;
  }
  PictureSaver saver(dir_);
  const std::string first = saver.save_vectors(bytes(svg), bytes(pdf));
  const std::string second = saver.save_vectors(bytes(svg), bytes(pdf));

  // The first group catches the folder and the stem shared by both files, to which the loop adds
  // each extension. The suffix is optional in case the clock has run past both prepared seconds.
  const std::regex pair_note("保存しました: (.*/kiseki-\\d{8}-\\d{6}(-\\d)?)\\.svg, \\.pdf");
  std::vector<std::string> stems;
  for (const std::string& note : {first, second}) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(note, match, pair_note)) << note;
    stems.push_back(match[1]);
    EXPECT_EQ(testing::file_bytes(stems.back() + ".svg"), svg);
    EXPECT_EQ(testing::file_bytes(stems.back() + ".pdf"), pdf) << "a PDF that was there is not the pair's";
  }
  EXPECT_NE(stems[0], stems[1]);
  std::size_t older = 0;
  for (const fs::path& path : files()) older += testing::file_bytes(path) == stale;
  EXPECT_EQ(older, 2u) << "the PDFs that were there are kept";
  // Two old PDFs and two pairs of two files make six.
  EXPECT_EQ(files().size(), 6u);
}

TEST_F(SavedPictures, SaveNeitherVectorPictureWhenOneCannotBeMade) {
  const std::vector<unsigned char> svg = {'<', 's', 'v', 'g', '/', '>'};
  PictureSaver saver(dir_);
  // An empty vector stands for a picture that could not be made. rfind with position 0 looks at
  // the start of the note alone, so a result of 0 means that it begins with this text.
  EXPECT_EQ(saver.save_vectors(svg, {}).rfind("保存できません: ", 0), 0u);
  EXPECT_EQ(saver.save_vectors({}, svg).rfind("保存できません: ", 0), 0u);
  EXPECT_TRUE(files().empty());

  // Reading and searching stay allowed, so files() can still list the folder afterwards.
  fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Root may write whatever the mode bits say, so the save runs in a child process as an ordinary
  // user. The note comes back in result.err.
  const auto result = testing::in_child(
      [&](std::ostream& out) {
        // Both halves are non-empty here, which leaves the folder as the reason for the failure.
        out << PictureSaver(dir_).save_vectors(svg, svg);
        return 0;
      },
      true);
  ASSERT_EQ(result.exit_status, 0) << "cannot become an ordinary user";
  EXPECT_EQ(result.err.rfind("保存できません: cannot write " + dir_.string() + "/kiseki-", 0), 0u) << result.err;
  EXPECT_TRUE(files().empty());
}

TEST_F(SavedPictures, SayWhyAFileCouldNotBeWritten) {
  fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const auto result = testing::in_child(
      [&](std::ostream& out) {
        out << PictureSaver(dir_).save_picture(Picture{});
        return 0;
      },
      true);
  ASSERT_EQ(result.exit_status, 0) << "cannot become an ordinary user";
  // The comparison stops at "kiseki-" because the time in the rest of the name varies. The failure
  // comes back as the returned note, and the child still exits with 0.
  EXPECT_EQ(result.err.rfind("保存できません: cannot write " + dir_.string() + "/kiseki-", 0), 0u) << result.err;
  EXPECT_TRUE(files().empty());
}

}  // namespace
}  // namespace kiseki
