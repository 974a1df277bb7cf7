/*
 * Each check scans in reading order and returns a description of the first broken rule it meets,
 * so an empty string means the whole screen was gone through.
 */
#include "invariants.h"

namespace kiseki::fuzz {

std::string check_colours(const Picture& picture) {
  // Pixels lie row after row: with 640 to a row, k = 1283 is reported as (3, 2).
  for (std::size_t k = 0; k < picture.size(); ++k)
    if (picture[k] >= kColourCount)
      return "colour " + std::to_string(picture[k]) + " at (" + std::to_string(k % kPlaneWidth) + ", " +
             std::to_string(k / kPlaneWidth) + ")";
  return {};
}

std::string check_cells(const TextScreen& text) {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = text.cell(column, row);
      const std::string where = " at column " + std::to_string(column) + ", row " + std::to_string(row);
      if (cell.colour >= kColourCount) return "text colour " + std::to_string(cell.colour) + where;
      if (cell.continuation) {
        // Column 0 gets a null left, tested first, so nothing before the row is read; a second
        // continuation in succession fails too.
        const Cell* left = column > 0 ? &text.cell(column - 1, row) : nullptr;
        if (left == nullptr || left->continuation || columns_of(left->code_point) != 2)
          return "the right half of a full-width character without its left half" + where;
      } else if (columns_of(cell.code_point) == 2) {
        // The last column fails before its missing right neighbour would be read.
        if (column + 1 == kColumns || !text.cell(column + 1, row).continuation)
          return "the left half of a full-width character without its right half" + where;
      }
    }
  }
  return {};
}

}  // namespace kiseki::fuzz
