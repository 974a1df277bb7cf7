#include "hosts/vector/vector_picture.h"

namespace kiseki {

VectorFigure vector_figure(const Runtime& runtime) {
  VectorFigure figure;
  figure.description = describe(runtime);
  return figure;
}

std::uint32_t vector_colour(const VectorOptions&, int) { return 0; }

std::string svg_document(const VectorFigure&, const VectorOptions&) { return {}; }

}  // namespace kiseki
