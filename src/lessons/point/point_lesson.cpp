// Point lesson: P at a fixed distance from A.
#include "control/entry_points.h"

namespace kiseki {

// FIXME: the lesson's figure and key loop; until then the menu's "1" leads to the
// end confirmation.
EntryPoint point_lesson() { return end_confirmation; }
EntryPoint point_demonstration() { return end_confirmation; }

}  // namespace kiseki
