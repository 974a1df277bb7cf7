#pragma once
// Files written whole or not at all: the bytes go to a temporary name in the
// target's folder and are renamed into place once every one of them is written,
// so a full disk, a kill or a refused write leaves the previous file as it was.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiseki {

// Writes `bytes` as the file `path`. A path that names something other than a
// regular file (a device, a pipe) is written into directly. Returns "" on
// success, else a message that names the path: "cannot write PATH: reason".
std::string write_whole_file(const std::filesystem::path& path, std::span<const unsigned char> bytes);
std::string write_whole_file(const std::filesystem::path& path, std::string_view text);

// A file written while its bytes come: they go to a hidden temporary name in
// the folder as they are appended, and the file is renamed into place when it
// is whole. What the folder does not take (a full disk, a folder that is not
// there) is held in memory and written with the next append or save, so no
// byte is lost while the program runs; a failed save may be tried again.
class GrowingFile {
 public:
  explicit GrowingFile(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~GrowingFile();  // a file never saved is removed
  GrowingFile(const GrowingFile&) = delete;
  GrowingFile& operator=(const GrowingFile&) = delete;

  void append(std::span<const unsigned char> bytes);
  // Writes what is held and renames the file to `path`, a name in the folder.
  // Returns "" once it is there, else a message that names the path; the bytes
  // stay (written or held) for the next try.
  std::string save_as(const std::filesystem::path& path);
  bool saved() const { return saved_; }
  std::size_t held_bytes() const { return held_.size(); }
  // The errno of the folder's last refusal to take the bytes (0: none yet).
  int refusal() const { return refusal_; }

 private:
  // Writes what is held; "" or why not, naming `path`.
  std::string write_held(const std::filesystem::path& path);

  std::filesystem::path folder_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool closed_ = false;  // every byte written and the file closed: only the rename is left
  bool saved_ = false;
  std::vector<unsigned char> held_;
  int refusal_ = 0;
};

// Creates the folder `path` and its parents if they are missing. Returns "" on
// success, else "cannot create the folder PATH: reason".
std::string make_folder(const std::filesystem::path& path);

}  // namespace kiseki
