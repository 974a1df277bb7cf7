// Line lesson: P at a fixed distance from line L.
#include "control/entry_points.h"

namespace kiseki {

// FIXME: the lesson's figure and key loop; until then the menu's "2" leads to the
// end confirmation.
EntryPoint line_lesson() { return end_confirmation; }
EntryPoint line_demonstration() { return end_confirmation; }

}  // namespace kiseki
