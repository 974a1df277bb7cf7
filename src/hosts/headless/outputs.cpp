#include "hosts/headless/outputs.h"

#include <zlib.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <vector>

namespace kiseki {
namespace {

void put_u32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void put_chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const auto crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

bool write_file(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream file(path, std::ios::binary);
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(file);
}

void put_number(std::string& out, float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void put_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

bool write_png(const std::filesystem::path& path, const Picture& picture) {
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<std::size_t>(kPlaneHeight) * (1 + kPlaneWidth * 3));
  for (int y = 0; y < kPlaneHeight; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < kPlaneWidth; ++x) {
      const std::uint32_t rgb = kPalette[picture[static_cast<std::size_t>(y * kPlaneWidth + x)] & 0x0F];
      raw.push_back(static_cast<unsigned char>(rgb >> 16));
      raw.push_back(static_cast<unsigned char>(rgb >> 8));
      raw.push_back(static_cast<unsigned char>(rgb));
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
  packed.resize(packed_size);

  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  put_u32(header, kPlaneWidth);
  put_u32(header, kPlaneHeight);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", {});
  return write_file(path, png.data(), png.size());
}

bool write_plane_pgm(const std::filesystem::path& path, const Plane& plane) {
  std::string pgm = "P5\n640 400\n255\n";
  pgm.append(reinterpret_cast<const char*>(plane.pixels().data()), plane.pixels().size());
  return write_file(path, pgm.data(), pgm.size());
}

std::string state_json(const Runtime& runtime, bool ended) {
  std::string out = "{\"ended\": ";
  out += ended ? "true" : "false";
  out += ", \"statements\": " + std::to_string(runtime.statements());
  out += ", \"frames\": " + std::to_string(runtime.frames());
  out += ", \"vars\": {";
  if (const ModuleRecord* module = runtime.module()) {
    bool first = true;
    for (const VariableEntry& entry : module->variable_table) {
      if (!first) out += ", ";
      first = false;
      if (entry.type == VarType::String) {
        put_string(out, std::string(entry.name) + "$");
        out += ": ";
        put_string(out, *static_cast<const std::string*>(entry.address));
      } else if (entry.kind == VarKind::Array) {
        put_string(out, entry.name);
        out += ": [";
        const auto& elements = static_cast<const SngArray*>(entry.address)->elements;
        for (std::size_t k = 0; k < elements.size(); ++k) {
          if (k > 0) out += ", ";
          put_number(out, elements[k].value());
        }
        out += "]";
      } else {
        put_string(out, entry.name);
        out += ": ";
        put_number(out, static_cast<const Sng*>(entry.address)->value());
      }
    }
  }
  out += "}, \"text\": [";
  for (int row = 0; row < kRows; ++row) {
    if (row > 0) out += ", ";
    put_string(out, runtime.text().row_text(row));
  }
  out += "], \"colors\": [";
  for (int row = 0; row < kRows; ++row) {
    if (row > 0) out += ", ";
    std::string digits;
    for (int column = 0; column < kColumns; ++column)
      digits += "0123456789abcdef"[runtime.text().cell(column, row).colour & 0x0F];
    put_string(out, digits);
  }
  out += "]}\n";
  return out;
}

}  // namespace kiseki
