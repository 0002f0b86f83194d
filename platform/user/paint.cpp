// Update regions, WM_PAINT, carets and cursors.
#include <algorithm>

#include "platform/user/internal.h"

namespace usr {
namespace detail {
namespace {

// Searches depth first, a parent before its children, so that a child paints over what its parent
// drew. A hidden window rules out its whole subtree. A window that fails the filter is still
// searched below, since the filter window may lie deeper.
Window* findPaint(Window* w, Wnd filter) {
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (w->hasUpdate && w->redraw && (!filter || isAncestorOrSelf(filter, w->handle))) {
    // A window without client area has nothing to draw. Its flags are dropped so that it is not
    // found again on every search, and its children are still looked at.
    if (w->client.width() > 0 && w->client.height() > 0) return w;
    w->hasUpdate = false;
    w->erase = false;
  }
  for (Wnd c : w->children)
    if (Window* f = findPaint(win(c), filter)) return f;
  return nullptr;
}

void paintNow(Window* w) {
  Wnd h = w->handle;
  Msg m;
  m.wnd = h;
  m.message = WM_PAINT;
  dispatchMessage(&m);
  // The paint handler may have destroyed the window, so it is looked up again by handle. The child
  // list is copied because handlers further down may change it.
  if ((w = win(h)))
    for (Wnd c : std::vector<Wnd>(w->children))
      if (Window* k = win(c); k && (k->style & WS_VISIBLE) && k->hasUpdate && k->redraw) paintNow(k);
}

}  // namespace

// Makes up a WM_PAINT for the first window that needs one. The update stays pending here; until
// beginPaint or a validation clears it, the next call finds the same window again.
bool takePaint(Msg* msg, Wnd filter) {
  UserState& s = st();
  for (Wnd h : s.topLevels) {
    if (Window* w = findPaint(win(h), filter)) {
      *msg = Msg{};
      msg->wnd = w->handle;
      msg->message = WM_PAINT;
      msg->time = backend().now();
      return true;
    }
  }
  // Reached only when no top-level window had a paint to report. The desktop is filled on the
  // spot, and the result stays false because no message was made.
  if (Window* d = win(s.desktop); d && d->hasUpdate) {
    // The desktop paints itself: nothing lies beneath it.
    Cell bg{U' ', getSysColor(COLOR_WINDOWTEXT), getSysColor(COLOR_BACKGROUND), 0, 0};
    d->client.fill(bg);
    d->hasUpdate = false;
  }
  return false;
}

void present(bool force) {
  if (!started() || backend().isHeadless()) return;
  UserState& s = st();
  uint32_t now = backend().now();
  constexpr uint32_t PRESENT_INTERVAL_MS = 30;  // at most about 30 frames a second
  // The unsigned difference stays right when the clock wraps: now 10 and last 0xFFFFFFF0 give 26,
  // which is still too soon. A skipped frame loses nothing, as the next one composes the whole
  // screen anew.
  if (!force && now - s.lastPresent < PRESENT_INTERVAL_MS) return;
  s.lastPresent = now;
  Surface screen;
  CursorState cursor;
  compose(&screen, &cursor);
  backend().present(screen, cursor);
}

}  // namespace detail

using namespace detail;

bool invalidateRect(Wnd wnd, const Rect* r, bool erase) {
  if (!wnd) {
    for (auto& [h, w] : st().windows)
      if (w->alive) invalidateAll(w.get(), erase);
    return true;
  }
  Window* w = win(wnd);
  if (!w) return false;
  // The client surface is measured in cells, update rectangles in pixels.
  Rect client{0, 0, w->client.width() * CELL_WIDTH, w->client.height() * CELL_HEIGHT};
  Rect add = r ? intersect(*r, client) : client;
  if (add.empty()) return true;
  // Only one bounding rectangle is kept: (0,0,8,16) joined with (80,160,88,176) becomes
  // (0,0,88,176), including the untouched area between.
  w->update = w->hasUpdate ? unite(w->update, add) : add;
  w->hasUpdate = true;
  // Once asked for, an erase stays due; a later call without erase does not cancel it.
  w->erase = w->erase || erase;
  return true;
}

bool validateRect(Wnd wnd, const Rect* r) {
  Window* w = win(wnd);
  if (!w) return false;
  if (!r) {
    w->hasUpdate = false;
    w->erase = false;
    w->update = Rect{};
    return true;
  }
  // A bounding rectangle: validating part of it keeps the whole unless it
  // covers the whole.
  if (r->left <= w->update.left && r->top <= w->update.top && r->right >= w->update.right &&
      r->bottom >= w->update.bottom) {
    w->hasUpdate = false;
    w->erase = false;
    w->update = Rect{};
  }
  return true;
}

bool getUpdateRect(Wnd wnd, Rect* r, bool erase) {
  Window* w = win(wnd);
  if (!w) return false;
  if (r) *r = w->hasUpdate ? w->update : Rect{};
  // The erase flag goes only if the handler reports that it erased, so beginPaint does not ask
  // twice. The update itself stays pending.
  if (erase && w->hasUpdate && w->erase) {
    Dc dc = getDC(wnd);
    intersectClipRect(dc, w->update.left, w->update.top, w->update.right, w->update.bottom);
    if (sendMessage(wnd, WM_ERASEBKGND, dc, 0)) w->erase = false;
    releaseDC(wnd, dc);
  }
  return w->hasUpdate;
}

bool updateWindow(Wnd wnd) {
  Window* w = win(wnd);
  if (!w) return false;
  // A window that can't be seen or has redraw off keeps its update for later, and this still
  // counts as success.
  if (!visibleOnScreen(w) || !w->redraw) return true;
  if (w->hasUpdate) {
    paintNow(w);
  } else {
    // A window with nothing pending may have children that do, so each visible child is tried in
    // turn.
    for (Wnd c : std::vector<Wnd>(w->children))
      if (Window* k = win(c); k && (k->style & WS_VISIBLE)) updateWindow(c);
  }
  return true;
}

Dc beginPaint(Wnd wnd, PaintStruct* ps) {
  Window* w = win(wnd);
  if (!w || !ps) return 0;
  Rect client{0, 0, w->client.width() * CELL_WIDTH, w->client.height() * CELL_HEIGHT};
  ps->rcPaint = w->hasUpdate ? intersect(w->update, client) : Rect{};
  bool erase = w->erase;
  // Cleared before the erase message goes out and before the caller draws, so anything invalidated
  // meanwhile survives for the next WM_PAINT. The rectangle and erase flag must be copied out
  // first.
  w->hasUpdate = false;
  w->erase = false;
  w->update = Rect{};
  Dc dc = makeDc(DcRec::WINDOW, wnd);
  intersectClipRect(dc, ps->rcPaint.left, ps->rcPaint.top, ps->rcPaint.right, ps->rcPaint.bottom);
  ps->hdc = dc;
  ps->erase = false;
  // True tells the painter that the handler returned 0 and the background is still to be drawn.
  if (erase) ps->erase = sendMessage(wnd, WM_ERASEBKGND, dc, 0) == 0;
  return dc;
}

// Only frees the context that beginPaint made, even if the window has gone since; the update was
// already cleared there.
bool endPaint(Wnd wnd, const PaintStruct* ps) {
  if (!ps) return false;
  deleteDC(ps->hdc);
  return win(wnd) != nullptr;
}

bool scrollWindow(Wnd wnd, [[maybe_unused]] int dx, [[maybe_unused]] int dy, const Rect* r, const Rect* clip) {
  // The window repaints the whole scrolled area, so how far it moved does
  // not matter: cells are cheap to draw.
  Window* w = win(wnd);
  if (!w) return false;
  Rect client{0, 0, w->client.width() * CELL_WIDTH, w->client.height() * CELL_HEIGHT};
  Rect area = r ? intersect(*r, client) : client;
  if (clip) area = intersect(area, *clip);
  return invalidateRect(wnd, &area, true);
}

// ---- caret -----------------------------------------------------------------

bool createCaret(Wnd wnd, int, int) {
  if (!win(wnd)) return false;
  // There is one caret for all windows, so this replaces any earlier one. It starts hidden and
  // needs a showCaret to appear.
  st().caret = Caret{wnd, 0, 0, 1};
  return true;
}

bool destroyCaret() {
  st().caret = Caret{};
  return true;
}

bool setCaretPos(int x, int y) {
  Caret& c = st().caret;
  if (!c.wnd) return false;
  c.x = x;
  c.y = y;
  return true;
}

bool showCaret(Wnd wnd) {
  Caret& c = st().caret;
  if (!c.wnd || (wnd && wnd != c.wnd)) return false;
  // Hides add up and shows stop at 0: a new caret hidden twice stands at 3 and needs three shows,
  // while extra shows are not saved up.
  if (c.hideCount > 0) --c.hideCount;
  return true;
}

bool hideCaret(Wnd wnd) {
  Caret& c = st().caret;
  if (!c.wnd || (wnd && wnd != c.wnd)) return false;
  ++c.hideCount;
  return true;
}

// ---- cursors -----------------------------------------------------------------

Cursor loadCursor(unsigned id) { return (id == IDC_ARROW || id == IDC_WAIT || id == IDC_IBEAM) ? id : 0; }

Cursor setCursor(Cursor c) {
  Cursor old = st().cursor;
  st().cursor = c;
  // Forced past the frame limit, so a changed cursor is seen at once even if the caller then stays
  // busy. Setting the same cursor again costs no frame.
  if (old != c) present(true);
  return old;
}

Cursor getCursor() { return st().cursor; }

}  // namespace usr
