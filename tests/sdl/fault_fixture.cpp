// The window running a program that faults: a dot shown, then, at the first key,
// an index past the bound of DA. The window test checks the report it shows.
#include "control/globals.h"
#include "control/statements.h"
#include "hosts/sdl/window_main.h"
#include "runtime/runtime.h"
#include "runtime/shapes.h"

namespace {

void faulting_program() {
  using namespace kiseki;
  PbSetMcbMain(PvMCB);
  PbSetMcb(PvMCB);
  PbSetCurLineDbg(1140);
  // clang-format off
  PbCheckTrapMsg(); PsDIM(DA, kTraceMarkBound);
  PbCheckTrapMsg(); dot(320, 200, 15);
  // clang-format on
  wait_for_key();
  // clang-format off
  PbCheckTrapMsg(); PbAryVarAdr(DA, 31) = 1;
  // clang-format on
}

}  // namespace

int main(int argc, char** argv) { return kiseki::window_main(argc, argv, faulting_program); }
