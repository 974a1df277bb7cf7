// A program for the browser tests that makes the runtime fail the way a real
// fault would: it indexes the trace-mark array DA one past its bound, so the page
// must show the browser host's fatal report.
#include "control/globals.h"
#include "hosts/web/web_host.h"
#include "runtime/runtime.h"

extern "C" void kiseki_ended(int outcome);

namespace {

void past_the_bound() {
  using namespace kiseki;
  PbSetMcbMain(PvMCB);
  PbSetMcb(PvMCB);
  PbSetCurLineDbg(1100);
  // clang-format off
  PbCheckTrapMsg(); PsDIM(DA, kTraceMarkBound);
  PbCheckTrapMsg(); PbAryVarAdr(DA, kTraceMarkBound + 1) = 1;
  // clang-format on
}

}  // namespace

int main() {
  kiseki::WebHost host;
  kiseki::Runtime runtime(host);
  kiseki_ended(static_cast<int>(runtime.run(past_the_bound)));
  return 0;
}
