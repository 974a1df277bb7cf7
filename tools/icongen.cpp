// icongen: draws the program's icon into a PNG file.
//
//   icongen --size N [--maskable] OUT.png
//
// N pixels square (1 to 4096), RGBA. --maskable draws the variant for web-app
// manifests: the background to the edges, the figure inside the central circle
// of 80 % of the size. Exit status 0, 1 when OUT.png cannot be written, 64 on a
// bad command line.
#include <png.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/icon/icon.h"

namespace {

// Reads the whole command line first, has icon_argb compute the pixels in memory, and only then
// opens the output in write_png. A usage mistake therefore returns before a file is created or
// truncated. Both kinds of failure print to stderr and reach the shell as main's return value.
constexpr int kExitCannotWrite = 1;
constexpr int kExitUsage = 64;
constexpr int kMaxSize_px = 4096;

constexpr const char* kUsage = "usage: icongen --size N [--maskable] OUT.png\n";

int usage_error(const std::string& why) {
  std::fprintf(stderr, "icongen: %s\n%s", why.c_str(), kUsage);
  return kExitUsage;
}

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool write_png(const std::string& path, int size_px, const std::vector<std::uint32_t>& argb) {
  std::vector<png_byte> rgba;
  rgba.reserve(argb.size() * 4);
  for (const std::uint32_t pixel : argb) {
    // Shifting the value gives the order R, G, B, A on any byte order of the machine: 0x80FF4020
    // becomes FF 40 20 80.
    rgba.push_back(static_cast<png_byte>(pixel >> 16));
    rgba.push_back(static_cast<png_byte>(pixel >> 8));
    rgba.push_back(static_cast<png_byte>(pixel));
    rgba.push_back(static_cast<png_byte>(pixel >> 24));
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size_px);
  image.height = static_cast<png_uint_32>(size_px);
  image.format = PNG_FORMAT_RGBA;
  // The row stride of 0 means tightly packed rows, which is how rgba was filled.
  const bool written = png_image_write_to_stdio(&image, file.get(), 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  // Flushing here brings out late write errors such as a full disk, since the deleter drops the
  // result of fclose.
  return written && std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  int size_px = 0;
  auto shape = kiseki::IconShape::Square;
  std::string out;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--maskable") {
      shape = kiseki::IconShape::Maskable;
    } else if (arg == "--size") {
      if (k + 1 == args.size()) return usage_error("--size needs a value");
      const std::string_view value = args[++k];
      const char* end = value.data() + value.size();
      const auto [stop, error] = std::from_chars(value.data(), end, size_px);
      // Comparing stop with end rejects trailing characters: "64px" parses as 64 but stops at the
      // p.
      if (error != std::errc{} || stop != end || size_px < 1 || size_px > kMaxSize_px)
        return usage_error("--size needs a whole number from 1 to 4096");
    } else if (!arg.empty() && arg.front() != '-' && out.empty()) {
      // A second path finds out already filled and ends as an unknown argument.
      out = std::string(arg);
    } else {
      return usage_error("unknown argument '" + std::string(arg) + "'");
    }
  }
  // 0 can stand for "not given" because the loop refuses values below 1.
  if (size_px == 0) return usage_error("--size is missing");
  if (out.empty()) return usage_error("OUT.png is missing");
  if (!write_png(out, size_px, kiseki::icon_argb(size_px, shape))) {
    std::fprintf(stderr, "icongen: cannot write %s\n", out.c_str());
    return kExitCannotWrite;
  }
  return 0;
}
