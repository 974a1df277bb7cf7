// The pace: statements run at 4,000,000 per second of the host's clock.
#include <gtest/gtest.h>

#include "control/globals.h"
#include "control/statements.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;

TEST(Pace, ADelayLoopOfOneHundredThousandCountsLasts25Milliseconds) {
  Machine machine;
  machine.runtime.run([] {
    PbCheckTrapMsg();
    delay_loop(J, 1, 100000);
  });
  // The counter ends one past its limit, as a finished FOR loop leaves it.
  EXPECT_EQ(J.value(), 100001.0F);
  // 100001 statements at 4,000,000 per second take 25 ms, give or take one service interval of
  // statements.
  EXPECT_NEAR(machine.host.now_s(), 0.025, kServiceInterval / kStatementsPerSecond);
  EXPECT_EQ(machine.runtime.statements(), 100001u);
}

TEST(Pace, FollowsTheRateThatThePaceControlSets) {
  Machine machine;
  // A quarter of the rate is 1,000,000 statements per second, so 100000 counts take 0.1 s.
  machine.runtime.set_statements_per_second(kStatementsPerSecond / 4);
  machine.runtime.run([] { delay_loop(J, 1, 100000); });
  EXPECT_NEAR(machine.host.now_s(), 0.1, 0.001);
}

}  // namespace
}  // namespace kiseki
