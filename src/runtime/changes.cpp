/*
 * Brings the last shown picture up to date by recomposing only the marked tiles. Each one is
 * composed into a small buffer, compared with the stored picture line by line, and copied where it
 * differs. Tiles that really changed are gathered into runs along a tile row, and a run may then
 * extend a rectangle from the row above.
 */
#include "runtime/changes.h"

#include <array>
#include <cstring>

#include "runtime/raster.h"

namespace kiseki {
namespace {

// Composes one tile and copies it into `shown` if it differs; true if it did.
bool refresh_tile(const Plane& plane, const TextScreen& text, int column, int row, Picture& shown) {
  std::array<std::uint8_t, kTileWidth * kTileHeight> tile;
  const PixelRect area{column * kTileWidth, row * kTileHeight, kTileWidth, kTileHeight};
  compose_area(plane, text, area, tile.data(), kTileWidth);
  bool differs = false;
  for (int y = 0; y < kTileHeight; ++y) {
    std::uint8_t* line = shown.data() + (area.y + y) * kPlaneWidth + area.x;
    const std::uint8_t* fresh = tile.data() + y * kTileWidth;
    if (std::memcmp(line, fresh, kTileWidth) != 0) {
      std::memcpy(line, fresh, kTileWidth);
      differs = true;
    }
  }
  return differs;
}

}  // namespace

void update_shown(const Plane& plane, const TextScreen& text, TileMask& touched, Picture& shown,
                  std::vector<PixelRect>& changed) {
  changed.clear();
  for (int row = 0; row < kTileRows; ++row) {
    int run = -1;  // first column of the current run of changed tiles
    // Goes one column past the last, where nothing can change, so that a run reaching the right
    // edge is closed too.
    for (int column = 0; column <= kTileColumns; ++column) {
      bool changes = false;
      if (column < kTileColumns) {
        std::uint8_t& mark = touched[static_cast<std::size_t>(row * kTileColumns + column)];
        changes = mark != 0 && refresh_tile(plane, text, column, row, shown);
        mark = 0;
      }
      if (changes && run < 0) run = column;
      if (changes || run < 0) continue;
      // `column` is the first tile after the run: changed tiles 2 to 4 close at column 5, three
      // tiles wide.
      const PixelRect piece{run * kTileWidth, row * kTileHeight, (column - run) * kTileWidth, kTileHeight};
      run = -1;
      bool joined = false;
      for (PixelRect& above : changed) {
        if (above.x == piece.x && above.w == piece.w && above.y + above.h == piece.y) {
          above.h += kTileHeight;
          joined = true;
          break;
        }
      }
      if (!joined) changed.push_back(piece);
    }
  }
}

}  // namespace kiseki
