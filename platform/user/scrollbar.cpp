// Scroll bars: a window's own bars and the scroll-bar control.
#include <algorithm>

#include "platform/user/internal.h"

namespace usr {
namespace detail {
namespace {

// Draws scroll bars in character cells and turns clicks, drags and keys into scroll requests.
// thumbCell, scrollHit, scrollThumbPos and drawScrollBar work from the same cells and
// ScrollBarState, so the drawn parts and the hit parts agree. On top of them barProc runs the
// control, which only asks: it sends WM_HSCROLL or WM_VSCROLL to its parent, and its position
// stays put until someone sets it. The public functions reach a control by message when bar is
// SB_CTL, and otherwise work on the state kept in the window itself.
int barLength(const Rect& cells, bool vertical) { return vertical ? cells.height() : cells.width(); }

int offsetOn(const Rect& cells, bool vertical, int col, int row) {
  return vertical ? row - cells.top : col - cells.left;
}

// The cell of the thumb along the bar, or -1 without one.
int thumbCell(int length, const ScrollBarState& sb) {
  int track = length - 2;
  // The two end cells are arrows, so a bar of two cells has no room for a thumb; an empty or
  // reversed range has none either.
  if (track < 1 || sb.max <= sb.min) return -1;
  int pos = std::clamp(sb.pos, sb.min, sb.max);
  // The first track cell stands for min and the last for max. Length 12, range 0 to 100 and pos 50
  // give a track of 10 and cell 1 + 50 * 9 / 100 = 5. The product is taken in long long so that a
  // wide range does not overflow it.
  return 1 + static_cast<int>(static_cast<long long>(pos - sb.min) * (track - 1) / (sb.max - sb.min));
}

// Made at WM_CREATE and owned by the window. dragging holds from a press on the thumb until the
// button is let go.
struct BarControl : ControlState {
  ScrollBarState sb;
  bool vertical = false;
  bool dragging = false;
};

BarControl* barOf(Window* w) { return controlOf<BarControl>(w); }

void notifyScroll(Window* w, unsigned code, int pos) {
  Window* p = parentOf(w);
  if (!p) return;
  BarControl* b = barOf(w);
  // The position shares lParam with the bar's handle; scrollRequest reads it back with loShort, so
  // it has to fit a short.
  callProc(p, b && b->vertical ? WM_VSCROLL : WM_HSCROLL, code, makeLParam(static_cast<unsigned>(pos), w->handle));
}

// One request and the end of scrolling.
void scrollOnce(Wnd wnd, Window* w, unsigned code, int pos) {
  notifyScroll(w, code, pos);
  // The parent may destroy the bar while it handles the request, so the window is looked up again
  // before the end is sent.
  if ((w = win(wnd))) notifyScroll(w, SB_ENDSCROLL, 0);
}

Rect wholeBar(const Window* w) { return Rect{0, 0, w->client.width(), w->client.height()}; }

LResult onPaint(Wnd wnd, Window* w, BarControl* b) {
  PaintStruct ps;
  beginPaint(wnd, &ps);
  Rect all = wholeBar(w);
  drawScrollBar(&w->client, all, b->vertical, b->sb, enabledChain(w), getSysColor(COLOR_SCROLLBAR));
  if (st().focus == wnd) {
    // Focus is marked on the thumb alone, so a bar without one shows no focus.
    int t = thumbCell(barLength(all, b->vertical), b->sb);
    if (t >= 0)
      if (Cell* c = b->vertical ? w->client.at(0, t) : w->client.at(t, 0)) c->attr |= ATTR_FOCUS;
  }
  endPaint(wnd, &ps);
  return 0;
}

LResult onSetPos(Window* w, BarControl* b, WParam pos, LParam redraw) {
  int old = b->sb.pos;
  // The cast through a signed type brings back a negative position sent as a WParam. The inner max
  // keeps the limits in order, as std::clamp is undefined when the upper one is below the lower; a
  // reversed range gives min.
  b->sb.pos = std::clamp(static_cast<int>(static_cast<intptr_t>(pos)), b->sb.min, std::max(b->sb.min, b->sb.max));
  if (redraw) invalidateAll(w, false);
  return old;
}

LResult onSetRange(Window* w, BarControl* b, WParam min, LParam max) {
  b->sb.min = static_cast<int>(static_cast<intptr_t>(min));
  b->sb.max = static_cast<int>(max);
  // The old position is pulled into the new range: 80 becomes 50 when the range is set to 0 to 50.
  b->sb.pos = std::clamp(b->sb.pos, b->sb.min, std::max(b->sb.min, b->sb.max));
  invalidateAll(w, false);
  return 1;
}

LResult onGetRange(BarControl* b, WParam min, LParam max) {
  // Both parameters are addresses of an int; a null one is skipped, so a caller may ask for one
  // end only.
  if (auto* mn = reinterpret_cast<int*>(min)) *mn = b->sb.min;
  if (auto* mx = reinterpret_cast<int*>(max)) *mx = b->sb.max;
  return 1;
}

// A click on an arrow or the track asks for one step; one on the thumb
// starts dragging it.
LResult onButtonDown(Wnd wnd, Window* w, BarControl* b, LParam lParam) {
  if (w->style & WS_TABSTOP) setFocus(wnd);
  // Handlers run by the focus change may have destroyed the window, and b with it.
  if (!(w = win(wnd))) return 0;
  bool thumb = false;
  int code = scrollHit(wholeBar(w), b->vertical, b->sb, colOf(loShort(lParam)), rowOf(hiShort(lParam)), &thumb);
  // Negative means a click outside the bar or a bar with nothing to scroll.
  if (code < 0) return 0;
  if (thumb) {
    b->dragging = true;
    // Capture keeps the moves and the release coming here when the mouse leaves the bar; otherwise
    // the drag might not end.
    setCapture(wnd);
    return 0;
  }
  scrollOnce(wnd, w, static_cast<unsigned>(code), b->sb.pos);
  return 0;
}

// The thumb follows the mouse while dragged, and stays where it is let go.
LResult onDrag(Wnd wnd, Window* w, BarControl* b, unsigned msg, LParam lParam) {
  if (!b->dragging) return 0;
  int pos = scrollThumbPos(wholeBar(w), b->vertical, b->sb, colOf(loShort(lParam)), rowOf(hiShort(lParam)));
  if (msg == WM_MOUSEMOVE) {
    // The state is not changed here: the thumb moves only if the parent answers by setting the
    // position.
    notifyScroll(w, SB_THUMBTRACK, pos);
    return 0;
  }
  // Cleared before the calls below, because the parent's handler may destroy the window and b with
  // it.
  b->dragging = false;
  releaseCapture();
  scrollOnce(wnd, w, SB_THUMBPOSITION, pos);
  return 0;
}

// The request a key makes; false for any other key.
bool keyRequest(const BarControl* b, WParam vk, unsigned* code) {
  // Only the arrow keys along the bar count; a vertical bar makes no request for left or right.
  if (vk == (b->vertical ? VK_UP : VK_LEFT))
    *code = SB_LINEUP;
  else if (vk == (b->vertical ? VK_DOWN : VK_RIGHT))
    *code = SB_LINEDOWN;
  else if (vk == VK_PRIOR)
    *code = SB_PAGEUP;
  else if (vk == VK_NEXT)
    *code = SB_PAGEDOWN;
  else if (vk == VK_HOME)
    *code = SB_TOP;
  else if (vk == VK_END)
    *code = SB_BOTTOM;
  else
    return false;
  return true;
}

LResult barProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (msg == WM_CREATE) {
    w->control = std::make_unique<BarControl>();
    barOf(w)->vertical = (w->style & SBS_VERT) != 0;
    return 0;
  }
  BarControl* b = barOf(w);
  // A message that arrives before WM_CREATE has made the state gets the default handling.
  if (!b) return defWindowProc(wnd, msg, wParam, lParam);
  unsigned code;
  switch (msg) {
    case WM_PAINT: return onPaint(wnd, w, b);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // Focus and enabling change how the bar looks, so all three repaint it.
    case WM_ENABLE: invalidateAll(w, false); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETPOS: return onSetPos(w, b, wParam, lParam);
    case SBM_GETPOS: return b->sb.pos;
    case SBM_SETRANGE: return onSetRange(w, b, wParam, lParam);
    case SBM_GETRANGE: return onGetRange(b, wParam, lParam);
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick clicks arrives as a double click;
    // taking it as a press keeps fast clicking from losing steps.
    case WM_LBUTTONDBLCLK: return onButtonDown(wnd, w, b, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return onDrag(wnd, w, b, msg, lParam);
    case WM_KEYDOWN:
      if (keyRequest(b, wParam, &code)) scrollOnce(wnd, w, code, b->sb.pos);
      return 0;
    default: return defWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace

// The answer is not limited to the range, so the caller has to clamp it: pos 3 and page 10 give -7
// for SB_PAGEUP. SB_TOP gives 0 whatever the bar's min is. Other codes, such as SB_ENDSCROLL,
// return false and leave *to alone.
bool scrollRequest(WParam wParam, LParam lParam, int pos, int page, int last, int* to) {
  switch (loWord(wParam)) {
    case SB_LINEUP: *to = pos - 1; return true;
    case SB_LINEDOWN: *to = pos + 1; return true;
    case SB_PAGEUP: *to = pos - page; return true;
    case SB_PAGEDOWN: *to = pos + page; return true;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: *to = loShort(static_cast<uintptr_t>(lParam)); return true;
    case SB_TOP: *to = 0; return true;
    case SB_BOTTOM: *to = last; return true;
    default: return false;
  }
}

void drawScrollBar(Surface* s, const Rect& cells, bool vertical, const ScrollBarState& sb, bool enabled, ColorRef bg) {
  int len = barLength(cells, vertical);
  if (len <= 0) return;
  bool live = enabled && sb.max > sb.min;
  ColorRef fg = live ? getSysColor(COLOR_WINDOWTEXT) : getSysColor(COLOR_GRAYTEXT);
  auto cellAt = [&](int i) -> Cell* {
    return vertical ? s->at(cells.left, cells.top + i) : s->at(cells.left + i, cells.top);
  };
  // -1 equals no cell index, so a disabled bar or one with an empty range is drawn without a
  // thumb.
  int thumb = live ? thumbCell(len, sb) : -1;
  for (int i = 0; i < len; ++i) {
    Cell* c = cellAt(i);
    // Cells that the surface does not have are skipped.
    if (!c) continue;
    c->fg = fg;
    c->bg = bg;
    c->attr = 0;
    c->lines = 0;
    // A bar of a single cell has no arrows and shows plain track.
    if (len >= 2 && i == 0)
      c->ch = vertical ? U'▲' : U'◄';
    else if (len >= 2 && i == len - 1)
      c->ch = vertical ? U'▼' : U'►';
    else
      c->ch = i == thumb ? U'█' : U'░';
  }
}

int scrollHit(const Rect& cells, bool vertical, const ScrollBarState& sb, int col, int row, bool* thumb) {
  *thumb = false;
  int len = barLength(cells, vertical);
  if (sb.max <= sb.min || len < 2) return -1;
  int i = offsetOn(cells, vertical, col, row);
  if (i < 0 || i >= len) return -1;
  if (i == 0) return SB_LINEUP;
  if (i == len - 1) return SB_LINEDOWN;
  // With the arrows ruled out there are at least three cells and a real range, so thumbCell cannot
  // answer -1.
  int t = thumbCell(len, sb);
  if (i < t) return SB_PAGEUP;
  if (i > t) return SB_PAGEDOWN;
  *thumb = true;
  return SB_THUMBTRACK;
}

int scrollThumbPos(const Rect& cells, bool vertical, const ScrollBarState& sb, int col, int row) {
  int len = barLength(cells, vertical);
  int track = len - 2;
  // A track of one cell would make the divisor below zero.
  if (track <= 1 || sb.max <= sb.min) return sb.min;
  // Dragging past either end counts as the track's first or last cell, which give min and max.
  int i = std::clamp(offsetOn(cells, vertical, col, row), 1, len - 2);
  // The way back from thumbCell: with length 12 and range 0 to 100, cell 5 gives 4 * 100 / 9 = 44
  // and cell 10 gives 100.
  return sb.min + static_cast<int>(static_cast<long long>(i - 1) * (sb.max - sb.min) / (track - 1));
}

void registerScrollBarClass() {
  WndClass c;
  c.className = "scrollbar";
  c.proc = barProc;
  c.style = CS_DBLCLKS;
  c.background = COLOR_SCROLLBAR + 1;
  registerClass(c);
}

}  // namespace detail

using namespace detail;

namespace {
// Callers deal with SB_CTL first, so null here means an unknown bar.
ScrollBarState* windowBar(Window* w, int bar) {
  if (bar == SB_VERT) return &w->vbar;
  if (bar == SB_HORZ) return &w->hbar;
  return nullptr;
}
}  // namespace

bool setScrollRange(Wnd wnd, int bar, int min, int max, bool redraw) {
  Window* w = win(wnd);
  if (!w) return false;
  if (bar == SB_CTL) return sendMessage(wnd, SBM_SETRANGE, static_cast<WParam>(min), max) != 0;
  ScrollBarState* sb = windowBar(w, bar);
  if (!sb) return false;
  sb->min = min;
  sb->max = max;
  sb->pos = std::clamp(sb->pos, min, std::max(min, max));
  syncClient(w);
  (void)redraw;
  return true;
}

bool getScrollRange(Wnd wnd, int bar, int* min, int* max) {
  Window* w = win(wnd);
  if (!w) return false;
  if (bar == SB_CTL)
    return sendMessage(wnd, SBM_GETRANGE, reinterpret_cast<WParam>(min), reinterpret_cast<LParam>(max)) != 0;
  ScrollBarState* sb = windowBar(w, bar);
  if (!sb) return false;
  if (min) *min = sb->min;
  if (max) *max = sb->max;
  return true;
}

int setScrollPos(Wnd wnd, int bar, int pos, bool redraw) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (bar == SB_CTL) return static_cast<int>(sendMessage(wnd, SBM_SETPOS, static_cast<WParam>(pos), redraw));
  ScrollBarState* sb = windowBar(w, bar);
  if (!sb) return 0;
  int old = sb->pos;
  sb->pos = std::clamp(pos, sb->min, std::max(sb->min, sb->max));
  // The position before the change; 0 also stands for a missing window or an unknown bar.
  return old;
}

int getScrollPos(Wnd wnd, int bar) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (bar == SB_CTL) return static_cast<int>(sendMessage(wnd, SBM_GETPOS, 0, 0));
  ScrollBarState* sb = windowBar(w, bar);
  return sb ? sb->pos : 0;
}

bool showScrollBar(Wnd wnd, int bar, bool show) {
  Window* w = win(wnd);
  if (!w) return false;
  // A control is a window of its own and is shown as one; a window's own bar has only the hidden
  // flag.
  if (bar == SB_CTL) return showWindow(wnd, show ? SW_SHOW : SW_HIDE);
  ScrollBarState* sb = windowBar(w, bar);
  if (!sb) return false;
  sb->hidden = !show;
  syncClient(w);
  return true;
}

}  // namespace usr
