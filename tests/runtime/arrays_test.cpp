// The trace-mark arrays: their bounds, checked, and their declaration.
#include <gtest/gtest.h>

#include "control/entry_points.h"
#include "control/globals.h"
#include "test_support.h"

namespace kiseki {
namespace {

using testing::Machine;

TEST(Arrays, AnIndexPastTheBoundIsAFatalFaultNamingModuleLineAndArray) {
  Machine machine;
  PbSetMcbMain(PvMCB);
  PsDIM(DA, 30);
  PbAryVarAdr(DA, 30) = 7.5;
  EXPECT_EQ(PbAryVarAdr(DA, 30), 7.5);
  // The fault report takes its line number from here: 1140 comes back as [1140行].
  PbSetCurLineDbg(1140);
  // One past the declared bound, one below zero, and a value too large for a 32-bit int.
  for (const double index : {31.0, -1.0, 1e12}) {
    try {
      PbAryVarAdr(DA, index);
      ADD_FAILURE() << "index " << index << " was accepted";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.outcome, Outcome::Fatal);
    }
    EXPECT_EQ(machine.host.fatal_report(), "続行不可能なエラーが発生しました KISEKI.BAS [1140行]");
    EXPECT_NE(machine.host.fatal_details().find("array DA"), std::string::npos) << machine.host.fatal_details();
  }
  // The details still describe the loop's last fault, whose index 1e12 prints as 1e+12.
  EXPECT_NE(machine.host.fatal_details().find("1e+12"), std::string::npos);
}

TEST(Arrays, TheProgramStartDeclaresBothWithRoomForThirtyMarks) {
  Machine machine;
  PbSetMcbMain(PvMCB);
  EXPECT_EQ(DA.upper_bound, -1);
  program_start();
  // Indices run from 0 to the bound inclusive, so a bound of 30 needs 31 elements.
  EXPECT_EQ(DA.elements.size(), 31u);
  EXPECT_EQ(DB.elements.size(), 31u);
}

}  // namespace
}  // namespace kiseki
