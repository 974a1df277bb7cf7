// Line lesson: P at a fixed distance from line L. The perpendicular from P to L,
// with its foot A and the mirror image P' of P, slides along L; Enter leaves
// trace marks, drawn with their mirror images below L.
#include "control/entry_points.h"
#include "control/globals.h"
#include "control/program_lines.h"
#include "control/statements.h"
#include "runtime/runtime.h"
#include "runtime/shapes.h"

namespace kiseki {

EntryPoint line_lesson() {
  PbSetCurLineDbg(program_line::kLineSetUp);
  PbCheckTrapMsg(); PsCOLOR(7, 0, 7, 0, 15);
  PbCheckTrapMsg(); CX = kLineLeft;
  PbCheckTrapMsg(); CYY = kLineY;
  PbCheckTrapMsg(); CY = CYY - PaRnd(1) * 100 - 50;
  PbCheckTrapMsg(); PsCLS(ClearMode::TextAndGraphics);
  PbCheckTrapMsg(); filled_box(kLineLeft, CYY - 1, kLineRight, CYY + 1, 15);
  PbCheckTrapMsg(); dot(CX, CY, 9);
  PbCheckTrapMsg(); dot(CX, CYY, 9);
  PbCheckTrapMsg(); dot(CX, 2 * CYY - CY, 9);
  PbCheckTrapMsg(); segment(CX, 2 * CYY - CY, CX, CYY, 13);
  PbCheckTrapMsg(); box_outline(CX, CYY + 26.97F, CX + 30, CYY, 13);
  PbCheckTrapMsg(); segment(CX, CY, CX, CYY, 13);
  PbCheckTrapMsg(); box_outline(CX, CYY - 26.97F, CX + 30, CYY, 13);
  PbCheckTrapMsg(); label(CX - 7, CY - 18, "Ｐ", 11);
  PbCheckTrapMsg(); label(CX - 7, 2 * CYY - CY + 4, "Ｐ’", 11);
  PbCheckTrapMsg(); label(CX - 17, CYY + 8, "Ａ", 11);
  print_at(10, 1, "点Ｐは，直線Ｌ（点Ａ）から一定の距離にあります。");
  print_at(10, 2, "矢印キ－で点Ｐが移動します。（跡を残す＝エンター、終了＝１、デモ＝５）");
  print_at(10, 4, "点Ｐが移動する時、どんなことが言えそうでしょう。");
  set_text_colour(5);
  print_at(0, 15, "直線Ｌ");
  set_text_colour(7);
  PbCheckTrapMsg(); I = kLineLeft;

  // One key per pass. Every key but "1" and "5" erases the figure and draws it
  // again, also where it does not move.
  PbSetCurLineDbg(program_line::kLineKeyLoop);
  for (;;) {
    PbCheckTrapMsg(); II = I;
    wait_for_key();
    PbCheckTrapMsg(); if (A_str == PfCHR24(kKeyRight)) II = II + 2;
    PbCheckTrapMsg(); if (A_str == PfCHR24(kKeyLeft)) II = II - 2;
    PbCheckTrapMsg(); if (A_str == "1") return end_confirmation;
    PbCheckTrapMsg(); if (A_str == "5") return line_demonstration;
    PbCheckTrapMsg(); if (II < kLineLeft) II = kLineLeft;
    PbCheckTrapMsg(); if (II > kLineRight) II = kLineRight;
    PbCheckTrapMsg(); dot(I, CY, 0);
    PbCheckTrapMsg(); dot(I, CYY, 0);
    PbCheckTrapMsg(); dot(I, 2 * CYY - CY, 0);
    PbCheckTrapMsg(); segment(I, CY, I, CYY, 0);
    PbCheckTrapMsg(); box_outline(I, CYY - 26.97F, I + 30, CYY, 0);
    PbCheckTrapMsg(); segment(I, 2 * CYY - CY, I, CYY, 0);
    PbCheckTrapMsg(); box_outline(I, CYY + 26.97F, I + 30, CYY, 0);
    PbCheckTrapMsg(); label(I - 7, CY - 18, "Ｐ", 0);
    PbCheckTrapMsg(); label(I - 7, 2 * CYY - CY + 4, "Ｐ’", 0);
    PbCheckTrapMsg(); label(I - 17, CYY + 8, "Ａ", 0);
    PbCheckTrapMsg(); I = II;
    // The erased right-angle marks have an edge on y = CYY and cut L.
    PbCheckTrapMsg(); filled_box(kLineLeft, CYY - 1, kLineRight, CYY + 1, 15);
    PbCheckTrapMsg(); dot(I, CY, 9);
    PbCheckTrapMsg(); dot(I, CYY, 9);
    PbCheckTrapMsg(); dot(I, 2 * CYY - CY, 9);
    PbCheckTrapMsg(); segment(I, CY, I, CYY, 13);
    PbCheckTrapMsg(); box_outline(I, CYY - 26.97F, I + 30, CYY, 13);
    PbCheckTrapMsg(); segment(I, 2 * CYY - CY, I, CYY, 13);
    PbCheckTrapMsg(); box_outline(I, CYY + 26.97F, I + 30, CYY, 13);
    PbCheckTrapMsg(); label(I - 7, CY - 18, "Ｐ", 11);
    PbCheckTrapMsg(); label(I - 7, 2 * CYY - CY + 4, "Ｐ’", 11);
    PbCheckTrapMsg(); label(I - 17, CYY + 8, "Ａ", 11);
    // DA and DB hold marks 1 to 30: once they are full, Enter records nothing.
    PbCheckTrapMsg(); if (A_str == PfCHR24(kKeyEnter) && UU < kTraceMarkBound) {
      PbCheckTrapMsg(); UU = UU + 1;
      PbCheckTrapMsg(); PbAryVarAdr(DA, UU) = I;
      PbCheckTrapMsg(); PbAryVarAdr(DB, UU) = CY;
    }
    // The erase passed over the marks on the paths of P and P': draw them all again.
    PbCheckTrapMsg(); if (UU != 0) {
      PbCheckTrapMsg(); for (TT = 1, t0002 = UU; TT <= t0002; TT = TT + 1) {
        PbCheckTrapMsg(); dot(PbAryVarAdr(DA, TT), PbAryVarAdr(DB, TT), 9);
        PbCheckTrapMsg(); dot(PbAryVarAdr(DA, TT), 2 * CYY - PbAryVarAdr(DB, TT), 9);
        PbCheckTrapMsg();  // NEXT
      }
    }
    drain_keys();
  }
}

}  // namespace kiseki
