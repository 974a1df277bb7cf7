// Point-and-line lesson: P at a fixed distance from point A, Q at a fixed distance
// from line L, in one figure. The up and down arrows turn P around A by 2 degrees,
// the left and right arrows slide Q along L by 2 pixels; every key erases the
// whole figure in colour 0 and draws it again.
//
// The figure is drawn in three groups, always in the same order: the P figure,
// line L, the Q figure. Erasing draws the same shapes in the same order in colour
// 0; since every erase is followed by the whole figure, nothing it cuts is lost.
#include <cmath>

#include "control/entry_points.h"
#include "control/globals.h"
#include "control/program_lines.h"
#include "control/statements.h"
#include "runtime/runtime.h"
#include "runtime/shapes.h"

namespace kiseki {

EntryPoint point_line_lesson() {
  PbSetCurLineDbg(program_line::kPointLineSetUp);
  PbCheckTrapMsg(); PsCOLOR(7, 0, 7, 0, 15);
  PbCheckTrapMsg(); PsCLS(ClearMode::TextAndGraphics);
  PbCheckTrapMsg(); CYY = kLineY;
  // A in [150, 350) x [150, 300), AP in [50, 220), Q from 50 to 150 above L:
  // the two distances are drawn independently of each other.
  PbCheckTrapMsg(); CX = 200 * PaRnd(1) + 150;
  PbCheckTrapMsg(); CY = 150 * PaRnd(1) + 150;
  PbCheckTrapMsg(); HAN = 170 * PaRnd(1) + 50;
  PbCheckTrapMsg(); DX = kLineLeft;
  PbCheckTrapMsg(); DY = CYY - 100 * PaRnd(1) - 50;

  // The P figure with P at angle 0, straight to the right of A.
  PbCheckTrapMsg(); dot(CX, CY, 11);
  PbCheckTrapMsg(); dot(CX + HAN, CY, 11);
  PbCheckTrapMsg(); segment(CX, CY, CX + HAN, CY, 13);
  PbCheckTrapMsg(); label(CX - 7, CY - 18, "Ａ", 11);
  PbCheckTrapMsg(); label(CX + HAN + 12, CY - 6, "Ｐ", 11);

  PbCheckTrapMsg(); filled_box(kLineLeft, CYY - 1, kLineRight, CYY + 1, 15);

  // The Q figure at DX. Here the perpendicular below L is the whole of Q-Q'; the
  // key loop draws only Q'-B there, which together with Q-B covers the same
  // pixels, so the first pass erases this drawing completely.
  PbCheckTrapMsg(); dot(DX, DY, 9);
  PbCheckTrapMsg(); dot(DX, CYY, 9);
  PbCheckTrapMsg(); dot(DX, 2 * CYY - DY, 9);
  PbCheckTrapMsg(); segment(DX, DY, DX, CYY, 13);
  PbCheckTrapMsg(); box_outline(DX, CYY - 30, DX + 30, CYY, 13);
  PbCheckTrapMsg(); segment(DX, DY, DX, 2 * CYY - DY, 13);
  PbCheckTrapMsg(); box_outline(DX, CYY + 30, DX + 30, CYY, 13);
  PbCheckTrapMsg(); label(DX - 7, DY - 18, "Ｑ", 9);
  PbCheckTrapMsg(); label(DX - 7, 2 * CYY - DY + 4, "Ｑ’", 9);
  PbCheckTrapMsg(); label(DX - 17, CYY + 8, "Ｂ", 9);

  print_at(10, 1, "矢印キ－で点Ｐと点Ｑが移動します。");
  print_at(10, 2, "（終了＝１、デモンストレ－ション＝５）");
  print_at(10, 4, "点Ｐ，Ｑが移動する時、どんなことが言えそうでしょう。");
  set_text_colour(4);
  print_at(0, 15, "直線Ｌ");
  set_text_colour(7);

  // Where the set-up drew P and Q, for the first erase.
  PbCheckTrapMsg(); I = 0;
  PbCheckTrapMsg(); J = kLineLeft;
  PbCheckTrapMsg(); XX = CX + HAN;
  PbCheckTrapMsg(); YY = CY;

  for (;;) {
    PbSetCurLineDbg(program_line::kPointLineKeyLoop);
    PbCheckTrapMsg(); JJ = J;
    wait_for_key();
    PbCheckTrapMsg(); if (A_str == PfCHR24(kKeyDown)) I = I + 2;
    PbCheckTrapMsg(); if (A_str == PfCHR24(kKeyUp)) I = I - 2;
    PbCheckTrapMsg(); if (A_str == PfCHR24(kKeyRight)) JJ = JJ + 2;
    PbCheckTrapMsg(); if (A_str == PfCHR24(kKeyLeft)) JJ = JJ - 2;
    // Both leave before anything is erased: the figure stays as last drawn.
    PbCheckTrapMsg(); if (A_str == "1") return end_confirmation;
    PbCheckTrapMsg(); if (A_str == "5") return point_line_demonstration;
    // Only the up arrow wraps; the down arrow lets I grow past 360.
    PbCheckTrapMsg(); if (I < 0) I = 358;
    PbCheckTrapMsg(); if (JJ < kLineLeft) JJ = kLineLeft;
    PbCheckTrapMsg(); if (JJ > kLineRight) JJ = kLineRight;

    PbCheckTrapMsg(); dot(CX, CY, 0);
    PbCheckTrapMsg(); dot(XX, YY, 0);
    PbCheckTrapMsg(); segment(CX, CY, XX, YY, 0);
    PbCheckTrapMsg(); label(CX - 7, CY - 18, "Ａ", 0);
    PbCheckTrapMsg(); label(XX + 12, YY - 6, "Ｐ", 0);
    PbCheckTrapMsg(); filled_box(kLineLeft, CYY - 1, kLineRight, CYY + 1, 0);
    PbCheckTrapMsg(); dot(J, DY, 0);
    PbCheckTrapMsg(); dot(J, CYY, 0);
    PbCheckTrapMsg(); dot(J, 2 * CYY - DY, 0);
    PbCheckTrapMsg(); segment(J, DY, J, CYY, 0);
    PbCheckTrapMsg(); box_outline(J, CYY - 30, J + 30, CYY, 0);
    PbCheckTrapMsg(); segment(J, 2 * CYY - DY, J, CYY, 0);
    PbCheckTrapMsg(); box_outline(J, CYY + 30, J + 30, CYY, 0);
    PbCheckTrapMsg(); label(J - 7, DY - 18, "Ｑ", 0);
    PbCheckTrapMsg(); label(J - 7, 2 * CYY - DY + 4, "Ｑ’", 0);
    PbCheckTrapMsg(); label(J - 17, CYY + 8, "Ｂ", 0);

    PbCheckTrapMsg(); J = JJ;
    // Screen coordinates: a growing angle turns P clockwise on the screen.
    PbCheckTrapMsg(); RD = (I / 180) * 3.14159F;
    PbCheckTrapMsg(); XX = std::cos(RD) * HAN + CX;
    PbCheckTrapMsg(); YY = std::sin(RD) * HAN + CY;

    PbCheckTrapMsg(); dot(CX, CY, 11);
    PbCheckTrapMsg(); dot(XX, YY, 11);
    PbCheckTrapMsg(); segment(CX, CY, XX, YY, 13);
    PbCheckTrapMsg(); label(CX - 7, CY - 18, "Ａ", 11);
    PbCheckTrapMsg(); label(XX + 12, YY - 6, "Ｐ", 11);
    PbCheckTrapMsg(); filled_box(kLineLeft, CYY - 1, kLineRight, CYY + 1, 15);
    // B is the foot of the perpendicular from Q on L, Q' the mirror image of Q in
    // L; the two 30 x 30 right-angle marks share their side along L.
    PbCheckTrapMsg(); dot(J, DY, 9);
    PbCheckTrapMsg(); dot(J, CYY, 9);
    PbCheckTrapMsg(); dot(J, 2 * CYY - DY, 9);
    PbCheckTrapMsg(); segment(J, DY, J, CYY, 13);
    PbCheckTrapMsg(); box_outline(J, CYY - 30, J + 30, CYY, 13);
    PbCheckTrapMsg(); segment(J, 2 * CYY - DY, J, CYY, 13);
    PbCheckTrapMsg(); box_outline(J, CYY + 30, J + 30, CYY, 13);
    PbCheckTrapMsg(); label(J - 7, DY - 18, "Ｑ", 9);
    PbCheckTrapMsg(); label(J - 7, 2 * CYY - DY + 4, "Ｑ’", 9);
    PbCheckTrapMsg(); label(J - 17, CYY + 8, "Ｂ", 9);

    drain_keys();
  }
}

}  // namespace kiseki
