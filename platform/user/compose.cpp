// The screen as the windows make it: each window's frame, caption, menu bar
// and scroll bars, then its client cells, then its children, bottom first.
#include <algorithm>
#include <cstring>

#include "platform/user/internal.h"

namespace usr::detail {
namespace {

void put(Surface* s, const Rect& clip, int x, int y, char32_t ch, ColorRef fg, ColorRef bg, uint8_t attr = 0) {
  if (!clip.contains(Point{x, y})) return;
  Cell* c = s->at(x, y);
  if (!c) return;
  c->ch = ch;
  c->fg = fg;
  if (bg != CLR_NONE) c->bg = bg;
  c->attr = attr;
  c->lines = 0;
}

ColorRef frameBackground(const Window* w) {
  if (w->cls && w->cls->seeThrough) return CLR_NONE;
  return backgroundColor(w);
}

void drawBox(Surface* s, const Rect& clip, const Rect& b, bool dbl, ColorRef fg, ColorRef bg) {
  uint8_t d = dbl ? LINE_DOUBLE : 0;
  for (int x = b.left + 1; x < b.right - 1; ++x) {
    put(s, clip, x, b.top, lineGlyph(LINE_LEFT | LINE_RIGHT | d), fg, bg);
    put(s, clip, x, b.bottom - 1, lineGlyph(LINE_LEFT | LINE_RIGHT | d), fg, bg);
  }
  for (int y = b.top + 1; y < b.bottom - 1; ++y) {
    put(s, clip, b.left, y, lineGlyph(LINE_UP | LINE_DOWN | d), fg, bg);
    put(s, clip, b.right - 1, y, lineGlyph(LINE_UP | LINE_DOWN | d), fg, bg);
  }
  put(s, clip, b.left, b.top, lineGlyph(LINE_DOWN | LINE_RIGHT | d), fg, bg);
  put(s, clip, b.right - 1, b.top, lineGlyph(LINE_DOWN | LINE_LEFT | d), fg, bg);
  put(s, clip, b.left, b.bottom - 1, lineGlyph(LINE_UP | LINE_RIGHT | d), fg, bg);
  put(s, clip, b.right - 1, b.bottom - 1, lineGlyph(LINE_UP | LINE_LEFT | d), fg, bg);
}

void drawCaption(Surface* s, const Rect& clip, const Window* w, const Rect& wc, bool active) {
  ColorRef fg = getSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
  ColorRef bg = getSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  int left = wc.left + 1, right = wc.right - 1;
  if (w->style & WS_SYSMENU) {
    ColorRef frameFg = getSysColor(COLOR_WINDOWFRAME), frameBg = frameBackground(w);
    put(s, clip, left, wc.top, U'[', frameFg, frameBg);
    put(s, clip, left + 1, wc.top, U'■', frameFg, frameBg);
    put(s, clip, left + 2, wc.top, U']', frameFg, frameBg);
    left += 3;
  }
  std::string title = " " + w->text + " ";
  int room = right - left;
  if (room <= 2 || w->text.empty()) return;
  int n = std::min<int>(static_cast<int>(title.size()), room);
  int x = left + (room - n) / 2;
  for (int i = 0; i < n; ++i)
    put(s, clip, x + i, wc.top, ansiToUnicode(static_cast<uint8_t>(title[i])), fg, bg, ATTR_BOLD);
}

void drawNonClient(Surface* s, const Window* w, const NcLayout& l, const Rect& wc, const Rect& clip) {
  ColorRef fg = getSysColor(COLOR_WINDOWFRAME);
  ColorRef bg = frameBackground(w);
  bool top = isTopLevel(w);
  if (l.box) {
    bool active = top && st().active == w->handle;
    drawBox(s, clip, wc, active, (w->style & WS_DISABLED) ? getSysColor(COLOR_GRAYTEXT) : fg, bg);
    if (l.caption) drawCaption(s, clip, w, wc, active);
  }
  if (l.brackets) {
    ColorRef bfg = (w->style & WS_DISABLED) ? getSysColor(COLOR_GRAYTEXT) : fg;
    for (int y = wc.top; y < wc.bottom; ++y) {
      put(s, clip, wc.left, y, U'[', bfg, bg);
      put(s, clip, wc.right - 1, y, U']', bfg, bg);
    }
  }
  if (l.menuRow >= 0) {
    Rect row{wc.left + l.client.left, wc.top + l.menuRow, wc.left + l.client.right, wc.top + l.menuRow + 1};
    drawMenuBar(s, w, intersect(row, clip));
  }
  ColorRef barBg = getSysColor(COLOR_SCROLLBAR);
  bool enabled = !(w->style & WS_DISABLED);
  if (l.vbar) {
    Rect b{wc.left + l.vbarCells.left, wc.top + l.vbarCells.top, wc.left + l.vbarCells.right,
           wc.top + l.vbarCells.bottom};
    Surface bar(b.width(), b.height(), Cell{});
    drawScrollBar(&bar, Rect{0, 0, b.width(), b.height()}, true, w->vbar, enabled, barBg);
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) {
        const Cell* c = bar.at(x, y);
        put(s, clip, b.left + x, b.top + y, c->ch, c->fg, c->bg);
      }
  }
  if (l.hbar) {
    Rect b{wc.left + l.hbarCells.left, wc.top + l.hbarCells.top, wc.left + l.hbarCells.right,
           wc.top + l.hbarCells.bottom};
    Surface bar(b.width(), b.height(), Cell{});
    drawScrollBar(&bar, Rect{0, 0, b.width(), b.height()}, false, w->hbar, enabled, barBg);
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) {
        const Cell* c = bar.at(x, y);
        put(s, clip, b.left + x, b.top + y, c->ch, c->fg, c->bg);
      }
  }
}

