#pragma once
// The random generator behind RND: PCG32 (a 64-bit linear congruential state with
// a permuted 32-bit output), fully defined here so that a seed gives the same
// figures on every machine and standard library.
#include <cstdint>

namespace kiseki {

class Random {
 public:
  Random() { seed(0.0); }
  // Seeds from a clock value; equal values give equal sequences.
  void seed(double clock_value);
  std::uint32_t next_u32();
  // A single-precision value in [0, 1): 24 random bits, so never 1.0.
  float next_unit();

 private:
  std::uint64_t state_ = 0;
};

}  // namespace kiseki
