#pragma once
// Single-precision numbers of the BASIC program.
//
// Every numeric global is a Sng. Expressions on Sng values are worked out in
// double, like the coprocessor's wider registers, and each result is rounded to
// single precision where it is stored or passed on. Every rounding goes through
// PnErrSetCal, the arithmetic check, so a non-finite result ends the program with
// the runtime's fatal report instead of spreading through the figure.

#include <cmath>

namespace kiseki {

// Reports a result that is not a finite single as a fatal runtime fault.
[[noreturn]] void arithmetic_fault(double value);

// The arithmetic check: rounds an expression's value to single precision and
// reports a fatal runtime fault if the result is not finite. The bound is FLT_MAX
// plus half of its last place, the smallest magnitude that rounds to infinity.
inline float PnErrSetCal(double value) {
  if (!(std::fabs(value) < 0x1.ffffffp127)) arithmetic_fault(value);
  return static_cast<float>(value);
}

class Sng {
 public:
  constexpr Sng() = default;
  Sng(double value) : value_(PnErrSetCal(value)) {}  // NOLINT: a stored result
  Sng& operator=(double value) {
    value_ = PnErrSetCal(value);
    return *this;
  }
  operator double() const { return value_; }  // NOLINT: operands widen like the FPU's
  float value() const { return value_; }

 private:
  float value_ = 0.0F;
};

}  // namespace kiseki
