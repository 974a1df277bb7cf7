#include "hosts/vector_pdf/vector_pdf.h"

namespace kiseki {

std::vector<unsigned char> pdf_document(const VectorFigure&, const VectorOptions&, double) { return {}; }

}  // namespace kiseki
