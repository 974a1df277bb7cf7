// Program start, the menu and the end confirmation.
#include "control/entry_points.h"
#include "control/globals.h"
#include "control/program_lines.h"
#include "control/statements.h"
#include "runtime/runtime.h"

namespace kiseki {

void BAS_MAIN() {
  for (EntryPoint next = program_start;;) next = next.body();
}

// Once per run: the runtime learns the module, and the trace-mark arrays are
// declared before the restart point, so a return to the menu never declares them
// again.
EntryPoint program_start() {
  PbSetMcbMain(PvMCB);
  PbSetMcb(PvMCB);
  PbSetCurLineDbg(program_line::kStart);
  PbCheckTrapMsg();
  PsDIM(DA, kTraceMarkBound);
  PsDIM(DB, kTraceMarkBound);
  return restart_point;
}

EntryPoint restart_point() {
  PbSetCurLineDbg(program_line::kMenu);
  PbCheckTrapMsg(); PsCOLOR(7, 0, 7, 0, 15);
  PbCheckTrapMsg(); PsCLS(ClearMode::TextAndGraphics);
  PbCheckTrapMsg(); UU = 0;
  print_at(20, 5, "１．１点から等しい距離にある点の集合");
  print_at(20, 7, "２．直線から等しい距離にある点の集合");
  print_at(20, 9, "３．点と直線の両方から等しい距離にある点");
  set_text_colour(1);
  print_at(20, 11, "４．画面のプリントアウト（１または２）");
  PbCheckTrapMsg(); PaRandomize(PfTIME());
  set_text_colour(2);
  print_at(20, 13, "１から３の数字キ－を押して下さい。");
  set_text_colour(1);
  print_at(22, 15, "４はできません。");
  set_text_colour(7);
  return menu_wait;
}

// "4" is only shown: like every key that chooses nothing, it is discarded
// together with all keys waiting behind it.
EntryPoint menu_wait() {
  PbSetCurLineDbg(program_line::kMenuWait);
  wait_for_key();
  PbCheckTrapMsg(); if (A_str == "1") return point_lesson;
  PbCheckTrapMsg(); if (A_str == "2") return line_lesson;
  PbCheckTrapMsg(); if (A_str == "3") return point_line_lesson;
  drain_keys();
  return menu_wait;
}

// Written over the lesson's picture, which stays around it. Keys that are neither
// "1" nor "9" are passed over one by one, without a drain.
EntryPoint end_confirmation() {
  PbSetCurLineDbg(program_line::kEndConfirmation);
  print_at(7, 23, "終了しますか。（Ｙ＝１，Ｎ＝９）         ", PrintEnd::KeepCursor);
  for (;;) {
    wait_for_key();
    PbCheckTrapMsg(); if (A_str == "1") PsEND();
    PbCheckTrapMsg(); if (A_str == "9") return restart_point;
  }
}

}  // namespace kiseki
