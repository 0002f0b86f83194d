// Stands in for the conversion queue until its own files are built: a
// queue step does nothing, and the progress bar shows its caption and the
// percentage. Leaves the build when queue.cpp and progress_dlg.cpp arrive.
#include <cstdio>

#include "platform/user/user.h"
#include "shell/shell_state.h"
#include "shell/ui/queue_hooks.h"

using namespace usr;

void queueStep(Wnd, unsigned) {}

void queueRegisterResources() {}

LResult VIEWSTATUSPROC(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  if (msg == WM_SETTEXT) {
    LResult r = defWindowProc(wnd, msg, wParam, lParam);
    invalidateRect(wnd, nullptr, true);
    return r;
  }
  if (msg != WM_PAINT) return defWindowProc(wnd, msg, wParam, lParam);
  PaintStruct ps;
  Dc dc = beginPaint(wnd, &ps);
  Rect r;
  getClientRect(wnd, &r);
  char caption[128];
  getWindowText(wnd, caption, sizeof caption);
  char percent[16];
  std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(shellState().progressPercent));
  setBkMode(dc, TRANSPARENT);
  Rect line{r.left, r.top, r.right, r.top + CELL_HEIGHT};
  drawText(dc, caption, -1, &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  Rect bar{r.left, r.top + CELL_HEIGHT, r.right, r.top + 2 * CELL_HEIGHT};
  drawText(dc, percent, -1, &bar, DT_CENTER | DT_SINGLELINE);
  endPaint(wnd, &ps);
  return 0;
}
