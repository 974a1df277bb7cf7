#pragma once
// kiseki-play: runs the program on the headless host with scripted keys and
// writes what it shows. Returns the process exit status: 0 when the keys are used
// up or the program ends, 1 when a file cannot be written, 2 on a fatal runtime
// fault, 64 on bad arguments. --help and --version print to standard output;
// errors go to `err`.
#include <ostream>
#include <span>
#include <string_view>

namespace kiseki {

inline constexpr int kExitCannotWrite = 1;
inline constexpr int kExitFatal = 2;
inline constexpr int kExitUsage = 64;

int play_main(std::span<const std::string_view> args, std::ostream& err);

}  // namespace kiseki
