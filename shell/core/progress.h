// What a road sees of the progress dialog: the progress bar whose caption
// it sets, the converters' messages it shows, and the status callback that
// shows a percentage and may tell it to stop.
#pragma once
#include <cstdint>
#include <functional>

// The progress bar control (the program's windows fill it in); a null
// pointer stands for no window.
struct ProgressWindow {
  std::function<void(const char* caption)> setCaption;
  // A converter library's message about the file under way (what the
  // result could not hold), as the log gets it; empty: not shown.
  std::function<void(const char* text)> showMessage;
};

inline void progressCaption(ProgressWindow* w, const char* caption) {
  if (w && w->setCaption) w->setCaption(caption);
}

inline void progressMessage(ProgressWindow* w, const char* text) {
  if (w && w->showMessage) w->showMessage(text);
}

// A percentage for the status callback; a nonzero answer stops the step
// with that answer as its result.
using ProgressReport = std::function<int16_t(int16_t percent)>;

// done x 100 / total in whole percent, 0 when total is 0.
inline int16_t progressPercentOf(uint64_t done, uint64_t total) {
  return total == 0 ? int16_t{0} : static_cast<int16_t>(done * 100 / total);
}

// Tells the status callback, when there is one, how far a step is: its
// answer, 0 (go on) without a callback.
inline int16_t progressReport(const ProgressReport& report, uint64_t done, uint64_t total) {
  return report ? report(progressPercentOf(done, total)) : int16_t{0};
}
