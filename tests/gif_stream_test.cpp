// Recordings written while they run (GifStream, the window's): read back with
// giflib they show the same pictures for the same hundredths as the file
// written whole at the end, and a full disk loses nothing while the stream is
// open.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gif_support.h"
#include "hosts/pictures/gif_recording.h"
#include "hosts/pictures/saved_pictures.h"
#include "pictures_support.h"
#include "temporary_folder.h"

namespace kiseki {
namespace {

namespace fs = std::filesystem;
using testing::Rgb;

// What a GIF shows: each picture and how long, in hundredths.
struct Showing {
  // Held as colours, not indices, so two files with different colour tables compare equal when
  // they show the same thing.
  Rgb picture;
  int delay;
  bool operator==(const Showing&) const = default;
};
// Collects one Showing for each image that decode_gif hands to the callback. An unreadable file
// fails the test through EXPECT, since ASSERT cannot be used in a function that returns a value.
// The caller then gets whatever was collected before the failure, and `info` stays as it was.
std::vector<Showing> showings(const std::string& bytes, testing::GifInfo* info = nullptr) {
  std::vector<Showing> out;
  const auto decoded = testing::decode_gif(bytes, [&](const testing::GifImage& image, const Rgb& picture) {
    out.push_back({picture, image.delay});
  });
  EXPECT_TRUE(decoded) << "giflib cannot read the file";
  if (decoded && info != nullptr) *info = *decoded;
  return out;
}

struct Frame {
  Picture picture;
  double time_s;
  bool held = false;  // the program waits for a key on it
};

// Frames that try the plan's every turn: small and whole-picture changes, a
// picture shown again, frames closer than a hundredth, a pause past what one
// delay field holds, and every colour.
std::vector<Frame> varied_frames() {
  // The fixed seed and the bare `% n` on mt19937 give the same frames on every run and with every
  // standard library.
  std::mt19937 random(18);
  std::vector<Frame> frames;
  Picture picture{};
  double time_s = 1.0;
  for (int k = 0; k < 60; ++k) {
    // Turns 5, 22, 39 and 56 repaint the whole picture, in colours 5, 6, 7 and 8.
    if (k % 17 == 5) {
      picture.fill(static_cast<std::uint8_t>(k % kColourCount));
    } else {
      // The ranges keep the box inside the plane, as the writes below have no bounds check: x + w
      // is at most 599 + 40 = 639 and y + h at most 359 + 40 = 399.
      const int x = static_cast<int>(random() % 600), y = static_cast<int>(random() % 360);
      const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 40);
      for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
          picture[static_cast<std::size_t>(yy) * kPlaneWidth + static_cast<std::size_t>(xx)] =
              static_cast<std::uint8_t>(random() % kColourCount);
    }
    // This extra frame carries the time of the frame before it, so that one lasts no time at all.
    // It also makes 61 frames out of 60 turns.
    if (k == 30) frames.push_back({frames.front().picture, time_s});  // back to the first picture
    // The step is added before the push, so it is how long the previous frame stays. 700 s is
    // 70000 hundredths, more than the 65535 that a GIF's 16-bit delay can hold. 0.004 s is under
    // one hundredth, and the rest are 0.025 to 0.1 s.
    const double step = k == 40 ? 700.0 : k % 7 == 3 ? 0.004 : 0.025 * static_cast<double>(1 + random() % 4);
    time_s += step;
    frames.push_back({picture, time_s, k % 11 == 2});
  }
  return frames;
}

// Feeds the same frames, key holds and end time to both writers, then compares what the two files
// show rather than their bytes, which may differ.
TEST(GifStream, ShowsWhatTheWholeFileShowsForTheSameHundredths) {
  const std::vector<Frame> frames = varied_frames();
  const double end_s = frames.back().time_s + 1.5;
  GifRecording whole(kScreenPalette);
  testing::TemporaryFolder folder;
  const fs::path path = folder.path() / "streamed.gif";
  std::string failure;
  {
    // The stream lives in a block of its own so that it is destroyed before the folder is listed;
    // anything it failed to remove would show up there.
    GifStream stream(folder.path(), kScreenPalette);
    for (const Frame& frame : frames) {
      whole.add_frame(frame.picture, frame.time_s);
      stream.add_frame(frame.picture, frame.time_s);
      if (frame.held) {
        whole.hold_for_key();
        stream.hold_for_key();
      }
    }
    failure = stream.save_as(path, end_s);
  }
  ASSERT_EQ(failure, "");
  const std::vector<unsigned char> expected_bytes = whole.finish(end_s);
  const std::vector<Showing> expected = showings(std::string(expected_bytes.begin(), expected_bytes.end()));
  testing::GifInfo info;
  const std::vector<Showing> streamed = showings(testing::file_bytes(path), &info);
  // Guards against a comparison that passes because both files show next to nothing: most of the
  // 61 frames must remain separate pictures.
  ASSERT_GT(expected.size(), 50u);
  EXPECT_EQ(streamed.size(), expected.size());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print the pictures themselves on a
  // mismatch.
  EXPECT_TRUE(streamed == expected) << "the streamed file shows other pictures or delays";
  EXPECT_EQ(info.colours, kColourCount) << "the table is fixed at the start: every colour";
  EXPECT_TRUE(info.loops);
  // The listing includes hidden files, so a leftover working file would fail this too.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder.path()), fs::directory_iterator()),
            std::vector<fs::path>{path})
      << "nothing else is left in the folder";
}

