#include "runtime/screen.h"

namespace kiseki {

std::uint32_t next_code_point(std::string_view utf8, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(utf8[pos++]);
  if (lead < 0x80) return lead;
  int length = 0;
  std::uint32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 1;
    cp = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2;
    cp = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3;
    cp = lead & 0x07u;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < length; ++k) {
    if (pos >= utf8.size() || (static_cast<unsigned char>(utf8[pos]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(utf8[pos++]) & 0x3Fu);
  }
  // Longer forms than needed, UTF-16's surrogates and numbers past U+10FFFF are
  // no characters: written out again, they would not be UTF-8.
  constexpr std::uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
  return cp;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void TextScreen::clear(std::uint8_t colour) {
  clear_colour_ = colour;
  for (auto& row : cells_) row.fill(Cell{U' ', colour, false});
  column_ = 0;
  row_ = 0;
}

void TextScreen::locate(int column, int row) {
  column_ = column < 0 ? 0 : (column >= kColumns ? kColumns - 1 : column);
  row_ = row < 0 ? 0 : (row >= kRows ? kRows - 1 : row);
}

void TextScreen::print(std::string_view utf8, std::uint8_t colour) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::uint32_t cp = next_code_point(utf8, pos);
    put(cp, columns_of(cp), colour);
  }
}

void TextScreen::new_line() {
  column_ = 0;
  if (++row_ >= kRows) {
    scroll_up();
    row_ = kRows - 1;
  }
}

// Takes a cell away from a full-width character it belonged to, so that no half
// of one is left standing.
void TextScreen::blank(int column, int row) {
  auto& line = cells_[static_cast<std::size_t>(row)];
  Cell& cell = line[static_cast<std::size_t>(column)];
  if (cell.continuation && column > 0) {
    line[static_cast<std::size_t>(column - 1)] = Cell{U' ', cell.colour, false};
  } else if (!cell.continuation && columns_of(cell.code_point) == 2 && column + 1 < kColumns) {
    line[static_cast<std::size_t>(column + 1)] = Cell{U' ', cell.colour, false};
  }
  cell = Cell{U' ', cell.colour, false};
}

void TextScreen::put(std::uint32_t code_point, int width, std::uint8_t colour) {
  // The cursor may stand just past the last column after a text that filled its
  // row; the next character, or one too wide for what is left, starts a new row.
  if (column_ + width > kColumns) new_line();
  blank(column_, row_);
  if (width == 2) blank(column_ + 1, row_);
  auto& line = cells_[static_cast<std::size_t>(row_)];
  line[static_cast<std::size_t>(column_)] = Cell{code_point, colour, false};
  if (width == 2) line[static_cast<std::size_t>(column_ + 1)] = Cell{code_point, colour, true};
  column_ += width;
}

void TextScreen::scroll_up() {
  for (int row = 1; row < kRows; ++row)
    cells_[static_cast<std::size_t>(row - 1)] = cells_[static_cast<std::size_t>(row)];
  cells_[kRows - 1].fill(Cell{U' ', clear_colour_, false});
}

std::string TextScreen::row_text(int row) const {
  std::string text;
  for (const Cell& cell : cells_[static_cast<std::size_t>(row)]) {
    if (!cell.continuation) append_utf8(text, cell.code_point);
  }
  return text;
}

}  // namespace kiseki
