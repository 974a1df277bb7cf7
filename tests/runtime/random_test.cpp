// RND: the generator's first values for known seeds, the range, the seed and
// the forced values that come first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "control/globals.h"
#include "runtime/random.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;

// The first values for a few clock values, worked out apart from this code
// from the generator's definition: the state is splitmix64's first output for
// the bits of the clock value (0x9E3779B97F4A7C15 added, then xor-shifts by 30,
// 27 and 31 with the multipliers 0xBF58476D1CE4E5B9 and 0x94D049BB133111EB);
// each step is PCG32 (state × 6364136223846793005 + 1442695040888963407; the
// output is ((old >> 18) ^ old) >> 27 rotated right by old >> 59); seeding
// takes one step, and RND is the top 24 bits of an output × 2^-24. A change to
// any of these constants or shifts changes every figure a clock value draws.
struct KnownSeed {
  double clock;
  std::uint32_t outputs[4];
  float rnd[4];
};

const KnownSeed kKnownSeeds[] = {
    {0.0,
     {0x109e014a, 0x3dfa6d1d, 0x521a81b8, 0x7935900d},
     {0x1.09e01p-4F, 0x1.efd368p-3F, 0x1.486a04p-2F, 0x1.e4d64p-2F}},
    {2.0,
     {0x6dd89233, 0x4f7238a1, 0x61a0dc2f, 0xc384284e},
     {0x1.b76248p-2F, 0x1.3dc8ep-2F, 0x1.86837p-2F, 0x1.87085p-1F}},
    {77.0,
     {0x5b43003c, 0x23aad561, 0x363666bf, 0x26f96441},
     {0x1.6d0cp-2F, 0x1.1d56a8p-3F, 0x1.b1b33p-3F, 0x1.37cb2p-3F}},
    {12345.0,
     {0x3d67932f, 0xb4e4fd73, 0x2675f708, 0x6c65cb56},
     {0x1.eb3c98p-3F, 0x1.69c9fap-1F, 0x1.33afb8p-3F, 0x1.b1972cp-2F}},
    {4242.5,
     {0xcfd3426e, 0x6ce8160a, 0x085f0336, 0x7b4fa58d},
     {0x1.9fa684p-1F, 0x1.b3a058p-2F, 0x1.0be06p-5F, 0x1.ed3e94p-2F}},
};

TEST(Random, GivesTheKnownFirstValuesForKnownSeeds) {
  for (const KnownSeed& known : kKnownSeeds) {
    SCOPED_TRACE(known.clock);
    Random generator;
    generator.seed(known.clock);
    for (const std::uint32_t output : known.outputs) EXPECT_EQ(generator.next_u32(), output);

    Machine machine;
    PaRandomize(known.clock);
    for (const float rnd : known.rnd) EXPECT_EQ(PaRnd(1).value(), rnd);
  }
  // -0 seeds like 0, and a fresh generator as if seeded with 0.
  Random negative_zero, fresh;
  negative_zero.seed(-0.0);
  EXPECT_EQ(negative_zero.next_u32(), kKnownSeeds[0].outputs[0]);
  EXPECT_EQ(fresh.next_u32(), kKnownSeeds[0].outputs[0]);
}

// The clock of the README's pictures: the point lesson's figure from the first
// three values of the clock value 2, each product rounded to single precision.
TEST(Random, TheClockValueTwoDrawsThePointLessonsFigure) {
  Machine machine({"1"}, {}, 2.0);
  EXPECT_EQ(machine.run(), Outcome::ScriptFinished);
  const float* rnd = kKnownSeeds[1].rnd;
  EXPECT_EQ(CX.value(), static_cast<float>(static_cast<double>(rnd[0]) * 200 + 150));
  EXPECT_EQ(CY.value(), static_cast<float>(static_cast<double>(rnd[1]) * 150 + 200));
  EXPECT_EQ(HAN.value(), static_cast<float>(static_cast<double>(rnd[2]) * 170 + 50));
  EXPECT_EQ(CX.value(), 235.81717F);
  EXPECT_EQ(CY.value(), 246.55049F);
  EXPECT_EQ(HAN.value(), 114.83133F);
}

TEST(Random, ValuesLieInZeroToOneAndFollowTheSeed) {
  Machine machine;
  PaRandomize(12345);
  std::vector<float> first;
  for (int k = 0; k < 100000; ++k) {
    const float r = PaRnd(1);
    ASSERT_GE(r, 0.0F);
    ASSERT_LT(r, 1.0F);
    if (k < 8) first.push_back(r);
  }
  PaRandomize(12345);
  for (const float r : first) EXPECT_EQ(PaRnd(1), r);
  PaRandomize(12346);
  EXPECT_NE(PaRnd(1), first[0]);
}

TEST(Random, ForcedValuesComeFirstThenTheSeededGenerator) {
  RuntimeOptions options;
  options.forced_rnd = {0.0F, 0.99999994F};
  Machine machine({}, options);
  PaRandomize(1);
  EXPECT_EQ(PaRnd(1), 0.0F);
  EXPECT_EQ(PaRnd(1), 0.99999994F);
  Random reference;
  reference.seed(1);
  EXPECT_EQ(PaRnd(1), reference.next_unit());
}

}  // namespace
}  // namespace kiseki
