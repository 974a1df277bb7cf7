// kiseki-play's command line: the fuzzer's bytes, split at NUL bytes, are the
// argument vector. Whatever it is, kiseki-play ends with status 0, 2 or 64, and
// never crashes or trips a sanitizer.
//
// It writes only into a temporary folder of its own: --out into it comes first,
// and the value after every --out, --frames, --gif, --svg or --pdf the fuzzer gives is replaced
// by a path in there (an --out without a value is refused before anything is
// written). The working folder stays as it is: libFuzzer's paths are relative. Vectors that would run for
// long are left out: more than kMostArguments arguments, a key typed after
// more than kLongestWait statements, or a replay record longer than
// kLongestReplay characters (a few demonstrations).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/play.h"
#include "temporary_folder.h"

namespace {

constexpr std::size_t kMostArguments = 12;
constexpr std::uint64_t kLongestWait = 4'000'000;  // a second of the program's time
constexpr std::size_t kLongestReplay = 40;         // a record of at most a few demonstrations

const std::filesystem::path& sandbox() {
  static const kiseki::fuzz::TemporaryFolder folder;
  return folder.path();
}

bool waits_long(std::string_view arg) {
  const auto at = arg.rfind('@');
  if (at == std::string_view::npos) return false;
  const std::string_view count = arg.substr(at + 1);
  std::uint64_t n = 0;
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), n);
  return error == std::errc::result_out_of_range || (error == std::errc{} && n > kLongestWait);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string out = (sandbox() / "out").string();
  const std::string frames = (sandbox() / "frames").string();
  const std::string gif = (sandbox() / "recording.gif").string();
  const std::string svg = (sandbox() / "picture.svg").string();
  const std::string pdf = (sandbox() / "picture.pdf").string();
  std::vector<std::string> given;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    given.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  if (size == 0) given.clear();
  if (given.size() > kMostArguments) return -1;

  std::vector<std::string_view> args = {"--out", out};
  for (std::size_t k = 0; k < given.size(); ++k) {
    const std::string& arg = given[k];
    if (waits_long(arg)) return -1;
    args.emplace_back(arg);
    // The options that take a value, as kiseki-play reads them; those that name
    // a file or folder get one in the sandbox.
    const bool path = arg == "--out" || arg == "--frames" || arg == "--gif" || arg == "--svg" || arg == "--pdf";
    const bool value = arg == "--time" || arg == "--rnd" || arg == "--palette" || arg == "--contrast" ||
                       arg == "--gif-hold" || arg == "--gif-last" || arg == "--replay" || arg == "--pdf-scale" ||
                       arg == "--lang";
    if (arg == "--replay" && k + 1 < given.size() && given[k + 1].size() > kLongestReplay) return -1;
    if ((path || value) && k + 1 < given.size()) {
      ++k;
      args.emplace_back(arg == "--out"      ? out
                        : arg == "--frames" ? frames
                        : arg == "--gif"    ? gif
                        : arg == "--svg"    ? svg
                        : arg == "--pdf"    ? pdf
                                            : std::string_view(given[k]));
    }
  }

  std::ostringstream err;
  const int status = kiseki::play_main(args, err);
  if (status != 0 && status != kiseki::kExitFatal && status != kiseki::kExitUsage) {
    std::fprintf(stderr, "command_line_fuzzer: exit status %d\n%s", status, err.str().c_str());
    std::abort();
  }
  std::error_code ignored;
  std::filesystem::remove_all(frames, ignored);
  return 0;
}
