// What a window does with a message its procedure leaves.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/user/internal.h"

namespace usr {

using namespace detail;

namespace {

LResult onGetText(Window* w, WParam size, LParam lParam) {
  auto* buf = reinterpret_cast<char*>(lParam);
  if (!buf || size == 0) return 0;
  size_t n = std::min(static_cast<size_t>(size) - 1, w->text.size());
  std::memcpy(buf, w->text.data(), n);
  buf[n] = 0;
  return static_cast<LResult>(n);
}

LResult onPaint(Wnd wnd) {
  PaintStruct ps;
  beginPaint(wnd, &ps);
  endPaint(wnd, &ps);
  return 0;
}

// Fills the clip area with the class's background; nothing for a class
// without one that shows its parent through.
LResult onEraseBackground(Window* w, Dc dc) {
  DcRec* d = dcOf(dc);
  Surface* s = targetOf(d);
  if (!d || !s) return 0;
  if (!w->cls->seeThrough && w->cls->cls.background == 0) return 0;
  Rect c = dcClipCells(d, s);
  Cell blank = blankCell(w);
  for (int y = c.top; y < c.bottom; ++y)
    for (int x = c.left; x < c.right; ++x) *s->at(x, y) = blank;
  return 1;
}

LResult onSysCommand(Wnd wnd, Window* w, WParam command, LParam lParam) {
  if ((command & SC_MASK) == SC_CLOSE) sendMessage(wnd, WM_CLOSE, 0, 0);
  if ((command & SC_MASK) == SC_KEYMENU) {
    Window* top = topLevelOf(w);
    if (lParam)
      menuOpenByMnemonic(top, static_cast<char>(std::toupper(static_cast<int>(lParam))));
    else
      menuActivateBar(top);
  }
  return 0;
}

// F10 opens the menu bar; Alt+F4 closes the top-level window.
LResult onSysKeyDown(Window* w, WParam vk, LParam lParam) {
  if (vk == VK_F10) {
    menuActivateBar(topLevelOf(w));
  } else if (vk == VK_F4 && (lParam & KF_ALTDOWN)) {
    if (Window* top = topLevelOf(w)) postMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

// Alt with a letter opens the menu it names; without a menu it beeps.
LResult onSysChar(Window* w, WParam wParam) {
  Window* top = topLevelOf(w);
  char c = static_cast<char>(std::toupper(static_cast<int>(charOf(wParam))));
  if (top && top->menu)
    menuOpenByMnemonic(top, c);
  else if (c != ' ')
    messageBeep(0);
  return 0;
}

// A window with a vertical scroll bar scrolls a line per notch; a child
// without one passes the wheel to its parent.
LResult onMouseWheel(Wnd wnd, Window* w, WParam wParam, LParam lParam) {
  auto lines = static_cast<int>(static_cast<intptr_t>(wParam));
  if ((w->style & WS_VSCROLL) && lines != 0) {
    for (int i = 0; i < std::abs(lines) && win(wnd); ++i)
      sendMessage(wnd, WM_VSCROLL, lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    sendMessage(wnd, WM_VSCROLL, SB_ENDSCROLL, 0);
    return 0;
  }
  if ((w->style & WS_CHILD) && w->parent) return sendMessage(w->parent, WM_MOUSEWHEEL, wParam, lParam);
  return 0;
}

}  // namespace

LResult defWindowProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  Window* w = win(wnd);
  if (!w) return 0;
  switch (msg) {
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lParam);
      w->text = t ? t : "";
      return 1;
    }
    case WM_GETTEXT: return onGetText(w, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LResult>(w->text.size());
    case WM_PAINT: return onPaint(wnd);
    case WM_ERASEBKGND: return onEraseBackground(w, static_cast<Dc>(wParam));
    case WM_CLOSE: destroyWindow(wnd); return 0;
    case WM_SYSCOMMAND: return onSysCommand(wnd, w, wParam, lParam);
    case WM_SYSKEYDOWN: return onSysKeyDown(w, wParam, lParam);
    case WM_SYSCHAR: return onSysChar(w, wParam);
    case WM_ACTIVATE:
      if (loWord(wParam) != WA_INACTIVE && !(w->style & WS_DISABLED) && !isAncestorOrSelf(wnd, st().focus))
        setFocus(wnd);
      return 0;
    case WM_SETREDRAW:
      w->redraw = wParam != 0;
      if (w->redraw) invalidateAll(w, true);
      return 0;
    case WM_SETFONT:
      w->font = static_cast<Font>(wParam);
      if (lParam) invalidateAll(w, true);
      return 0;
    case WM_GETFONT: return w->font;
    case WM_MOUSEWHEEL: return onMouseWheel(wnd, w, wParam, lParam);
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return LIST_KEY_DEFAULT;
    default: return 0;
  }
}

}  // namespace usr
