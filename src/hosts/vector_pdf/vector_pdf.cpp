/*
 * Draws a finished VectorFigure on one cairo PDF page and returns the file's bytes in memory.
 * pdf_document sets up the page with one unit a picture pixel, paints the background, then the
 * groups, then the text rows, leaving shapes and labels to draw_shape and draw_text. cairo hands
 * the file over through append, and the vector is complete only once the surface is finished.
 * set_language edits it after that, since it needs the cross-reference table at the file's end.
 */
#include "hosts/vector_pdf/vector_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace kiseki {
namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kA4LongMm = 297;
constexpr double kA4ShortMm = 210;
constexpr double kMarginMm = 10;
// The baseline of a 16-unit line of text from its top, as in the SVG.
constexpr double kBaseline = 14;
constexpr const char* kFont = "Noto Sans CJK JP";

// cairo may call this many times for one document, so each piece goes on the end of the vector
// behind closure. That vector has to live until the surface is finished.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void set_colour(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void draw_shape(cairo_t* cr, const VectorShape& s) {
  using Kind = VectorShape::Kind;
  switch (s.kind) {
    case Kind::Ring:
      // cairo_show_text leaves a current point behind; without a new sub-path the arc would begin
      // with a line from the last label to the ring.
      cairo_new_sub_path(cr);
      cairo_arc(cr, s.x1 + 0.5, s.y1 + 0.5, s.radius, 0, 2 * 3.141592653589793);
      cairo_stroke(cr);
      break;
    case Kind::Segment:
      cairo_move_to(cr, s.x1 + 0.5, s.y1 + 0.5);
      cairo_line_to(cr, s.x2 + 0.5, s.y2 + 0.5);
      cairo_stroke(cr);
      break;
    case Kind::BoxOutline:
      // The corners may come in either order. The stroke adds half a unit on each side, so x
      // corners 10 and 12 cover 10 to 13, the same extent FilledBox gets from its + 1.
      cairo_rectangle(cr, std::min(s.x1, s.x2) + 0.5, std::min(s.y1, s.y2) + 0.5, std::abs(s.x2 - s.x1),
                      std::abs(s.y2 - s.y1));
      cairo_stroke(cr);
      break;
    case Kind::FilledBox:
      cairo_rectangle(cr, std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::abs(s.x2 - s.x1) + 1,
                      std::abs(s.y2 - s.y1) + 1);
      cairo_fill(cr);
      break;
    case Kind::LocusCircle:
    case Kind::LocusLine:
      // Drawn by nothing: a PDF has no unpainted shape to hold them, and the
      // sweep's dots show the locus as the program does.
      break;
  }
}

// Each character at its place: 8 units an ASCII character, 16 any other.
void draw_text(cairo_t* cr, double x, double top, std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::uint32_t cp = next_code_point(utf8, pos);
    std::string character;
    append_utf8(character, cp);
    cairo_move_to(cr, x, top + kBaseline);
    cairo_show_text(cr, character.c_str());
    // Places come from this sum, not from the font's own advances: an "A" at x 100 puts the next
    // character at 108, and a kanji there puts the one after it at 124.
    x += cp < 0x80 ? 8 : 16;
  }
}

