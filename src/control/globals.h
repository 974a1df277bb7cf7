#pragma once
// The program's global variables. Every one lives for the whole run and starts at
// 0 ("" for A$); every number is single precision. The lessons reuse the same
// names for different roles; each lesson says what they mean there.
#include <string>

#include "control/figure_constants.h"
#include "runtime/module.h"

namespace kiseki {

extern std::string A_str;  // A$: the key read last, "" when none was waiting
extern SngArray DA, DB;    // trace mark k at (DA(k), DB(k)), 1 <= k <= UU
extern Sng UU;             // number of trace marks since the menu was last shown
extern Sng TT;             // counter of the loops that redraw the trace marks
extern Sng F, I, J, II, JJ, XX, YY, RD, HAN, CX, CY, CYY, DX, DY;
extern Sng BAI, CEK, ACT;  // in the variable table, used by no lesson
// Loop-limit copies: each loop that redraws the trace marks copies its limit UU
// into its own copy when it starts.
extern Sng t0000, t0001, t0002, t0003;

// The module record handed to the runtime at program start.
extern const ModuleRecord PvMCB;

}  // namespace kiseki
