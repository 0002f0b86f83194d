// Focus, activation, z-order, showing and enabling windows.
#include <algorithm>

#include "platform/user/internal.h"

namespace usr {
namespace detail {

// Puts top at the front of its band in topLevels, where index 0 is frontmost, then does the same
// for the windows it owns, recursively. Topmost windows keep the front run, so an ordinary window
// goes in just behind them. top must not be null.
void zOrderRaise(Window* top) {
  UserState& s = st();
  auto& tl = s.topLevels;
  auto moveToFront = [&](Wnd h) {
    Window* w = win(h);
    if (!w) return;
    tl.erase(std::remove(tl.begin(), tl.end(), h), tl.end());
    auto pos = tl.begin();
    if (!w->topmost)
      while (pos != tl.end() && win(*pos) && win(*pos)->topmost) ++pos;
    tl.insert(pos, h);
  };
  moveToFront(top->handle);
  // Windows it owns stay above it, in their order.
  std::vector<Wnd> owned;
  // Walks from back to front because each raise lands in front of the one before. With A and B
  // owned by T and the list A, B, T, raising T gives T, A, B, then B gives B, T, A, and A gives A,
  // B, T. Handles are collected first, since raising reorders the list being walked.
  for (auto it = tl.rbegin(); it != tl.rend(); ++it)
    if (Window* o = win(*it); o && o->owner == top->handle && !o->topmost) owned.push_back(*it);
  for (Wnd h : owned) zOrderRaise(win(h));
}

// An already active window is still raised, but gets no messages. Topmost windows are never made
// active here.
void activateTopLevel(Window* top, bool byClick) {
  UserState& s = st();
  if (!top || top->topmost) return;
  Wnd h = top->handle;
  zOrderRaise(top);
  if (s.active == h) return;
  Wnd old = s.active;
  // Set before either message goes out, so both handlers already see the new active window.
  // Windows are looked up again by handle because a handler may destroy one or activate another.
  s.active = h;
  if (Window* o = win(old)) callProc(o, WM_ACTIVATE, WA_INACTIVE, makeLParam(h, 0));
  if (Window* t = win(h); t && s.active == h)
    callProc(t, WM_ACTIVATE, byClick ? WA_CLICKACTIVE : WA_ACTIVE, makeLParam(old, 0));
}

// Takes the focus away from w's subtree, as showWindow does when hiding it. The focus passes to
// the top-level window, or to none when w is that window or it is being destroyed.
void focusLeaving(Window* w) {
  UserState& s = st();
  Window* top = topLevelOf(w);
  // The dialog must not remember a control inside the subtree that is going away.
  if (Window* d = dialogOf(w); d && d->dialog && isAncestorOrSelf(w->handle, d->dialog->lastFocus))
    d->dialog->lastFocus = 0;
  if (top && top != w && !top->destroying) {
    Wnd old = s.focus;
    s.focus = top->handle;
    if (Window* o = win(old)) callProc(o, WM_KILLFOCUS, top->handle, 0);
    return;
  }
  Wnd old = s.focus;
  s.focus = 0;
  if (Window* o = win(old)) callProc(o, WM_KILLFOCUS, 0, 0);
}

}  // namespace detail

using namespace detail;

// Returns the focus as it was on entry, even if activation moves it meanwhile; 0 also stands for
// an unknown or topmost window.
Wnd setFocus(Wnd wnd) {
  UserState& s = st();
  Wnd old = s.focus;
  if (!wnd) {
    s.focus = 0;
    if (Window* o = win(old)) callProc(o, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = win(wnd);
  if (!w || w->topmost) return 0;
  Window* top = topLevelOf(w);
  if (top && s.active != top->handle) activateTopLevel(top, false);
  // Activation ran window procedures, so wnd may be gone and the focus may have changed; hence
  // prev is read afresh rather than taken from old.
  if (!win(wnd)) return old;
  Wnd prev = s.focus;
  if (prev == wnd) return old;
  s.focus = wnd;
  if (Window* d = dialogOf(win(wnd)); d && d->dialog && d->handle != wnd) d->dialog->lastFocus = wnd;
  if (Window* o = win(prev)) callProc(o, WM_KILLFOCUS, wnd, 0);
  // The WM_KILLFOCUS handler may have moved the focus on, in which case wnd must not be told it
  // has it. The same test follows WM_SETFOCUS.
  if (s.focus == wnd)
    if (Window* n = win(wnd)) callProc(n, WM_SETFOCUS, prev, 0);
  if (s.focus == wnd)
    if (Window* d = dialogOf(win(wnd)); d && d->handle != wnd) dialogFocusChanged(d, wnd);
  return old;
}

Wnd getFocus() { return st().focus; }

Wnd setActiveWindow(Wnd wnd) {
  Wnd old = st().active;
  Window* w = win(wnd);
  if (!w || !isTopLevel(w)) return 0;
  activateTopLevel(w, false);
  return old;
}

Wnd getActiveWindow() { return st().active; }

// Changes only the order, among top-level windows or among siblings; activation and focus stay as
// they are.
bool bringWindowToTop(Wnd wnd) {
  Window* w = win(wnd);
  if (!w) return false;
  if (isTopLevel(w)) {
    zOrderRaise(w);
  } else if (Window* p = parentOf(w)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), wnd), c.end());
    c.insert(c.begin(), wnd);
  }
  return true;
}

