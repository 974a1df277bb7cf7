#pragma once
// The numbers the browser host and its page hand each other through
// library_kiseki.js's calls, each with the value both sides read it by. The page
// knows them only by name: at start the host hands it the whole table
// (page_numbers_json, through kiseki_page_numbers), so that a value is written
// here alone.
#include <string>

namespace kiseki {

// What a call that hands over the next key, control or pointer event answers
// when there is none.
inline constexpr int kPageNothing = -1;

// The teacher's controls the page asks for (kiseki_take_control).
enum class PageControl {
  Hold = 1,  // hold, or go on when held
  Step = 2,  // while held: run to the next changed picture
  ShowAgain = 3,
};

// Why the page is told that the program is held or goes on (kiseki_set_held).
enum class HoldReason {
  Teacher = 0,     // the teacher asked
  SweepStart = 1,  // held at a sweep's first frame for reduced motion
  Step = 2,        // held at a step's end, going on at its start
  ShowAgain = 3,   // going on to show the sweep again
};

// The canvas's pointer events (kiseki_take_pointer).
enum class PointerKind {
  Press = 0,
  Move = 1,
  Lift = 2,
  Cancel = 3,
};

// What ends a turn given to the browser besides its deadline (kiseki_wait).
enum class WaitKind {
  Deadline = 0,      // the deadline only
  KeyOrControl = 1,  // a key, a pointer event or a control
  Control = 2,       // a control only: the program is held
};

// Where the program is, for the keypad's labels (kiseki_set_screen).
enum class KeypadScreen {
  None = 0,  // no key does anything named
  Menu = 1,
  PointFigure = 2,
  LineFigure = 3,
  PointLineFigure = 4,
  AnyKeyWait = 5,  // a demonstration's wait for a key
  EndConfirmation = 6,
};

template <typename Enum>
constexpr int page_number(Enum value) {
  return static_cast<int>(value);
}

// Every number above by its group and name, as JSON:
// {"nothing":-1,"controls":{"hold":1,…},"holdReasons":{…},…}.
std::string page_numbers_json();

}  // namespace kiseki
