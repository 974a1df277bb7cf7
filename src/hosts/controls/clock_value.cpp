#include "hosts/controls/clock_value.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <locale.h>

namespace kiseki {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text is a number by the grammar; `nonzero`: a digit before the
// exponent is not 0.
bool well_formed(std::string_view text, bool& nonzero) {
  std::size_t k = 0;
  // The digits from k on; how many.
  auto digits = [&](bool* any_nonzero) {
    const std::size_t start = k;
    for (; k < text.size() && is_digit(text[k]); ++k)
      if (any_nonzero != nullptr && text[k] != '0') *any_nonzero = true;
    return k - start;
  };
  nonzero = false;
  if (k < text.size() && text[k] == '-') ++k;
  std::size_t mantissa = digits(&nonzero);
  if (k < text.size() && text[k] == '.') {
    ++k;
    mantissa += digits(&nonzero);
  }
  if (mantissa == 0) return false;
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    ++k;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
    if (digits(nullptr) == 0) return false;
  }
  return k == text.size();
}

// strtod reads the decimal point of the C locale, whatever the program's.
double c_strtod(const std::string& text) {
  const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  const locale_t previous = c != static_cast<locale_t>(0) ? uselocale(c) : static_cast<locale_t>(0);
  const double value = std::strtod(text.c_str(), nullptr);
  if (c != static_cast<locale_t>(0)) {
    uselocale(previous);
    freelocale(c);
  }
  return value;
}

}  // namespace

std::optional<double> parse_clock_value(std::string_view text) {
  bool nonzero = false;
  if (!well_formed(text, nonzero)) return std::nullopt;
  const double value = c_strtod(std::string(text));
  // Too large is infinite; too small, 0 from digits that are not all zeros.
  if (!std::isfinite(value) || (value == 0 && nonzero)) return std::nullopt;
  return value;
}

}  // namespace kiseki
