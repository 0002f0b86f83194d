// Drawing objects and device contexts.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/user/internal.h"

namespace usr {
namespace detail {
namespace {

// Handles fall into separate ranges: system-colour brushes take 1 to 21 and stock objects 128 to
// 137, so BLACK_PEN (6) is 134.
constexpr GdiObj STOCK_BASE = 0x80;
constexpr int SCREEN_DPI = 96;  // a VGA screen's logical inch

// The colours of the system, as the layer's windows are drawn.
constexpr std::array<ColorRef, COLOR_COUNT> SYS_COLORS = {
    rgb(192, 192, 192),  // COLOR_SCROLLBAR
    rgb(0, 128, 128),    // COLOR_BACKGROUND
    rgb(0, 0, 128),      // COLOR_ACTIVECAPTION
    rgb(255, 255, 255),  // COLOR_INACTIVECAPTION
    rgb(255, 255, 255),  // COLOR_MENU
    rgb(255, 255, 255),  // COLOR_WINDOW
    rgb(0, 0, 0),        // COLOR_WINDOWFRAME
    rgb(0, 0, 0),        // COLOR_MENUTEXT
    rgb(0, 0, 0),        // COLOR_WINDOWTEXT
    rgb(255, 255, 255),  // COLOR_CAPTIONTEXT
    rgb(192, 192, 192),  // COLOR_ACTIVEBORDER
    rgb(192, 192, 192),  // COLOR_INACTIVEBORDER
    rgb(255, 255, 255),  // COLOR_APPWORKSPACE
    rgb(0, 0, 128),      // COLOR_HIGHLIGHT
    rgb(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    rgb(192, 192, 192),  // COLOR_BTNFACE
    rgb(128, 128, 128),  // COLOR_BTNSHADOW
    rgb(128, 128, 128),  // COLOR_GRAYTEXT
    rgb(0, 0, 0),        // COLOR_BTNTEXT
    rgb(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    rgb(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

// A non-empty table is the sign that this has run, so it must come before anything else is added;
// otherwise the stock objects would never be made. deleteObject refuses stock records, so the
// table cannot become empty again through it.
void makeStock() {
  UserState& s = st();
  if (!s.gdi.empty()) return;
  for (int i = 0; i < COLOR_COUNT; ++i) {
    GdiRec b;
    b.kind = GdiRec::BRUSH;
    b.stock = true;
    b.sysColor = i;
    b.color = SYS_COLORS[static_cast<size_t>(i)];
    s.gdi.emplace(static_cast<GdiObj>(i + 1), b);
  }
  auto stock = [&](int which, GdiRec::Kind kind, ColorRef c, int style, bool bold) {
    GdiRec r;
    r.kind = kind;
    r.stock = true;
    r.color = c;
    r.style = style;
    r.bold = bold;
    s.gdi.emplace(static_cast<GdiObj>(STOCK_BASE + which), r);
  };
  stock(WHITE_BRUSH, GdiRec::BRUSH, rgb(255, 255, 255), 0, false);
  stock(LTGRAY_BRUSH, GdiRec::BRUSH, RGB_LIGHT_GREY, 0, false);
  stock(GRAY_BRUSH, GdiRec::BRUSH, RGB_GREY, 0, false);
  stock(BLACK_BRUSH, GdiRec::BRUSH, rgb(0, 0, 0), 0, false);
  // Style 1 sets this brush apart from the solid ones, which have style 0; its colour alone would
  // not.
  stock(NULL_BRUSH, GdiRec::BRUSH, 0, 1, false);
  stock(WHITE_PEN, GdiRec::PEN, rgb(255, 255, 255), PS_SOLID, false);
  stock(BLACK_PEN, GdiRec::PEN, rgb(0, 0, 0), PS_SOLID, false);
  stock(NULL_PEN, GdiRec::PEN, 0, PS_NULL, false);
  stock(SYSTEM_FONT, GdiRec::FONT, 0, 0, false);
  stock(ANSI_VAR_FONT, GdiRec::FONT, 0, 0, false);
}

// The handles are worked out from STOCK_BASE without a lookup, so they must match the numbering
// makeStock uses.
DcState defaultState() {
  DcState s;
  s.pen = STOCK_BASE + BLACK_PEN;
  s.brush = STOCK_BASE + WHITE_BRUSH;
  s.font = STOCK_BASE + SYSTEM_FONT;
  s.text = getSysColor(COLOR_WINDOWTEXT);
  s.bk = getSysColor(COLOR_WINDOW);
  return s;
}

}  // namespace

// Takes over the record and returns its handle, or 0 when no handle is free.
GdiObj newGdiObject(GdiRec rec) {
  makeStock();  // the stock objects are made once the table has any object
  UserState& s = st();
  GdiObj h = freeHandle(&s.nextGdi, FIRST_GDI_HANDLE, s.gdi);
  if (h) s.gdi.emplace(h, std::move(rec));
  return h;
}

// The record stays owned by the table, and deleteObject ends its life. Null means an unknown
// handle; callers check the kind themselves, since all kinds share one table.
GdiRec* gdiOf(GdiObj obj) {
  makeStock();
  auto it = st().gdi.find(obj);
  return it == st().gdi.end() ? nullptr : &it->second;
}

DcRec* dcOf(Dc dc) {
  auto it = st().dcs.find(dc);
  return it == st().dcs.end() ? nullptr : &it->second;
}

// Each call makes a separate context with default state. wnd is stored unchecked; getDC validates
// it beforehand.
Dc makeDc(DcRec::Kind kind, Wnd wnd) {
  UserState& s = st();
  makeStock();
  Dc h = freeHandle(&s.nextDc, FIRST_HANDLE, s.dcs);
  if (!h) return 0;
  DcRec r;
  r.kind = kind;
  r.wnd = wnd;
  r.s = defaultState();
  s.dcs.emplace(h, r);
  return h;
}

// The surface is looked up on every call instead of being kept in the context, so a window or
// bitmap that has since gone gives null. A memory context also has no surface until a bitmap is
// selected. Window 0 means the desktop.
Surface* targetOf(DcRec* d) {
  if (!d) return nullptr;
  if (d->kind == DcRec::MEMORY) {
    GdiRec* b = gdiOf(d->s.bitmap);
    return b && b->kind == GdiRec::BITMAP ? &b->bits : nullptr;
  }
  Window* w = win(d->wnd ? d->wnd : st().desktop);
  return w ? &w->client : nullptr;
}

// The clip is kept in pixels and turned into cells only here, then cut to the surface so that
// drawing cannot run past its edges. Both pointers must be valid.
Rect dcClipCells(DcRec* d, Surface* s) {
  Rect all{0, 0, s->width(), s->height()};
  if (!d->s.hasClip) return all;
  return intersect(all, cellsOf(d->s.clip));
}

bool fontIsBold(Font f) {
  GdiRec* g = gdiOf(f);
  return g && g->kind == GdiRec::FONT && g->bold;
}

}  // namespace detail

using namespace detail;

ColorRef getSysColor(int index) {
  if (index < 0 || index >= COLOR_COUNT) return 0;
  return SYS_COLORS[static_cast<size_t>(index)];
}

// The offset of one keeps 0 free to mean failure: COLOR_WINDOW is 5, so its brush is handle 6. It
// must agree with the handles given out in makeStock.
Brush getSysColorBrush(int index) {
  if (index < 0 || index >= COLOR_COUNT) return 0;
  makeStock();
  return static_cast<Brush>(index + 1);
}

// The width has no effect on the pen that is made.
Pen createPen(int style, int width, ColorRef color) {
  GdiRec r;
  r.kind = GdiRec::PEN;
  r.style = style;
  r.color = color;
  (void)width;
  return newGdiObject(std::move(r));
}

Brush createSolidBrush(ColorRef color) {
  GdiRec r;
  r.kind = GdiRec::BRUSH;
  r.color = color;
  return newGdiObject(std::move(r));
}

// Only boldness and underlining survive into the record. A weight of 600 is not bold, 700 is.
Font createFontIndirect(const LogFont& lf) {
  GdiRec r;
  r.kind = GdiRec::FONT;
  r.bold = lf.weight >= FW_BOLD;
  r.underline = lf.underline;
  return newGdiObject(std::move(r));
}

Font createFont(int height, int width, int weight, const char* faceName) {
  LogFont lf;
  lf.height = height;
  lf.width = width;
  lf.weight = weight;
  // Copies at most 31 characters; the zero-filled array supplies the closing NUL for longer names.
  if (faceName) std::strncpy(lf.faceName, faceName, sizeof lf.faceName - 1);
  return createFontIndirect(lf);
}

GdiObj getStockObject(int which) {
  if (which < 0 || which >= STOCK_COUNT) return 0;
  makeStock();
  return static_cast<GdiObj>(STOCK_BASE + which);
}

// A context that has the object selected keeps the bare handle, so code that resolves a selected
// object must allow for gdiOf returning null.
bool deleteObject(GdiObj obj) {
  GdiRec* g = gdiOf(obj);
  if (!g || g->stock) return false;
  st().gdi.erase(obj);
  return true;
}

// The surface is measured in cells, so the pixel sizes are whole multiples of the cell size.
bool getBitmapInfo(Bitmap bmp, BitmapInfo* out) {
  GdiRec* g = gdiOf(bmp);
  if (!g || g->kind != GdiRec::BITMAP || !out) return false;
  out->width = g->bits.width() * CELL_WIDTH;
  out->height = g->bits.height() * CELL_HEIGHT;
  return true;
}

Dc getDC(Wnd wnd) {
  if (wnd && !win(wnd)) return 0;
  return makeDc(DcRec::WINDOW, wnd);
}

// The window is ignored and the context is destroyed, so colours, clip and saved states set on it
// do not carry over to the next getDC.
int releaseDC(Wnd, Dc dc) { return deleteDC(dc) ? 1 : 0; }

Dc createCompatibleDC(Dc) { return makeDc(DcRec::MEMORY, 0); }

bool deleteDC(Dc dc) { return st().dcs.erase(dc) > 0; }

// Returns the new depth, counted from 1, which restoreDC accepts as its level; 0 means failure.
int saveDC(Dc dc) {
  DcRec* d = dcOf(dc);
  if (!d) return 0;
  d->saved.push_back(d->s);
  return static_cast<int>(d->saved.size());
}

bool restoreDC(Dc dc, int saved) {
  DcRec* d = dcOf(dc);
  if (!d || d->saved.empty()) return false;
  // Any negative value means the latest save. With three saves, -1 restores the third and keeps
  // two, while 2 restores the second and drops both it and the third, leaving one.
  size_t n = saved < 0 ? d->saved.size() : static_cast<size_t>(saved);
  if (n == 0 || n > d->saved.size()) return false;
  d->s = d->saved[n - 1];
  d->saved.resize(n - 1);
  return true;
}

// The object's kind decides which slot it replaces. The context stores the handle only and does
// not own the object.
GdiObj selectObject(Dc dc, GdiObj obj) {
  DcRec* d = dcOf(dc);
  GdiRec* g = gdiOf(obj);
  if (!d || !g) return 0;
  GdiObj old = 0;
  switch (g->kind) {
    case GdiRec::PEN:
      old = d->s.pen;
      d->s.pen = obj;
      break;
    case GdiRec::BRUSH:
      old = d->s.brush;
      d->s.brush = obj;
      break;
    case GdiRec::FONT:
      old = d->s.font;
      d->s.font = obj;
      break;
    case GdiRec::BITMAP:
      // A window context draws on its window's surface, so only memory contexts accept a bitmap.
      if (d->kind != DcRec::MEMORY) return 0;
      old = d->s.bitmap;
      d->s.bitmap = obj;
      break;
  }
  return old;
}

ColorRef setTextColor(Dc dc, ColorRef c) {
  DcRec* d = dcOf(dc);
  if (!d) return 0;
  ColorRef old = d->s.text;
  d->s.text = c;
  return old;
}

ColorRef getTextColor(Dc dc) {
  DcRec* d = dcOf(dc);
  return d ? d->s.text : 0;
}

ColorRef setBkColor(Dc dc, ColorRef c) {
  DcRec* d = dcOf(dc);
  if (!d) return 0;
  ColorRef old = d->s.bk;
  d->s.bk = c;
  return old;
}

ColorRef getBkColor(Dc dc) {
  DcRec* d = dcOf(dc);
  return d ? d->s.bk : 0;
}

// 0 can signal failure because the valid modes are 1 and 2.
int setBkMode(Dc dc, int mode) {
  DcRec* d = dcOf(dc);
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = d->s.bkMode;
  d->s.bkMode = mode;
  return old;
}

int getBkMode(Dc dc) {
  DcRec* d = dcOf(dc);
  return d ? d->s.bkMode : 0;
}

int getDeviceCaps(Dc, int index) {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return SCREEN_DPI;
    // The backend is asked for its size only once the layer has started; before that the
    // resolution reads as 0.
    case HORZRES: return started() ? backend().columns() * CELL_WIDTH : 0;
    case VERTRES: return started() ? backend().rows() * CELL_HEIGHT : 0;
    case NUMCOLORS: return 16;
    default: return 0;
  }
}

// The clip can only shrink here: 0 to 100 followed by 50 to 200 leaves 50 to 100. As it belongs to
// the saved state, restoreDC can bring back a wider one. Returns 0 for a bad context, 1 for an
// empty clip and 2 otherwise.
int intersectClipRect(Dc dc, int left, int top, int right, int bottom) {
  DcRec* d = dcOf(dc);
  if (!d) return 0;
  Rect r{left, top, right, bottom};
  d->s.clip = d->s.hasClip ? intersect(d->s.clip, r) : r;
  d->s.hasClip = true;
  return d->s.clip.empty() ? 1 : 2;
}

// Answers the clip after rounding to cells and cutting to the surface, so it can differ from the
// pixels given to intersectClipRect.
bool getClipBox(Dc dc, Rect* r) {
  DcRec* d = dcOf(dc);
  Surface* s = targetOf(d);
  if (!d || !r || !s) return false;
  Rect c = dcClipCells(d, s);
  *r = Rect{c.left * CELL_WIDTH, c.top * CELL_HEIGHT, c.right * CELL_WIDTH, c.bottom * CELL_HEIGHT};
  return true;
}

}  // namespace usr
