#include "runtime/random.h"

#include <bit>
#include <cstring>

namespace kiseki {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

// splitmix64: spreads the seed's bits so that near clock values start far apart.
std::uint64_t mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void Random::seed(double clock_value) {
  if (clock_value == 0.0) clock_value = 0.0;  // -0 seeds like 0
  // The bits of the double (memcpy: the browser build's standard library has no
  // std::bit_cast).
  std::uint64_t bits = 0;
  std::memcpy(&bits, &clock_value, sizeof bits);
  state_ = mix(bits);
  next_u32();
}

std::uint32_t Random::next_u32() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<unsigned>(old >> 59u);
  return std::rotr(xorshifted, static_cast<int>(rotation));
}

float Random::next_unit() { return static_cast<float>(next_u32() >> 8) * 0x1p-24F; }

}  // namespace kiseki
