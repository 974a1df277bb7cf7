#pragma once
// Statements that every part of the program writes the same way. Each one makes
// its own per-statement checks.
#include <string_view>

#include "control/globals.h"
#include "runtime/runtime.h"

namespace kiseki {

// Wait for a key: read A$ and read again while it is "".
inline void wait_for_key() {
  do {
    PbCheckTrapMsg();
    A_str = PfINKEY24();
    PbCheckTrapMsg();
  } while (A_str.empty());
}

// Discard waiting keys: read A$ again and again until it is "", so that a held
// key never queues up behind a pass.
inline void drain_keys() {
  do {
    PbCheckTrapMsg();
    A_str = PfINKEY24();
    PbCheckTrapMsg();
  } while (!A_str.empty());
}

// COLOR c: the text colour for texts printed afterwards.
inline void set_text_colour(int colour) {
  PbCheckTrapMsg();
  PsCOLOR(colour, 0, 0, 0, 1);
}

// LOCATE column, row: PRINT text — the cursor goes to the next row after it, or
// with KeepCursor stays behind the text.
inline void print_at(int column, int row, std::string_view text, PrintEnd end = PrintEnd::NewLine) {
  PbCheckTrapMsg();
  PsLOCATE(column, row);
  PbCheckTrapMsg();
  PsPRINTs();
  PsPRINT5(text, end);
  PsPRINTend();
}

}  // namespace kiseki
