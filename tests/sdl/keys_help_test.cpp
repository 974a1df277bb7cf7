// F1's panel of the window's keys: drawn over a copy of the picture, nothing of
// it outside the panel touched, every line of every language within the panel
// and in the program's font.
#include "hosts/sdl/keys_help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kiseki {
namespace {

// Runs the panel's English lines and their Japanese translations, read straight from the catalogue
// source, through the same checks. The English list is the key to the translations, so both
// languages have the same number of lines in the same order, heading first. One test measures the
// text against the panel without drawing; the later ones draw into a picture in memory and examine
// its pixels.
std::vector<std::string> english_lines() { return {kKeysHelpLines.begin(), kKeysHelpLines.end()}; }

// Every single-line translation of a language's catalogue source, by its English.
std::map<std::string, std::string> translations(const std::string& language) {
  std::ifstream file(std::string(KISEKI_SOURCE_DIR) + "/po/" + language + ".po");
  std::map<std::string, std::string> found;
  std::string line, english;
  // `from` is the index of the opening quote, and the last character is taken as the closing one:
  // msgid "F1" has 10 characters, so with from 6 this is substr(7, 2), F1.
  const auto quoted = [](const std::string& text, std::size_t from) {
    return text.size() > from + 1 ? text.substr(from + 1, text.size() - from - 2) : std::string();
  };
  while (std::getline(file, line)) {
    if (line.rfind("msgid \"", 0) == 0) english = quoted(line, 6);
    // An empty msgid, as in the catalogue's header or an entry whose text begins on the next line,
    // is passed over here.
    if (line.rfind("msgstr \"", 0) == 0 && !english.empty()) found[english] = quoted(line, 7);
  }
  return found;
}

std::vector<std::string> japanese_lines() {
  const auto japanese = translations("ja");
  std::vector<std::string> lines;
  for (const std::string& english : english_lines()) {
    if (english.empty()) {
      lines.push_back(english);
      continue;
    }
    const auto found = japanese.find(english);
    // EXPECT, since ASSERT cannot stand in a function that returns a value. A missing translation
    // falls back to the English line, which keeps the line count.
    EXPECT_TRUE(found != japanese.end() && !found->second.empty()) << "no Japanese for: " << english;
    lines.push_back(found != japanese.end() ? found->second : english);
  }
  return lines;
}

TEST(KeysHelp, CodePointsOfUtf8) {
  struct Case {
    std::string text;
    std::vector<std::uint32_t> expected;
  };
  // Each byte of a broken sequence gives its own U+FFFD. The literal after \x80 is split because
  // `a` is a hex digit and would join the escape.
  const std::vector<Case> cases = {
      {"F1", {'F', '1'}},
      {"操作", {0x64CD, 0x4F5C}},
      {"é・x", {0xE9, 0x30FB, 'x'}},
      {"\xE6\x93", {0xFFFD, 0xFFFD}},  // cut short
      {"\x80"
       "a",
       {0xFFFD, 'a'}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(code_points(c.text), c.expected) << c.text;
  EXPECT_EQ(text_width_px("F1: 操作方法"), 4 * 8 + 4 * 16);
}

TEST(KeysHelp, EveryLineOfEveryLanguageFitsThePanelInTheProgramsFont) {
  for (const auto& lines : {english_lines(), japanese_lines()}) {
    SCOPED_TRACE(lines.front());
    const PixelRect panel = keys_help_panel(lines);
    EXPECT_GT(panel.w, 0);
    EXPECT_LE(panel.w, kPlaneWidth);
    EXPECT_LE(static_cast<int>(lines.size()) * kKeysHelpLineHeight_px + 2 * kKeysHelpFrame_px, panel.h)
        << "every line within the panel's height";
    EXPECT_LE(panel.h, kPlaneHeight);
    for (const std::string& line : lines) {
      EXPECT_LE(text_width_px(line), panel.w - 2 * (kKeysHelpFrame_px + kKeysHelpMargin_px)) << line;
      for (const std::uint32_t code : code_points(line))
        EXPECT_NE(find_glyph(code), nullptr) << "no glyph for U+" << std::hex << code << " in: " << line;
    }
  }
}

TEST(KeysHelp, DrawnOverTheProgramsPictureOnlyWithinThePanel) {
  Picture picture{};
  // 7 and 16 share no factor, so 16 neighbouring pixels of a row hold all 16 colours and a stray
  // run of one colour shows. The row number is added because 640 * 7 is a multiple of 16, which
  // would make all rows alike.
  for (std::size_t k = 0; k < picture.size(); ++k) picture[k] = static_cast<std::uint8_t>((k * 7 + k / 640) % 16);
  for (const auto& lines : {english_lines(), japanese_lines()}) {
    SCOPED_TRACE(lines.front());
    Picture covered = picture;
    const PixelRect panel = draw_keys_help(covered, lines);
    EXPECT_EQ(panel.x, (kPlaneWidth - panel.w) / 2);
    EXPECT_EQ(panel.y, (kPlaneHeight - panel.h) / 2);
    std::map<std::uint8_t, int> inside;
    int outside_changed = 0;
    for (int y = 0; y < kPlaneHeight; ++y)
      for (int x = 0; x < kPlaneWidth; ++x) {
        const auto k = static_cast<std::size_t>(y * kPlaneWidth + x);
        if (x >= panel.x && x < panel.x + panel.w && y >= panel.y && y < panel.y + panel.h)
          ++inside[covered[k]];
        else
          outside_changed += covered[k] != picture[k];
      }
    EXPECT_EQ(outside_changed, 0);
    // The panel is its own colours alone: frame, ground, heading and text.
    for (const auto& [colour, count] : inside)
      EXPECT_TRUE(colour == kKeysHelpBackground || colour == kKeysHelpFrame || colour == kKeysHelpHeading ||
                  colour == kKeysHelpText)
          << int{colour} << " x" << count;
    // The panel's area less what the frame encloses: a 2 px frame on 100 x 50 gives 2 * 2 * (150 -
    // 4) = 584, which is 5000 - 96 * 46.
    EXPECT_EQ(inside[kKeysHelpFrame], 2 * kKeysHelpFrame_px * (panel.w + panel.h - 2 * kKeysHelpFrame_px));
    EXPECT_GT(inside[kKeysHelpHeading], 100);
    EXPECT_GT(inside[kKeysHelpText], 2 * inside[kKeysHelpHeading]) << "the lines below the heading";
  }
}

// The heading's first glyph lies where the text begins, pixel for pixel.
TEST(KeysHelp, TheHeadingIsTheFontsGlyphs) {
  const std::vector<std::string> lines = english_lines();
  Picture covered{};
  const PixelRect panel = draw_keys_help(covered, lines);
  // One byte serves as the code point only because the English heading begins with an ASCII
  // character.
  const Glyph* first = find_glyph(static_cast<unsigned char>(lines.front().front()));
  ASSERT_NE(first, nullptr);
  const int left = panel.x + kKeysHelpFrame_px + kKeysHelpMargin_px;
  const int top = panel.y + kKeysHelpFrame_px + kKeysHelpMargin_px;
  for (int row = 0; row < 16; ++row)
    for (int column = 0; column < first->width_px; ++column) {
      // Bit 15 of a row is its leftmost pixel, so column 0 shifts by 15.
      const bool ink = (first->rows[row] >> (15 - column)) & 1u;
      EXPECT_EQ(covered[static_cast<std::size_t>((top + row) * kPlaneWidth + left + column)],
                ink ? kKeysHelpHeading : kKeysHelpBackground)
          << row << "," << column;
    }
}

}  // namespace
}  // namespace kiseki
