/*
 * Shows the log in a dialog whose child window pages through it. The child's messages share one
 * LogView: creation measures the font and opens the log, painting draws the current page,
 * scrolling moves the view, and destruction closes it. Keys are first turned into scroll bar
 * requests, so keyboard and scroll bar take the same path.
 */
#include "shell/ui/log_window.h"

#include <cstdlib>

#include "platform/user/user.h"
#include "shell/core/log_view.h"
#include "shell/core/shell_state.h"
#include "shell/ui/dlg_items.h"
#include "shell/ui/ids.h"
#include "shell/ui/panes_view.h"

using namespace usr;

namespace {

constexpr int TAB_STOPS[] = {40, 80, 120, 160, 200, 240, 280, 320, 360, 400};
constexpr int SCROLL_MAX = 100;

// The viewer of the one View Log dialog that can be open.
LogView g_view;

// Covers whole lines only: a client area 100 pixels high with 16-pixel lines holds 6 of them, so
// the area ends at 96 and the strip below is neither scrolled nor redrawn.
Rect pageArea(Wnd wnd) {
  Rect r;
  getClientRect(wnd, &r);
  r.bottom = static_cast<int>(g_view.pageLines) * g_view.lineHeight;
  return r;
}

void openView(Wnd wnd) {
  setScrollRange(wnd, SB_VERT, 0, SCROLL_MAX, false);
  setScrollPos(wnd, SB_VERT, 0, true);
  TextMetrics tm;
  Dc dc = getDC(wnd);
  getTextMetrics(dc, &tm);
  releaseDC(wnd, dc);
  int16_t lineHeight = static_cast<int16_t>(tm.height + tm.externalLeading);
  Rect r;
  getClientRect(wnd, &r);
  // A line height of zero would divide by zero, so it gives a page of no lines.
  int32_t pageLines = lineHeight > 0 ? std::abs(r.height()) / lineHeight : 0;
  g_view = LogView{};
  logViewOpen(&g_view, shellState().logPath.c_str(), pageLines);
  g_view.lineHeight = lineHeight;
  g_view.pageLines = pageLines;
}

void paintView(Wnd wnd) {
  PaintStruct ps;
  Dc dc = beginPaint(wnd, &ps);
  setBkMode(dc, TRANSPARENT);
  std::vector<std::string> lines = logViewPage(&g_view);
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line draws nothing but still takes its row, since the row comes from the index.
    if (lines[i].empty()) continue;
    tabbedTextOut(dc, 0, static_cast<int>(i) * g_view.lineHeight, lines[i].c_str(), static_cast<int>(lines[i].size()),
                  static_cast<int>(std::size(TAB_STOPS)), TAB_STOPS, 0);
  }
  endPaint(wnd, &ps);
}

void redrawPage(Wnd wnd) {
  Rect r = pageArea(wnd);
  invalidateRect(wnd, &r, true);
  updateWindow(wnd);
}

// Positive lines move the text down, as for a line up. The view must have moved already, because
// the repaint forced here draws from it.
void scrollBy(Wnd wnd, int lines) {
  Rect r = pageArea(wnd);
  scrollWindow(wnd, 0, lines * g_view.lineHeight, &r, nullptr);
  updateWindow(wnd);
}

void logViewScroll(Wnd wnd, unsigned code, int position) {
  switch (code) {
    case SB_LINEUP:
      if (logViewLineUp(&g_view)) scrollBy(wnd, 1);
      break;
    case SB_LINEDOWN:
      if (logViewLineDown(&g_view)) scrollBy(wnd, -1);
      break;
    case SB_PAGEUP:
      if (logViewPageUp(&g_view)) redrawPage(wnd);
      break;
    case SB_PAGEDOWN:
      if (logViewPageDown(&g_view)) redrawPage(wnd);
      break;
    case SB_THUMBPOSITION:
      if (logViewGoto(&g_view, logViewThumbLine(&g_view, position))) redrawPage(wnd);
      break;
    case SB_TOP:
      logViewHome(&g_view);
      redrawPage(wnd);
      break;
    case SB_BOTTOM:
      logViewEnd(&g_view);
      redrawPage(wnd);
      break;
    // Other codes return before the thumb is set, so they leave it where it is.
    default: return;
  }
  setScrollPos(wnd, SB_VERT, static_cast<int>(logViewScrollPos(&g_view)), true);
}

// The keys the view takes, as the scroll bar's requests.
int keyRequest(unsigned vk) {
  switch (vk) {
    case VK_UP: return SB_LINEUP;
    case VK_DOWN: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
  }
}

}  // namespace

LResult VIEWLOGPROC(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_CREATE: openView(wnd); return 0;
    case WM_PAINT: paintView(wnd); return 0;
    case WM_VSCROLL: logViewScroll(wnd, loWord(wParam), loShort(static_cast<uintptr_t>(lParam))); return 0;
    case WM_KEYDOWN: {
      int r = keyRequest(static_cast<unsigned>(wParam));
      if (r >= 0) logViewScroll(wnd, static_cast<unsigned>(r), 0);
      return 0;
    }
    // Without this the dialog would use the arrow keys to move the focus and the view would not
    // get them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_DESTROY: logViewClose(&g_view); return 0;
    default: return defWindowProc(wnd, msg, wParam, lParam);
  }
}

LResult VIEWLOGDLG(Wnd dlg, unsigned msg, WParam wParam, LParam) {
  switch (msg) {
    case WM_INITDIALOG:
      uiCenterDialog(dlg);
      setFocus(getDlgItem(dlg, IDOK));
      // Zero tells the dialog manager to keep the focus just set.
      return 0;
    // A character that reaches the dialog itself scrolls the view down one line.
    case WM_CHAR: sendDlgItemMessage(dlg, IDC_LOG_VIEW, WM_VSCROLL, SB_LINEDOWN, 0); return 1;
    case WM_COMMAND: return dlgEndOnOkOrCancel(dlg, wParam) ? 1 : 0;
    default: return 0;
  }
}
