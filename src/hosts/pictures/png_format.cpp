/*
 * Builds a 16-colour PNG in two steps, with the compression left to the caller: png_scanlines
 * packs the picture into raw rows, and png_file wraps their compressed form in chunks. The caller
 * has to deflate the rows in between, as a zlib stream.
 */
#include "hosts/pictures/png_format.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kiseki {
namespace {

// Two pixels share a byte, so this relies on an even plane width.
constexpr int kRowBytes = kPlaneWidth / 2;

// The CRC-32 of PNG's chunks (ISO 3309, polynomial 0xEDB88320 reflected).
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// PNG numbers have the highest byte first: 0x01020304 is written as 1, 2, 3, 4.
void put_u32(std::vector<unsigned char>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A chunk: its length, its type, its data and the CRC of type and data.
void put_chunk(std::vector<unsigned char>& out, std::string_view type, std::span<const unsigned char> data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC starts here, at the type, so the length before it stays out.
  const std::size_t typed = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t k = typed; k < out.size(); ++k) crc = kCrcTable[(crc ^ out[k]) & 0xFF] ^ (crc >> 8);
  put_u32(out, crc ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<unsigned char> png_scanlines(const Picture& picture) {
  std::vector<unsigned char> lines;
  lines.reserve(static_cast<std::size_t>(kRowBytes + 1) * kPlaneHeight);
  for (int y = 0; y < kPlaneHeight; ++y) {
    // Each row starts with its filter type; 0 means the bytes are stored as they are.
    lines.push_back(0);
    const std::uint8_t* source = picture.data() + static_cast<std::size_t>(y) * kPlaneWidth;
    // The left pixel takes the high four bits: colours 1 and 15 give 0x1F.
    for (int x = 0; x < kRowBytes; ++x)
      lines.push_back(static_cast<unsigned char>(((source[2 * x] & 0x0F) << 4) | (source[2 * x + 1] & 0x0F)));
  }
  return lines;
}

std::vector<unsigned char> png_file(const Palette& palette, std::span<const unsigned char> compressed) {
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  put_u32(header, kPlaneWidth);
  put_u32(header, kPlaneHeight);
  // 4 bits a pixel, colour type 3 (palette), deflate, filter method 0, no interlace.
  header.insert(header.end(), {4, 3, 0, 0, 0});
  put_chunk(out, "IHDR", header);
  // Entries go in index order, because the packed pixels are colour indices straight into this
  // table.
  std::vector<unsigned char> colours;
  for (const std::uint32_t rgb : palette)
    colours.insert(colours.end(), {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                                   static_cast<unsigned char>(rgb)});
  put_chunk(out, "PLTE", colours);
  put_chunk(out, "IDAT", compressed);
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace kiseki
