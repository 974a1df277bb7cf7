// Files are written whole or not at all: a full disk, a folder the user may not
// write into, and a kill in the middle of a run never leave a cut-off file under
// a final name, and the previous file stays as it was.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "hosts/headless/play.h"
#include "hosts/pictures/whole_file.h"
#include "pictures_support.h"
#include "temporary_folder.h"

namespace kiseki {
namespace {

namespace fs = std::filesystem;
using testing::ChildResult;
using testing::decode_png_file;
using testing::file_bytes;
using testing::in_child;

int play(const std::vector<std::string>& args, std::ostream& err) {
  std::vector<std::string_view> views(args.begin(), args.end());
  return play_main(views, err);
}

std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = file_bytes(entry.path());
  return files;
}

class WholeFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    if (mounted_) ::umount2(out().c_str(), MNT_DETACH);
    fs::permissions(dir_ / "out", fs::perms::owner_all, fs::perm_options::add, error_);
  }
  fs::path out() const { return dir_ / "out"; }

  // The files of a run of `keys` into a fresh folder of its own.
  std::map<std::string, std::string> reference(const std::string& name, std::vector<std::string> keys) {
    const fs::path folder = dir_ / name;
    keys.insert(keys.begin(), {"--out", folder.string()});
    std::ostringstream err;
    EXPECT_EQ(play(keys, err), 0) << err.str();
    return files_in(folder);
  }

  testing::TemporaryFolder temporary_;
  const fs::path dir_ = temporary_.path();
  bool mounted_ = false;
  std::error_code error_;
};

const std::vector<std::string> kPrevious = {};                  // the menu
const std::vector<std::string> kNext = {"1", "DOWN", "ENTER"};  // the point lesson with a mark

TEST_F(WholeFiles, AFullDiskKeepsThePreviousFilesAndNamesTheOneItCouldNotWrite) {
  const auto previous = reference("previous", kPrevious);
  const auto next = reference("next", kNext);
  fs::create_directories(out());
  // Room for one run's files, not for a second plane.pgm beside the first.
  if (::mount("tmpfs", out().c_str(), "tmpfs", 0, "size=300k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
  mounted_ = true;
  for (const auto& [name, bytes] : previous) ASSERT_EQ(write_whole_file(out() / name, bytes), "");

  std::vector<std::string> args = {"--out", out().string()};
  args.insert(args.end(), kNext.begin(), kNext.end());
  std::ostringstream err;
  EXPECT_EQ(play(args, err), kExitCannotWrite);
  EXPECT_EQ(err.str(), "kiseki-play: cannot write " + (out() / "plane.pgm").string() + ": No space left on device\n");

  const auto now = files_in(out());
  ASSERT_EQ(now.size(), previous.size()) << "no temporary file is left behind";
  for (const auto& [name, bytes] : now) {
    ASSERT_TRUE(previous.count(name)) << name;
    EXPECT_TRUE(bytes == previous.at(name) || bytes == next.at(name))
        << name << " is neither the previous one nor the new one";
  }
  EXPECT_EQ(now.at("plane.pgm"), previous.at("plane.pgm"));
}

TEST_F(WholeFiles, AFolderTheUserMayNotWriteIntoKeepsItsFiles) {
  const auto previous = reference("out", kPrevious);
  fs::permissions(out(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  const ChildResult result = in_child(
      [&](std::ostream& err) {
        std::vector<std::string> args = {"--out", out().string()};
        args.insert(args.end(), kNext.begin(), kNext.end());
        return play(args, err);
      },
      true);
  ASSERT_NE(result.exit_status, 120) << "cannot become an ordinary user";
  EXPECT_EQ(result.exit_status, kExitCannotWrite);
  std::string refused;
  for (const char* name : {"state.json", "screen.png", "plane.pgm"})
    refused += "kiseki-play: cannot write " + (out() / name).string() + ": Permission denied\n";
  EXPECT_EQ(result.err, refused);
  EXPECT_EQ(files_in(out()), previous);

  // --frames into such a folder fails the same way, naming the first frame.
  fs::create_directories(dir_ / "elsewhere");
  fs::permissions(dir_ / "elsewhere", fs::perms::all);
  const ChildResult frames = in_child(
      [&](std::ostream& err) {
        return play({"--out", (dir_ / "elsewhere").string(), "--frames", out().string()}, err);
      },
      true);
  EXPECT_EQ(frames.exit_status, kExitCannotWrite);
  EXPECT_EQ(frames.err, "kiseki-play: cannot write " + (out() / "frame-00001.png").string() + ": Permission denied\n")
      << "one message for the frames, and the other files are written";
  EXPECT_TRUE(fs::exists(dir_ / "elsewhere" / "screen.png"));
}

TEST_F(WholeFiles, AKillWhileFramesAreWrittenLeavesOnlyWholeFramesUnderTheirNames) {
  // The kernel holds every open of a file in the frames' folder until this test
  // lets it go on; at the chosen open the run is killed, its file just created
  // and not yet written: a frame written in place would be left empty under its
  // name, one written under a temporary name leaves only that.
  for (const int kill_at_open : {1, 2, 40, 151}) {
    const fs::path frames = dir_ / ("frames-" + std::to_string(kill_at_open));
    fs::create_directories(frames);
    const int watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    if (watch < 0) GTEST_SKIP() << "cannot hold opens with fanotify here (needs root): " << std::strerror(errno);
    ASSERT_EQ(::fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, frames.c_str()), 0)
        << std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::ostringstream err;
      ::_exit(play({"--out", (dir_ / "out").string(), "--frames", frames.string(), "1", "5", "ENTER"}, err));
    }
    int opens = 0;
    bool killed = false;
    alignas(fanotify_event_metadata) char buffer[4096];
    pollfd ready{watch, POLLIN, 0};
    while (!killed && ::poll(&ready, 1, 20000) == 1) {
      ssize_t n = ::read(watch, buffer, sizeof buffer);
      if (n <= 0) break;
      for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, n);
           event = FAN_EVENT_NEXT(event, n)) {
        if (event->pid == pid && ++opens == kill_at_open) {
          ::kill(pid, SIGKILL);
          killed = true;
        }
        const fanotify_response allow{event->fd, FAN_ALLOW};
        if (::write(watch, &allow, sizeof allow) < 0) ADD_FAILURE() << std::strerror(errno);
        ::close(event->fd);
      }
    }
    ::close(watch);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(killed && WIFSIGNALED(status)) << "the run ended before its open number " << kill_at_open;
    int whole = 0;
    for (const auto& entry : fs::directory_iterator(frames)) {
      const std::string name = entry.path().filename().string();
      if (name.front() == '.') continue;  // an unfinished temporary file
      EXPECT_TRUE(decode_png_file(entry.path())) << name << " is cut off (killed at open " << kill_at_open << ")";
      ++whole;
    }
    EXPECT_EQ(whole, kill_at_open - 1) << "every frame before the kill is there";
  }
}

TEST(WholeFile, WritesIntoADeviceDirectlyAndNamesItWhenItFails) {
  const std::string bytes(100, 'x');
  EXPECT_EQ(write_whole_file("/dev/null", bytes), "");
  EXPECT_TRUE(fs::is_character_file("/dev/null")) << "a device is never replaced by a file";
  EXPECT_EQ(write_whole_file("/dev/full", bytes), "cannot write /dev/full: No space left on device");
  const testing::TemporaryFolder folder;
  EXPECT_EQ(write_whole_file(folder.path(), bytes), "cannot write " + folder.path().string() + ": Is a directory");
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace kiseki
