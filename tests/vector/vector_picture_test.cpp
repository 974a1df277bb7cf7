// The vector picture against the program's own: the SVG (rasterised by
// rsvg-convert) and the PDF (by pdftoppm) hold the figure of screen.png, colour
// by colour, and the text rows of the character screen as text; the same run
// gives the same bytes; the PDF passes qpdf's check with its font embedded; the
// SVG names itself and every part.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "hosts/pictures/palette.h"
#include "hosts/vector/vector_picture.h"
#include "hosts/vector_pdf/vector_pdf.h"
#include "hosts/words/description.h"
#include "pictures_support.h"
#include "temporary_folder.h"
#include "test_support.h"

namespace kiseki::testing {
namespace {

// cairo keeps its fonts and fontconfig its configuration for the process: at
// its end both are handed back, every surface of the tests being gone.
class FontCaches : public ::testing::Environment {
 public:
  // cairo's cached fonts can hold fontconfig objects, so cairo must let go of them before
  // fontconfig is shut down; the other order would finish fontconfig while they are still
  // referenced.
  void TearDown() override {
    cairo_debug_reset_static_data();
    FcFini();
  }
};
// googletest takes ownership of the environment and deletes it. The variable exists only so that
// the registration runs during static initialisation, before the tests start.
const auto* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);

// A tool of the test packages, run through the shell; its exit status.
int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }
// Inside single quotes the shell takes spaces and special characters literally; the path must not
// contain a single quote itself.
std::string quoted(const std::filesystem::path& path) {
  std::string out(1, '\'');
  out += path.string();
  out += '\'';
  return out;
}

// The output of a tool.
std::string output_of(const std::string& command) {
  // Only standard output is collected and the exit status is dropped. A tool that is missing or
  // fails early gives an empty or short string, which then fails the comparison in the caller.
  std::string out;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, read);
  ::pclose(pipe);
  return out;
}

// Pixels are stored row by row, so (x, y) is at y * width + x, each as 0xRRGGBB, the form in which
// palette colours are compared with them.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
};

std::optional<Raster> decode_any_png(const std::filesystem::path& path) {
  const std::string bytes = file_bytes(path);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  // Asking for RGB makes libpng convert whatever the file holds to three 8-bit samples a pixel.
  // With the row stride given as 0 the rows are packed without padding, so pixel k starts at byte
  // 3 * k.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
  Raster raster{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  png_image_free(&image);
  raster.rgb.resize(pixels.size() / 3);
  // The bytes 58, B8, FF (hexadecimal) become 0x58B8FF.
  for (std::size_t k = 0; k < raster.rgb.size(); ++k)
    raster.rgb[k] = (std::uint32_t{pixels[3 * k]} << 16) | (std::uint32_t{pixels[3 * k + 1]} << 8) | pixels[3 * k + 2];
  return raster;
}

// The PDF's figure at 4 device pixels a picture pixel, aliasing off, each
// picture pixel taken at its centre: at the default scale the figure lies from
// (20.5 mm, 25 mm), which at 254 dpi is (205, 250).
std::optional<Raster> pdf_raster(const std::filesystem::path& pdf, const std::filesystem::path& folder) {
  const auto stem = folder / "pdf";
  // At 254 dpi a millimetre is 10 device pixels, so a picture pixel of 0.4 mm is 4 of them and the
  // figure is 2560 x 1600. With -singlefile pdftoppm adds no page number to the stem, so the
  // output is exactly pdf.png.
  if (run("pdftoppm -r 254 -x 205 -y 250 -W 2560 -H 1600 -aa no -aaVector no -singlefile -png " + quoted(pdf) + " " +
          quoted(stem)) != 0)
    return std::nullopt;
  const auto big = decode_any_png(folder / "pdf.png");
  if (!big || big->width != 4 * kPlaneWidth || big->height != 4 * kPlaneHeight) return std::nullopt;
  Raster raster{kPlaneWidth, kPlaneHeight, std::vector<std::uint32_t>(kPlaneWidth * kPlaneHeight)};
  // Offset 2 in each block of 4 x 4 stays away from the block's edges, where neighbouring shapes
  // meet. Picture pixel (1, 0) is read from column 6 of row 2 in the large raster.
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x)
      raster.rgb[static_cast<std::size_t>(y * kPlaneWidth + x)] =
          big->rgb[static_cast<std::size_t>((4 * y + 2) * big->width + 4 * x + 2)];
  return raster;
}

