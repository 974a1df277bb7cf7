// Point-and-line lesson, demonstration: in 181 steps P runs once around A,
// counter-clockwise on the screen, while Q's perpendicular runs along L from x 50
// to x 600. Each step shows segment A-P and the perpendicular for the length of a
// delay, takes them away and leaves a dot where P was; two bars along the paths
// of Q and Q' grow with the perpendicular.
#include <cmath>

#include "control/entry_points.h"
#include "control/globals.h"
#include "control/program_lines.h"
#include "control/statements.h"
#include "runtime/runtime.h"
#include "runtime/shapes.h"

namespace kiseki {

EntryPoint point_line_demonstration() {
  PbSetCurLineDbg(program_line::kPointLineDemonstration);
  // Only the texts go: the last figure of the lesson stays under the sweep.
  PbCheckTrapMsg(); PsCLS(ClearMode::TextOnly);
  print_at(10, 1, "点Ｐ，Ｑを連続的に表示します。エンターキ－を押して下さい。");
  wait_for_key();

  PbCheckTrapMsg();  // FOR
  for (I = 360; I >= 0; I = I - 2) {
    PbCheckTrapMsg(); RD = (I / 180) * 3.14159F;
    PbCheckTrapMsg(); XX = std::cos(RD) * HAN + CX;
    PbCheckTrapMsg(); YY = std::sin(RD) * HAN + CY;
    PbCheckTrapMsg(); dot(CX, CY, 11);
    PbCheckTrapMsg(); dot(XX, YY, 11);
    PbCheckTrapMsg(); segment(CX, CY, XX, YY, 13);
    // 550/180 pixels a step, not a whole number; the last step gives exactly 600.
    PbCheckTrapMsg(); J = ((360 - I) * 550) / 360 + 50;
    PbCheckTrapMsg(); filled_box(kLineLeft, CYY - 1, kLineRight, CYY + 1, 15);
    PbCheckTrapMsg(); filled_box(kLineLeft, DY - 1, J, DY + 1, 9);
    PbCheckTrapMsg(); filled_box(kLineLeft, 2 * CYY - DY - 1, J, 2 * CYY - DY + 1, 9);
    // The perpendicular Q-Q' and one 30 x 60 box centred on L for both marks.
    PbCheckTrapMsg(); segment(J, DY, J, 2 * CYY - DY, 13);
    PbCheckTrapMsg(); box_outline(J, CYY - 30, J + 30, CYY + 30, 13);
    PbCheckTrapMsg(); delay_loop(JJ, 0, 100000);
    PbCheckTrapMsg(); take_away_segment(CX, CY, XX, YY, 13);
    PbCheckTrapMsg(); dot(CX, CY, 15);
    PbCheckTrapMsg(); dot(XX, YY, 15);
    PbCheckTrapMsg(); take_away_segment(J, DY, J, 2 * CYY - DY, 13);
    PbCheckTrapMsg(); take_away_box_outline(J, CYY - 30, J + 30, CYY + 30, 13);
    PbCheckTrapMsg();  // NEXT
  }

  // The last step's places: P at angle 0 and the perpendicular at x 600.
  PbCheckTrapMsg(); segment(CX, CY, XX, YY, 13);
  PbCheckTrapMsg(); segment(J, DY, J, 2 * CYY - DY, 13);
  PbCheckTrapMsg(); box_outline(J, CYY - 30, J + 30, CYY + 30, 13);
  // The side along L that divides the box into the two right-angle marks.
  PbCheckTrapMsg(); segment(J, CYY, J + 30, CYY, 13);
  return end_confirmation;
}

}  // namespace kiseki
