#pragma once
// Files written whole or not at all: the bytes go to a temporary name in the
// target's folder and are renamed into place once every one of them is written,
// so a full disk, a kill or a refused write leaves the previous file as it was.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kiseki {

// Writes `bytes` as the file `path`. A path that names something other than a
// regular file (a device, a pipe) is written into directly. Returns "" on
// success, else a message that names the path: "cannot write PATH: reason".
std::string write_whole_file(const std::filesystem::path& path, std::span<const unsigned char> bytes);
std::string write_whole_file(const std::filesystem::path& path, std::string_view text);

// Creates the folder `path` and its parents if they are missing. Returns "" on
// success, else "cannot create the folder PATH: reason".
std::string make_folder(const std::filesystem::path& path);

}  // namespace kiseki