std::optional<Raster> svg_raster(const std::filesystem::path& svg, const std::filesystem::path& folder) {
  const auto png = folder / "svg.png";
  // At 640 x 400 one pixel of the raster stands for one pixel of the plane, so no resampling is
  // needed; expect_same_figure checks the size that came out.
  if (run("rsvg-convert -w 640 -h 400 -o " + quoted(png) + " " + quoted(svg)) != 0) return std::nullopt;
  return decode_any_png(png);
}

// Where text stands (the labels' and the rows' characters): compared as text,
// not as pixels.
std::vector<bool> text_mask(const VectorFigure& figure) {
  std::vector<bool> mask(kPlaneWidth * kPlaneHeight, false);
  // Covers the character's box and 1 pixel around it, since the rasterisers draw outlines that can
  // spill over the cell. The bounds are clipped to the plane, so a character in the first or last
  // row or column cannot index outside the mask. A box at left 8 of width 8 masks x from 7 to 16.
  auto cover = [&mask](int left, int top, int width) {
    for (int y = std::max(0, top - 1); y < std::min(kPlaneHeight, top + kCellHeight + 1); ++y)
      for (int x = std::max(0, left - 1); x < std::min(kPlaneWidth, left + width + 1); ++x)
        mask[static_cast<std::size_t>(y * kPlaneWidth + x)] = true;
  };
  for (const VectorGroup& g : figure.groups)
    for (const VectorLabel& l : g.labels) {
      // A label has one starting point for its whole text, so the position of each character is
      // found by adding up widths: 8 for ASCII and 16 for the rest. next_code_point moves `pos`
      // on, which ends the loop.
      int x = static_cast<int>(l.x);
      std::size_t pos = 0;
      while (pos < l.text.size()) {
        const int width = next_code_point(l.text, pos) < 0x80 ? 8 : 16;
        cover(x, static_cast<int>(l.y), width);
        x += width;
      }
    }
  for (const VectorTextRow& row : figure.rows)
    for (const VectorCharacter& c : row.characters)
      cover(c.column * kCellWidth, row.row * kCellHeight, columns_of(c.code_point) * kCellWidth);
  return mask;
}

// The share of `from`'s pixels of `colour` (outside the mask) that have a pixel
// of that colour in `to` within 1 pixel; 1 when there are none.
double share_near(const std::vector<std::uint32_t>& from, const std::vector<std::uint32_t>& to,
                  const std::vector<bool>& mask, std::uint32_t colour) {
  int total = 0;
  int near = 0;
  for (int y = 0; y < kPlaneHeight; ++y)
    for (int x = 0; x < kPlaneWidth; ++x) {
      const auto k = static_cast<std::size_t>(y * kPlaneWidth + x);
      // The mask applies to the pixels being counted, not to the neighbours looked up in `to`, so
      // a line that ends beside a label can still find its match under the text.
      if (mask[k] || from[k] != colour) continue;
      ++total;
      bool found = false;
      // Looks at the 3 x 3 block around the pixel and stops at the first match. The 1 pixel of
      // slack allows for rasterisers that round an edge to the other side.
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          found = nx >= 0 && ny >= 0 && nx < kPlaneWidth && ny < kPlaneHeight &&
                  to[static_cast<std::size_t>(ny * kPlaneWidth + nx)] == colour;
        }
      if (found) ++near;
    }
  // A colour absent from `from` counts as fully matched, so one direction alone proves little; the
  // call with the two pictures exchanged gives 0 if the colour exists only in the other one.
  return total == 0 ? 1.0 : static_cast<double>(near) / total;
}