TEST(GifStream, AStreamNeverSavedLeavesNoFile) {
  testing::TemporaryFolder folder;
  {
    GifStream stream(folder.path(), kScreenPalette);
    for (const Frame& frame : varied_frames()) stream.add_frame(frame.picture, frame.time_s);
  }
  // Checked after the block, once the stream's destructor has run.
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

// A small file system filled to the last byte, in a folder of the test's own.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(mount_point());
    // Without the right to mount, the test is skipped. GTEST_SKIP returns from SetUp, but TearDown
    // still runs, which is why `mounted_` is set only after the mount succeeds.
    if (::mount("tmpfs", mount_point().c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
    mounted_ = true;
    // Made before the disk is filled, so that the folder exists when the tests try to save into
    // it.
    fs::create_directories(folder());
    fill();
  }
  void TearDown() override {
    // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open. It
    // has to be gone before `temporary_`, whose folder holds the mount point, is destroyed.
    if (mounted_) ::umount2(mount_point().c_str(), MNT_DETACH);
  }
  void fill() {
    std::ofstream filler(mount_point() / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    // 64 blocks of 4096 bytes are 256 KiB, four times the disk's size, so the disk runs out first
    // and the failed write ends the loop.
    for (int k = 0; k < 64 && filler; ++k) filler.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  void make_room() { fs::remove(mount_point() / "filler"); }
  std::vector<fs::path> visible_files() const {
    std::vector<fs::path> found;
    // Names with a leading dot are left out, because the tests call this while the stream or saver
    // is still alive and a hidden working file would not be a saved recording.
    for (const auto& entry : fs::directory_iterator(folder()))
      if (entry.path().filename().string().front() != '.') found.push_back(entry.path());
    return found;
  }

  fs::path mount_point() const { return temporary_.path() / "disk"; }
  fs::path folder() const { return mount_point() / "saves"; }

  testing::TemporaryFolder temporary_;
  bool mounted_ = false;
};

// The first save_as fixes the end of the recording even though it fails. The retry passes an end
// 200 s later, yet the file must match `whole` finished at `end_s`, where the last picture lasts
// about 1 s and not 201 s.
TEST_F(FullDisk, AStreamKeepsWhatTheDiskRefusesAndSavesItOnceThereIsRoom) {
  const std::vector<Frame> frames = varied_frames();
  const double end_s = frames.back().time_s + 1.0;
  GifRecording whole(kScreenPalette);
  GifStream stream(folder(), kScreenPalette);
  for (const Frame& frame : frames) {
    whole.add_frame(frame.picture, frame.time_s);
    stream.add_frame(frame.picture, frame.time_s);
  }
  const fs::path path = folder() / "kept.gif";
  const std::string refused = stream.save_as(path, end_s);
  EXPECT_EQ(refused, "cannot write " + path.string() + ": No space left on device");
  EXPECT_TRUE(stream.ended());
  // A refused save must not leave a partial file under the final name.
  EXPECT_FALSE(fs::exists(path));
  const std::string again = stream.save_as(path, end_s + 100.0);  // still full; a later end changes nothing
  EXPECT_EQ(again, refused);

  make_room();
  ASSERT_EQ(stream.save_as(path, end_s + 200.0), "");
  const std::vector<unsigned char> expected = whole.finish(end_s);
  EXPECT_TRUE(showings(testing::file_bytes(path)) == showings(std::string(expected.begin(), expected.end())))
      << "the saved file shows other pictures or delays than the recording";
  EXPECT_EQ(visible_files(), std::vector<fs::path>{path});
}

// A picture of colour 0 except for one pixel in the top row, so `x` must be below kPlaneWidth.
// Different arguments give pictures that are easy to tell apart.
Picture marked(int x, std::uint8_t colour) {
  Picture picture{};
  picture[static_cast<std::size_t>(x)] = colour;
  return picture;
}

// The key does three things in turn here: it starts a recording, stops it with a save that fails,
// and then saves the kept recording instead of starting another.
TEST_F(FullDisk, TheWindowsRecordingKeyKeepsARecordingItCannotSaveAndSavesItNextTime) {
  PictureSaver saver(folder());
  EXPECT_EQ(saver.recording_key(marked(1, 9), 10.0), "録画中");
  saver.presented(marked(2, 12), 11.0);
  const std::string refused = saver.recording_key(marked(2, 12), 12.0);
  // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the file name open.
  EXPECT_EQ(refused.rfind("保存できません: cannot write " + folder().string() + "/kiseki-", 0), 0u) << refused;
  EXPECT_NE(refused.find(".gif: No space left on device"), std::string::npos) << refused;
  EXPECT_FALSE(saver.recording());
  EXPECT_TRUE(saver.unsaved());
  saver.presented(marked(3, 14), 13.0);  // not part of the ended recording
  EXPECT_TRUE(visible_files().empty());

  make_room();
  const std::string saved = saver.recording_key(marked(3, 14), 20.0);
  EXPECT_FALSE(saver.unsaved());
  EXPECT_FALSE(saver.recording()) << "the key saved the kept recording and started no other";
  const std::vector<fs::path> files = visible_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(saved, "保存しました: " + files[0].string());
  const std::vector<Showing> shown = showings(testing::file_bytes(files[0]));
  ASSERT_EQ(shown.size(), 2u);
  // The first picture lasts from 10.0 to 11.0 and the second from 11.0 to the stop at 12.0, 100
  // hundredths each. The key press at 20.0 adds neither time nor a picture.
  EXPECT_EQ(shown[0], (Showing{testing::rgb_of(marked(1, 9), kScreenPalette), 100}));
  EXPECT_EQ(shown[1], (Showing{testing::rgb_of(marked(2, 12), kScreenPalette), 100})) << "until the first stop";
}

// The writer's thread finds the folder's refusal: waits (a bounded while) for
// the saver to say `refused` or not.
bool comes_to(const PictureSaver& saver, bool refused) {
  for (int k = 0; k < 10000; ++k) {
    if ((saver.refusal() != 0) == refused) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// While a recording runs the window's title says at once that the folder
// refuses it (what it does not take is kept in memory), and no more once the
// folder takes it again; a recording that ended unsaved has the title's other
// note instead.
TEST_F(FullDisk, ARunningRecordingSaysWhileTheFolderRefusesIt) {
  {
    PictureSaver saver(folder());
    saver.recording_key(marked(1, 9), 10.0);  // the file's head, refused at once
    EXPECT_EQ(saver.refusal(), ENOSPC);
    const std::optional<std::string> note = saver.refusal_note();
    ASSERT_TRUE(note.has_value());
    EXPECT_NE(note->find("no room in the folder"), std::string::npos) << *note;
    EXPECT_NE(note->find("Shift+F12"), std::string::npos) << *note;
    saver.recording_key(marked(1, 9), 11.0);
    EXPECT_TRUE(saver.unsaved());
    EXPECT_EQ(saver.refusal(), 0);
    EXPECT_FALSE(saver.refusal_note().has_value());
  }
  make_room();
  PictureSaver saver(folder());
  saver.recording_key(marked(1, 9), 20.0);
  EXPECT_EQ(saver.refusal(), 0);
  EXPECT_FALSE(saver.refusal_note().has_value());
  fill();  // full while it runs: the frames that come are refused
  std::mt19937 random(30);
  Picture noise{};
  for (int k = 0; k < 3; ++k) {  // each some kB, more than the last page of the file holds, less than the disk
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x)
        noise[static_cast<std::size_t>(y * kPlaneWidth + x)] = static_cast<std::uint8_t>(random() % kColourCount);
    saver.presented(noise, 21.0 + k);
  }
  EXPECT_TRUE(comes_to(saver, true)) << "the refusal of the frames written on the writer's thread is never said";
  EXPECT_EQ(saver.refusal(), ENOSPC);
  make_room();
  for (int k = 0; k < 4; ++k) saver.presented(marked(100 + k, 3), 70.0 + k);
  EXPECT_TRUE(comes_to(saver, false)) << "the folder takes the recording again, but the refusal stays";
  EXPECT_EQ(saver.recording_key(marked(103, 3), 80.0).rfind("保存しました: ", 0), 0u);
}

TEST(SavedRecordings, StopAndAreSavedByThemselvesAtTheLongestLength) {
  testing::TemporaryFolder folder;
  PictureSaver saver(folder.path(), kScreenPalette, 60.0);
  saver.start_recording(marked(1, 9), 100.0);
  EXPECT_EQ(saver.recording_limit_s(), 160.0);
  EXPECT_EQ(saver.presented(marked(2, 10), 130.0), std::nullopt);
  EXPECT_EQ(saver.tick(159.9), std::nullopt);
  const std::optional<std::string> note = saver.tick(161.0);  // the program idle, no frame
  ASSERT_TRUE(note);
  EXPECT_FALSE(saver.recording());
  EXPECT_EQ(saver.recording_limit_s(), std::nullopt);
  std::vector<fs::path> files(fs::directory_iterator(folder.path()), fs::directory_iterator{});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(*note, "録画は1分で止めました; 保存しました: " + files[0].string());
  const std::vector<Showing> shown = showings(testing::file_bytes(files[0]));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].delay, 3000);
  EXPECT_EQ(shown[1].delay, 3000) << "the last frame lasts until the longest length, not until it was noticed";
  EXPECT_EQ(saver.presented(marked(3, 11), 200.0), std::nullopt) << "no recording runs any more";

  saver.start_recording(marked(1, 9), 300.0);
  const std::optional<std::string> by_frame = saver.presented(marked(4, 11), 360.0);
  ASSERT_TRUE(by_frame) << "a frame at the longest length stops it too";
  EXPECT_EQ(by_frame->rfind("録画は1分で止めました; 保存しました: ", 0), 0u);
}

}  // namespace
}  // namespace kiseki
