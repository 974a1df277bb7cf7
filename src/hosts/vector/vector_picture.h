#pragma once
// The picture where the run stands as vectors: the figure as the shapes the
// lessons draw (from the figure model), its labels and the 25 text rows as real
// text, and the picture's description. One typed figure, written as SVG here
// (plain C++: every host, the page's WebAssembly too) and as PDF by
// hosts/vector_pdf (cairo, native only).
//
// Coordinates are the picture's: 640 x 400 units, one unit a picture pixel,
// y downward. A shape stands where the program sets its pixels: a pixel (x, y)
// is the unit square from (x, y) to (x + 1, y + 1), so a stroke of width 1
// through pixel centres covers the same pixels as the program's drawing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/words/description.h"
#include "lessons/figure_model.h"
#include "runtime/runtime.h"

namespace kiseki {

enum class PaletteKind { Screen, Print };
enum class Language { Ja, En };

struct VectorOptions {
  PaletteKind palette = PaletteKind::Screen;
  bool high_contrast = false;  // the screen palette's lighter colours (no effect on print)
  Language lang = Language::Ja;
};

// One shape, in the colour index it is drawn in.
struct VectorShape {
  enum class Kind {
    Ring,        // a dot: the circle of `radius` around (x1, y1), stroked 1 unit wide
    Segment,     // from (x1, y1) to (x2, y2), both end pixels included
    BoxOutline,  // the edges of the box with corners (x1, y1) and (x2, y2)
    FilledBox,   // every pixel of the box with corners (x1, y1) and (x2, y2)
    // The locus as one exact shape: filled and stroked with nothing, for a
    // screen reader or a drawing program to find (the circle, centre (x1, y1)
    // and `radius`; a parallel: the line from (x1, y1) to (x2, y2)).
    LocusCircle,
    LocusLine,
  };
  Kind kind = Kind::Segment;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // whole pixels, as the program rounds them (the locus: exact)
  double radius = 0;
  int colour = 15;
};

// A label drawn as graphics ($PsSYMBOL40): text with its top left at (x, y).
struct VectorLabel {
  double x = 0, y = 0;
  std::string text;  // UTF-8
  int colour = 11;
};

// A part of the figure: its shapes and labels, in the order they are drawn,
// and its name with its values in both languages.
struct VectorGroup {
  std::string id;  // a name for the element, unique in the figure ("point-a", "locus", ...)
  std::string name_ja;
  std::string name_en;
  std::vector<VectorShape> shapes;
  std::vector<VectorLabel> labels;
};

// A character of a text row at its cell (a full-width one takes two columns).
struct VectorCharacter {
  int column = 0;
  std::uint32_t code_point = U' ';
  int colour = 7;
};

struct VectorTextRow {
  int row = 0;
  std::vector<VectorCharacter> characters;  // the non-blank cells, left to right
};

struct VectorFigure {
  std::vector<VectorGroup> groups;  // drawn first to last
  std::vector<VectorTextRow> rows;  // all 25, over the figure
  Description description;          // as state.json's "description"
};

// The figure where the run stands. A demonstration's sweep is drawn over the
// lesson's last figure, which the program's variables no longer hold once the
// sweep runs: `before_sweep` is the model at the demonstration's wait for its
// key (SweepGround keeps it); without it the sweep stands over what the model
// still knows (the marks; the line lesson's last figure).
VectorFigure vector_figure(const Runtime& runtime, const FigureModel* before_sweep = nullptr);

// The lesson's figure that a sweep is drawn over: a host shows it every wait
// for a key (before the sweep starts, the program waits for Enter) and hands it
// to vector_figure.
class SweepGround {
 public:
  void at_key_wait(const Runtime& runtime);
  const FigureModel* model() const { return model_ ? &*model_ : nullptr; }

 private:
  std::optional<FigureModel> model_;
};

// The RGB of each colour index and the background for these options.
std::uint32_t vector_colour(const VectorOptions& options, int colour);

// The figure as a standalone SVG document (UTF-8): the same bytes for the same
// figure and options, whatever the machine's locale.
std::string svg_document(const VectorFigure& figure, const VectorOptions& options);

}  // namespace kiseki
