#pragma once
// The clock value a text fixes (kiseki-play's and the window's --time, the
// page's ?time=): what TIME returns, so that runs show the same figures.
#include <optional>
#include <string_view>

namespace kiseki {

// A decimal number within a double's range and nothing around it: an optional
// "-", digits with an optional fraction (or a fraction alone), an optional
// exponent ("e" or "E", an optional sign, digits). Nothing for anything else:
// an empty text, blanks, "+", hexadecimal, "inf", "nan", a value too large for
// a double or too small to be told from 0.
std::optional<double> parse_clock_value(std::string_view text);

}  // namespace kiseki
