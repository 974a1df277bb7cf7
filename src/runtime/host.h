#pragma once
// The boundary between the runtime and the machine it runs on. A host gives the
// runtime a clock, events and a place to show frames; the runtime decides when.
//
// Order of calls during a run: the runtime calls nothing before the program's
// first statement. While the program runs, every 1000 statements or so (and at
// the statement count that next_pump_statement() names) it calls pump_events(),
// then now_s() and, if the program is ahead of its pace, sleep_until_s(). When
// the program polls an empty keyboard it calls wait_events_until(). present()
// comes only while the program waits for a key or pauses in a delay loop, never
// in the middle of drawing. report_fatal() comes at most once, as the last call.
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace kiseki {

// How a run ended.
enum class Outcome {
  Ended,           // the program ended itself (PsEND)
  Closed,          // the user closed the window
  ScriptFinished,  // a scripted host ran out of input while the program waited
  Fatal,           // a fatal runtime fault; report_fatal() has been called
  BadReplay,       // the run left the replayed record (Runtime::replay_error() says where)
  Again,           // the host asks for a new run, from a record of this one (a sweep shown again)
};

// Thrown by the runtime, or by a host from within one of its calls, to end the
// run at once; the runtime's run() catches it.
struct ProgramStop {
  Outcome outcome;
};

inline constexpr double kForever = std::numeric_limits<double>::infinity();

class Host {
 public:
  virtual ~Host() = default;

  // Monotonic time in seconds. Never goes back.
  virtual double now_s() = 0;

  // The program is ahead of its pace: return once now_s() has reached `time_s`
  // (a host with a virtual clock just moves it there).
  virtual void sleep_until_s(double time_s) = 0;

  // Move waiting input into `keys`. `statements` is the number of statements run
  // so far. May throw ProgramStop{Outcome::Closed}.
  virtual void pump_events(KeyFifo& keys, std::uint64_t statements) = 0;

  // The statement count at which the host wants its next pump_events() call
  // (for input scripted to arrive at an exact statement); default: no wish.
  virtual std::uint64_t next_pump_statement() const { return std::numeric_limits<std::uint64_t>::max(); }

  // What the end of a wait asks of the run.
  enum class AfterWait { Continue, EndRun };

  // The program polled an empty keyboard and is idle. Block until input arrives
  // or until `deadline_s` (kForever: no deadline), without using the CPU, moving
  // any input into `keys`. The poll returns "" either way; a key that arrived is
  // read by the next poll. EndRun asks the runtime to end the run at the next
  // statement, once the empty poll's result has been stored. May throw
  // ProgramStop{Outcome::Closed}.
  virtual AfterWait wait_events_until(KeyFifo& keys, std::uint64_t statements, double deadline_s) = 0;

  // Seconds between two frames at most as often as the display shows them.
  virtual double frame_interval_s() const { return 1.0 / 60.0; }

  // Show a whole, finished picture. `changed` says where it differs from the
  // picture of the previous call: outside these rectangles (in picture pixels,
  // inside the picture, not overlapping) every pixel is the same. The first call
  // names the whole picture; a call may name none (the frame is counted all the
  // same). A host that keeps what it showed converts and sends only these; for a
  // redraw of its own (an expose, a resize) it needs its own copy, since
  // `picture` is valid only during the call.
  virtual void present(const Picture& picture, std::span<const PixelRect> changed) = 0;

  // What TIME returns: the clock value that seeds the random generator.
  virtual double clock_value() = 0;

  // A fatal runtime fault: show `report` to the user; `details` is for the
  // developer (which array, which index). The run ends after this call.
  virtual void report_fatal(std::string_view report, std::string_view details) = 0;

  // While the runtime replays a record (RuntimeOptions::replay) it types the
  // recorded keys and reads the recorded clock values itself: it calls neither
  // pump_events() nor wait_events_until() nor clock_value(). The program waited
  // for a key that the replay then typed:
  virtual void replay_key_wait() {}
  // The replay is over at statement `statements`; input is the host's again.
  virtual void replay_finished(std::uint64_t /*statements*/) {}
};

}  // namespace kiseki
