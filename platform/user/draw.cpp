// Lines, areas, text and pictures on cells.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/internal.h"

namespace usr {
namespace detail {
namespace {

int lengthOf(const char* text, int length) {
  if (!text) return 0;
  return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

char32_t glyphOf(uint8_t c) {
  if (c < CHAR_FIRST_PRINTABLE || c == CHAR_DELETE) return U'·';
  return ansiToUnicode(c);
}

struct Target {
  DcRec* d = nullptr;
  Surface* s = nullptr;
  Rect clip;
  bool ok() const { return d && s; }
};

Target targetFor(Dc dc) {
  Target t;
  t.d = dcOf(dc);
  t.s = targetOf(t.d);
  if (t.ok()) t.clip = dcClipCells(t.d, t.s);
  return t;
}

ColorRef brushColor(Brush b, bool* none) {
  GdiRec* g = gdiOf(b);
  *none = !g || g->kind != GdiRec::BRUSH || g->style == 1;
  if (!g) return 0;
  return g->sysColor >= 0 ? getSysColor(g->sysColor) : g->color;
}

bool penNone(DcRec* d, ColorRef* color) {
  GdiRec* g = gdiOf(d->s.pen);
  if (!g || g->kind != GdiRec::PEN || g->style == PS_NULL) return true;
  *color = g->color;
  return false;
}

uint8_t fontAttr(DcRec* d) {
  GdiRec* g = gdiOf(d->s.font);
  uint8_t a = 0;
  if (g && g->kind == GdiRec::FONT) {
    if (g->bold) a |= ATTR_BOLD;
    if (g->underline) a |= ATTR_UNDERLINE;
  }
  return a;
}

void fillCells(Surface* s, const Rect& clip, const Rect& cells, ColorRef bg) {
  Rect r = intersect(cells, clip);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      Cell* c = s->at(x, y);
      c->ch = U' ';
      c->bg = bg;
      c->attr = 0;
      c->lines = 0;
    }
}

void lineCell(Surface* s, const Rect& clip, int x, int y, uint8_t lines, ColorRef fg) {
  if (!clip.contains(Point{x, y})) return;
  Cell* c = s->at(x, y);
  if (!c) return;
  if (c->ch == 0) c->bg = CLR_NONE;
  s->addLines(x, y, lines, fg, c->bg);
}

// A frame of cells: a box when there is room, brackets on a single row.
void frameCells(Surface* s, const Rect& clip, const Rect& b, ColorRef fg) {
  if (b.empty()) return;
  if (b.height() == 1) {
    auto mark = [&](int x, char32_t ch) {
      if (!clip.contains(Point{x, b.top})) return;
      Cell* c = s->at(x, b.top);
      c->ch = ch;
      c->fg = fg;
      c->lines = 0;
    };
    mark(b.left, U'[');
    if (b.width() > 1) mark(b.right - 1, U']');
    return;
  }
  if (b.width() == 1) {
    for (int y = b.top; y < b.bottom; ++y)
      lineCell(s, clip, b.left, y, (y > b.top ? LINE_UP : 0) | (y + 1 < b.bottom ? LINE_DOWN : 0), fg);
    return;
  }
  for (int x = b.left; x < b.right; ++x) {
    uint8_t h = (x > b.left ? LINE_LEFT : 0) | (x + 1 < b.right ? LINE_RIGHT : 0);
    lineCell(s, clip, x, b.top, h, fg);
    lineCell(s, clip, x, b.bottom - 1, h, fg);
  }
  for (int y = b.top + 1; y < b.bottom - 1; ++y) {
    lineCell(s, clip, b.left, y, LINE_UP | LINE_DOWN, fg);
    lineCell(s, clip, b.right - 1, y, LINE_UP | LINE_DOWN, fg);
  }
  lineCell(s, clip, b.left, b.top, LINE_DOWN, fg);
  lineCell(s, clip, b.right - 1, b.top, LINE_DOWN, fg);
  lineCell(s, clip, b.left, b.bottom - 1, LINE_UP, fg);
  lineCell(s, clip, b.right - 1, b.bottom - 1, LINE_UP, fg);
}

// Cells of a pixel rectangle, at least one each way when it has a size: a
// rectangle that holds no cell's centre takes the cell of its middle.
Rect areaCells(const Rect& px) {
  Rect c = cellsOf(px);
  if (px.right > px.left && c.right <= c.left) {
    c.left = colOf(px.left + (px.right - px.left - 1) / 2);
    c.right = c.left + 1;
  }
  if (px.bottom > px.top && c.bottom <= c.top) {
    c.top = rowOf(px.top + (px.bottom - px.top - 1) / 2);
    c.bottom = c.top + 1;
  }
  return c;
}

int textRow(int y) { return floorDiv(y + 8, CELL_HEIGHT); }

void drawRun(const Target& t, const Rect& clip, int col, int row, const char* text, int n) {
  DcRec* d = t.d;
  ColorRef bg = d->s.bkMode == OPAQUE ? d->s.bk : CLR_NONE;
  putText(t.s, clip, col, row, text, n, d->s.text, bg, fontAttr(d), false);
}

struct Line {
  int start = 0;
  int length = 0;
};

// Lines of a text as drawText breaks them, in cells.
std::vector<Line> breakLines(const char* text, int n, int widthCells, unsigned format) {
  std::vector<Line> lines;
  bool prefix = !(format & DT_NOPREFIX);
  int i = 0;
  auto pushLine = [&](int s, int e) { lines.push_back(Line{s, e - s}); };
  while (i <= n) {
    int end = i;
    if (format & DT_SINGLELINE) {
      end = n;
    } else {
      while (end < n && text[end] != '\n' && text[end] != '\r') ++end;
    }
    // [i, end) is one paragraph; wrap it when asked.
    if ((format & DT_WORDBREAK) && widthCells > 0) {
      int s = i;
      while (s < end) {
        int fit = s, lastSpace = -1;
        while (fit < end && textCells(text + s, fit - s + 1, prefix) <= widthCells) {
          if (text[fit] == ' ') lastSpace = fit;
          ++fit;
        }
        if (fit >= end) {
          pushLine(s, end);
          s = end;
          break;
        }
        int cut = text[fit] == ' ' ? fit : lastSpace > s ? lastSpace : (fit > s ? fit : s + 1);
        pushLine(s, cut);
        s = cut;
        while (s < end && text[s] == ' ') ++s;
      }
      if (i == end) pushLine(i, end);
    } else {
      pushLine(i, end);
    }
    if (end >= n) break;
    i = end + 1;
    if (text[end] == '\r' && i < n && text[i] == '\n') ++i;
    if (i >= n) break;
  }
  return lines;
}

}  // namespace

int textCells(const char* text, int length, bool prefix) {
  int cells = 0;
  for (int i = 0; i < length; ++i) {
    if (prefix && text[i] == '&') {
      if (i + 1 < length && text[i + 1] == '&')
        ++i;
      else
        continue;
    }
    ++cells;
  }
  return cells;
}

int putText(Surface* s, const Rect& clip, int col, int row, const char* text, int length, ColorRef fg, ColorRef bg,
            uint8_t attr, bool prefix) {
  int x = col;
  for (int i = 0; i < length; ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    uint8_t a = attr;
    if (prefix && c == '&') {
      if (i + 1 < length && text[i + 1] == '&') {
        ++i;
      } else {
        if (i + 1 < length) a |= ATTR_UNDERLINE;
        if (i + 1 >= length) continue;
        c = static_cast<uint8_t>(text[++i]);
      }
    }
    if (clip.contains(Point{x, row})) {
      if (Cell* cell = s->at(x, row)) {
        cell->ch = glyphOf(c);
        cell->fg = fg;
        if (bg != CLR_NONE) cell->bg = bg;
        cell->attr = a;
        cell->lines = 0;
      }
    }
    ++x;
  }
  return x - col;
}

char mnemonicOf(const char* text) {
  if (!text) return 0;
  for (const char* p = text; *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    if (!p[1]) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(p[1])));
  }
  return 0;
}

}  // namespace detail

