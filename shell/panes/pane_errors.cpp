#include "shell/panes/pane_errors.h"

#include "shell/core/shell_state.h"
#include "shell/core/strings.h"

namespace {

PaneErrorSink& sink() {
  static PaneErrorSink s;
  return s;
}

void report(PaneErrorBox box, int n) {
  if (shellState().startingUp || !sink()) return;
  sink()(box, n);
}

}  // namespace

void paneSetErrorSink(PaneErrorSink s) { sink() = std::move(s); }
void msgMacDiskError(int n) { report(PANE_BOX_MAC_DISK, n); }
void msgDiskError(int n) { report(PANE_BOX_DISK, n); }
void msgPaneError(int n) { report(PANE_BOX_ERROR, n); }

std::string paneErrorText(int n, const std::string& name) {
  return strFormat(static_cast<unsigned>(STR_PANE_ERROR_BASE + n), {name});
}
