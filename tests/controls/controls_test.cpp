// The teacher's controls as the window and the page obey them: rows of what a
// host tells its Controls (controls asked, frames presented, pumps and waits
// reached) and what it is told back: whether the program is held and why,
// whether it runs for a step, whether the run ends for the sweep shown again,
// and whether the user is told that there is nothing to show again.
#include "hosts/controls/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiseki {
namespace {

// One step of a row. The helpers below fill the fields by position, so a change in their order
// must be carried through to every helper. Which fields count depends on the kind, and transcript
// reads no others.
struct Event {
  enum Kind { Ask, Frame, Poll, HoldSweeps, Cover } kind;
  Control control = Control::Hold;
  bool changed = false;        // Frame: the picture differs from the last
  bool sweep_started = false;  // Frame: a sweep's first frame
  bool offered = true;         // Ask, Poll: a sweep to show again; HoldSweeps, Cover: on
};

// The same event asks for a hold and lets it go; which of the two it means depends on the state
// the Controls are in when it arrives.
Event hold() { return {Event::Ask, Control::Hold}; }
Event step() { return {Event::Ask, Control::Step}; }
Event show_again(bool offered = true) { return {Event::Ask, Control::ShowAgain, false, false, offered}; }
Event frame(bool changed = true) { return {Event::Frame, Control::Hold, changed}; }
// A sweep's first frame is a changed picture as well, so it can also be the frame that a running
// step is waiting for.
Event sweep_start() { return {Event::Frame, Control::Hold, true, true}; }
// A pump or a wait of the host, and whether a sweep can be shown again there.
Event poll(bool offered = true) { return {Event::Poll, Control::Hold, false, false, offered}; }
// The on or off of this event and of cover travels in `offered`, the last field, which transcript
// passes on as the argument.
Event hold_sweeps(bool on) { return {Event::HoldSweeps, Control::Hold, false, false, on}; }
Event cover(bool on) { return {Event::Cover, Control::Hold, false, false, on}; }

// What the host hears: for each control asked, "taken", "dropped" or "nothing"
// (to show again); for each pump or wait, "run", "step" (running for a step),
// "held:cover" (covered by the host), "held:user", "held:sweep", "held:step"
// or "again" (end the run for the
// second showing). Frames answer nothing.
std::string transcript(bool sweeps_held, const std::vector<Event>& events) {
  // Each row gets new Controls, so no hold, step or ask carries over from the row before.
  Controls controls;
  controls.hold_sweeps(sweeps_held);
  std::string heard;
  // Puts one space between words and none at the ends, so that the whole transcript can be
  // compared with a single literal.
  auto hear = [&](const char* what) {
    if (!heard.empty()) heard += ' ';
    heard += what;
  };
  for (const Event& event : events) {
    switch (event.kind) {
      case Event::Ask:
        switch (controls.ask(event.control, event.offered)) {
          case ControlAnswer::Taken:
            hear("taken");
            break;
          case ControlAnswer::Dropped:
            hear("dropped");
            break;
          case ControlAnswer::NothingToShowAgain:
            hear("nothing");
            break;
        }
        break;
      case Event::Frame:
        // A frame adds no word of its own; what it did shows only in the answer to a later poll.
        controls.presented(event.changed, event.sweep_started);
        break;
      case Event::HoldSweeps:
        controls.hold_sweeps(event.offered);
        break;
      case Event::Cover:
        controls.cover(event.offered);
        break;
      case Event::Poll:
        // Asked exactly once for each poll, because the answer can use up what was asked: after
        // show_again() the first poll hears "again" and the second "run".
        switch (controls.next(event.offered)) {
          case NextMove::Run:
            // Run is the answer both for a free run and for a step under way, so stepping() is
            // asked to tell them apart.
            hear(controls.stepping() ? "step" : "run");
            break;
          case NextMove::ShowAgain:
            hear("again");
            break;
          case NextMove::Hold:
            // The cover is looked at before the reason for the hold, because both can be in force
            // at once. A program held by the user and then covered is heard as "held:cover", and
            // as "held:user" once the cover is gone.
            if (controls.covered()) {
              hear("held:cover");
              break;
            }
            switch (controls.held_by()) {
              case HeldBy::User:
                hear("held:user");
                break;
              case HeldBy::SweepStart:
                hear("held:sweep");
                break;
              case HeldBy::StepEnd:
                hear("held:step");
                break;
            }
            break;
        }
        break;
    }
  }
  return heard;
}

// One scenario: the events in order and the words they must produce. `what` is printed only when
// the row fails.
struct Row {
  const char* what;
  bool sweeps_held;  // --paused, or the page under reduced motion
  std::vector<Event> events;
  const char* heard;
};

void expect_rows(const std::vector<Row>& rows) {
  // EXPECT rather than ASSERT, so a failing row does not keep the later ones from being checked.
  for (const Row& row : rows) EXPECT_EQ(transcript(row.sweeps_held, row.events), row.heard) << row.what;
}

// A hold is a toggle that takes effect at the next poll. Two asks with no poll between them cancel
// out, though each is answered "taken".
TEST(Controls, HoldAndGoOn) {
  expect_rows({
      {"nothing asked: the run goes on", false, {poll(), frame(), poll()}, "run run"},
      {"a hold holds at every pump and wait until let go",
       false,
       {hold(), poll(), poll()},
       "taken held:user held:user"},
      {"a second hold lets it go on", false, {hold(), poll(), hold(), poll()}, "taken held:user taken run"},
      {"asked and let go before the next pump: it never holds", false, {hold(), hold(), poll()}, "taken taken run"},
  });
}

// The cover and the user's controls are kept apart: what is asked under the cover is answered at
// once but acts only when the cover is lifted, and lifting it does not let go a hold.
TEST(Controls, HeldWhileTheHostCoversThePicture) {
  // In the second row the first hold outlasts the cover and is heard as "held:user". The second
  // hold, asked under the next cover, lets the first go, so the last poll hears "run". In the
  // fourth row the covered poll does not use up the step: it is still there for the poll after the
  // cover, and the frame then ends it.
  expect_rows({
      {"covered: held until uncovered",
       false,
       {cover(true), poll(), poll(), cover(false), poll()},
       "held:cover held:cover run"},
      {"a hold asked before or while covered outlasts the cover",
       false,
       {hold(), cover(true), poll(), cover(false), poll(), cover(true), hold(), cover(false), poll()},
       "taken held:cover held:user taken run"},
      {"a hold let go while covered: on once uncovered",
       false,
       {hold(), poll(), cover(true), hold(), poll(), cover(false), poll()},
       "taken held:user taken held:cover run"},
      {"a step asked while covered runs once uncovered",
       false,
       {hold(), poll(), cover(true), step(), poll(), cover(false), poll(), frame(), poll()},
       "taken held:user taken held:cover step held:step"},
      {"the sweep asked again while covered is shown once uncovered",
       false,
       {cover(true), show_again(), poll(), cover(false), poll()},
       "taken held:cover again"},
      {"a sweep's first frame while covered holds it after the cover",
       true,
       {cover(true), sweep_start(), poll(), cover(false), poll()},
       "held:cover held:sweep"},
  });
}

// A step is taken only while the program is held, and it ends at the first frame whose picture
// changed. While it runs the program is not held, so a second step is dropped, and a hold stops
// the run instead of letting it go on.
TEST(Controls, StepToTheNextChangedPicture) {
  // Traced through the second row: hold is "taken" and the poll "held:user"; step is "taken" and
  // the poll "step"; frame(false) leaves the step running, so "step" again; frame(true) ends it,
  // so "held:step".
  expect_rows({
      {"a step with no hold is dropped", false, {step(), poll(), frame(), poll()}, "dropped run run"},
      {"a step runs until a changed picture, then holds",
       false,
       {hold(), poll(), step(), poll(), frame(false), poll(), frame(true), poll()},
       "taken held:user taken step step held:step"},
      {"steps one after another: one changed picture each",
       false,
       {hold(), poll(), step(), frame(), poll(), step(), frame(), poll()},
       "taken held:user taken held:step taken held:step"},
      {"a step asked while a step runs is dropped",
       false,
       {hold(), poll(), step(), step(), frame(), poll()},
       "taken held:user taken dropped held:step"},
      {"a hold during a step holds at once and ends the step",
       false,
       {hold(), poll(), step(), poll(), hold(), poll(), frame(), poll()},
       "taken held:user taken step taken held:user held:user"},
      {"let go after a step's end: the run goes on",
       false,
       {hold(), step(), frame(), poll(), hold(), poll(), frame(), poll()},
       "taken taken held:step taken run run"},
  });
}

// Whether there is a sweep to show is judged twice, at the ask and again at the poll, since the
// run may have moved on in between. An ask that finds no sweep at the poll is dropped for good: a
// later poll that offers one still hears "run" or "held:user".
TEST(Controls, ShowTheSweepAgain) {
  // An ask that is carried out also clears a hold or a step, so the poll after "again" hears
  // "run". One that is refused or dropped leaves the hold as it was.
  expect_rows({
      {"with a sweep to show again the run ends for it, once",
       false,
       {show_again(), poll(), poll()},
       "taken again run"},
      {"asked while held: the hold ends with the run",
       false,
       {hold(), poll(), show_again(), poll(), poll()},
       "taken held:user taken again run"},
      {"asked during a step: the step ends with the run",
       false,
       {hold(), poll(), step(), show_again(), poll(), poll()},
       "taken held:user taken taken again run"},
      {"nothing to show again: the user is told, the run goes on",
       false,
       {show_again(false), poll(false), poll()},
       "nothing run run"},
      {"nothing to show again while held: it stays held",
       false,
       {hold(), poll(), show_again(false), poll(false)},
       "taken held:user nothing held:user"},
      {"the run left the sweep before the pump: the ask is dropped, the run goes on",
       false,
       {show_again(), poll(false), poll()},
       "taken run run"},
      {"the run left the sweep before the pump, held: it stays held",
       false,
       {hold(), poll(), show_again(), poll(false), poll()},
       "taken held:user taken held:user held:user"},
  });
}

// With sweeps held, a sweep's first frame holds the program and sets the reason to the sweep's
// start, even over a user's hold or at the end of a step. Only that first frame does so; once let
// go, later frames of the sweep do not hold it again.
TEST(Controls, SweepsHeldAtTheirStart) {
  // The last two rows use the same Controls for both showings, so the setting outlives "again":
  // the second sweep is held too, unless hold_sweeps(false) came first, and then its first frame
  // is followed by "run".
  expect_rows({
      {"held sweeps: the first dot is shown, then held",
       true,
       {frame(), poll(), sweep_start(), poll()},
       "run held:sweep"},
      {"sweeps not held: a sweep runs", false, {sweep_start(), poll()}, "run"},
      {"held sweeps: let go, the sweep runs on and no later frame holds",
       true,
       {sweep_start(), poll(), hold(), poll(), frame(), poll()},
       "held:sweep taken run run"},
      {"a hold asked before the sweep's first frame: held as the sweep's start",
       true,
       {hold(), sweep_start(), poll()},
       "taken held:sweep"},
      {"a step that reaches the sweep's first frame holds as the sweep's start; later frames change nothing",
       true,
       {hold(), poll(), step(), sweep_start(), poll(), frame(), poll()},
       "taken held:user taken held:sweep held:sweep"},
      {"a hold after the sweep's start is the user's",
       true,
       {sweep_start(), poll(), hold(), poll(), hold(), poll()},
       "held:sweep taken run taken held:user"},
      {"the second showing's sweep starts held too",
       true,
       {sweep_start(), poll(), show_again(), poll(), sweep_start(), poll()},
       "held:sweep taken again held:sweep"},
      {"sweeps no longer held (the device's choice changed): the second showing runs",
       false,
       {hold_sweeps(true), sweep_start(), poll(), hold_sweeps(false), show_again(), poll(), sweep_start(), poll()},
       "held:sweep taken again run"},
  });
}

}  // namespace
}  // namespace kiseki