// Compares both ways: from the screen to the raster finds parts the vector picture lacks, and from
// the raster to the screen finds parts it has too many. The size checks come first because
// share_near indexes both pictures by the plane's size. A failed ASSERT here leaves this function
// only, not the calling test.
void expect_same_figure(const Rgb& png, const Raster& raster, const VectorFigure& figure, const Palette& palette,
                        const char* what) {
  ASSERT_EQ(raster.width, kPlaneWidth);
  ASSERT_EQ(raster.height, kPlaneHeight);
  const std::vector<bool> mask = text_mask(figure);
  // A colour is checked once however many shapes use it. The locus circles and lines add no colour
  // of their own to the set, but a colour they share with another kind of shape is still compared
  // over the whole picture.
  std::set<int> colours;
  for (const VectorGroup& g : figure.groups)
    for (const VectorShape& s : g.shapes)
      if (s.kind != VectorShape::Kind::LocusCircle && s.kind != VectorShape::Kind::LocusLine) colours.insert(s.colour);
  for (const int colour : colours) {
    const std::uint32_t rgb = palette[static_cast<std::size_t>(colour)];
    // The threshold lets 2 pixels in 100 go without a neighbour of their colour, for places such
    // as crossings and line ends.
    EXPECT_GE(share_near(png, raster.rgb, mask, rgb), 0.98) << what << ": colour " << colour << " of screen.png";
    EXPECT_GE(share_near(raster.rgb, png, mask, rgb), 0.98) << what << ": colour " << colour << " of the raster";
  }
}

// The rows of the character screen as state.json writes them, right-trimmed.
std::string trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// Characters at columns back into rows of text.
using Rows = std::map<int, std::string>;
// Only the first column of a character gets an entry. A character two columns wide at column 3 is
// stored at 3, and the next one goes to 5.
void put(std::map<int, std::map<int, std::uint32_t>>& cells, int row, int column, std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::uint32_t cp = next_code_point(utf8, pos);
    cells[row][column] = cp;
    column += columns_of(cp);
  }
}
// The maps are walked in ascending order, so missing columns can be filled with spaces on the way.
// A single A at column 2 gives two spaces and then A. `at` moves by the character's width, not by
// 1, so the second half of a wide character is not taken for a gap.
Rows rows_of(const std::map<int, std::map<int, std::uint32_t>>& cells) {
  Rows rows;
  for (const auto& [row, columns] : cells) {
    std::string text;
    int at = 0;
    for (const auto& [column, cp] : columns) {
      while (at < column) {
        text += ' ';
        ++at;
      }
      append_utf8(text, cp);
      at += columns_of(cp);
    }
    rows[row] = text;
  }
  return rows;
}

// Empty rows are left out, because the maps read back from the SVG and the PDF have no entry for a
// row without characters and are compared whole.
Rows runtime_rows(const Runtime& runtime) {
  Rows rows;
  for (int row = 0; row < kRows; ++row) {
    const std::string text = trimmed(runtime.text().row_text(row));
    if (!text.empty()) rows[row] = text;
  }
  return rows;
}

// The SVG's rows: each <text> of the rows' group, its spans' characters at
// their x.
Rows svg_rows(const std::string& svg) {
  std::map<int, std::map<int, std::uint32_t>> cells;
  // If the group is missing this is npos and the substr below throws, so the test fails instead of
  // comparing empty rows.
  const std::size_t group = svg.find("<g id=\"text-rows\"");
  // The lazy .*? ends at the first closing tag, so two rows are not merged into one match. The dot
  // does not match a newline, so a row's element has to stand on one line.
  const std::regex text_element("<text y=\"([0-9.]+)\">(.*?)</text>");
  const std::regex span("<tspan x=\"([0-9. ]+)\" fill=\"#[0-9A-F]{6}\">([^<]*)</tspan>");
  // The regex iterators keep positions inside the string they search, so it needs a name and must
  // outlive the loop; `spans` below is a copy for the same reason.
  const std::string rows_part = svg.substr(group);
  for (auto t = std::sregex_iterator(rows_part.begin(), rows_part.end(), text_element); t != std::sregex_iterator();
       ++t) {
    // The integer division accepts any y inside the row, from its top to just above the next row,
    // so a baseline gives the right row too.
    const int row = static_cast<int>(std::stod((*t)[1].str())) / kCellHeight;
    const std::string spans = (*t)[2].str();
    for (auto s = std::sregex_iterator(spans.begin(), spans.end(), span); s != std::sregex_iterator(); ++s) {
      // The x attribute lists one position for each character. With cells 8 wide, "16 24" puts the
      // first character at column 2 and the second at column 3.
      std::vector<int> xs;
      std::istringstream list((*s)[1].str());
      for (double x = 0; list >> x;) xs.push_back(static_cast<int>(x));
      const std::string characters = (*s)[2].str();
      std::size_t pos = 0;
      for (const int x : xs) {
        const std::size_t start = pos;
        next_code_point(characters, pos);
        // The slice from `start` to `pos` is the complete UTF-8 sequence of one character, which
        // put decodes again and stores at its own column.
        put(cells, row, x / kCellWidth, std::string_view(characters).substr(start, pos - start));
      }
    }
  }
  return rows_of(cells);
}

