#include "hosts/pictures/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "hosts/messages/messages.h"

namespace kiseki {
namespace {

std::string failure(const std::filesystem::path& path, int error) {
  return filled(translated("cannot write %s: %s"), {path.string(), std::strerror(error)});
}

// Writes all of `bytes` to `fd`; returns 0 or the errno of the failed write.
int write_all(int fd, std::span<const unsigned char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string write_in_place(const std::filesystem::path& path, std::span<const unsigned char> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return failure(path, errno);
  int error = write_all(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? "" : failure(path, error);
}

// Opens a new file in `folder` under a hidden name made from `kept`: the same
// file system, so the rename into place is atomic, and never mistaken for a
// finished file. Returns the descriptor (its path in `temporary`) or -errno.
int open_hidden(const std::filesystem::path& folder, std::string kept, std::filesystem::path& temporary) {
  // The name keeps as much of the target's as fits in a file name's 255 bytes
  // beside the suffix, cut between UTF-8 characters.
  const std::string suffix = ".part-" + std::to_string(::getpid()) + "-";
  constexpr std::size_t kNameMax = 255;
  constexpr std::size_t kAttemptDigits = 3;
  const std::size_t room = kNameMax - 1 - suffix.size() - kAttemptDigits;
  if (kept.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
    kept.resize(cut);
  }
  const std::string stem = "." + kept + suffix;
  for (unsigned attempt = 0;; ++attempt) {
    temporary = folder / (stem + std::to_string(attempt));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt > 100) return -errno;
  }
}

}  // namespace

std::string write_whole_file(const std::filesystem::path& path, std::span<const unsigned char> bytes) {
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
    if (S_ISDIR(target.st_mode)) return failure(path, EISDIR);
    return write_in_place(path, bytes);
  }

  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::filesystem::path temporary;
  const int fd = open_hidden(folder, path.filename().string(), temporary);
  if (fd < 0) return failure(path, -fd);
  int error = write_all(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return failure(path, error);
  }
  return "";
}

std::string write_whole_file(const std::filesystem::path& path, std::string_view text) {
  return write_whole_file(path, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

GrowingFile::~GrowingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty() && !saved_) ::unlink(temporary_.c_str());
}

std::string GrowingFile::write_held(const std::filesystem::path& path) {
  if (fd_ < 0) {
    if (std::string failed = make_folder(folder_); !failed.empty()) {
      refusal_ = ENOENT;  // no folder to take the bytes
      return failed;
    }
    const int fd = open_hidden(folder_, path.filename().string(), temporary_);
    if (fd < 0) {
      refusal_ = -fd;
      return failure(path, -fd);
    }
    fd_ = fd;
  }
  std::size_t done = 0;
  int error = 0;
  while (done < held_.size()) {
    const ssize_t n = ::write(fd_, held_.data() + done, held_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(done));
  if (error == 0) return "";
  refusal_ = error;
  return failure(path, error);
}

void GrowingFile::append(std::span<const unsigned char> bytes) {
  held_.insert(held_.end(), bytes.begin(), bytes.end());
  write_held(folder_ / "kiseki-recording");  // what it cannot take waits for the next try
}

std::string GrowingFile::save_as(const std::filesystem::path& path) {
  if (saved_) return "";
  if (!closed_) {
    if (std::string failed = write_held(path); !failed.empty()) return failed;
    const int fd = fd_;
    fd_ = -1;
    closed_ = true;
    if (::close(fd) != 0) return failure(path, errno);
  }
  if (::rename(temporary_.c_str(), path.c_str()) != 0) return failure(path, errno);
  saved_ = true;
  return "";
}

namespace {

// The first folder on the way to `path` that is a symbolic link to nothing:
// create_directories only says "File exists" there.
std::filesystem::path first_dangling_link(const std::filesystem::path& path) {
  std::filesystem::path prefix;
  for (const auto& part : path) {
    prefix /= part;
    std::error_code error;
    if (std::filesystem::is_symlink(prefix, error) && !std::filesystem::exists(prefix, error)) return prefix;
  }
  return {};
}

}  // namespace

std::string make_folder(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error == std::errc::file_exists) {
    const std::filesystem::path link = first_dangling_link(path);
    std::error_code unreadable;
    if (!link.empty())
      return filled(translated("cannot create the folder %s: a symbolic link to %s, which does not exist"),
                    {link.string(), std::filesystem::read_symlink(link, unreadable).string()});
  }
  if (!error && !std::filesystem::is_directory(path, error)) error = std::make_error_code(std::errc::not_a_directory);
  if (error) return filled(translated("cannot create the folder %s: %s"), {path.string(), error.message()});
  return "";
}

}  // namespace kiseki
