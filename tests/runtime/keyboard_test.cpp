// The keyboard: the program's 16-key buffer and INKEY$.
#include <gtest/gtest.h>

#include "runtime/keyboard.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;

TEST(Keyboard, IsAFifoOfSixteenThatDropsWhenFull) {
  KeyFifo keys;
  for (int k = 0; k < 20; ++k) EXPECT_EQ(keys.push(static_cast<char>('a' + k)), k < 16);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(keys.pop(), static_cast<char>('a' + k));
  EXPECT_TRUE(keys.empty());
}

TEST(Keyboard, InkeyNeverWaitsAndReturnsOneKeyAtATime) {
  Machine machine;
  machine.runtime.keys().push(kKeyDown);
  machine.runtime.keys().push('5');
  EXPECT_EQ(PfINKEY24(), PfCHR24(31));
  EXPECT_EQ(PfINKEY24(), "5");
  EXPECT_EQ(PfINKEY24(), "");  // empty, with no script: returns at once
}

}  // namespace
}  // namespace kiseki
