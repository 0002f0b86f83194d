/*
 * Keeps the tree of windows and their classes, and turns pixel positions into layouts of whole
 * character cells. One UserState, made on first use, holds the windows by handle, the top-level
 * order, the focus, the timers and the queues that these functions share. Creating and destroying
 * run window procedures, which may destroy windows themselves, so a Window pointer has to be
 * looked up again through win() after a callback. A change of size or style goes through
 * syncClient, which resizes the client and sends WM_SIZE. Windows also keep their rectangle in
 * design units, from which rescale lays them out afresh.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/kernel/directories.h"
#include "platform/user/internal.h"

namespace usr {
namespace detail {
namespace {

// Apart from st() so that started() and win() can test for the state without creating it.
std::unique_ptr<UserState>& holder() {
  static std::unique_ptr<UserState> s;
  return s;
}

// Ignores case; a null b matches nothing. The casts matter because tolower is undefined for a
// negative char.
bool sameName(const std::string& a, const char* b) {
  if (!b || a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Frees the record of a window destroyed while its procedure was running. The pointer is dangling
// afterwards.
void reap(Window* w) {
  auto& dead = st().dead;
  for (auto it = dead.begin(); it != dead.end(); ++it) {
    if (it->get() == w) {
      dead.erase(it);
      return;
    }
  }
}

Wnd allocHandle() {
  UserState& s = st();
  return freeHandle(&s.nextHandle, FIRST_WINDOW_HANDLE, s.windows);
}

// A rectangle kept on whole cells; a size asked for keeps at least one cell.
Rect snapRect(int x, int y, int cx, int cy) {
  // The edges are snapped, not the size, so two rectangles that share an edge still share it after
  // rounding. The sums are done in double so that a large x plus cx can't overflow int.
  Rect r{snapX(x), snapY(y), snapX(static_cast<double>(x) + cx), snapY(static_cast<double>(y) + cy)};
  // With cells 8 pixels wide, x 5 and cx 6 put both edges at 8 (5/8 and 11/8 each round to 1), so
  // the right edge is pushed out to 16.
  if (cx > 0 && r.right <= r.left) r.right = r.left + CELL_WIDTH;
  if (cy > 0 && r.bottom <= r.top) r.bottom = r.top + CELL_HEIGHT;
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void linkWindow(Window* w) {
  UserState& s = st();
  if (Window* p = win(w->parent)) {
    p->children.push_back(w->handle);
    return;
  }
  // The front of topLevels is the top of the order. A new ordinary window goes in just behind the
  // leading topmost ones, a topmost one at the very front. Children are appended instead, so they
  // stay in creation order.
  auto& tl = s.topLevels;
  auto pos = tl.begin();
  if (!w->topmost) {
    while (pos != tl.end() && win(*pos) && win(*pos)->topmost) ++pos;
  }
  tl.insert(pos, w->handle);
}

void unlinkWindow(Window* w) {
  UserState& s = st();
  if (Window* p = win(w->parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
  }
  auto& tl = s.topLevels;
  tl.erase(std::remove(tl.begin(), tl.end(), w->handle), tl.end());
}

}  // namespace

UserState& st() {
  if (!holder()) holder() = std::make_unique<UserState>();
  return *holder();
}

bool started() { return holder() && holder()->backend != nullptr; }

Backend& backend() { return *st().backend; }

// Gives null for handle 0, an unknown handle and a destroyed window alike, so callers need only
// one test.
Window* win(Wnd h) {
  if (!h || !holder()) return nullptr;
  auto it = st().windows.find(h);
  if (it == st().windows.end() || !it->second->alive) return nullptr;
  return it->second.get();
}

Window* parentOf(const Window* w) { return w ? win(w->parent) : nullptr; }

// Climbs parent links only; an owner is not a parent, so an owned popup is its own top level.
Window* topLevelOf(Window* w) {
  while (w && w->parent) {
    Window* p = win(w->parent);
    if (!p) break;
    w = p;
  }
  return w;
}

bool isTopLevel(const Window* w) { return w && !(w->style & WS_CHILD); }

// The window and its parents up to the first non-child must all have WS_VISIBLE. A null window, or
// a child whose parents run out before a non-child, counts as hidden.
bool visibleOnScreen(const Window* w) {
  for (; w; w = parentOf(w)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!(w->style & WS_CHILD)) return true;
  }
  return false;
}

// The same walk as visibleOnScreen, but null or a chain that runs out counts as enabled.
bool enabledChain(const Window* w) {
  for (; w; w = parentOf(w)) {
    if (w->style & WS_DISABLED) return false;
    if (!(w->style & WS_CHILD)) return true;
  }
  return true;
}

bool isAncestorOrSelf(Wnd ancestor, Wnd h) {
  for (Window* w = win(h); w; w = parentOf(w))
    if (w->handle == ancestor) return true;
  return false;
}

LResult callProc(Window* w, unsigned msg, WParam wParam, LParam lParam) {
  if (!w || !w->proc) return 0;
  Wnd h = w->handle;
  WndProc proc = w->proc;
  // The busy count keeps the record in memory if the procedure destroys its own window:
  // destroyWindow then moves it to the dead list, and the outermost call to return frees it. Calls
  // nest, so only a count of zero may reap. The caller must not use w afterwards without a new
  // lookup.
  ++w->busy;
  LResult r = proc(h, msg, wParam, lParam);
  --w->busy;
  if (w->busy == 0 && !w->alive) reap(w);
  return r;
}

LResult notifyParent(Window* w, unsigned code) {
  // The receiver is notifyTo if that window still exists, else the parent of a child or the owner
  // of a top-level window.
  Window* to = win(w->notifyTo);
  if (!to) to = (w->style & WS_CHILD) ? parentOf(w) : win(w->owner);
  if (!to) return 0;
  // The id travels as 16 unsigned bits, so an id of -1 arrives as 65535. The long parameter holds
  // the sender's handle in its low word and the code in its high word.
  return callProc(to, WM_COMMAND, static_cast<WParam>(static_cast<uint16_t>(w->id)), makeLParam(w->handle, code));
}

int snapX(double px) { return static_cast<int>(std::lround(px / CELL_WIDTH)) * CELL_WIDTH; }
int snapY(double px) { return static_cast<int>(std::lround(px / CELL_HEIGHT)) * CELL_HEIGHT; }

// Records the unrounded design position at the current scale. rescale starts from these numbers
// and not from rect, so rounding to cells doesn't pile up over repeated screen changes.
void setDesignRect(Window* w) {
  UserState& s = st();
  w->du[0] = w->rect.left / s.pxPerDuX;
  w->du[1] = w->rect.top / s.pxPerDuY;
  w->du[2] = w->rect.right / s.pxPerDuX;
  w->du[3] = w->rect.bottom / s.pxPerDuY;
}

// Works out, in cells relative to the window's own corner, where the frame, menu row, scroll bars
// and client lie. Each part takes its space from c in turn and what remains is the client, so the
// order of the steps decides who gets the outer cells.
NcLayout ncLayout(const Window* w) {
  NcLayout l;
  l.w = w->rect.width() / CELL_WIDTH;
  l.h = w->rect.height() / CELL_HEIGHT;
  Rect c{0, 0, l.w, l.h};
  bool top = isTopLevel(w);
  if (top) {
    bool modalFrame = w->dialog && (w->style & DS_MODALFRAME);
    l.box = (w->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) || modalFrame;
    // All the bits of WS_CAPTION must be set; a plain nonzero test would accept one of them alone.
    l.caption = (w->style & WS_CAPTION) == WS_CAPTION;
  } else if (w->style & WS_BORDER) {
    // A bordered child needs 3 by 3 cells for a box. A lower one gets brackets in its first and
    // last columns: 10 by 1 cells leaves a client 8 wide. One narrower than 3 gets no border at
    // all.
    if (l.h >= 3 && l.w >= 3)
      l.box = true;
    else if (l.w >= 3)
      l.brackets = true;
  }
  if (l.box && l.w >= 2 && l.h >= 2) {
    c = Rect{1, 1, l.w - 1, l.h - 1};
  } else if (l.box) {
    l.box = false;
  }
  if (l.brackets) c = Rect{1, 0, l.w - 1, l.h};
  if (top && w->menu && c.bottom > c.top) {
    l.menuRow = c.top;
    c.top++;
  }
  auto barShown = [](const ScrollBarState& b) { return !b.hidden && (b.max > b.min || b.alwaysShown); };
  if ((w->style & WS_VSCROLL) && barShown(w->vbar) && c.height() >= 2) {
    l.vbar = true;
    // With a box the bar is drawn over the right border and costs the client nothing. Without one
    // it takes the client's last column.
    if (l.box) {
      l.vbarCells = Rect{l.w - 1, c.top, l.w, c.bottom};
    } else {
      l.vbarCells = Rect{c.right - 1, c.top, c.right, c.bottom};
      c.right--;
    }
  }
  if ((w->style & WS_HSCROLL) && barShown(w->hbar) && c.width() >= 2) {
    l.hbar = true;
    if (l.box) {
      l.hbarCells = Rect{c.left, l.h - 1, c.right, l.h};
    } else {
      l.hbarCells = Rect{c.left, c.bottom - 1, c.right, c.bottom};
      c.bottom--;
      // The vertical bar was laid out first at full height, so it gives up the row the horizontal
      // bar now takes. The corner cell then belongs to neither bar.
      if (l.vbar) l.vbarCells.bottom = c.bottom;
    }
  }
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  l.client = c;
  return l;
}

// A child's rect is relative to its parent's client area and a top-level rect to the screen, so
// the origins are added up the parent chain, and then this window's own frame and menu.
Point clientOriginPx(const Window* w) {
  Point o{w->rect.left, w->rect.top};
  if (Window* p = parentOf(w)) {
    Point po = clientOriginPx(p);
    o.x += po.x;
    o.y += po.y;
  }
  NcLayout l = ncLayout(w);
  o.x += l.client.left * CELL_WIDTH;
  o.y += l.client.top * CELL_HEIGHT;
  return o;
}

Rect screenCellsOf(const Window* w) {
  Point o{w->rect.left, w->rect.top};
  if (Window* p = parentOf(w)) {
    Point po = clientOriginPx(p);
    o.x += po.x;
    o.y += po.y;
  }
  // Right and bottom are the converted origin plus the size in cells, so a window's position can't
  // change how many cells it covers.
  return Rect{floorDiv(o.x, CELL_WIDTH), floorDiv(o.y, CELL_HEIGHT),
              floorDiv(o.x, CELL_WIDTH) + w->rect.width() / CELL_WIDTH,
              floorDiv(o.y, CELL_HEIGHT) + w->rect.height() / CELL_HEIGHT};
}

Rect clientScreenCells(const Window* w) {
  Rect wc = screenCellsOf(w);
  NcLayout l = ncLayout(w);
  return Rect{wc.left + l.client.left, wc.top + l.client.top, wc.left + l.client.right, wc.top + l.client.bottom};
}

ColorRef backgroundColor(const Window* w) {
  Brush b = w->cls ? w->cls->cls.background : 0;
  // A class background from 1 to COLOR_COUNT is a system colour index plus one, which leaves 0
  // free to mean none. Other values are looked up as a GDI object, and if there is none the window
  // colour is used.
  if (b >= 1 && b <= COLOR_COUNT) return getSysColor(b - 1);
  if (GdiRec* g = gdiOf(b)) return g->color;
  return getSysColor(COLOR_WINDOW);
}

Cell blankCell(const Window* w) {
  if (w->cls && w->cls->seeThrough) return transparentCell();
  return Cell{U' ', getSysColor(COLOR_WINDOWTEXT), backgroundColor(w), 0, 0};
}

void invalidateAll(Window* w, bool erase) {
  w->hasUpdate = true;
  // An erase already asked for is kept, even if this call doesn't want one.
  w->erase = w->erase || erase;
  w->update = Rect{0, 0, w->client.width() * CELL_WIDTH, w->client.height() * CELL_HEIGHT};
}

// Call this after changing whatever ncLayout reads: size, style, menu or scroll bars. An unchanged
// client size returns early, so no repaint or WM_SIZE follows. Otherwise the procedure runs, and
// it may have destroyed w by the time this returns.
void syncClient(Window* w) {
  NcLayout l = ncLayout(w);
  if (l.client.width() == w->client.width() && l.client.height() == w->client.height()) return;
  w->client.resize(l.client.width(), l.client.height(), blankCell(w));
  invalidateAll(w, true);
  callProc(w, WM_SIZE, 0, makeLParam(w->client.width() * CELL_WIDTH, w->client.height() * CELL_HEIGHT));
}

bool isEditControl(const Window* w) { return w && w->cls && w->cls->name == "edit"; }

// An edit holds one line: it takes the one row that holds the middle of
// its design height, the row its label's text is on, so that a scale that
// gives it two rows never leaves an empty box or a field above its label.
void keepEditToOneRow(const Window* w, Rect* r, double y0, double y1) {
  if (!isEditControl(w) || y1 <= y0) return;
  // With rows 16 pixels high, a field from 20 to 52 has its middle at 36; 36/16 is 2.25, so it
  // takes row 2, pixels 32 to 48.
  r->top = static_cast<int>(std::floor((y0 + y1) / 2 / CELL_HEIGHT)) * CELL_HEIGHT;
  r->bottom = r->top + CELL_HEIGHT;
}

void rescale(double sx, double sy) {
  UserState& s = st();
  s.pxPerDuX = sx;
  s.pxPerDuY = sy;
  // Handles are collected first because the WM_SIZE sent by syncClient can create or destroy
  // windows, which would upset a walk over the map.
  std::vector<Wnd> all;
  for (auto& [h, w] : s.windows)
    if (w->alive && h != s.desktop) all.push_back(h);
  for (Wnd h : all) {
    Window* w = win(h);
    if (!w || h == s.fillDialog) continue;
    double x0 = w->du[0] * sx, y0 = w->du[1] * sy, x1 = w->du[2] * sx, y1 = w->du[3] * sy;
    Rect r{snapX(x0), snapY(y0), snapX(x1), snapY(y1)};
    if (x1 > x0 && r.right <= r.left) r.right = r.left + CELL_WIDTH;
    if (y1 > y0 && r.bottom <= r.top) r.bottom = r.top + CELL_HEIGHT;
    keepEditToOneRow(w, &r, y0, y1);
    w->rect = r;
  }
  // Texts are fitted only once all the rectangles are at the new scale, and clients are synced
  // last, so WM_SIZE handlers see the finished layout.
  for (Wnd h : all)
    if (Window* w = win(h); w && w->dialog && h != s.fillDialog) {
      fitTexts(w);
      keepRowsApart(w);
    }
  for (Wnd h : all)
    if (Window* w = win(h)) syncClient(w);
}

void fitFillDialog() {
  UserState& s = st();
  Window* desk = win(s.desktop);
  if (desk) {
    desk->rect = Rect{0, 0, backend().columns() * CELL_WIDTH, backend().rows() * CELL_HEIGHT};
    syncClient(desk);
    invalidateAll(desk, true);
  }
  Window* d = win(s.fillDialog);
  if (!d || s.fillCx <= 0 || s.fillCy <= 0) return;
  // The scale that makes the dialog's template size fill the screen.
  NcLayout l = ncLayout(d);
  // The frame and menu take whole cells whatever the scale, so only the rest is divided by the
  // template size. With 80 columns, a 2-column frame, 8-pixel cells and a fillCx of 312, the scale
  // is 78 * 8 / 312 = 2 pixels per unit.
  int ncCols = l.w - l.client.width();
  int ncRows = l.h - l.client.height();
  int cols = backend().columns(), rows = backend().rows();
  double sx = std::max(1, cols - ncCols) * static_cast<double>(CELL_WIDTH) / s.fillCx;
  double sy = std::max(1, rows - ncRows) * static_cast<double>(CELL_HEIGHT) / s.fillCy;
  rescale(sx, sy);
  // rescale left this dialog out, so it gets the whole screen here. Its design rectangle is taken
  // after that, since it must be in the new scale.
  d->rect = Rect{0, 0, cols * CELL_WIDTH, rows * CELL_HEIGHT};
  setDesignRect(d);
  syncClient(d);
  invalidateAll(d, true);
  for (Wnd h : s.topLevels) {
    Window* t = win(h);
    if (!t || h == s.fillDialog) continue;
    // Keep every window on the screen.
    Rect r = t->rect;
    int maxX = cols * CELL_WIDTH - r.width(), maxY = rows * CELL_HEIGHT - r.height();
    // On 80 columns a window 30 wide at column 60 moves to column 50. The max with 0 comes last,
    // so a window larger than the screen keeps its top left corner in view.
    int nx = std::max(0, std::min(r.left, maxX)), ny = std::max(0, std::min(r.top, maxY));
    t->rect = Rect{nx, ny, nx + r.width(), ny + r.height()};
  }
}

ClassRec* findClass(const char* name) {
  if (!name) return nullptr;
  for (auto& c : st().classes)
    if (sameName(c->name, name)) return c.get();
  return nullptr;
}

}  // namespace detail

using namespace detail;

// ---- classes --------------------------------------------------------------

bool registerClass(const WndClass& cls) {
  if (!cls.className || !*cls.className || !cls.proc) return false;
  if (cls.classExtra < 0 || cls.classExtra > 256 || cls.wndExtra < 0 || cls.wndExtra > 256) return false;
  if (findClass(cls.className)) return false;
  auto c = std::make_unique<ClassRec>();
  c->name = cls.className;
  c->menuName = cls.menuName ? cls.menuName : "";
  c->icon = cls.icon ? cls.icon : "";
  // The copied struct still points at the caller's strings, so the pointers are turned to the
  // record's own copies. Records are held by unique_ptr, so those strings and the cls pointers in
  // windows stay valid when the vector grows.
  c->cls = cls;
  c->cls.className = c->name.c_str();
  c->cls.menuName = cls.menuName ? c->menuName.c_str() : nullptr;
  c->cls.icon = cls.icon ? c->icon.c_str() : nullptr;
  c->extra.assign(static_cast<size_t>(cls.classExtra), 0);
  st().classes.push_back(std::move(c));
  return true;
}

bool unregisterClass(const char* className) {
  auto& cs = st().classes;
  for (auto it = cs.begin(); it != cs.end(); ++it) {
    if (!sameName((*it)->name, className) || (*it)->builtin) continue;
    // A class with a live window can't go, because the window points at its record.
    for (auto& [h, w] : st().windows)
      if (w->alive && w->cls == it->get()) return false;
    cs.erase(it);
    return true;
  }
  return false;
}

bool getClassInfo(const char* className, WndClass* out) {
  ClassRec* c = findClass(className);
  if (!c || !out) return false;
  *out = c->cls;
  return true;
}

int getClassName(Wnd wnd, char* buf, size_t size) {
  Window* w = win(wnd);
  if (!w || !buf || size == 0) return 0;
  // Cuts the name to fit and ends it with a zero; the result doesn't count that zero.
  size_t n = std::min(size - 1, w->cls->name.size());
  std::memcpy(buf, w->cls->name.data(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}

// ---- windows ----------------------------------------------------------------

Wnd createWindow(const char* className, const char* text, uint32_t style, int x, int y, int width, int height,
                 Wnd parent, unsigned menuOrId, LParam createParam) {
  if (!started()) return 0;
  ClassRec* c = findClass(className);
  if (!c) return 0;
  Window* p = parent ? win(parent) : nullptr;
  if (parent && !p) return 0;
  // A child must have a parent. For other windows the parent is optional and only leads to the
  // owner.
  bool child = style & WS_CHILD;
  if (child && !p) return 0;
  Wnd h = allocHandle();
  if (!h) return 0;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->handle = h;
  w->cls = c;
  w->proc = c->cls.proc;
  w->style = style;
  w->text = text ? text : "";
  w->extra.assign(static_cast<size_t>(c->cls.wndExtra), 0);
  if (child) {
    w->parent = parent;
    // menuOrId is the id of a child, kept as signed 16 bits so that 65535 becomes -1. For other
    // windows it is a menu handle, with the class's menu used when it is 0.
    w->id = static_cast<int16_t>(menuOrId);
  } else {
    // The owner is the top-level window above the given parent, so a popup made from a button
    // belongs to the button's dialog.
    Window* o = topLevelOf(p);
    w->owner = o ? o->handle : 0;
    w->menu = static_cast<Menu>(menuOrId);
    if (!w->menu && !c->menuName.empty()) w->menu = loadMenu(c->menuName.c_str());
  }
  int sw = backend().columns() * CELL_WIDTH, sh = backend().rows() * CELL_HEIGHT;
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (width == CW_USEDEFAULT) width = child ? 0 : sw / 2;
  if (height == CW_USEDEFAULT) height = child ? 0 : sh / 2;
  w->rect = snapRect(x, y, width, height);
  // The dialog data must be in place before syncClient, since ncLayout reads it to decide on a
  // modal frame.
  if (st().pendingDialog) w->dialog = std::move(st().pendingDialog);
  st().windows.emplace(h, std::move(owned));
  linkWindow(w);
  setDesignRect(w);
  w->client.resize(0, 0, blankCell(w));
  syncClient(w);
  invalidateAll(w, true);

  CreateStruct cs;
  cs.createParam = createParam;
  cs.menu = w->menu;
  cs.parent = parent;
  // The procedure is told the size asked for, with defaults filled in but before snapping to
  // cells.
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = style;
  cs.name = w->text.c_str();
  cs.className = c->name.c_str();
  if (callProc(w, WM_CREATE, 0, reinterpret_cast<LParam>(&cs)) == -1) {
    destroyWindow(h);
    return 0;
  }
  // WM_CREATE may have destroyed the window without answering -1.
  w = win(h);
  if (!w) return 0;
  if ((w->style & WS_VISIBLE) && isTopLevel(w) && !w->topmost) activateTopLevel(w, false);
  return h;
}

bool destroyWindow(Wnd wnd) {
  Window* w = win(wnd);
  if (!w || w->destroying || wnd == st().desktop) return false;
  UserState& s = st();
  // Stops a second destroyWindow on the same window, for example from its own WM_DESTROY handler.
  w->destroying = true;
  if (s.menu.active && s.menu.owner == wnd) menuClose();
  if (isTopLevel(w)) {
    // Owned windows go first. Their handles are copied out because each destruction edits
    // topLevels.
    std::vector<Wnd> owned;
    for (Wnd t : s.topLevels)
      if (Window* o = win(t); o && o->owner == wnd) owned.push_back(t);
    for (Wnd t : owned) destroyWindow(t);
  }
  w = win(wnd);
  if (!w) return true;
  bool wasActive = s.active == wnd;
  if (s.focus && isAncestorOrSelf(wnd, s.focus)) focusLeaving(w);
  if (s.capture && isAncestorOrSelf(wnd, s.capture)) s.capture = 0;
  if (s.drag.active && isAncestorOrSelf(wnd, s.drag.wnd)) s.drag = ScrollDrag{};
  // WM_DESTROY reaches a window before its children are destroyed, WM_NCDESTROY after. The
  // children are walked in a copy, since unlinkWindow removes them from the real list.
  callProc(w, WM_DESTROY, 0, 0);
  if (!(w = win(wnd))) return true;
  std::vector<Wnd> kids = w->children;
  for (Wnd k : kids) destroyWindow(k);
  if (!(w = win(wnd))) return true;
  callProc(w, WM_NCDESTROY, 0, 0);
  if (!(w = win(wnd))) return true;

  // Whatever still names the handle is cleared, so a later window given the same number can't
  // receive old timers or messages.
  auto& t = s.timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.wnd == wnd; }), t.end());
  auto& q = s.posted;
  q.erase(std::remove_if(q.begin(), q.end(), [&](const Msg& m) { return m.wnd == wnd; }), q.end());
  auto& hq = s.inputHeld;
  hq.erase(std::remove_if(hq.begin(), hq.end(), [&](const Msg& m) { return m.wnd == wnd; }), hq.end());
  if (s.caret.wnd == wnd) s.caret = Caret{};
  if (s.helpWindow == wnd) s.helpWindow = 0;
  if (s.fillDialog == wnd) s.fillDialog = 0;
  for (auto& [dc, rec] : s.dcs)
    if (rec.kind == DcRec::WINDOW && rec.wnd == wnd) rec.wnd = std::numeric_limits<Wnd>::max();  // draws nowhere now
  if (isTopLevel(w) && w->menu) destroyMenu(w->menu);
  unlinkWindow(w);
  w->alive = false;
  // Read now because erasing the map entry frees w, unless its procedure is still on the stack and
  // the record has moved to the dead list.
  Wnd owner = w->owner;
  auto it = s.windows.find(wnd);
  if (w->busy > 0) s.dead.push_back(std::move(it->second));
  s.windows.erase(it);
  w = nullptr;  // freed unless its procedure is still running
  if (wasActive) {
    s.active = 0;
    Window* next = win(owner);
    // The owner becomes active if it is visible and enabled; otherwise the first such window in
    // top-level order that isn't topmost.
    if (!next || !visibleOnScreen(next) || !enabledChain(next)) {
      next = nullptr;
      for (Wnd c : s.topLevels) {
        Window* cand = win(c);
        if (cand && !cand->topmost && visibleOnScreen(cand) && enabledChain(cand)) {
          next = cand;
          break;
        }
      }
    }
    if (next) activateTopLevel(next, false);
  }
  return true;
}

bool isWindow(Wnd wnd) { return win(wnd) != nullptr; }

bool isChild(Wnd parent, Wnd wnd) {
  // isAncestorOrSelf is true only when wnd exists, so win(wnd) can't be null here.
  return parent != wnd && isAncestorOrSelf(parent, wnd) && (win(wnd)->style & WS_CHILD) != 0;
}

Wnd getParent(Wnd wnd) {
  Window* w = win(wnd);
  if (!w) return 0;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

Wnd getDesktopWindow() { return st().desktop; }

Wnd getWindow(Wnd wnd, unsigned relation) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  const std::vector<Wnd>* sib = nullptr;
  // Siblings are the parent's children, or the top-level list for a window with no parent.
  if (Window* p = parentOf(w))
    sib = &p->children;
  else
    sib = &st().topLevels;
  if (sib->empty()) return 0;
  auto it = std::find(sib->begin(), sib->end(), wnd);
  switch (relation) {
    case GW_HWNDFIRST: return sib->front();
    case GW_HWNDLAST: return sib->back();
    case GW_HWNDNEXT: return (it == sib->end() || it + 1 == sib->end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == sib->begin() || it == sib->end()) ? 0 : *(it - 1);
    default: return 0;
  }
}

int getWindowText(Wnd wnd, char* buf, size_t size) {
  if (!buf || size == 0) return 0;
  // Leaves an empty string if the window is gone or its procedure doesn't answer.
  buf[0] = 0;
  return static_cast<int>(sendMessage(wnd, WM_GETTEXT, size, reinterpret_cast<LParam>(buf)));
}

int getWindowTextLength(Wnd wnd) { return static_cast<int>(sendMessage(wnd, WM_GETTEXTLENGTH, 0, 0)); }

bool setWindowText(Wnd wnd, const char* text) {
  if (!win(wnd)) return false;
  return sendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LParam>(text ? text : "")) != 0;
}

bool isWindowVisible(Wnd wnd) { return visibleOnScreen(win(wnd)); }

bool isWindowEnabled(Wnd wnd) {
  Window* w = win(wnd);
  return w && !(w->style & WS_DISABLED);
}

namespace {
bool extraRange(Window* w, int offset, int bytes) {
  // With 16 extra bytes a 4-byte value fits at offset 12 (12 + 4 = 16) but not at 13.
  return offset >= 0 && static_cast<size_t>(offset) + bytes <= w->extra.size();
}
}  // namespace

long getWindowLong(Wnd wnd, int offset) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (offset == GWL_STYLE) return static_cast<long>(w->style);
  if (offset == GWW_ID) return w->id;
  if (!extraRange(w, offset, 4)) return 0;
  int32_t v;
  // Copied with memcpy because the offset need not be aligned.
  std::memcpy(&v, &w->extra[offset], 4);
  return v;
}

long setWindowLong(Wnd wnd, int offset, long value) {
  Window* w = win(wnd);
  if (!w) return 0;
  long old = getWindowLong(wnd, offset);
  if (offset == GWL_STYLE) {
    w->style = static_cast<uint32_t>(value);
    syncClient(w);
    invalidateAll(w, true);
  } else if (offset == GWW_ID) {
    w->id = static_cast<int>(value);
  } else if (extraRange(w, offset, 4)) {
    auto v = static_cast<int32_t>(value);
    std::memcpy(&w->extra[offset], &v, 4);
  }
  return old;
}

uint16_t getWindowWord(Wnd wnd, int offset) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (offset == GWW_ID) return static_cast<uint16_t>(w->id);
  if (!extraRange(w, offset, 2)) return 0;
  uint16_t v;
  std::memcpy(&v, &w->extra[offset], 2);
  return v;
}

uint16_t setWindowWord(Wnd wnd, int offset, uint16_t value) {
  Window* w = win(wnd);
  if (!w) return 0;
  uint16_t old = getWindowWord(wnd, offset);
  // Stored signed, so 65535 reads back as -1 through getWindowLong and as 65535 through
  // getWindowWord.
  if (offset == GWW_ID)
    w->id = static_cast<int16_t>(value);
  else if (extraRange(w, offset, 2))
    std::memcpy(&w->extra[offset], &value, 2);
  return old;
}

intptr_t getWindowPtr(Wnd wnd, int offset) {
  Window* w = win(wnd);
  if (!w || !extraRange(w, offset, sizeof(intptr_t))) return 0;
  intptr_t v;
  std::memcpy(&v, &w->extra[offset], sizeof v);
  return v;
}

intptr_t setWindowPtr(Wnd wnd, int offset, intptr_t value) {
  Window* w = win(wnd);
  if (!w || !extraRange(w, offset, sizeof(intptr_t))) return 0;
  intptr_t old = getWindowPtr(wnd, offset);
  std::memcpy(&w->extra[offset], &value, sizeof value);
  return old;
}

WndProc getWindowProc(Wnd wnd) {
  Window* w = win(wnd);
  return w ? w->proc : nullptr;
}

// The old procedure is returned so that the new one can pass messages on to it with
// callWindowProc.
WndProc setWindowProc(Wnd wnd, WndProc proc) {
  Window* w = win(wnd);
  if (!w || !proc) return nullptr;
  WndProc old = w->proc;
  w->proc = proc;
  return old;
}

LResult callWindowProc(WndProc proc, Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  Window* w = win(wnd);
  if (!proc || !w) return 0;
  // The same guard as in callProc, but it runs the given procedure and not w->proc, which for a
  // replaced procedure would call itself.
  ++w->busy;
  LResult r = proc(wnd, msg, wParam, lParam);
  --w->busy;
  if (w->busy == 0 && !w->alive) reap(w);
  return r;
}

// ---- geometry --------------------------------------------------------------

bool moveWindow(Wnd wnd, int x, int y, int width, int height, bool repaint) {
  Window* w = win(wnd);
  if (!w || wnd == st().desktop) return false;
  Rect old = w->rect;
  w->rect = snapRect(x, y, width, height);
  setDesignRect(w);
  int cw = w->client.width(), ch = w->client.height();
  syncClient(w);
  // WM_SIZE from syncClient may have destroyed the window; the move itself still counts as done.
  if (!(w = win(wnd))) return true;
  if (old.left != w->rect.left || old.top != w->rect.top) {
    Point o = clientOriginPx(w);
    callProc(w, WM_MOVE, 0, makeLParam(static_cast<unsigned>(o.x), static_cast<unsigned>(o.y)));
  }
  if (repaint && (w = win(wnd)) && (cw != w->client.width() || ch != w->client.height())) invalidateAll(w, true);
  return true;
}

bool getWindowRect(Wnd wnd, Rect* r) {
  Window* w = win(wnd);
  if (!w || !r) return false;
  Rect c = screenCellsOf(w);
  *r = Rect{c.left * CELL_WIDTH, c.top * CELL_HEIGHT, c.right * CELL_WIDTH, c.bottom * CELL_HEIGHT};
  return true;
}

bool getClientRect(Wnd wnd, Rect* r) {
  Window* w = win(wnd);
  if (!w || !r) return false;
  *r = Rect{0, 0, w->client.width() * CELL_WIDTH, w->client.height() * CELL_HEIGHT};
  return true;
}

bool clientToScreen(Wnd wnd, Point* p) {
  Window* w = win(wnd);
  if (!w || !p) return false;
  Point o = clientOriginPx(w);
  p->x += o.x;
  p->y += o.y;
  return true;
}

bool screenToClient(Wnd wnd, Point* p) {
  Window* w = win(wnd);
  if (!w || !p) return false;
  Point o = clientOriginPx(w);
  p->x -= o.x;
  p->y -= o.y;
  return true;
}

void mapWindowPoints(Wnd from, Wnd to, Point* points, int count) {
  for (int i = 0; i < count; ++i) {
    // Both steps go through screen coordinates, and a handle of 0 stands for the screen itself.
    if (from) clientToScreen(from, &points[i]);
    if (to) screenToClient(to, &points[i]);
  }
}

Wnd childWindowFromPoint(Wnd parent, Point client) {
  Window* p = win(parent);
  if (!p) return 0;
  // Looks at direct children only, in list order, and takes the first hit even if it is hidden or
  // disabled. A point in the client but on no child gives the parent, one outside gives 0.
  for (Wnd c : p->children) {
    Window* k = win(c);
    if (!k) continue;
    if (k->rect.contains(client)) return c;
  }
  Rect cr{0, 0, p->client.width() * CELL_WIDTH, p->client.height() * CELL_HEIGHT};
  return cr.contains(client) ? parent : 0;
}

// ---- system -----------------------------------------------------------------

int getSystemMetrics(int index) {
  if (!started()) return 0;
  switch (index) {
    case SM_CXSCREEN: return backend().columns() * CELL_WIDTH;
    case SM_CYSCREEN: return backend().rows() * CELL_HEIGHT;
    case SM_CXVSCROLL:
    case SM_CXBORDER:
    case SM_CXDLGFRAME:
    case SM_CXCHAR: return CELL_WIDTH;
    case SM_CYHSCROLL:
    case SM_CYCAPTION:
    case SM_CYBORDER:
    case SM_CYMENU:
    case SM_CYDLGFRAME:
    case SM_CYCHAR: return CELL_HEIGHT;
    default: return 0;
  }
}

unsigned getVersion() { return kern::windowsVersion(); }

}  // namespace usr