// The PDF's rows as pdftotext finds its words, each placed at its cell by its
// box (picture units of 0.4 mm from the figure's corner at 20.5 mm, 25 mm); the
// labels' words, off the rows' grid, are left out.
Rows pdf_rows(const std::filesystem::path& pdf, const VectorFigure& figure) {
  const std::string html = output_of("pdftotext -bbox " + quoted(pdf) + " -");
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  // The boxes come in points, so the millimetres are converted: one picture unit is about 1.134
  // points, and the figure's corner lies about 58.11 points from the left and 70.87 from the top.
  constexpr double kUnit = 0.4 * 72 / 25.4;
  constexpr double kLeft = 20.5 * 72 / 25.4;
  constexpr double kTop = 25 * 72 / 25.4;
  std::map<int, std::map<int, std::uint32_t>> cells;
  for (auto w = std::sregex_iterator(html.begin(), html.end(), word); w != std::sregex_iterator(); ++w) {
    const double x = (std::stod((*w)[1].str()) - kLeft) / kUnit;
    // The middle of the box is used because its height follows the font and not the cell; the top
    // edge alone could fall into the row above.
    const double middle = ((std::stod((*w)[2].str()) + std::stod((*w)[4].str())) / 2 - kTop) / kUnit;
    const std::string text = (*w)[5].str();
    bool is_label = false;
    // A word counts as a label only if its text is equal and its place fits: the left edge within
    // 2 units and the middle within 6 of the label's centre, 8 below its y. The same word standing
    // in a text row therefore stays in.
    for (const VectorGroup& g : figure.groups)
      for (const VectorLabel& l : g.labels)
        is_label = is_label || (text == l.text && std::fabs(x - l.x) < 2 && std::fabs(middle - l.y - 8) < 6);
    if (is_label) continue;
    // The row is cut down, since the middle lies well inside it, but the column is rounded, since
    // the left edge may fall slightly short: with cells 8 wide, x = 79.6 gives 9.95 and so column
    // 10. The spaces between words are not in the output; rows_of restores them from the columns.
    put(cells, static_cast<int>(middle / kCellHeight), static_cast<int>(std::lround(x / kCellWidth)), text);
  }
  return rows_of(cells);
}

// Empty when `open` is not found; everything after `open` when `close` is not.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return {};
  const std::size_t from = start + open.size();
  return text.substr(from, text.find(close, from) - from);
}

// The ampersand comes last, or "&amp;lt;" would first become "&lt;" and then wrongly "<". Each
// search goes on one place after the replacement, so a character just put in is not read as the
// start of another entity.
std::string unescaped(std::string text) {
  for (const auto& [entity, character] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, entity.size(), character);
  }
  return text;
}

struct FigureCase {
  const char* name;
  Tokens tokens;
  double time;
  int sweep_frame = 0;                  // taken at this frame of the sweep; 0: where the keys run out
  std::vector<const char*> parts = {};  // groups the figure must name
};
// googletest finds this overload by the argument's type and prints the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const FigureCase& c, std::ostream* out) { *out << c.name; }

// The figure, the picture and the rows where the case stands.
struct Taken {
  VectorFigure figure;
  Picture picture{};
  Rows rows;
};

Taken take(const FigureCase& c) {
  Machine machine(c.tokens, {}, c.time);
  std::optional<Taken> taken;
  int sweep_frames = 0;
  SweepGround ground;
  // The ground is brought up to date at each key wait of the run, and its model is later handed to
  // vector_figure. It has to be set before run() starts.
  machine.host.on_key_wait = [&] { ground.at_key_wait(machine.runtime); };
  if (c.sweep_frame > 0)
    machine.host.on_frame = [&](const Picture&) {
      // The order of the tests matters: the counter goes up only while the runtime is pausing and
      // nothing has been taken yet. For sweep_frame 90 the first 89 such frames return, the 90th
      // is taken, and the rest of the run leaves it alone.
      if (taken || !machine.runtime.pausing() || ++sweep_frames != c.sweep_frame) return;
      // Figure, picture and rows are taken within one callback, so they show the same moment and
      // can be compared with each other.
      taken = Taken{vector_figure(machine.runtime, ground.model()), machine.runtime.picture(),
                    runtime_rows(machine.runtime)};
    };
  machine.run();
  // Cases with sweep_frame 0 have set no frame callback and are taken here, in the state where the
  // run stopped.
  if (!taken)
    taken =
        Taken{vector_figure(machine.runtime, ground.model()), machine.runtime.picture(), runtime_rows(machine.runtime)};
  return *taken;
}

