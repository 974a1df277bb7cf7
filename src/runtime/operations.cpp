// The operations that the program's statements call.
#include <cmath>
#include <cstdio>

#include "runtime/font.h"
#include "runtime/raster.h"
#include "runtime/runtime.h"

namespace kiseki {
namespace {

// Keeps the low four bits: 17 becomes 1 and -1 becomes 15.
std::uint8_t colour_index(int colour) { return static_cast<std::uint8_t>(colour & 0x0F); }

}  // namespace

void PbSetMcbMain(const ModuleRecord& module) {
  // This entry point resets the variables as well; PbSetMcb() only switches the module and leaves
  // their values alone.
  zero_variables(module);
  Runtime::current().set_module(module);
}

void PbSetMcb(const ModuleRecord& module) { Runtime::current().set_module(module); }

void PbSetCurLineDbg(unsigned line) { Runtime::current().set_line(line); }

void PsCOLOR(int p1, int p2, int p3, int p4, unsigned mask) {
  const int values[4] = {p1, p2, p3, p4};
  Runtime::current().set_colours(values, mask);
}

void PsCLS(ClearMode mode) {
  Runtime& rt = Runtime::current();
  rt.text().clear(colour_index(rt.text_colour()));
  if (mode == ClearMode::TextAndGraphics) rt.plane().clear();
  rt.touch_text();
}

void PsLOCATE(int column, int row) { Runtime::current().text().locate(column, row); }

void PsPRINTs() {}

void PsPRINT5(std::string_view text, PrintEnd end) {
  Runtime& rt = Runtime::current();
  rt.text().print(text, colour_index(rt.text_colour()));
  if (end == PrintEnd::NewLine) rt.text().new_line();
  int missing = 0;
  // The loop has no step of its own: it relies on next_code_point() moving `pos` past the
  // character it reads.
  for (std::size_t pos = 0; pos < text.size();)
    if (find_glyph(next_code_point(text, pos)) == nullptr) ++missing;
  rt.count_missing(missing);
  rt.touch_text();
}

void PsPRINTend() {}

void PsLINE(Sng x1, Sng y1, Sng x2, Sng y2, LineMode mode, int colour, LineStyle style, int fill) {
  Runtime& rt = Runtime::current();
  const std::int64_t px1 = to_pixel(x1);
  const std::int64_t py1 = to_pixel(y1);
  const std::int64_t px2 = to_pixel(x2);
  const std::int64_t py2 = to_pixel(y2);
  // Taking away draws in colour 0, for the line or outline and for the fill, whatever colours were
  // passed.
  const bool take_away = mode == LineMode::TakeAway;
  const std::uint8_t c = take_away ? 0 : colour_index(colour);
  switch (style) {
    case LineStyle::Segment:
      draw_segment(rt.plane(), px1, py1, px2, py2, c);
      break;
    case LineStyle::BoxOutline:
      draw_box_outline(rt.plane(), px1, py1, px2, py2, c);
      break;
    case LineStyle::FilledBox:
      // The fill covers the border pixels too, so the outline must come second or it would be
      // painted over.
      fill_box(rt.plane(), px1, py1, px2, py2, take_away ? 0 : colour_index(fill));
      draw_box_outline(rt.plane(), px1, py1, px2, py2, c);
      break;
  }
  rt.touch();
}

void PsCIRCLE(Sng x, Sng y, Sng radius, int colour) {
  Runtime& rt = Runtime::current();
  draw_circle(rt.plane(), to_pixel(x), to_pixel(y), to_pixel(radius), colour_index(colour));
  rt.touch();
}

void PsSYMBOL40(Sng x, Sng y, std::string_view text, int colour) {
  Runtime& rt = Runtime::current();
  rt.count_missing(draw_text(rt.plane(), to_pixel(x), to_pixel(y), text, colour_index(colour)));
  rt.touch();
}

std::string PfINKEY24() { return Runtime::current().inkey(); }

std::string PfCHR24(int code) { return std::string(1, static_cast<char>(code)); }

double PfTIME() { return Runtime::current().read_clock(); }

void PaRandomize(double seed) { Runtime::current().randomize(seed); }

Sng PaRnd(int /*argument*/) { return Runtime::current().rnd(); }

void PsDIM(SngArray& array, int upper_bound) {
  array.upper_bound = upper_bound;
  // The upper bound is itself a valid index: a bound of 10 gives 11 elements, 0 to 10. Repeating
  // the call discards the old values.
  array.elements.assign(static_cast<std::size_t>(upper_bound + 1), Sng{});
}

Sng& PbAryVarAdr(SngArray& array, double index) {
  // NaN, infinities and values of 2^31 or more in size become -1 without reaching lrint().
  const bool whole = std::isfinite(index) && std::fabs(index) < 2147483648.0;
  // Rounds to nearest, in the default rounding mode with ties to even: 2.5 gives 2, 3.5 gives 4,
  // and -0.4 still gives element 0.
  const long k = whole ? std::lrint(index) : -1;
  // An undeclared array has an upper bound of -1, so every index ends up here.
  if (!whole || k < 0 || k > array.upper_bound) {
    Runtime& rt = Runtime::current();
    const std::string_view name = rt.module() != nullptr ? variable_name(*rt.module(), &array) : std::string_view{};
    char details[160];
    // A string_view need not end in a zero byte, hence the explicit length; snprintf() cuts a long
    // name to fit.
    std::snprintf(details, sizeof details, "array %.*s: index %g is outside 0 to %d", static_cast<int>(name.size()),
                  name.data(), index, array.upper_bound);
    // Must not return, because the access below uses `k` unchecked.
    rt.fault(details);
  }
  return array.elements[static_cast<std::size_t>(k)];
}

// Leaves the program's code by exception, so no statement after it runs.
void PsEND() { throw ProgramStop{Outcome::Ended}; }

}  // namespace kiseki
