// kiseki-play's writers on arbitrary pictures: the fuzzer's bytes are a text
// printed on the character screen (its length in the first two bytes) and then
// the graphics plane's colour indices, any of 0-255, repeated to fill it. Each
// writer in kWriters writes its file into a temporary folder; its check reads the
// file back and says what is wrong with it. A new writer is one more row.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/outputs.h"
#include "runtime/runtime.h"
#include "temporary_folder.h"

namespace {

using namespace kiseki;
namespace fs = std::filesystem;

// What the writers are given.
struct Scene {
  const Runtime& runtime;
  const Picture& picture;  // the plane's indices as they are, not limited to 0-15
};

struct Writer {
  const char* file;
  std::function<bool(const Scene&, const fs::path&)> write;
  std::function<std::string(const Scene&, const std::string& bytes)> check;
};

std::string check_png(const Scene& scene, const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
    return std::string("not a PNG: ") + image.message;
  if (image.width != kPlaneWidth || image.height != kPlaneHeight) {
    png_image_free(&image);
    return "a PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height);
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0)
    return std::string("an unreadable PNG: ") + image.message;
  for (std::size_t k = 0; k < scene.picture.size(); ++k) {
    const std::uint32_t expected = kPalette[scene.picture[k] & 0x0F];
    const std::uint32_t actual = std::uint32_t{rgb[3 * k]} << 16 | std::uint32_t{rgb[3 * k + 1]} << 8 | rgb[3 * k + 2];
    if (actual != expected) return "pixel " + std::to_string(k) + " is not the palette's colour of its index";
  }
  return {};
}

std::string check_pgm(const Scene& scene, const std::string& bytes) {
  const std::string header = "P5\n640 400\n255\n";
  if (bytes.compare(0, header.size(), header) != 0) return "not a 640 x 400 PGM";
  if (bytes.size() != header.size() + scene.picture.size()) return "a PGM of " + std::to_string(bytes.size()) + " bytes";
  if (bytes.compare(header.size(), std::string::npos, reinterpret_cast<const char*>(scene.picture.data()),
                    scene.picture.size()) != 0)
    return "the PGM's pixels are not the plane's indices";
  return {};
}

std::string check_state(const Scene& scene, const std::string& bytes) {
  const nlohmann::json state = nlohmann::json::parse(bytes, nullptr, false);
  if (state.is_discarded()) return "state.json is not JSON";
  const TextScreen& text = scene.runtime.text();
  for (int row = 0; row < kRows; ++row) {
    if (state["text"][row] != text.row_text(row)) return "text row " + std::to_string(row) + " differs";
    std::string digits;
    for (int column = 0; column < kColumns; ++column) digits += "0123456789abcdef"[text.cell(column, row).colour & 0x0F];
    if (state["colors"][row] != digits) return "the colours of row " + std::to_string(row) + " differ";
  }
  return {};
}

bool write_string(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  return static_cast<bool>(file);
}

const std::vector<Writer> kWriters = {
    {"screen.png", [](const Scene& s, const fs::path& p) { return write_png(p, s.picture); }, check_png},
    {"plane.pgm", [](const Scene& s, const fs::path& p) { return write_plane_pgm(p, s.runtime.plane()); }, check_pgm},
    {"state.json", [](const Scene& s, const fs::path& p) { return write_string(p, state_json(s.runtime, false)); },
     check_state},
};

const fs::path& folder() {
  static const fuzz::TemporaryFolder made;
  return made.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t text_size = size < 2 ? 0 : std::min<std::size_t>((data[0] << 8 | data[1]) % 4096, size - 2);
  const std::string_view text(reinterpret_cast<const char*>(data) + std::min<std::size_t>(size, 2), text_size);
  const std::uint8_t* pixels = data + std::min<std::size_t>(size, 2) + text_size;
  const std::size_t pixel_count = size - std::min<std::size_t>(size, 2) - text_size;

  HeadlessHost host;
  Runtime runtime(host);
  for (std::size_t k = 0; k < text.size(); k += 64)
    runtime.text().print(text.substr(k, 64), static_cast<std::uint8_t>(text[k] & 0x0F));
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x)
      runtime.plane().set(x, y, pixel_count == 0 ? 0 : pixels[static_cast<std::size_t>(y * kPlaneWidth + x) % pixel_count]);
  const Scene scene{runtime, runtime.plane().pixels()};

  for (const Writer& writer : kWriters) {
    const fs::path path = folder() / writer.file;
    if (!writer.write(scene, path)) {
      std::fprintf(stderr, "writers_fuzzer: %s not written\n", writer.file);
      std::abort();
    }
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (const std::string wrong = writer.check(scene, bytes); !wrong.empty()) {
      std::fprintf(stderr, "writers_fuzzer: %s: %s\n", writer.file, wrong.c_str());
      std::abort();
    }
  }
  return 0;
}
