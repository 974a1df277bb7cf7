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
#include <string>

#include "runtime/host.h"
#include "hosts/pace/pace.h"

namespace kiseki {

class WebHost : public Host {
 public:
  WebHost();
  // The runtime whose pace the page's buttons set.
  void attach(Runtime& runtime) { runtime_ = &runtime; }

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
  // What the picture shows in words, and the facts the page announces and
  // sounds, handed to the page with a frame when they changed.
  void export_words();

  double last_yield_s_ = 0.0;
  Runtime* runtime_ = nullptr;
  int pace_step_ = kNormalPace;
  std::string texts_;
  std::uint64_t texts_seen_ = 0;  // the runtime's text_changes() when texts_ was made
  std::string facts_;             // the facts last handed to the page, as JSON
};

}  // namespace kiseki