// The document's language in its catalogue, which cairo 1.16 has no call for:
// put in before the catalogue's end, with the cross-reference offsets behind it
// moved along.
void set_language(std::vector<unsigned char>& pdf, std::string_view lang) {
  std::string text(pdf.begin(), pdf.end());
  const std::size_t catalog = text.find("/Type /Catalog");
  if (catalog == std::string::npos) return;
  const std::string entry = "   /Lang (" + std::string(lang) + ")\n";
  // If no newline is found, npos + 1 wraps to 0, which the check of at below catches.
  const std::size_t at = text.find('\n', catalog) + 1;
  const std::size_t xref = text.rfind("\nxref\n");
  const std::size_t startxref = text.rfind("startxref\n");
  if (at == 0 || xref == std::string::npos || startxref == std::string::npos || xref < at) return;
  text.insert(at, entry);
  // With "ja" the entry is 14 bytes, so an object at offset 12345 behind the insertion is now at
  // 12359.
  const std::size_t delta = entry.size();
  // The table's entries are "0000012345 00000 n \n", 20 bytes each.
  std::size_t line = text.find('\n', text.find('\n', xref + delta + 1) + 1) + 1;
  const std::size_t table_end = text.find("trailer", line);
  for (; line + 20 <= table_end; line += 20) {
    // Byte 17 is 'n' for an object in use; a free entry's number is no file offset.
    if (text[line + 17] != 'n') continue;
    const std::size_t offset = std::strtoull(text.c_str() + line, nullptr, 10);
    // The catalogue object itself starts before the insertion, so its offset stays.
    if (offset < at) continue;
    char field[11];
    std::snprintf(field, sizeof field, "%010zu", offset + delta);
    text.replace(line, 10, field);
  }
  const std::size_t number_at = text.rfind("startxref\n") + 10;
  const std::size_t number_end = text.find('\n', number_at);
  const std::size_t old_start = std::strtoull(text.c_str() + number_at, nullptr, 10);
  // This number has no fixed width and can gain a digit (9990 + 14 is 10004), so all of it is
  // replaced.
  text.replace(number_at, number_end - number_at, std::to_string(old_start + delta));
  pdf.assign(text.begin(), text.end());
}

}  // namespace

std::vector<unsigned char> pdf_document(const VectorFigure& figure, const VectorOptions& options, double mm_per_pixel) {
  const bool ja = options.lang == Language::Ja;
  const double figure_w_mm = kPlaneWidth * mm_per_pixel;
  const double figure_h_mm = kPlaneHeight * mm_per_pixel;
  // Each side grows by itself: at 0.45 mm a pixel the figure is 288 x 180 mm and the page 308 x
  // 210 mm.
  const double page_w_mm = std::max(kA4LongMm, figure_w_mm + 2 * kMarginMm);
  const double page_h_mm = std::max(kA4ShortMm, figure_h_mm + 2 * kMarginMm);
  std::vector<unsigned char> bytes;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append, &bytes, page_w_mm * kPointsPerMm, page_h_mm * kPointsPerMm);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, ja ? "軌跡の図" : "The locus figure");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT,
                                 (ja ? figure.description.ja : figure.description.en).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "kiseki");
  // A fixed date, not the clock's: the same figure, the same bytes.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, "2000-01-01T00:00:00Z");
  cairo_t* cr = cairo_create(surface);
  const double scale = mm_per_pixel * kPointsPerMm;
  // The shift comes before the scale because it is in points; after the scale, coordinates, line
  // width and font size are in picture pixels.
  cairo_translate(cr, (page_w_mm - figure_w_mm) / 2 * kPointsPerMm, (page_h_mm - figure_h_mm) / 2 * kPointsPerMm);
  cairo_scale(cr, scale, scale);
  cairo_set_line_width(cr, 1);
  // Square caps add half a unit at each end, so a segment from pixel 10 to 12 covers both end
  // pixels.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);

  set_colour(cr, vector_colour(options, 0));
  cairo_rectangle(cr, 0, 0, kPlaneWidth, kPlaneHeight);
  cairo_fill(cr);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 16);
  for (const VectorGroup& g : figure.groups) {
    for (const VectorShape& s : g.shapes) {
      set_colour(cr, vector_colour(options, s.colour));
      draw_shape(cr, s);
    }
    for (const VectorLabel& l : g.labels) {
      set_colour(cr, vector_colour(options, l.colour));
      draw_text(cr, l.x, l.y, l.text);
    }
  }
  for (const VectorTextRow& row : figure.rows) {
    for (const VectorCharacter& c : row.characters) {
      std::string character;
      append_utf8(character, c.code_point);
      set_colour(cr, vector_colour(options, c.colour));
      cairo_move_to(cr, c.column * kCellWidth, row.row * kCellHeight + kBaseline);
      cairo_show_text(cr, character.c_str());
    }
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  // Finishing writes out the rest of the file and can still fail, so the status is read after it
  // and before the surface is destroyed.
  const bool failed = cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (failed) return {};
  set_language(bytes, ja ? "ja" : "en");
  return bytes;
}

}  // namespace kiseki