Wnd setCapture(Wnd wnd) {
  Wnd old = st().capture;
  st().capture = win(wnd) ? wnd : 0;
  return old;
}

void releaseCapture() { st().capture = 0; }

Wnd getCapture() { return st().capture; }

// Only the top bit is reported, so a held key gives a negative value. Keys outside the four cases
// read as up.
int16_t getKeyState(unsigned vk) {
  UserState& s = st();
  bool down = false;
  switch (vk) {
    case VK_SHIFT: down = s.mods & MOD_SHIFT; break;
    case VK_CONTROL: down = s.mods & MOD_CONTROL; break;
    case VK_MENU: down = s.mods & MOD_ALT; break;
    case VK_LBUTTON: down = s.leftDown; break;
    default: break;
  }
  return down ? static_cast<int16_t>(0x8000) : 0;
}

// Returns whether the window was visible before the call, not whether the call succeeded.
bool showWindow(Wnd wnd, int how) {
  Window* w = win(wnd);
  if (!w) return false;
  UserState& s = st();
  bool was = (w->style & WS_VISIBLE) != 0;
  if (how == SW_HIDE) {
    if (!was) return false;
    w->style &= ~WS_VISIBLE;
    // Capture and focus leave the subtree before WM_SHOWWINDOW is sent, so its handler finds
    // neither on a hidden window.
    if (s.capture && isAncestorOrSelf(wnd, s.capture)) s.capture = 0;
    if (s.focus && isAncestorOrSelf(wnd, s.focus)) focusLeaving(w);
    callProc(w, WM_SHOWWINDOW, 0, 0);
    if ((w = win(wnd)) && isTopLevel(w) && s.active == wnd) {
      // Cleared first so that activateTopLevel, called for the owner below, does not treat the
      // hidden window as the old active one. If the owner is hidden or disabled, no window is
      // activated in its place.
      s.active = 0;
      callProc(w, WM_ACTIVATE, WA_INACTIVE, 0);
      Window* next = win(w->owner);
      if (next && visibleOnScreen(next) && enabledChain(next)) activateTopLevel(next, false);
    }
    return true;
  }
  if (!was) {
    w->style |= WS_VISIBLE;
    invalidateAll(w, true);
    callProc(w, WM_SHOWWINDOW, 1, 0);
  }
  if ((w = win(wnd)) && isTopLevel(w) && how != SW_SHOWNA && !w->topmost && s.active != wnd) activateTopLevel(w, false);
  return was;
}

bool enableWindow(Wnd wnd, bool enable) {
  Window* w = win(wnd);
  if (!w) return false;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // True when the window is already in the requested state: enabling an enabled one compares true
  // with !false and returns false, with no message or repaint.
  if (enable == !wasDisabled) return wasDisabled;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (!enable && st().capture && isAncestorOrSelf(wnd, st().capture)) st().capture = 0;
  callProc(w, WM_ENABLE, enable ? 1 : 0, 0);
  if ((w = win(wnd))) invalidateAll(w, true);
  return wasDisabled;
}

}  // namespace usr
