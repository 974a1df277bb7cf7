// Point-and-line lesson: P at a fixed distance from A, Q at a fixed distance from L.
#include "control/entry_points.h"

namespace kiseki {

// FIXME: the lesson's figure and key loop; until then the menu's "3" leads to the
// end confirmation.
EntryPoint point_line_lesson() { return end_confirmation; }
EntryPoint point_line_demonstration() { return end_confirmation; }

}  // namespace kiseki
