// Input from the back end turned into messages: keys to the focus, the mouse
// to the window under it (or the capture), the frame's parts handled here.
#include <algorithm>

#include "platform/user/internal.h"

namespace usr::detail {
namespace {

// Turns the back end's raw input events into window messages and tracks the mouse, modifier and
// scroll-drag state in UserState. queueInput() stores an event; takeInput() first looks through
// messages already made but held back, then converts raw events until one fits the caller's
// filter. A mouse event is offered to an open menu, then to a running scroll drag, then to the
// window that has the capture or lies under the mouse. Handlers called on the way may destroy
// windows, so handles are kept and looked up again with win() afterwards.
enum Area { AREA_NONE, AREA_CLIENT, AREA_FRAME, AREA_CAPTION, AREA_SYSBOX, AREA_MENU, AREA_VBAR, AREA_HBAR };

Area areaOf(const Window* w, int col, int row) {
  Rect wc = screenCellsOf(w);
  if (!wc.contains(Point{col, row})) return AREA_NONE;
  NcLayout l = ncLayout(w);
  // The layout is relative to the window's top left cell. For a captioned window at column 10, row
  // 5, a click on (12, 5) gives x = 2, y = 0, which is the system box if it has one.
  int x = col - wc.left, y = row - wc.top;
  if (l.vbar && l.vbarCells.contains(Point{x, y})) return AREA_VBAR;
  if (l.hbar && l.hbarCells.contains(Point{x, y})) return AREA_HBAR;
  if (l.client.contains(Point{x, y})) return AREA_CLIENT;
  if (l.menuRow >= 0 && y == l.menuRow) return AREA_MENU;
  if (l.caption && y == 0) {
    if ((w->style & WS_SYSMENU) && x >= 1 && x <= 3) return AREA_SYSBOX;
    return AREA_CAPTION;
  }
  return AREA_FRAME;
}

// The deepest shown window at a cell; a disabled child leaves its parent hit.
Window* hitTest(int col, int row, Area* area) {
  // The first visible window in list order that covers the cell wins, and the same holds among
  // children, so the order of these lists decides what lies on top.
  for (Wnd h : st().topLevels) {
    Window* w = win(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    Area a = areaOf(w, col, row);
    if (a == AREA_NONE) continue;
    for (;;) {
      // Children lie inside the client area, so a hit on a frame, menu or scroll bar ends the
      // descent.
      if (a != AREA_CLIENT) break;
      Window* next = nullptr;
      Area na = AREA_NONE;
      for (Wnd c : w->children) {
        Window* k = win(c);
        if (!k || !(k->style & WS_VISIBLE)) continue;
        na = areaOf(k, col, row);
        if (na != AREA_NONE) {
          next = k;
          break;
        }
      }
      // The search stops at a disabled child instead of trying the siblings after it; area still
      // describes the parent.
      if (!next || (next->style & WS_DISABLED)) break;
      w = next;
      a = na;
    }
    *area = a;
    return w;
  }
  *area = AREA_NONE;
  return nullptr;
}

LParam clientPoint(Window* w, int col, int row) {
  Point o = clientOriginPx(w);
  // Aims at the middle of the cell, relative to the client origin. With the mouse captured the
  // cell may lie left of or above the client area, and the values go negative.
  int x = col * CELL_WIDTH + CELL_WIDTH / 2 - o.x;
  int y = row * CELL_HEIGHT + CELL_HEIGHT / 2 - o.y;
  return makeLParam(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

WParam mouseKeys() {
  UserState& s = st();
  WParam k = 0;
  if (s.leftDown) k |= MK_LBUTTON;
  if (s.mods & MOD_SHIFT) k |= MK_SHIFT;
  if (s.mods & MOD_CONTROL) k |= MK_CONTROL;
  return k;
}

unsigned mouseMessage(const InputEvent& e, const Window* w) {
  switch (e.kind) {
    case InputEvent::MOUSE_DOWN: return e.button ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    case InputEvent::MOUSE_UP: return e.button ? WM_RBUTTONUP : WM_LBUTTONUP;
    case InputEvent::MOUSE_DOUBLE:
      if (e.button) return WM_RBUTTONDOWN;
      // A class without CS_DBLCLKS sees the second press as an ordinary one, so quick clicks are
      // not lost on it.
      return (w->cls->cls.style & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    case InputEvent::MOUSE_MOVE: return WM_MOUSEMOVE;
    case InputEvent::WHEEL: return WM_MOUSEWHEEL;
    default: return WM_NULL;
  }
}

Rect barScreenCells(Window* w, int bar) {
  Rect wc = screenCellsOf(w);
  NcLayout l = ncLayout(w);
  Rect b = bar == SB_VERT ? l.vbarCells : l.hbarCells;
  return Rect{wc.left + b.left, wc.top + b.top, wc.left + b.right, wc.top + b.bottom};
}

// Calls the window procedure directly, so the window may be gone on return.
void sendScroll(Window* w, int bar, unsigned code, int pos) {
  callProc(w, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code, makeLParam(static_cast<unsigned>(pos), 0));
}

bool dragMouse(const InputEvent& e) {
  UserState& s = st();
  Window* w = win(s.drag.wnd);
  // The window was destroyed during the drag, so the drag ends with it.
  if (!w) {
    s.drag = ScrollDrag{};
    return true;
  }
  int bar = s.drag.bar;
  ScrollBarState& sb = bar == SB_VERT ? w->vbar : w->hbar;
  if (e.kind == InputEvent::MOUSE_MOVE && s.drag.thumb) {
    int pos = scrollThumbPos(barScreenCells(w, bar), bar == SB_VERT, sb, e.col, e.row);
    sendScroll(w, bar, SB_THUMBTRACK, pos);
  } else if (e.kind == InputEvent::MOUSE_UP) {
    // The thumb message can destroy the window, so the handle is saved for the lookup before
    // SB_ENDSCROLL.
    Wnd h = w->handle;
    if (s.drag.thumb) {
      int pos = scrollThumbPos(barScreenCells(w, bar), bar == SB_VERT, sb, e.col, e.row);
      sendScroll(w, bar, SB_THUMBPOSITION, pos);
    }
    if ((w = win(h))) sendScroll(w, bar, SB_ENDSCROLL, 0);
    s.drag = ScrollDrag{};
  }
  // True although no message was filled in: the caller gets the Msg as convert() left it, with
  // just the time set. Other events, such as the wheel, are swallowed during a drag.
  return true;
}

// A key goes to the focus (or the active window) as a key down, and its
// key up is held to follow it.
bool keyToMessage(const InputEvent& e, Msg* m) {
  UserState& s = st();
  s.mods = e.mods;
  if (s.menu.active && menuTakeKey(e)) return false;
  Wnd target = s.focus ? s.focus : s.active;
  Window* t = win(target);
  if (!t) return false;
  // Keys for a disabled top-level window, as behind a modal dialog, are dropped.
  if (!enabledChain(topLevelOf(t))) return false;
  bool alt = e.mods & MOD_ALT;
  unsigned altBit = alt ? KF_ALTDOWN : 0u;
  m->wnd = target;
  m->message = (alt || e.vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
  m->wParam = e.vk;
  // The typed character travels in lParam next to the key code; the key up goes without it.
  m->lParam = static_cast<LParam>(KF_REPEAT_ONE | (static_cast<unsigned>(e.ch) << KF_CHAR_SHIFT) | altBit);
  Msg up = *m;
  up.message = m->message == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP;
  up.lParam = static_cast<LParam>(KF_REPEAT_ONE | altBit | KF_WASDOWN | KF_UP);
  // takeInput() looks at held messages before raw events, so the key up comes out ahead of the
  // next key.
  s.inputHeld.push_front(up);
  return true;
}

// A left click on a window's frame: its menu bar, its close box or a
// scroll bar. It makes no message of its own.
void frameClick(Window* target, Area area, const InputEvent& e) {
  switch (area) {
    case AREA_MENU: {
      // The menu bar is measured from the window's left edge, not the screen's.
      int item = menuBarHit(target, e.col - screenCellsOf(target).left);
      if (item >= 0) menuOpenIndex(target, item);
      return;
    }
    // Posted rather than sent, so the window is not closed in the middle of converting input.
    case AREA_SYSBOX: postMessage(target->handle, WM_SYSCOMMAND, SC_CLOSE, 0); return;
    // Row comes before column here, unlike in most calls in this code.
    case AREA_VBAR: startScrollTracking(target, SB_VERT, e.row, e.col); return;
    case AREA_HBAR: startScrollTracking(target, SB_HORZ, e.row, e.col); return;
    default: return;
  }
}

// The window under the mouse that gets the event; a press activates its
// top-level window first. Null when the event ends here: a press on a
// disabled window beeps, one on a frame acts on the frame.
Window* mouseTarget(const InputEvent& e, bool down) {
  UserState& s = st();
  // The capture gets the event wherever the mouse is, with no hit test, activation or check for
  // disabled windows.
  if (Window* captured = win(s.capture)) return captured;
  Area area = AREA_CLIENT;
  Window* target = hitTest(e.col, e.row, &area);
  if (!target) return nullptr;
  Window* top = topLevelOf(target);
  if (down) {
    if (!enabledChain(top)) {
      // The count is kept beside the sound, so it can be read on a back end whose beep() is
      // silent.
      backend().beep();
      ++s.beeps;
      return nullptr;
    }
    if (top && !top->topmost && s.active != top->handle) {
      // Activation can run window procedures that destroy the target.
      Wnd h = target->handle;
      activateTopLevel(top, true);
      if (!(target = win(h))) return nullptr;
    }
  }
  // The wheel scrolls whatever part of the window it is over.
  if (area == AREA_CLIENT || e.kind == InputEvent::WHEEL) return target;
  if (down && !e.button) frameClick(target, area, e);
  return nullptr;
}

bool mouseToMessage(const InputEvent& e, Msg* m) {
  UserState& s = st();
  s.mouseCol = e.col;
  s.mouseRow = e.row;
  s.mods = e.mods;
  bool down = e.kind == InputEvent::MOUSE_DOWN || e.kind == InputEvent::MOUSE_DOUBLE;
  // Updated before the menu and the drag see the event, so a release they take still clears
  // leftDown.
  if (e.button == 0) {
    if (down) s.leftDown = true;
    if (e.kind == InputEvent::MOUSE_UP) s.leftDown = false;
  }
  if (s.menu.active && menuTakeMouse(e)) return false;
  if (s.drag.active) return dragMouse(e);
  m->pt = Point{e.col * CELL_WIDTH + CELL_WIDTH / 2, e.row * CELL_HEIGHT + CELL_HEIGHT / 2};
  Window* target = mouseTarget(e, down);
  if (!target) return false;
  m->wnd = target->handle;
  m->message = mouseMessage(e, target);
  // The wheel puts its signed distance in wParam in place of the key flags; going through intptr_t
  // keeps -3 negative.
  if (m->message == WM_MOUSEWHEEL)
    m->wParam = static_cast<WParam>(static_cast<intptr_t>(e.delta));
  else
    m->wParam = mouseKeys();
  m->lParam = clientPoint(target, e.col, e.row);
  return true;
}

bool convert(const InputEvent& e, Msg* m) {
  *m = Msg{};
  m->time = backend().now();
  // A resize refits the dialog at once and makes no message.
  if (e.kind == InputEvent::RESIZE) {
    fitFillDialog();
    return false;
  }
  return e.kind == InputEvent::KEY ? keyToMessage(e, m) : mouseToMessage(e, m);
}

}  // namespace

void queueInput(const InputEvent& e) { st().raw.push_back(e); }

void startScrollTracking(Window* w, int bar, int row, int col) {
  UserState& s = st();
  ScrollBarState& sb = bar == SB_VERT ? w->vbar : w->hbar;
  bool thumb = false;
  int code = scrollHit(barScreenCells(w, bar), bar == SB_VERT, sb, col, row, &thumb);
  if (thumb) {
    // Grabbing the thumb sends nothing yet; dragMouse() sends the positions as the mouse moves.
    s.drag = ScrollDrag{true, w->handle, bar, true};
    return;
  }
  // A negative code means that the click hit no part of the bar.
  if (code < 0) return;
  Wnd h = w->handle;
  sendScroll(w, bar, static_cast<unsigned>(code), sb.pos);
  if ((w = win(h))) sendScroll(w, bar, SB_ENDSCROLL, 0);
}

bool takeInput(Msg* msg, Wnd filter, unsigned first, unsigned last, bool remove) {
  UserState& s = st();
  auto fits = [&](const Msg& m) {
    // A filter window also accepts messages for its descendants.
    if (filter && m.wnd != filter && !isAncestorOrSelf(filter, m.wnd)) return false;
    // A range of 0 to 0 accepts any message.
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
  };
  for (auto it = s.inputHeld.begin(); it != s.inputHeld.end(); ++it) {
    // Held messages for windows that no longer exist are passed over.
    if (!win(it->wnd) || !fits(*it)) continue;
    *msg = *it;
    if (remove) s.inputHeld.erase(it);
    return true;
  }
  while (!s.raw.empty()) {
    InputEvent e = s.raw.front();
    s.raw.pop_front();
    Msg m;
    // The event was used up by a menu, a frame or a resize, or had no target; go on with the next
    // one.
    if (!convert(e, &m)) continue;
    if (fits(m)) {
      *msg = m;
      // A peek must find the same message again. Put in front, a key down also stays ahead of the
      // key up that keyToMessage() has just held.
      if (!remove) s.inputHeld.push_front(m);
      return true;
    }
    s.inputHeld.push_back(m);
  }
  return false;
}

}  // namespace usr::detail

namespace usr {

Wnd windowFromPoint(Point screen) {
  detail::Area area;
  // Takes pixels and tests cells. A frame counts as a hit, and a disabled child yields its parent.
  detail::Window* w = detail::hitTest(detail::colOf(screen.x), detail::rowOf(screen.y), &area);
  return w ? w->handle : 0;
}

}  // namespace usr
