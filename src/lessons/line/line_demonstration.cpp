// Line lesson demonstration: the perpendicular sweeps along L from x 50 to 600,
// leaving the dots of P and P' behind, two rows parallel to L.
#include "control/entry_points.h"
#include "control/globals.h"
#include "control/program_lines.h"
#include "control/statements.h"
#include "runtime/runtime.h"
#include "runtime/shapes.h"

namespace kiseki {

EntryPoint line_demonstration() {
  PbSetCurLineDbg(program_line::kLineDemonstration);
  // Texts only: the lesson's last figure and its marks stay under the sweep.
  PbCheckTrapMsg(); PsCLS(ClearMode::TextOnly);
  print_at(10, 1, "点Ｐを連続的に表示します。エンターキ－を押して下さい。");
  set_text_colour(5);
  print_at(0, 15, "直線Ｌ");
  set_text_colour(7);
  wait_for_key();
  PbCheckTrapMsg(); if (UU != 0) {
    PbCheckTrapMsg(); for (TT = 1, t0003 = UU; TT <= t0003; TT = TT + 1) {
      PbCheckTrapMsg(); dot(PbAryVarAdr(DA, TT), PbAryVarAdr(DB, TT), 9);
      PbCheckTrapMsg(); dot(PbAryVarAdr(DA, TT), 2 * CYY - PbAryVarAdr(DB, TT), 9);
      PbCheckTrapMsg();  // NEXT
    }
  }
  PbCheckTrapMsg(); for (I = kLineLeft; I <= kLineRight; I = I + 2) {
    // Taking the right-angle marks away in the step before cut L.
    PbCheckTrapMsg(); filled_box(kLineLeft, CYY - 1, kLineRight, CYY + 1, 15);
    PbCheckTrapMsg(); segment(I, CY, I, CYY, 13);
    PbCheckTrapMsg(); box_outline(I, CYY - 26.97F, I + 30, CYY, 13);
    PbCheckTrapMsg(); segment(I, 2 * CYY - CY, I, CYY, 13);
    PbCheckTrapMsg(); box_outline(I, CYY + 26.97F, I + 30, CYY, 13);
    PbCheckTrapMsg(); dot(I, CY, 9);
    PbCheckTrapMsg(); dot(I, 2 * CYY - CY, 9);
    PbCheckTrapMsg(); delay_loop(J, 1, 100000);
    PbCheckTrapMsg(); take_away_segment(I, CY, I, CYY, 13);
    PbCheckTrapMsg(); take_away_box_outline(I, CYY - 26.97F, I + 30, CYY, 13);
    PbCheckTrapMsg(); take_away_segment(I, 2 * CYY - CY, I, CYY, 13);
    PbCheckTrapMsg(); take_away_box_outline(I, CYY + 26.97F, I + 30, CYY, 13);
    // The segments start at the dots' centres: taking them away cut the dots.
    PbCheckTrapMsg(); dot(I, CY, 9);
    PbCheckTrapMsg(); dot(I, 2 * CYY - CY, 9);
    PbCheckTrapMsg();  // NEXT
  }
  // The loop leaves I one step past the end: the last perpendicular stood at 600.
  PbCheckTrapMsg(); segment(kLineRight, CY, kLineRight, CYY, 13);
  PbCheckTrapMsg(); box_outline(kLineRight, CYY - 26.97F, kLineRight + 30, CYY, 13);
  PbCheckTrapMsg(); segment(kLineRight, 2 * CYY - CY, kLineRight, CYY, 13);
  PbCheckTrapMsg(); box_outline(kLineRight, CYY + 26.97F, kLineRight + 30, CYY, 13);
  return end_confirmation;
}

}  // namespace kiseki
