// Arithmetic on the globals: single-precision results and the fault on a
// result that is not a finite single.
#include <gtest/gtest.h>

#include <cmath>

#include "control/globals.h"
#include "runtime/shapes.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;

TEST(Arithmetic, AResultThatIsNotAFiniteSingleIsAFatalFault) {
  Machine machine;
  PbSetMcbMain(PvMCB);
  for (const double value : {1e39, -1e39, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(XX = value, ProgramStop) << value;
    EXPECT_EQ(machine.runtime.run([] {}), Outcome::Ended);
  }
  XX = 3.4028234e38;  // FLT_MAX itself is fine
  EXPECT_EQ(XX.value(), 3.4028234e38F);
  EXPECT_THROW(segment(0, 0, 1e300, 0, 7), ProgramStop);  // passed on as a single: checked too
}

TEST(Arithmetic, ResultsAreStoredInSinglePrecision) {
  Machine machine;
  RD = 2.0 / 180 * 3.14159F;
  EXPECT_EQ(RD.value(), static_cast<float>(2.0 / 180 * static_cast<double>(3.14159F)));
  CY = 250 - 26.97F;
  EXPECT_EQ(CY.value(), 223.03F);
}

}  // namespace
}  // namespace kiseki
