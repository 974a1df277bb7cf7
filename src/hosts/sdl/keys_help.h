#pragma once
// The window's keys and the pointer's gestures, as F1 shows them over the
// picture: a panel the window draws in the program's font (the runtime's
// Unifont glyphs) over a copy of the program's picture, which stays as it is
// underneath. Its texts are the window's messages, in the reader's language.
// No window system here.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/messages/messages.h"
#include "runtime/font.h"
#include "runtime/screen.h"

namespace kiseki {

// The panel's lines, the heading first; an empty one is a gap.
inline constexpr std::array kKeysHelpLines = {
    to_translate("Keys and gestures (F1 or Esc: close)"),
    to_translate("Digits, arrows, Enter: as the screen asks"),
    to_translate("F11 or Alt+Enter: fullscreen (Esc leaves it)"),
    to_translate("F5 / F6: slower / faster demonstrations"),
    to_translate("Pause or F7: hold and go on"),
    to_translate("F8 while held: on to the next picture"),
    to_translate("F9: the demonstration again on the same figure"),
    to_translate("F10: copy the run's record to the clipboard"),
    to_translate("F12: save the picture (PNG)"),
    to_translate("Shift+F12: start / stop recording a GIF"),
    "",
    to_translate("Mouse and touch:"),
    to_translate("drag a lesson's point to move it"),
    to_translate("tap the point for a trace mark, elsewhere to send it there"),
    to_translate("tap a menu item, or the answer at the end"),
    to_translate("Closing the window ends the program."),
};

// What the title says for the first seconds after the start, until a key or a
// press shows that the user has found the window.
inline constexpr const char* kKeysHelpHint = to_translate("F1: keys and gestures");
inline constexpr double kKeysHelpHintLasts_s = 8.0;

// The panel's lines in the reader's language.
inline std::vector<std::string> keys_help_lines() {
  std::vector<std::string> lines;
  // An empty text is no message: gettext would give the catalogue's header.
  for (const char* line : kKeysHelpLines) lines.emplace_back(*line == '\0' ? line : translated(line));
  return lines;
}

// The characters of UTF-8 text; a byte that starts none counts as U+FFFD.
inline std::vector<std::uint32_t> code_points(std::string_view text) {
  std::vector<std::uint32_t> found;
  for (std::size_t k = 0; k < text.size();) {
    const auto lead = static_cast<unsigned char>(text[k]);
    const int length = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
    std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    bool whole = length > 0 && k + static_cast<std::size_t>(length) <= text.size();
    for (int n = 1; whole && n < length; ++n) {
      const auto next = static_cast<unsigned char>(text[k + static_cast<std::size_t>(n)]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3Fu);
    }
    found.push_back(whole ? code : 0xFFFD);
    k += whole ? static_cast<std::size_t>(length) : 1;
  }
  return found;
}

// The width the font draws a character at: a glyph's own, else a blank cell.
inline int glyph_width_px(std::uint32_t code_point) {
  const Glyph* glyph = find_glyph(code_point);
  return glyph != nullptr ? glyph->width_px : kCellWidth;
}

inline int text_width_px(std::string_view text) {
  int width = 0;
  for (const std::uint32_t code : code_points(text)) width += glyph_width_px(code);
  return width;
}

// The panel's look, in the screen's colour indices (the window maps them
// through the palette it shows, --contrast high's too).
inline constexpr std::uint8_t kKeysHelpBackground = 0;
inline constexpr std::uint8_t kKeysHelpFrame = 9;
inline constexpr std::uint8_t kKeysHelpHeading = 14;
inline constexpr std::uint8_t kKeysHelpText = 15;
inline constexpr int kKeysHelpMargin_px = 14;  // from the frame to the text
inline constexpr int kKeysHelpFrame_px = 2;
inline constexpr int kKeysHelpLineHeight_px = 20;  // a 16-pixel glyph and its gap

// Where the panel for `lines` goes: centred, as large as its longest line and
// all its lines need, within the picture.
inline PixelRect keys_help_panel(const std::vector<std::string>& lines) {
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, text_width_px(line));
  const int w = std::min(kPlaneWidth, widest + 2 * (kKeysHelpMargin_px + kKeysHelpFrame_px));
  const int h = std::min(kPlaneHeight, static_cast<int>(lines.size()) * kKeysHelpLineHeight_px +
                                           2 * (kKeysHelpMargin_px + kKeysHelpFrame_px) - 4);
  return {(kPlaneWidth - w) / 2, (kPlaneHeight - h) / 2, w, h};
}

// Draws the panel with `lines` over `picture`; returns the panel's place.
// Nothing outside it changes.
inline PixelRect draw_keys_help(Picture& picture, const std::vector<std::string>& lines) {
  const PixelRect panel = keys_help_panel(lines);
  const auto put = [&picture, &panel](int x, int y, std::uint8_t colour) {
    if (x >= panel.x && x < panel.x + panel.w && y >= panel.y && y < panel.y + panel.h)
      picture[static_cast<std::size_t>(y * kPlaneWidth + x)] = colour;
  };
  for (int y = panel.y; y < panel.y + panel.h; ++y)
    for (int x = panel.x; x < panel.x + panel.w; ++x) {
      const bool frame = x < panel.x + kKeysHelpFrame_px || x >= panel.x + panel.w - kKeysHelpFrame_px ||
                         y < panel.y + kKeysHelpFrame_px || y >= panel.y + panel.h - kKeysHelpFrame_px;
      put(x, y, frame ? kKeysHelpFrame : kKeysHelpBackground);
    }
  const int left = panel.x + kKeysHelpFrame_px + kKeysHelpMargin_px;
  int top = panel.y + kKeysHelpFrame_px + kKeysHelpMargin_px;
  for (std::size_t n = 0; n < lines.size(); ++n, top += kKeysHelpLineHeight_px) {
    const std::uint8_t colour = n == 0 ? kKeysHelpHeading : kKeysHelpText;
    int x = left;
    for (const std::uint32_t code : code_points(lines[n])) {
      if (const Glyph* glyph = find_glyph(code))
        for (int row = 0; row < 16; ++row)
          for (int column = 0; column < glyph->width_px; ++column)
            if ((glyph->rows[row] >> (15 - column)) & 1u) put(x + column, top + row, colour);
      x += glyph_width_px(code);
    }
  }
  return panel;
}

}  // namespace kiseki
