#pragma once
// The fixed entry points of the program. Each is a stretch of statements that
// ends by naming the entry point to jump to next; BAS_MAIN jumps from one to the
// next, so control never returns to where it came from.

namespace kiseki {

struct EntryPoint {
  using Body = EntryPoint (*)();
  EntryPoint(Body entry) : body(entry) {}  // NOLINT: `return end_confirmation;` reads as the jump
  Body body;
};

// The program: hands over the module record, declares the trace-mark arrays and
// jumps from entry point to entry point until the end confirmation ends it.
[[noreturn]] void BAS_MAIN();

EntryPoint program_start();
EntryPoint restart_point();
EntryPoint menu_wait();
EntryPoint end_confirmation();

EntryPoint point_lesson();
EntryPoint point_demonstration();
EntryPoint line_lesson();
EntryPoint line_demonstration();
EntryPoint point_line_lesson();
EntryPoint point_line_demonstration();

}  // namespace kiseki