void drawTree(Surface* s, const Window* w, const Rect& clip) {
  Rect wc = screenCellsOf(w);
  Rect area = intersect(wc, clip);
  if (area.empty()) return;
  NcLayout l = ncLayout(w);
  Rect cc{wc.left + l.client.left, wc.top + l.client.top, wc.left + l.client.right, wc.top + l.client.bottom};
  Rect carea = intersect(cc, area);
  for (int y = carea.top; y < carea.bottom; ++y) {
    for (int x = carea.left; x < carea.right; ++x) {
      const Cell* src = w->client.at(x - cc.left, y - cc.top);
      if (!src || src->ch == 0) continue;
      Cell* dst = s->at(x, y);
      if (!dst) continue;
      ColorRef under = dst->bg;
      *dst = *src;
      if (dst->bg == CLR_NONE) dst->bg = under;
    }
  }
  drawNonClient(s, w, l, wc, area);
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    const Window* k = win(*it);
    if (k && (k->style & WS_VISIBLE)) drawTree(s, k, carea);
  }
}

}  // namespace

void compose(Surface* screen, CursorState* cursor) {
  UserState& s = st();
  int cols = backend().columns(), rows = backend().rows();
  screen->resize(cols, rows, Cell{U' ', getSysColor(COLOR_WINDOWTEXT), getSysColor(COLOR_BACKGROUND), 0, 0});
  Rect all{0, 0, cols, rows};
  if (Window* d = win(s.desktop)) drawTree(screen, d, all);
  for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend(); ++it) {
    const Window* w = win(*it);
    if (w && (w->style & WS_VISIBLE)) drawTree(screen, w, all);
  }
  drawMenuPopup(screen);
  // Cells left without a background take the desktop's.
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x)
      if (Cell* c = screen->at(x, y); c->bg == CLR_NONE) c->bg = getSysColor(COLOR_BACKGROUND);
  if (cursor) {
    *cursor = CursorState{};
    cursor->wait = s.cursor == IDC_WAIT;
    Window* cw = win(s.caret.wnd);
    if (cw && s.caret.hideCount == 0 && s.focus == s.caret.wnd && visibleOnScreen(cw)) {
      Rect cc = clientScreenCells(cw);
      int col = cc.left + colOf(s.caret.x), row = cc.top + rowOf(s.caret.y);
      if (cc.contains(Point{col, row})) {
        cursor->visible = true;
        cursor->col = col;
        cursor->row = row;
      }
    }
  }
}

}  // namespace usr::detail