using namespace detail;

const char* const IDI_HAND = "#hand";
const char* const IDI_QUESTION = "#question";
const char* const IDI_EXCLAMATION = "#exclamation";
const char* const IDI_ASTERISK = "#asterisk";

Point moveTo(Dc dc, int x, int y) {
  DcRec* d = dcOf(dc);
  if (!d) return Point{};
  Point old = d->s.pos;
  d->s.pos = Point{x, y};
  return old;
}

bool lineTo(Dc dc, int x, int y) {
  Target t = targetFor(dc);
  if (!t.ok()) return false;
  Point a = t.d->s.pos;
  t.d->s.pos = Point{x, y};
  ColorRef fg;
  if (penNone(t.d, &fg)) return true;
  // A line takes the cells of the pixels it draws: from its start up to
  // the pixel before its end.
  if (a.y == y && a.x != x) {
    int row = rowOf(y);
    int c0 = a.x < x ? colOf(a.x) : colOf(x + 1), c1 = a.x < x ? colOf(x - 1) : colOf(a.x);
    for (int c = c0; c <= c1; ++c) {
      uint8_t bits = (c > c0 ? LINE_LEFT : 0) | (c < c1 ? LINE_RIGHT : 0);
      lineCell(t.s, t.clip, c, row, bits ? bits : LINE_LEFT | LINE_RIGHT, fg);
    }
  } else if (a.x == x && a.y != y) {
    int col = colOf(x);
    int r0 = a.y < y ? rowOf(a.y) : rowOf(y + 1), r1 = a.y < y ? rowOf(y - 1) : rowOf(a.y);
    for (int r = r0; r <= r1; ++r) {
      uint8_t bits = (r > r0 ? LINE_UP : 0) | (r < r1 ? LINE_DOWN : 0);
      lineCell(t.s, t.clip, col, r, bits ? bits : LINE_UP | LINE_DOWN, fg);
    }
  } else if (a.x != x) {
    // A slanted line: the cells it passes through.
    int x0 = colOf(a.x), y0 = rowOf(a.y), x1 = colOf(x), y1 = rowOf(y);
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    constexpr int MOST_CELLS = 100000;  // far past any screen's diagonal
    for (int guard = 0; guard < MOST_CELLS; ++guard) {
      if (t.clip.contains(Point{x0, y0}))
        if (Cell* c = t.s->at(x0, y0)) {
          c->ch = U'·';
          c->fg = fg;
          c->lines = 0;
        }
      if (x0 == x1 && y0 == y1) break;
      int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  return true;
}

bool rectangle(Dc dc, int left, int top, int right, int bottom) {
  Target t = targetFor(dc);
  if (!t.ok()) return false;
  Rect cells = areaCells(Rect{left, top, right, bottom});
  bool noBrush;
  ColorRef bg = brushColor(t.d->s.brush, &noBrush);
  ColorRef pen;
  bool noPen = penNone(t.d, &pen);
  Rect inside = cells;
  if (!noPen && cells.height() >= 2 && cells.width() >= 2)
    inside = Rect{cells.left + 1, cells.top + 1, cells.right - 1, cells.bottom - 1};
  else if (!noPen && cells.height() == 1 && cells.width() >= 2)
    inside = Rect{cells.left + 1, cells.top, cells.right - 1, cells.bottom};
  if (!noBrush) fillCells(t.s, t.clip, inside, bg);
  if (!noPen) frameCells(t.s, t.clip, cells, pen);
  return true;
}

int fillRect(Dc dc, const Rect* r, Brush brush) {
  Target t = targetFor(dc);
  if (!t.ok() || !r) return 0;
  bool none;
  ColorRef bg = brushColor(brush, &none);
  if (!none) fillCells(t.s, t.clip, areaCells(*r), bg);
  return 1;
}

int frameRect(Dc dc, const Rect* r, Brush brush) {
  Target t = targetFor(dc);
  if (!t.ok() || !r) return 0;
  bool none;
  ColorRef fg = brushColor(brush, &none);
  if (!none) frameCells(t.s, t.clip, areaCells(*r), fg);
  return 1;
}

bool drawFocusRect(Dc dc, const Rect* r) {
  Target t = targetFor(dc);
  if (!t.ok() || !r) return false;
  Rect c = intersect(areaCells(*r), t.clip);
  for (int y = c.top; y < c.bottom; ++y)
    for (int x = c.left; x < c.right; ++x) t.s->at(x, y)->attr ^= ATTR_FOCUS;
  return true;
}

bool invertRect(Dc dc, const Rect* r) {
  Target t = targetFor(dc);
  if (!t.ok() || !r) return false;
  Rect c = intersect(areaCells(*r), t.clip);
  for (int y = c.top; y < c.bottom; ++y)
    for (int x = c.left; x < c.right; ++x) {
      Cell* cell = t.s->at(x, y);
      ColorRef bg = cell->bg == CLR_NONE ? getSysColor(COLOR_WINDOW) : cell->bg;
      cell->bg = cell->fg;
      cell->fg = bg;
    }
  return true;
}

bool textOut(Dc dc, int x, int y, const char* text, int length) {
  Target t = targetFor(dc);
  if (!t.ok()) return false;
  drawRun(t, t.clip, colFirst(x), textRow(y), text, lengthOf(text, length));
  return true;
}

bool extTextOut(Dc dc, int x, int y, unsigned options, const Rect* r, const char* text, int length) {
  Target t = targetFor(dc);
  if (!t.ok()) return false;
  Rect clip = t.clip;
  if (r && (options & ETO_OPAQUE)) fillCells(t.s, clip, areaCells(*r), t.d->s.bk);
  if (r && (options & ETO_CLIPPED)) clip = intersect(clip, areaCells(*r));
  drawRun(t, clip, colFirst(x), textRow(y), text, lengthOf(text, length));
  return true;
}

namespace {
// Walks a text with tabs: calls put(col, start, count) for each run.
template <typename Put>
int walkTabs(int x, const char* text, int n, int tabCount, const int* tabStops, int origin, Put put) {
  int px = x;
  int runStart = 0;
  auto flush = [&](int end) {
    if (end > runStart) put(px, runStart, end - runStart);
    px += (end - runStart) * CELL_WIDTH;
  };
  for (int i = 0; i < n; ++i) {
    if (text[i] != '\t') continue;
    flush(i);
    runStart = i + 1;
    int next = px + 1;
    if (tabCount <= 0 || !tabStops) {
      int step = 8 * CELL_WIDTH;
      next = origin + ((px - origin) / step + 1) * step;
    } else if (tabCount == 1) {
      int step = std::max(1, tabStops[0]);
      next = origin + ((px - origin) / step + 1) * step;
    } else {
      bool found = false;
      for (int k = 0; k < tabCount; ++k)
        if (origin + tabStops[k] > px) {
          next = origin + tabStops[k];
          found = true;
          break;
        }
      if (!found) next = px + CELL_WIDTH;
    }
    px = next;
  }
  flush(n);
  return px - x;
}
}  // namespace

Size tabbedTextOut(Dc dc, int x, int y, const char* text, int length, int tabCount, const int* tabStops,
                   int tabOrigin) {
  Target t = targetFor(dc);
  int n = lengthOf(text, length);
  if (!t.ok()) return Size{};
  int row = textRow(y);
  int w = walkTabs(x, text, n, tabCount, tabStops, tabOrigin,
                   [&](int px, int start, int count) { drawRun(t, t.clip, colFirst(px), row, text + start, count); });
  return Size{w, CELL_HEIGHT};
}

Size getTabbedTextExtent(Dc, const char* text, int length, int tabCount, const int* tabStops) {
  int n = lengthOf(text, length);
  int w = walkTabs(0, text, n, tabCount, tabStops, 0, [](int, int, int) {});
  return Size{w, CELL_HEIGHT};
}

Size getTextExtent(Dc, const char* text, int length) { return Size{lengthOf(text, length) * CELL_WIDTH, CELL_HEIGHT}; }

namespace detail {

std::string expandTabs(const char* text, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    if (text[i] == '\t') {
      do out += ' ';
      while (out.size() % TAB_COLUMNS);
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace detail

int drawText(Dc dc, const char* text, int length, Rect* r, unsigned format) {
  if (!r) return 0;
  int n = lengthOf(text, length);
  std::string expanded;
  if (format & DT_EXPANDTABS) {
    expanded = expandTabs(text, n);
    text = expanded.c_str();
    n = static_cast<int>(expanded.size());
  }
  bool prefix = !(format & DT_NOPREFIX);
  Rect cells = cellsOf(*r);
  std::vector<Line> lines = breakLines(text, n, cells.width(), format);
  int height = static_cast<int>(lines.size()) * CELL_HEIGHT;
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, textCells(text + l.start, l.length, prefix));
    if (!(format & DT_WORDBREAK)) r->right = r->left + widest * CELL_WIDTH;
    r->bottom = r->top + height;
    return height;
  }
  Target t = targetFor(dc);
  if (!t.ok()) return 0;
  Rect clip = (format & DT_NOCLIP) ? t.clip : intersect(t.clip, cells);
  int row = cells.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      row = cells.top + (cells.height() - 1) / 2;
    else if (format & DT_BOTTOM)
      row = cells.bottom - 1;
  }
  ColorRef bg = t.d->s.bkMode == OPAQUE ? t.d->s.bk : CLR_NONE;
  for (const Line& l : lines) {
    int w = textCells(text + l.start, l.length, prefix);
    int col = cells.left;
    if (format & DT_CENTER)
      col = cells.left + (cells.width() - w) / 2;
    else if (format & DT_RIGHT)
      col = cells.right - w;
    putText(t.s, clip, col, row, text + l.start, l.length, t.d->s.text, bg, fontAttr(t.d), prefix);
    ++row;
  }
  return height;
}

bool getTextMetrics(Dc dc, TextMetrics* tm) {
  if (!tm) return false;
  DcRec* d = dcOf(dc);
  *tm = TextMetrics{};
  tm->height = CELL_HEIGHT;
  tm->ascent = CELL_HEIGHT - CELL_DESCENT;
  tm->descent = CELL_DESCENT;
  tm->aveCharWidth = CELL_WIDTH;
  tm->maxCharWidth = CELL_WIDTH;
  tm->weight = d && fontIsBold(d->s.font) ? FW_BOLD : FW_NORMAL;
  return true;
}

Bitmap loadBitmap(const char* name) {
  GdiRec r;
  r.kind = GdiRec::BITMAP;
  if (!name || !pictureSurface(name, &r.bits)) return 0;
  return newGdiObject(std::move(r));
}

Icon loadIcon(const char* name) { return loadBitmap(name); }

namespace {
bool inked(const Cell& c) { return c.ch != 0 && c.ch != U' '; }

void applyRop(Cell* dst, const Cell& src, uint32_t rop) {
  switch (rop) {
    case SRCCOPY: {
      ColorRef under = dst->bg;
      *dst = src;
      if (src.ch == 0) dst->ch = U' ';
      if (dst->bg == CLR_NONE) dst->bg = under;
      dst->lines = 0;
      break;
    }
    case SRCAND:
      if (inked(src)) {
        dst->ch = U' ';
        dst->attr = 0;
        dst->lines = 0;
      }
      break;
    case SRCPAINT:
    case SRCINVERT:
      if (inked(src)) {
        dst->ch = src.ch;
        dst->fg = src.fg;
        dst->attr = src.attr;
        dst->lines = 0;
      }
      break;
    default: break;
  }
}

bool fillRop(Dc dc, const Rect& cellsPx, uint32_t rop) {
  Target t = targetFor(dc);
  if (!t.ok()) return false;
  Rect c = areaCells(cellsPx);
  if (rop == PATCOPY) {
    bool none;
    ColorRef bg = brushColor(t.d->s.brush, &none);
    if (!none) fillCells(t.s, t.clip, c, bg);
  } else if (rop == BLACKNESS) {
    fillCells(t.s, t.clip, c, rgb(0, 0, 0));
  } else if (rop == WHITENESS) {
    fillCells(t.s, t.clip, c, rgb(255, 255, 255));
  } else if (rop == DSTINVERT) {
    invertRect(dc, &cellsPx);
  }
  return true;
}
}  // namespace

bool bitBlt(Dc dst, int x, int y, int width, int height, Dc src, int sx, int sy, uint32_t rop) {
  if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT)
    return fillRop(dst, Rect{x, y, x + width, y + height}, rop);
  Target t = targetFor(dst);
  DcRec* sd = dcOf(src);
  Surface* ss = targetOf(sd);
  if (!t.ok() || !ss) return false;
  Rect dc = areaCells(Rect{x, y, x + width, y + height});
  int scol = colFirst(sx), srow = rowFirst(sy);
  Surface copy = *ss;  // the source may be the target
  for (int row = dc.top; row < dc.bottom; ++row)
    for (int col = dc.left; col < dc.right; ++col) {
      if (!t.clip.contains(Point{col, row})) continue;
      const Cell* from = copy.at(scol + col - dc.left, srow + row - dc.top);
      Cell* to = t.s->at(col, row);
      if (from && to) applyRop(to, *from, rop);
    }
  return true;
}

bool stretchBlt(Dc dst, int x, int y, int width, int height, Dc src, int sx, int sy, int sw, int sh, uint32_t rop) {
  Target t = targetFor(dst);
  DcRec* sd = dcOf(src);
  Surface* ss = targetOf(sd);
  if (!t.ok() || !ss) return false;
  Rect dc = areaCells(Rect{x, y, x + width, y + height});
  Rect sc = areaCells(Rect{sx, sy, sx + sw, sy + sh});
  if (dc.empty() || sc.empty()) return true;
  Surface copy = *ss;
  for (int row = dc.top; row < dc.bottom; ++row)
    for (int col = dc.left; col < dc.right; ++col) {
      if (!t.clip.contains(Point{col, row})) continue;
      int fc = sc.left + (col - dc.left) * sc.width() / dc.width();
      int fr = sc.top + (row - dc.top) * sc.height() / dc.height();
      const Cell* from = copy.at(fc, fr);
      Cell* to = t.s->at(col, row);
      if (from && to) applyRop(to, *from, rop);
    }
  return true;
}

bool patBlt(Dc dc, int x, int y, int width, int height, uint32_t rop) {
  return fillRop(dc, Rect{x, y, x + width, y + height}, rop);
}

bool drawIcon(Dc dc, int x, int y, Icon icon) {
  GdiRec* g = gdiOf(icon);
  if (!g || g->kind != GdiRec::BITMAP) return false;
  Dc mem = createCompatibleDC(dc);
  selectObject(mem, icon);
  bool ok = bitBlt(dc, x, y, g->bits.width() * CELL_WIDTH, g->bits.height() * CELL_HEIGHT, mem, 0, 0, SRCPAINT);
  deleteDC(mem);
  return ok;
}

}  // namespace usr
