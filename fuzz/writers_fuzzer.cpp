// kiseki-play's writers on arbitrary pictures: the fuzzer's bytes are a text
// printed on the character screen (its length in the first two bytes), then the
// graphics plane's colour indices, any of 0-255, repeated to fill it. The same
// bytes also make a recording: the plane as its first frame, and every 6 bytes
// after the text a filled rectangle, a colour and a time step for the next frame.
// Each writer in kWriters turns the scene into a file's bytes; its check decodes
// them with a reader other than the writer and says what is wrong. A new writer
// is one more row.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gif_support.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/outputs.h"
#include "hosts/pictures/gif_recording.h"
#include "hosts/pictures/png_image.h"
#include "hosts/pictures/whole_file.h"
#include "runtime/runtime.h"
#include "temporary_folder.h"

namespace {

using namespace kiseki;
namespace fs = std::filesystem;

// A frame of a recording and its time on the run's clock.
struct Frame {
  Picture picture;
  double time_s;
  bool waits_for_key;
};

// What the writers are given.
struct Scene {
  const Runtime& runtime;
  const Picture& picture;  // the plane's indices as they are, not limited to 0-15
  const Palette& palette;
  const std::vector<Frame>& frames;  // indices 0-15, as the runtime composes them
};

struct Writer {
  const char* file;
  std::function<std::string(const Scene&)> write;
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
    const std::uint32_t expected = scene.palette[scene.picture[k] & 0x0F];
    const std::uint32_t actual = std::uint32_t{rgb[3 * k]} << 16 | std::uint32_t{rgb[3 * k + 1]} << 8 | rgb[3 * k + 2];
    if (actual != expected) return "pixel " + std::to_string(k) + " is not the palette's colour of its index";
  }
  return {};
}

std::string check_pgm(const Scene& scene, const std::string& bytes) {
  const std::string header = "P5\n640 400\n255\n";
  if (bytes.compare(0, header.size(), header) != 0) return "not a 640 x 400 PGM";
  if (bytes.size() != header.size() + scene.picture.size())
    return "a PGM of " + std::to_string(bytes.size()) + " bytes";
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
    for (int column = 0; column < kColumns; ++column)
      digits += "0123456789abcdef"[text.cell(column, row).colour & 0x0F];
    if (state["colors"][row] != digits) return "the colours of row " + std::to_string(row) + " differ";
  }
  return {};
}

std::string gif_of(const Scene& scene) {
  GifRecording recording(scene.palette);
  for (const Frame& frame : scene.frames) {
    recording.add_frame(frame.picture, frame.time_s);
    if (frame.waits_for_key) recording.hold_for_key();
  }
  const std::vector<unsigned char> bytes = recording.finish();
  return {bytes.begin(), bytes.end()};
}

// Every image shows one of the frames, in their order, each delay is a whole
// number of hundredths that players show as written (2 or more), and the last
// image shows the last frame.
std::string check_gif(const Scene& scene, const std::string& bytes) {
  std::vector<testing::Rgb> expected;
  for (const Frame& frame : scene.frames) expected.push_back(testing::rgb_of(frame.picture, scene.palette));
  std::size_t next = 0;
  std::string wrong;
  testing::Rgb last_shown;
  const auto info = testing::decode_gif(bytes, [&](const testing::GifImage& image, const testing::Rgb& canvas) {
    if (!wrong.empty()) return;
    if (image.delay < 2) wrong = "a delay of " + std::to_string(image.delay) + "/100 s";
    while (next < expected.size() && expected[next] != canvas) ++next;
    if (next == scene.frames.size() && wrong.empty())
      wrong = "an image that shows none of the frames after the last one shown";
    last_shown = canvas;
  });
  if (!info) return "giflib cannot read the GIF";
  if (!wrong.empty()) return wrong;
  if (info->width != kPlaneWidth || info->height != kPlaneHeight) return "a GIF of the wrong size";
  if (info->images.empty()) return "a GIF without images";
  if (last_shown != expected.back()) return "the GIF does not end on the last frame";
  return {};
}

const std::vector<Writer> kWriters = {
    {"screen.png",
     [](const Scene& s) {
       const auto b = encode_png(s.picture, s.palette);
       return std::string(b.begin(), b.end());
     },
     check_png},
    {"plane.pgm", [](const Scene& s) { return plane_pgm(s.runtime.plane()); }, check_pgm},
    {"state.json", [](const Scene& s) { return state_json(s.runtime, false); }, check_state},
    {"recording.gif", gif_of, check_gif},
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
      runtime.plane().set(x, y,
                          pixel_count == 0 ? 0 : pixels[static_cast<std::size_t>(y * kPlaneWidth + x) % pixel_count]);
  const Palette& palette = size > 0 && (data[size - 1] & 1) ? kPrintPalette : kScreenPalette;

  std::vector<Frame> frames;
  Frame frame{runtime.plane().pixels(), 0.0, false};
  for (std::uint8_t& colour : frame.picture) colour &= 0x0F;
  frames.push_back(frame);
  const std::uint8_t* steps = data + std::min<std::size_t>(size, 2) + text_size;
  for (std::size_t k = 0; k + 6 <= pixel_count && frames.size() < 16; k += 6) {
    const std::uint8_t* step = steps + k;
    const int x = step[0] * kPlaneWidth / 256, y = step[1] * kPlaneHeight / 256;
    const int w = std::min(kPlaneWidth - x, 1 + step[2] * 2), h = std::min(kPlaneHeight - y, 1 + step[3]);
    for (int row = y; row < y + h; ++row)
      std::fill_n(frame.picture.begin() + row * kPlaneWidth + x, w, static_cast<std::uint8_t>(step[4] & 0x0F));
    frame.time_s += (step[5] >> 1) / 200.0;  // 0 to 0.635 s: frames shorter than a GIF's 2/100 s among them
    frame.waits_for_key = (step[5] & 1) != 0;
    frames.push_back(frame);
  }
  const Scene scene{runtime, runtime.plane().pixels(), palette, frames};

  for (const Writer& writer : kWriters) {
    const std::string bytes = writer.write(scene);
    const fs::path path = folder() / writer.file;
    if (const std::string failure = write_whole_file(path, bytes); !failure.empty()) {
      std::fprintf(stderr, "writers_fuzzer: %s\n", failure.c_str());
      std::abort();
    }
    if (testing::file_bytes(path) != bytes) {
      std::fprintf(stderr, "writers_fuzzer: %s is not what was written\n", writer.file);
      std::abort();
    }
    if (const std::string wrong = writer.check(scene, bytes); !wrong.empty()) {
      std::fprintf(stderr, "writers_fuzzer: %s: %s\n", writer.file, wrong.c_str());
      std::abort();
    }
  }
  return 0;
}
