// kiseki-play's messages when files cannot be written: one line for each file
// or folder that really failed, each with the true reason, and no frame tried
// after one has failed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "hosts/headless/play.h"
#include "hosts/headless/script.h"
#include "hosts/pictures/whole_file.h"
#include "pictures_support.h"
#include "temporary_folder.h"

namespace kiseki {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, made fresh for each run and removed with what is in
// it; anyone may look into it, so that a run as an ordinary user can too.
class PlayFailures : public ::testing::Test {
 protected:
  // gtest calls TearDown before it destroys the fixture's members, so the mount and the read-only
  // folder are undone before folder_ removes what is in it.
  void TearDown() override {
    // A lazy unmount: it detaches the file system at once, even if something in it is still open.
    // Nothing is unmounted when make_full_disk never got as far as mounting.
    if (mounted_) ::umount2(full().c_str(), MNT_DETACH);
    std::error_code ignored;
    // Gives the owner the write bit back, without which an ordinary owner could not remove entries
    // from the folder. The error_code overload matters because a skipped test never made the
    // folder, and the throwing one would fail the teardown.
    fs::permissions(locked(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }

  // A small file system filled to the last byte, with an empty folder in it.
  bool make_full_disk() {
    // The mount point has to exist before mount can use it.
    fs::create_directories(full());
    // Nothing may run between this failure and the caller's message that could change errno, since
    // the skip text prints it.
    if (::mount("tmpfs", full().c_str(), "tmpfs", 0, "size=64k") != 0) return false;
    // Set before the next steps, which can throw, so that TearDown unmounts even after a
    // half-finished setup.
    mounted_ = true;
    // Made before the filler, so that the frames case meets a folder that exists and fails at its
    // first frame, not at creating the folder.
    fs::create_directories(full() / "frames");
    std::ofstream filler(full() / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    // 64 blocks of 4096 bytes are 256 KiB, four times what the file system holds, so the write
    // fails well before the count runs out. The failed stream then turns false and ends the loop.
    for (int k = 0; k < 64 && filler; ++k) filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    filler.close();
    return true;
  }

  fs::path full() const { return dir_ / "full"; }
  fs::path locked() const { return dir_ / "locked"; }
  fs::path writable() const { return dir_ / "writable"; }

  testing::TemporaryFolder folder_;
  // Bound to folder_'s path, so it must stay declared after folder_: members are initialised in
  // the order of their declaration.
  const fs::path& dir_ = folder_.path();
  bool mounted_ = false;
};

// The whole text expected on the error stream, a prefix and a line end for each message. Comparing
// it in full makes a repeated, missing or reordered line fail the test; no messages give an empty
// text.
std::string lines_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "kiseki-play: " + line + "\n";
  return text;
}

// Each case runs play_main in a child process and checks its exit status and its complete error
// output. Without the right to mount, the whole test is skipped, including the cases that need no
// full disk.
TEST_F(PlayFailures, NameEachFileOrFolderThatFailedOnceWithTheTrueReason) {
  if (!make_full_disk()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
  fs::create_directories(locked());
  // Read and execute for everybody, write for nobody. Root is not held back by these bits, so the
  // cases that use this folder run as an ordinary user.
  fs::permissions(locked(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::create_directories(writable());
  // Open to everybody, because the case with locked frames runs as an ordinary user and must still
  // be able to write its other files here.
  fs::permissions(writable(), fs::perms::all);
  const fs::path dangling = dir_ / "dang";
  // The link's target is never created, so the link itself exists while anything reached through
  // it does not.
  fs::create_symlink(dir_ / "missing", dangling);
  const std::string out = writable().string();
  const std::string no_room = ": No space left on device";
  const std::string refused = ": Permission denied";
  auto cannot_write = [](const fs::path& path, const std::string& reason) {
    return "cannot write " + path.string() + reason;
  };
  // The message names the link and its target. The case with a folder below the link expects the
  // same text, so it is the link that is reported and not the path asked for.
  const std::string dangles = "cannot create the folder " + dangling.string() + ": a symbolic link to " +
                              (dir_ / "missing").string() + ", which does not exist";

  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::vector<std::string> lines;
    // Set for the cases whose failure comes from permissions, which root would pass.
    bool as_ordinary_user = false;
  };
  // The frames cases type several keys so that more frames would follow the first, yet they expect
  // one line. The run's own three files are each tried, so they give three lines. /dev/full opens
  // as a file but refuses each write for lack of room, and as a folder it is not a directory.
  const std::vector<Case> cases = {
      {"frames on a full disk: the first frame, and no frame after it",
       {"--out", out, "--frames", (full() / "frames").string(), "1", "5", "SPACE"},
       {cannot_write(full() / "frames" / "frame-00001.png", no_room)}},
      {"the run's files on a full disk",
       {"--out", full().string(), "1"},
       {cannot_write(full() / "state.json", no_room), cannot_write(full() / "screen.png", no_room),
        cannot_write(full() / "plane.pgm", no_room)}},
      {"the GIF on a full disk",
       {"--out", out, "--gif", (full() / "run.gif").string(), "1"},
       {cannot_write(full() / "run.gif", no_room)}},
      {"--out into a dangling symbolic link: the folder alone", {"--out", dangling.string(), "1"}, {dangles}},
      {"--frames into a dangling symbolic link", {"--out", out, "--frames", dangling.string(), "1"}, {dangles}},
      {"--out below a dangling symbolic link", {"--out", (dangling / "below").string(), "1"}, {dangles}},
      {"--out into a folder the user may not write into",
       {"--out", locked().string(), "1"},
       {cannot_write(locked() / "state.json", refused), cannot_write(locked() / "screen.png", refused),
        cannot_write(locked() / "plane.pgm", refused)},
       true},
      {"--frames into a folder the user may not write into",
       {"--out", out, "--frames", locked().string(), "1", "5", "SPACE"},
       {cannot_write(locked() / "frame-00001.png", refused)},
       true},
      {"--out /dev/full", {"--out", "/dev/full", "1"}, {"cannot create the folder /dev/full: Not a directory"}},
      {"--frames /dev/full",
       {"--out", out, "--frames", "/dev/full", "1"},
       {"cannot create the folder /dev/full: Not a directory"}},
      {"--gif /dev/full", {"--out", out, "--gif", "/dev/full", "1"}, {cannot_write("/dev/full", no_room)}},
  };
  for (const Case& c : cases) {
    const testing::ChildResult result = testing::in_child(
        [&c](std::ostream& err) {
          // The views point into the strings of c.args, which outlive the call.
          std::vector<std::string_view> views(c.args.begin(), c.args.end());
          return play_main(views, err);
        },
        c.as_ordinary_user);
    // 120 is the status that stands for a failed change of user. It is checked first, so that a
    // problem of the setup is not taken for a wrong exit status of kiseki-play.
    ASSERT_NE(result.exit_status, 120) << "cannot become an ordinary user";
    EXPECT_EQ(result.exit_status, kExitCannotWrite) << c.what;
    EXPECT_EQ(result.err, lines_of(c.lines)) << c.what;
  }
  EXPECT_TRUE(fs::exists(writable() / "screen.png")) << "the other files are still written";
}

// A folder of its own for each test, removed with what is in it.
class InTemporaryFolder : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder_;
  const fs::path& dir_ = folder_.path();
};

using PlayLimits = InTemporaryFolder;

// The refusals cover one past the bound, the largest unsigned 64-bit number and a number too long
// for 64 bits, so neither wrapping nor overflow may turn a huge count into a small one. Seconds
// are tried just above 3600, far above it and below 0.
TEST_F(PlayLimits, RefusesCountsAndSecondsPastTheirBoundsAndSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::string statements = "K@N: N is at most 10000000000 statements";
  const std::string hold = "--gif-hold needs a number of seconds from 0 to 3600";
  const std::string last = "--gif-last needs a number of seconds from 0 to 3600";
  const std::vector<Case> cases = {
      {{"1@10000000001"}, statements},
      {{"1", "SPACE+5@18446744073709551615"}, statements},
      {{"1@99999999999999999999999"}, statements},
      {{"--gif-last", "1e300"}, last},
      {{"--gif-last", "3600.01"}, last},
      {{"--gif-last", "-1"}, last},
      {{"--gif-hold", "3601"}, hold},
      {{"--gif-hold", "-0.5"}, hold},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--out", dir_.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream err;
    EXPECT_EQ(play_main(views, err), kExitUsage) << c.args.back();
    // rfind from position 0 that returns 0 means "starts with": the reason must come first, with
    // the usage line right after it.
    EXPECT_EQ(err.str().rfind("kiseki-play: " + c.reason + "\nusage: kiseki-play", 0), 0u) << err.str();
  }
  // The bound itself is still accepted.
  const auto at_the_bound = parse_key_token("1+2@10000000000");
  ASSERT_TRUE(at_the_bound);
  EXPECT_EQ(at_the_bound->after_statements, 10000000000u);
  // The folder given as --out is dir_ itself, so the arguments must be refused before any file is
  // written.
  EXPECT_TRUE(fs::is_empty(dir_)) << "a refused run writes nothing";
}

using PlayBounds = InTemporaryFolder;

// 3600 is the last value both options take; the test before this one refuses 3600.01 and 3601.
TEST_F(PlayBounds, TakesTheLongestHoldAndLastFrame) {
  const std::string gif = (dir_ / "held.gif").string();
  const std::vector<std::string> args = {"--out", dir_.string(), "--gif", gif, "--gif-hold",
                                         "3600",  "--gif-last",  "3600",  "1"};
  std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream err;
  ASSERT_EQ(play_main(views, err), 0) << err.str();
  EXPECT_GT(fs::file_size(gif), 0u);
}

using LongNames = InTemporaryFolder;

TEST_F(LongNames, FileNamesUpTo255BytesAreWrittenWhole) {
  // Kana are three bytes each in UTF-8: a name cut short for the temporary
  // file must still be cut between characters.
  std::string kana;
  while (kana.size() + 3 <= 251) kana += "\xE8\xBB\x8C";  // 軌
  // The names have 255, 254 and 255 bytes. For the third, 83 kana make 249 bytes, the next would
  // pass 251, and two letters c and the four bytes of ".gif" fill it up to 255.
  const std::vector<std::string> names = {std::string(251, 'a') + ".gif", std::string(254, 'b'),
                                          kana + std::string(255 - kana.size() - 4, 'c') + ".gif"};
  for (const std::string& name : names) {
    ASSERT_LE(name.size(), 255u);
    // An empty string is write_whole_file's sign of success; otherwise it would hold the reason.
    EXPECT_EQ(write_whole_file(dir_ / name, std::string("bytes")), "") << name.size();
    EXPECT_EQ(testing::file_bytes(dir_ / name), "bytes");
    // "run-" takes the place of the first four bytes, so the GIF's name is just as long as the one
    // written directly.
    const std::string gif = (dir_ / ("run-" + name.substr(4))).string();
    const std::vector<std::string> args = {"--out", dir_.string(), "--gif", gif, "1"};
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream err;
    EXPECT_EQ(play_main(views, err), 0) << err.str();
    EXPECT_TRUE(fs::exists(gif));
  }
  // Looks at what both ways of writing left in the folder, after the last name; a name that starts
  // with a dot counts as a leftover.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_NE(entry.path().filename().string().front(), '.') << "no temporary file is left behind";
}

}  // namespace
}  // namespace kiseki
