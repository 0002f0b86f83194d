// A grid of character cells: what windows draw on and what the screen shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes/ansi.h"
#include "platform/bytes/ascii.h"
#include "platform/bytes/utf8.h"
#include "platform/user/types.h"

namespace usr::detail {

// A background that lets what lies beneath show through.
inline constexpr ColorRef CLR_NONE = 0xFF000000u;

inline constexpr uint8_t ATTR_BOLD = 1;
inline constexpr uint8_t ATTR_UNDERLINE = 2;
inline constexpr uint8_t ATTR_FOCUS = 4;
// Box-drawing lines through a cell, joined into one glyph.
inline constexpr uint8_t LINE_UP = 1;
inline constexpr uint8_t LINE_DOWN = 2;
inline constexpr uint8_t LINE_LEFT = 4;
inline constexpr uint8_t LINE_RIGHT = 8;
inline constexpr uint8_t LINE_DOUBLE = 16;

struct Cell {
  char32_t ch = U' ';  // 0: nothing drawn here (the cell beneath shows)
  ColorRef fg = 0;
  ColorRef bg = 0xFFFFFF;
  uint8_t attr = 0;
  uint8_t lines = 0;  // LINE_ bits when the glyph is a box-drawing line
};

inline bool operator==(const Cell& a, const Cell& b) {
  return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.attr == b.attr;
}

inline Cell transparentCell() { return Cell{0, 0, CLR_NONE, 0, 0}; }

class Surface {
 public:
  Surface() = default;
  Surface(int w, int h, const Cell& fill) { resize(w, h, fill); }
  void resize(int w, int h, const Cell& fill);
  int width() const { return w_; }
  int height() const { return h_; }
  Cell* at(int x, int y) { return inside(x, y) ? &cells_[static_cast<size_t>(y) * w_ + x] : nullptr; }
  const Cell* at(int x, int y) const { return inside(x, y) ? &cells_[static_cast<size_t>(y) * w_ + x] : nullptr; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  void fill(const Cell& c);
  // Adds line bits to a cell and draws the joined glyph.
  void addLines(int x, int y, uint8_t lines, ColorRef fg, ColorRef bg);
  // The rows as UTF-8 text, joined by '\n'; transparent cells read as blanks.
  std::string text() const;

 private:
  int w_ = 0;
  int h_ = 0;
  std::vector<Cell> cells_;
};

// The box-drawing glyph of a set of LINE_ bits.
char32_t lineGlyph(uint8_t lines);
// A plain ASCII stand-in for a glyph, for terminals without UTF-8.
char asciiFallback(char32_t ch);

// Windows ANSI (code page 1252) and Unicode.
char32_t ansiToUnicode(uint8_t c);  // U+FFFD for the unassigned bytes
using ::appendUtf8;
using ::unicodeToAnsi;  // -1 when the character has no ANSI code
// Decodes one UTF-8 sequence and advances p; a bad byte reads as U+FFFD.
char32_t nextUtf8(const char*& p);

// Pixels to cells. A filled area covers the cells whose centres it holds.
int floorDiv(int a, int b);
inline int colFirst(int left) { return floorDiv(left + 3, 8); }
inline int colEnd(int right) { return floorDiv(right + 3, 8); }
inline int rowFirst(int top) { return floorDiv(top + 7, 16); }
inline int rowEnd(int bottom) { return floorDiv(bottom + 7, 16); }
// The cell a single pixel lies in.
inline int colOf(int x) { return floorDiv(x, 8); }
inline int rowOf(int y) { return floorDiv(y, 16); }
// A rectangle of pixels as the cells it covers (right and bottom exclusive).
inline Rect cellsOf(const Rect& px) {
  return Rect{colFirst(px.left), rowFirst(px.top), colEnd(px.right), rowEnd(px.bottom)};
}
inline Rect intersect(const Rect& a, const Rect& b) {
  Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
         a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}
inline Rect unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
              a.bottom > b.bottom ? a.bottom : b.bottom};
}

}  // namespace usr::detail
