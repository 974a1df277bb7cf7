#pragma once
// The vector figure as a one-page PDF through cairo: the text in Noto Sans CJK
// JP, embedded as a subset; no date in it, so the same figure gives the same
// bytes.
#include <vector>

#include "hosts/vector/vector_picture.h"

namespace kiseki {

// A4 landscape is 297 x 210 mm; the figure is centred on it. At the default
// 0.4 mm a picture pixel it is 256 x 160 mm.
inline constexpr double kDefaultPdfMmPerPixel = 0.4;
// --pdf-scale's bounds: from a thumbnail (64 x 40 mm) to a poster (2.56 x 1.6 m).
inline constexpr double kMinPdfMmPerPixel = 0.1;
inline constexpr double kMaxPdfMmPerPixel = 4.0;

// The page is A4 landscape, or larger where the figure at this scale needs it
// (the figure and a margin of 10 mm each side). Empty if cairo failed.
std::vector<unsigned char> pdf_document(const VectorFigure& figure, const VectorOptions& options,
                                        double mm_per_pixel = kDefaultPdfMmPerPixel);

}  // namespace kiseki
