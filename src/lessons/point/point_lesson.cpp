// Point lesson: P at a fixed distance HAN from A (CX, CY), turned around A with
// the up and down arrows, so that every place P reaches lies on one circle.
#include <cmath>

#include "control/entry_points.h"
#include "control/globals.h"
#include "control/program_lines.h"
#include "control/statements.h"
#include "runtime/runtime.h"
#include "runtime/shapes.h"

namespace kiseki {

// Set-up: A and HAN at random, the start figure with P at angle 0, the texts.
// Keys typed after the menu's "1" stay waiting for the key loop's first wait.
EntryPoint point_lesson() {
  PbSetCurLineDbg(program_line::kPointSetUp);
  PbCheckTrapMsg(); PsCOLOR(7, 0, 7, 0, 15);
  PbCheckTrapMsg(); PsCLS(ClearMode::TextAndGraphics);
  PbCheckTrapMsg(); CX = PaRnd(1) * 200 + 150;
  PbCheckTrapMsg(); CY = PaRnd(1) * 150 + 200;
  PbCheckTrapMsg(); HAN = PaRnd(1) * 170 + 50;
  PbCheckTrapMsg(); dot(CX, CY, 15);
  PbCheckTrapMsg(); dot(CX + HAN, CY, 15);
  PbCheckTrapMsg(); segment(CX, CY, CX + HAN, CY, 13);
  PbCheckTrapMsg(); label(CX + 12, CY - 6, "Ａ", 11);
  PbCheckTrapMsg(); label(CX + HAN + 12, CY - 6, "Ｐ", 11);
  print_at(10, 1, "点Ｐは，点Ａから常に一定の距離にあります。");
  print_at(10, 2, "矢印キ－で点Ｐが移動します。（跡を残す＝エンター、終了＝１、デモ＝５）");
  print_at(10, 4, "点Ｐが移動する時、どんなことが言えそうでしょう。");
  PbCheckTrapMsg(); I = 0;
  PbCheckTrapMsg(); F = 0;

  // The key loop: one key per pass. Angles grow clockwise on the screen, since y
  // grows downward.
  for (;;) {
    PbSetCurLineDbg(program_line::kPointKeyLoop);
    wait_for_key();
    // First pass of the visit: the start figure goes, but for its label "Ａ",
    // which the pass erases and redraws like the rest of the figure.
    PbCheckTrapMsg(); if (F == 0) {
      PbCheckTrapMsg(); dot(CX, CY, 0);
      PbCheckTrapMsg(); dot(CX + HAN, CY, 0);
      PbCheckTrapMsg(); segment(CX, CY, CX + HAN, CY, 0);
      PbCheckTrapMsg(); label(CX + HAN + 12, CY - 6, "Ｐ", 0);
      PbCheckTrapMsg(); F = 1;
    }
    PbCheckTrapMsg(); if (A_str == PfCHR24(kKeyDown)) I = I + 2;
    PbCheckTrapMsg(); if (A_str == PfCHR24(kKeyUp)) I = I - 2;
    PbCheckTrapMsg(); if (A_str == "1") return end_confirmation;
    PbCheckTrapMsg(); if (A_str == "5") return point_demonstration;
    // No bound above: 358 turns on to 360, 362, ...
    PbCheckTrapMsg(); if (I < 0) I = 358;
    // On the first pass of a visit XX, YY still hold whatever was computed last:
    // 0 after the program's start, or a place from an earlier visit or another
    // lesson. Erasing there leaves no trace: the plane then holds nothing but what
    // is left of the label "Ａ" (the texts are on the character screen, and there
    // are no marks yet), and the figure drawn below puts that label back whole.
    PbCheckTrapMsg(); dot(CX, CY, 0);
    PbCheckTrapMsg(); dot(XX, YY, 0);
    PbCheckTrapMsg(); segment(CX, CY, XX, YY, 0);
    PbCheckTrapMsg(); label(CX + 12, CY - 6, "Ａ", 0);
    PbCheckTrapMsg(); label(XX + 12, YY - 6, "Ｐ", 0);
    PbCheckTrapMsg(); RD = I / 180 * 3.14159F;
    PbCheckTrapMsg(); XX = CX + std::cos(RD) * HAN;
    PbCheckTrapMsg(); YY = CY + std::sin(RD) * HAN;
    PbCheckTrapMsg(); dot(CX, CY, 15);
    PbCheckTrapMsg(); dot(XX, YY, 15);
    PbCheckTrapMsg(); segment(CX, CY, XX, YY, 13);
    PbCheckTrapMsg(); label(CX + 12, CY - 6, "Ａ", 11);
    PbCheckTrapMsg(); label(XX + 12, YY - 6, "Ｐ", 11);
    // The arrays hold marks 1 to 30: Enter beyond that records nothing, and the
    // pass goes on as for any other key.
    PbCheckTrapMsg(); if (A_str == PfCHR24(kKeyEnter) && UU < kTraceMarkBound) {
      PbCheckTrapMsg(); UU = UU + 1;
      PbCheckTrapMsg(); PbAryVarAdr(DA, UU) = XX;
      PbCheckTrapMsg(); PbAryVarAdr(DB, UU) = YY;
    }
    // The marks come after the figure, so the colour-0 erase above leaves no gap
    // in them.
    PbCheckTrapMsg(); if (UU != 0) {
      PbCheckTrapMsg(); t0000 = UU; for (TT = 1; TT <= t0000; TT = TT + 1) {
        PbCheckTrapMsg(); dot(PbAryVarAdr(DA, TT), PbAryVarAdr(DB, TT), 15);
        PbCheckTrapMsg();  // NEXT
      }
    }
    drain_keys();
  }
}

}  // namespace kiseki
