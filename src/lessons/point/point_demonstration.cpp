// Point lesson demonstration: P swept once around A, leaving a dot every 2
// degrees, so that the dots draw the circle of radius HAN.
#include <cmath>

#include "control/entry_points.h"
#include "control/globals.h"
#include "control/program_lines.h"
#include "control/statements.h"
#include "runtime/runtime.h"
#include "runtime/shapes.h"

namespace kiseki {

// The graphics stay: the key loop's last figure and the marks remain under the
// sweep. No keys are read during the sweep; those typed meanwhile go to the end
// confirmation.
EntryPoint point_demonstration() {
  PbSetCurLineDbg(program_line::kPointDemonstration);
  PbCheckTrapMsg(); PsCLS(ClearMode::TextOnly);
  print_at(10, 1, "点Ｐを連続的に表示します。エンターキ－を押して下さい。");
  wait_for_key();
  PbCheckTrapMsg(); if (UU != 0) {
    PbCheckTrapMsg(); t0001 = UU; for (TT = 1; TT <= t0001; TT = TT + 1) {
      PbCheckTrapMsg(); dot(PbAryVarAdr(DA, TT), PbAryVarAdr(DB, TT), 15);
      PbCheckTrapMsg();  // NEXT
    }
  }
  // 0 to 360 both: 181 steps, the dots for 0 and 360 on the same place.
  PbCheckTrapMsg(); for (I = 0; I <= 360; I = I + 2) {
    PbCheckTrapMsg(); RD = I / 180 * 3.14159F;
    PbCheckTrapMsg(); XX = CX + std::cos(RD) * HAN;
    PbCheckTrapMsg(); YY = CY + std::sin(RD) * HAN;
    PbCheckTrapMsg(); dot(CX, CY, 15);
    PbCheckTrapMsg(); dot(XX, YY, 15);
    PbCheckTrapMsg(); segment(CX, CY, XX, YY, 13);
    PbCheckTrapMsg(); label(CX + 12, CY - 6, "Ａ", 11);
    PbCheckTrapMsg(); delay_loop(J, 1, 100000);
    // The radius goes; the dots it crossed are put back.
    PbCheckTrapMsg(); take_away_segment(CX, CY, XX, YY, 13);
    PbCheckTrapMsg(); dot(CX, CY, 15);
    PbCheckTrapMsg(); dot(XX, YY, 15);
    PbCheckTrapMsg();  // NEXT
  }
  // The last radius, to P's place at 360.
  PbCheckTrapMsg(); segment(CX, CY, XX, YY, 13);
  return end_confirmation;
}

}  // namespace kiseki
