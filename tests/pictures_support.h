#pragma once
// Decoders for the tests of the written pictures: libpng's reader, and the files'
// bytes. The GIF reader (giflib's) is in gif_support.h.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/pictures/palette.h"
#include "runtime/screen.h"

namespace kiseki::testing {

inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A picture as RGB values, one a pixel.
using Rgb = std::vector<std::uint32_t>;

inline Rgb rgb_of(const Picture& picture, const Palette& palette) {
  Rgb rgb(picture.size());
  for (std::size_t k = 0; k < picture.size(); ++k) rgb[k] = palette[picture[k] & 0x0F];
  return rgb;
}

// A whole PNG of 640 x 400 decoded to RGB; nothing if it is not one (a cut-off
// file among them).
inline std::optional<Rgb> decode_png(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  const bool whole = image.width == kPlaneWidth && image.height == kPlaneHeight &&
                     png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  png_image_free(&image);
  if (!whole) return std::nullopt;
  Rgb rgb(pixels.size() / 3);
  for (std::size_t k = 0; k < rgb.size(); ++k)
    rgb[k] = (std::uint32_t{pixels[3 * k]} << 16) | (std::uint32_t{pixels[3 * k + 1]} << 8) | pixels[3 * k + 2];
  return rgb;
}

inline std::optional<Rgb> decode_png_file(const std::filesystem::path& path) { return decode_png(file_bytes(path)); }

}  // namespace kiseki::testing
