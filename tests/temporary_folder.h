#pragma once
// A new folder of a test's own under the system's temporary folder (a unique
// name per run, so that two runs of the tests at once never meet), removed with
// what is in it when the test is done.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace kiseki::testing {

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "kiseki-test-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "cannot make " << name << ": " << std::strerror(errno);
    path_ = name;
    // As an ordinary folder: the tests that see a write refused run a child as
    // an ordinary user, which must reach the folder's contents.
    using std::filesystem::perms;
    std::error_code ignored;
    std::filesystem::permissions(
        path_, perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec,
        ignored);
  }
  ~TemporaryFolder() {
    // A test may have taken its permissions away to see a write fail.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kiseki::testing
