#include "hosts/demonstration/sweep_watch.h"

#include "lessons/figure_model.h"

namespace kiseki {

bool SweepWatch::at_frame(const Runtime& runtime) {
  const FigureScreen screen = figure_model(runtime).screen;
  if (screen != FigureScreen::DemonstrationWait && screen != FigureScreen::Sweep) {
    sweep_seen_ = false;
    if (screen != FigureScreen::EndConfirmation) record_.reset();
    return false;
  }
  // Frames come only at waits and in delay loops; of a demonstration's, only
  // the sweep pauses in a delay loop.
  if (sweep_seen_ || screen != FigureScreen::Sweep) return false;
  sweep_seen_ = true;
  // The sweep reads no keys: the last read was the key that started it.
  record_ = runtime.record_to_last_read();
  if (record_ && record_->too_long) record_.reset();
  return true;
}

}  // namespace kiseki
