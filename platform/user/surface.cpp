/*
 * Keeps a grid of character cells in one row-major vector and turns it into text. Drawing code
 * reaches a cell through at(), which gives null outside the grid, and addLines() merges
 * box-drawing bits there, with lineGlyph() picking the joined glyph. text() walks the rows and
 * encodes them as UTF-8. The free functions convert characters between UTF-8, ANSI and plain
 * ASCII, and floorDiv() carries the header's pixel-to-cell arithmetic.
 */
#include "platform/user/surface.h"

#include <array>

namespace usr::detail {

// Rounds towards minus infinity, where C++ division rounds towards zero. So pixel -1 with a cell
// width of 8 gives -1 and not 0, which keeps positions left of or above the origin out of cell 0.
// b must not be zero.
int floorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

void Surface::resize(int w, int h, const Cell& fill) {
  w_ = w > 0 ? w : 0;
  h_ = h > 0 ? h : 0;
  cells_.assign(static_cast<size_t>(w_) * h_, fill);
}

void Surface::fill(const Cell& c) {
  for (Cell& x : cells_) x = c;
}

// Bits gather over calls: a cell holding up and down (3) that gets left and right (12) ends with
// 15, the cross. Outside the grid nothing happens.
void Surface::addLines(int x, int y, uint8_t lines, ColorRef fg, ColorRef bg) {
  Cell* c = at(x, y);
  if (!c) return;
  uint8_t had = c->lines;
  // A double line replaces a single one in the same cell, and the other way round.
  if ((had & LINE_DOUBLE) != (lines & LINE_DOUBLE)) had = 0;
  c->lines = static_cast<uint8_t>(had | lines);
  c->ch = lineGlyph(c->lines);
  c->fg = fg;
  // CLR_NONE leaves a background that is already there.
  if (bg != CLR_NONE || c->bg == CLR_NONE) c->bg = bg;
}

std::string Surface::text() const {
  std::string out;
  for (int y = 0; y < h_; ++y) {
    if (y) out += '\n';
    for (int x = 0; x < w_; ++x) {
      char32_t ch = cells_[static_cast<size_t>(y) * w_ + x].ch;
      appendUtf8(&out, ch ? ch : U' ');
    }
  }
  return out;
}

char32_t lineGlyph(uint8_t lines) {
  // Indexed by up, down, left, right (bits 0..3).
  static constexpr std::array<char32_t, 16> single = {U' ', U'│', U'│', U'│', U'─', U'┘', U'┐', U'┤',
                                                      U'─', U'└', U'┌', U'├', U'─', U'┴', U'┬', U'┼'};
  static constexpr std::array<char32_t, 16> dbl = {U' ', U'║', U'║', U'║', U'═', U'╝', U'╗', U'╣',
                                                   U'═', U'╚', U'╔', U'╠', U'═', U'╩', U'╦', U'╬'};
  constexpr uint8_t SIDES = LINE_UP | LINE_DOWN | LINE_LEFT | LINE_RIGHT;
  return (lines & LINE_DOUBLE) ? dbl[lines & SIDES] : single[lines & SIDES];
}

char asciiFallback(char32_t ch) {
  if (ch < 0x80) return static_cast<char>(ch);
  // These cases come before the range test below, which would turn the straight lines into '+'
  // too.
  switch (ch) {
    case U'│':
    case U'║': return '|';
    case U'─':
    case U'═': return '-';
    case U'▲': return '^';
    case U'▼': return 'v';
    case U'◄':
    case U'«': return '<';
    case U'►':
    case U'»': return '>';
    case U'░': return ':';
    case U'█':
    case U'■':
    case U'▄':
    case U'▀':
    case U'▌':
    case U'▐': return '#';
    case U'•': return '*';
    case U'√':
    case U'✓': return 'v';
    case U'≡': return '=';
    default: break;
  }
  constexpr char32_t BOX_DRAWING_FIRST = 0x2500, BOX_DRAWING_LAST = 0x257F;
  if (ch >= BOX_DRAWING_FIRST && ch <= BOX_DRAWING_LAST) return '+';  // corners and joints
  int a = unicodeToAnsi(ch);
  return a >= 0 && asciiPrintable(static_cast<unsigned>(a)) ? static_cast<char>(a) : '?';
}

// An unassigned byte shows as the replacement character.
char32_t ansiToUnicode(uint8_t c) {
  char32_t u = ::ansiToUnicode(c);
  return u == 0 && c != 0 ? UNICODE_REPLACEMENT : u;
}

// At the terminating zero it returns 0 and leaves p there, so a loop can stop on 0. A sequence cut
// short stops at the byte that does not fit, and the next call starts with that byte.
char32_t nextUtf8(const char*& p) {
  auto b = static_cast<uint8_t>(*p);
  if (b == 0) return 0;
  ++p;
  if (b < UTF8_FIRST_2) return b;
  int more = b >= UTF8_LEAD_4 ? 3 : b >= UTF8_LEAD_3 ? 2 : b >= UTF8_LEAD_2 ? 1 : -1;
  if (more < 0) return UNICODE_REPLACEMENT;
  // Keeps the payload bits of the lead byte. For C3 A9, more is 1, C3 gives 3, and 3 * 64 + 0x29
  // is U+00E9.
  char32_t u = b & (UTF8_CONTINUATION_MASK >> more);
  for (int i = 0; i < more; ++i) {
    auto c = static_cast<uint8_t>(*p);
    if ((c & UTF8_CONTINUATION_TAG_MASK) != UTF8_CONTINUATION) return UNICODE_REPLACEMENT;
    u = (u << UTF8_CONTINUATION_BITS) | (c & UTF8_CONTINUATION_MASK);
    ++p;
  }
  return u;
}

}  // namespace usr::detail
