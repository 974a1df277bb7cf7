#pragma once
// The two screens the program draws on: the 640 x 400 graphics plane of colour
// indices and the 80 x 25 character screen over it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiseki {

inline constexpr int kPlaneWidth = 640;
inline constexpr int kPlaneHeight = 400;
inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kColourCount = 16;

// RGB of the 16 colours; 0 is the background.
inline constexpr std::array<std::uint32_t, kColourCount> kPalette = {
    0x000000, 0x2040C0, 0xD03030, 0xC040C0, 0x30B030, 0x30B0B0, 0xC0B030, 0xE0E0E0,
    0x707070, 0x6080FF, 0xFF7070, 0xFF80FF, 0x70FF70, 0x70FFFF, 0xFFFF70, 0xFFFFFF};

// A picture of colour indices, one byte a pixel, row after row.
using Picture = std::array<std::uint8_t, kPlaneWidth * kPlaneHeight>;

// A rectangle of pixels: left, top, width, height.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PixelRect&) const = default;
};

// The picture in tiles, the unit in which frames find what changed: small
// enough that a sweep step's two radii cover little more than their own pixels,
// large enough that a frame has few rectangles to send.
inline constexpr int kTileWidth = 8;
inline constexpr int kTileHeight = 8;
inline constexpr int kTileColumns = kPlaneWidth / kTileWidth;
inline constexpr int kTileRows = kPlaneHeight / kTileHeight;
static_assert(kTileColumns * kTileWidth == kPlaneWidth && kTileRows * kTileHeight == kPlaneHeight);
// One byte a tile, row after row: 1 where something was written.
using TileMask = std::array<std::uint8_t, kTileColumns * kTileRows>;

class Plane {
 public:
  std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kPlaneWidth + x)]; }
  // Pixels outside the plane are skipped.
  void set(std::int64_t x, std::int64_t y, std::uint8_t colour) {
    if (x >= 0 && x < kPlaneWidth && y >= 0 && y < kPlaneHeight) {
      pixels_[static_cast<std::size_t>(y * kPlaneWidth + x)] = colour;
      touched_[static_cast<std::size_t>(y / kTileHeight * kTileColumns + x / kTileWidth)] = 1;
    }
  }
  // Pixels left to right of row y, all inside the plane.
  void fill_row(int y, int left, int right, std::uint8_t colour) {
    std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y * kPlaneWidth);
    std::fill(row + left, row + right + 1, colour);
    std::uint8_t* tiles = touched_.data() + static_cast<std::size_t>(y / kTileHeight * kTileColumns);
    std::fill(tiles + left / kTileWidth, tiles + right / kTileWidth + 1, std::uint8_t{1});
  }
  void clear() {
    pixels_.fill(0);
    touch_all();
  }
  const Picture& pixels() const { return pixels_; }

  // The tiles written since the mask was last cleared (all of them at first).
  TileMask& touched() { return touched_; }
  void touch_all() { touched_.fill(1); }

 private:
  Picture pixels_{};
  TileMask touched_ = [] {
    TileMask all;
    all.fill(1);
    return all;
  }();
};

// One cell of the character screen. A full-width character takes two cells: the
// left one holds it, the right one is marked as its continuation.
struct Cell {
  std::uint32_t code_point = U' ';
  std::uint8_t colour = 7;
  bool continuation = false;
};

class TextScreen {
 public:
  // Fills every cell with a blank in `colour` and puts the cursor home.
  void clear(std::uint8_t colour);
  void locate(int column, int row);
  // Prints UTF-8 text at the cursor in `colour`. ASCII takes one column, every
  // other character two. A character that does not fit on the row wraps to the
  // next one; past the last row the screen scrolls up.
  void print(std::string_view utf8, std::uint8_t colour);
  void new_line();

  const Cell& cell(int column, int row) const {
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }
  // The row as text: full-width characters as themselves, blank cells as spaces.
  std::string row_text(int row) const;

 private:
  void put(std::uint32_t code_point, int width, std::uint8_t colour);
  void blank(int column, int row);
  void scroll_up();

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  std::uint8_t clear_colour_ = 7;
  int column_ = 0;
  int row_ = 0;
};

// Decodes one UTF-8 character at `pos`, advancing it; malformed bytes give U+FFFD.
std::uint32_t next_code_point(std::string_view utf8, std::size_t& pos);
void append_utf8(std::string& out, std::uint32_t code_point);
inline int columns_of(std::uint32_t code_point) { return code_point < 0x80 ? 1 : 2; }

}  // namespace kiseki