class VectorPicture : public ::testing::TestWithParam<FigureCase> {};

TEST_P(VectorPicture, RastersHoldTheScreensFigureAndItsRows) {
  const FigureCase& c = GetParam();
  const Taken taken = take(c);
  // A figure without groups has no colours to compare, so a half-done sweep that came out empty
  // would otherwise pass without testing anything.
  ASSERT_FALSE(c.sweep_frame > 0 && taken.figure.groups.empty());
  TemporaryFolder folder;
  struct PaletteCase {
    VectorOptions options;
    Palette palette;
  };
  // The options colour the vector files and the palette colours the reference picture, so the two
  // in each entry must belong together. Print is the entry that also covers English.
  for (const PaletteCase& p : {PaletteCase{{PaletteKind::Screen, false, Language::Ja}, kScreenPalette},
                               PaletteCase{{PaletteKind::Print, false, Language::En}, kPrintPalette},
                               PaletteCase{{PaletteKind::Screen, true, Language::Ja}, kHighContrastPalette}}) {
    const std::string svg = svg_document(taken.figure, p.options);
    const std::vector<unsigned char> pdf = pdf_document(taken.figure, p.options);
    ASSERT_FALSE(pdf.empty());
    const auto svg_path = folder.path() / "figure.svg";
    const auto pdf_path = folder.path() / "figure.pdf";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tools below open it.
    std::ofstream(svg_path, std::ios::binary) << svg;
    std::ofstream(pdf_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    // The run is played once; the same picture is coloured anew for each palette.
    const Rgb png = rgb_of(taken.picture, p.palette);
    const auto from_svg = svg_raster(svg_path, folder.path());
    // This must stop the test, since the next line dereferences the result.
    ASSERT_TRUE(from_svg) << "rsvg-convert (librsvg2-bin) could not rasterise the SVG";
    expect_same_figure(png, *from_svg, taken.figure, p.palette, "SVG");
    const auto from_pdf = pdf_raster(pdf_path, folder.path());
    ASSERT_TRUE(from_pdf) << "pdftoppm (poppler-utils) could not rasterise the PDF";
    expect_same_figure(png, *from_pdf, taken.figure, p.palette, "PDF");

    // The maps compare row numbers as well as texts, so a row moved up or down fails even if its
    // text is right.
    EXPECT_EQ(svg_rows(svg), taken.rows);
    EXPECT_EQ(pdf_rows(pdf_path, taken.figure), taken.rows);
    // The same figure, the same bytes.
    EXPECT_EQ(svg_document(taken.figure, p.options), svg);
    EXPECT_EQ(pdf_document(taken.figure, p.options), pdf);
    // qpdf ends with a status other than 0 for warnings too, so a file that is merely odd fails
    // here. std::system returns the shell's wait status, not the plain exit code, but 0 means
    // success in both.
    EXPECT_EQ(run("qpdf --check " + quoted(pdf_path)), 0);
    const std::string fonts = output_of("pdffonts " + quoted(pdf_path));
    // pdffonts puts a subset tag in front of the name of a subset font, so the name is searched
    // for and not compared as a whole.
    EXPECT_NE(fonts.find("NotoSansCJKjp"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find(" yes yes "), std::string::npos) << "the font embedded as a subset:\n" << fonts;
  }
}

TEST_P(VectorPicture, SvgNamesItselfAndEveryPart) {
  const FigureCase& c = GetParam();
  const Taken taken = take(c);
  for (const Language lang : {Language::Ja, Language::En}) {
    const std::string svg = svg_document(taken.figure, {PaletteKind::Screen, false, lang});
    const bool ja = lang == Language::Ja;
    EXPECT_EQ(between(svg, "<title id=\"figure-title\">", "</title>"), ja ? "軌跡の図" : "The locus figure");
    // The description is turned back from its escaped form, so that it can be compared with the
    // figure's own text even if it holds characters such as < or &.
    EXPECT_EQ(unescaped(between(svg, "<desc id=\"figure-desc\">", "</desc>")),
              ja ? taken.figure.description.ja : taken.figure.description.en);
    EXPECT_NE(svg.find(ja ? "lang=\"ja\"" : "lang=\"en\""), std::string::npos);
    EXPECT_NE(svg.find("role=\"img\" aria-labelledby=\"figure-title figure-desc\""), std::string::npos);
    // Every part's group has a name, as its label and its title.
    const std::regex group("<g id=\"([a-z-]+)\" role=\"group\" aria-label=\"([^\"]+)\">\n<title>([^<]+)</title>");
    // A set, so that two groups with the same id count once and the size check below fails for
    // them.
    std::set<std::string> named;
    for (auto g = std::sregex_iterator(svg.begin(), svg.end(), group); g != std::sregex_iterator(); ++g) {
      EXPECT_EQ((*g)[2].str(), (*g)[3].str());
      named.insert((*g)[1].str());
    }
    // The pattern matches only groups with a label and a title directly after the opening tag; a
    // part lacking either is not counted and leaves the number too small.
    EXPECT_EQ(named.size(), taken.figure.groups.size());
    // The case lists the parts it cares about, not all of them, so further groups in the figure
    // are allowed.
    for (const char* part : c.parts) EXPECT_TRUE(named.count(part)) << part;
  }
}

// docs/screenshots.txt's pictures, a lesson's marks, sweeps half done and done.
INSTANTIATE_TEST_SUITE_P(
    Figures, VectorPicture,
    ::testing::Values(
        FigureCase{"Menu", {}, 0},
        FigureCase{
            "ReadmePoint",
            {"1", "DOWN", "DOWN", "DOWN", "DOWN", "ENTER", "DOWN", "DOWN", "DOWN", "DOWN", "ENTER", "5", "ENTER"},
            2,
            0,
            {"point-a", "sweep", "marks", "segment-ap", "locus"}},
        FigureCase{"ReadmeLine",
                   {"2", "RIGHT", "RIGHT", "RIGHT", "ENTER", "5", "ENTER"},
                   2,
                   0,
                   {"line-l", "sweep", "marks", "sweep-perpendicular", "locus"}},
        FigureCase{"ReadmePointLine",
                   {"3", "UP", "UP", "UP", "RIGHT", "RIGHT", "5", "ENTER"},
                   2,
                   0,
                   {"point-a", "sweep", "bars", "line-l", "sweep-perpendicular", "locus"}},
        FigureCase{"PointMarks",
                   {"1", "DOWN", "ENTER", "DOWN", "DOWN", "DOWN", "ENTER", "UP"},
                   7,
                   0,
                   {"point-a", "point-p", "segment-ap", "marks"}},
        FigureCase{"LineMarks",
                   {"2", "RIGHT", "ENTER", "RIGHT", "RIGHT", "ENTER"},
                   8,
                   0,
                   {"line-l", "points", "perpendicular", "marks"}},
        FigureCase{"PointLineMoved",
                   {"3", "DOWN", "DOWN", "RIGHT", "RIGHT", "RIGHT"},
                   9,
                   0,
                   {"point-a", "point-p", "segment-ap", "line-l", "points-q", "perpendicular"}},
        FigureCase{"PointHalfSwept", {"1", "5", "ENTER"}, 41, 90, {"sweep", "segment-ap"}},
        FigureCase{"LineHalfSwept", {"2", "RIGHT", "ENTER", "5", "ENTER"}, 42, 130, {"sweep", "sweep-perpendicular"}},
        FigureCase{"PointLineHalfSwept", {"3", "5", "ENTER"}, 43, 90, {"sweep", "bars", "sweep-perpendicular"}},
        FigureCase{"PointSwept", {"1", "5", "ENTER"}, 11, 0, {"sweep", "locus"}},
        FigureCase{"LineSwept", {"2", "5", "ENTER"}, 12, 0, {"sweep", "locus"}},
        FigureCase{"PointLineSwept", {"3", "5", "ENTER"}, 13, 0, {"sweep", "locus"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace kiseki::testing
