#pragma once
// The browser host: the program runs on the page's main thread as WebAssembly
// and gives the browser its turn (Asyncify) whenever it waits: at an empty poll
// until a key or the next frame slot, and when it is ahead of its pace until a
// performance.now() deadline. Keys come from the page into a queue that
// pump_events drains; frames go to the page's canvas, and only the rectangles
// where the picture changed. The page's pace buttons reach the runtime through
// pump_events; the texts of the character screen go to the page (for a screen
// reader) with the frame that shows them, and only when they changed.
#include <cstdint>
#include <optional>
#include <string>

#include "hosts/pointer/pointer_keys.h"
#include "runtime/host.h"
#include "hosts/pace/pace.h"

namespace kiseki {

class WebHost : public Host {
 public:
  WebHost();
  // The runtime whose pace the page's buttons set, and whose screen and lesson
  // the pointer reads.
  void attach(Runtime& runtime) {
    runtime_ = &runtime;
    pointer_.emplace(runtime);
  }

  double now_s() override;
  void sleep_until_s(double time_s) override;
  void pump_events(KeyFifo& keys, std::uint64_t statements) override;
  AfterWait wait_events_until(KeyFifo& keys, std::uint64_t statements, double deadline_s) override;
  void present(const Picture& picture, std::span<const PixelRect> changed) override;
  double clock_value() override;
  void report_fatal(std::string_view report, std::string_view details) override;

 private:
  // Lets the browser run (input, painting) until `deadline_s`, or until a key
  // arrives if `until_key`.
  void yield_until(double deadline_s, bool until_key);

  void take_pace();
  void export_texts();
  // The canvas's pointer events, in picture coordinates, into PointerKeys; the
  // screen the program is on to the page (the keypad's labels).
  void take_pointer();
  bool type_from_pointer(KeyFifo& keys);

  double last_yield_s_ = 0.0;
  Runtime* runtime_ = nullptr;
  int pace_step_ = kNormalPace;
  std::string texts_;
  std::uint64_t texts_seen_ = 0;  // the runtime's text_changes() when texts_ was made
  std::optional<PointerKeys> pointer_;
  int screen_shown_ = -1;  // the PointerScreen last handed to the page
  bool presented_since_yield_ = false;
};

}  // namespace kiseki
