#include "platform/user/surface.h"

#include <array>

namespace usr::detail {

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

void Surface::addLines(int x, int y, uint8_t lines, ColorRef fg, ColorRef bg) {
  Cell* c = at(x, y);
  if (!c) return;
  uint8_t had = c->lines;
  // A double line replaces a single one in the same cell, and the other way round.
  if ((had & LINE_DOUBLE) != (lines & LINE_DOUBLE)) had = 0;
  c->lines = static_cast<uint8_t>(had | lines);
  c->ch = lineGlyph(c->lines);
  c->fg = fg;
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
  return (lines & LINE_DOUBLE) ? dbl[lines & 15] : single[lines & 15];
}

char asciiFallback(char32_t ch) {
  if (ch < 0x80) return static_cast<char>(ch);
  switch (ch) {
    case U'│':
    case U'║':
      return '|';
    case U'─':
    case U'═':
      return '-';
    case U'▲':
      return '^';
    case U'▼':
      return 'v';
    case U'◄':
    case U'«':
      return '<';
    case U'►':
    case U'»':
      return '>';
    case U'░':
      return ':';
    case U'█':
    case U'■':
    case U'▄':
    case U'▀':
    case U'▌':
    case U'▐':
      return '#';
    case U'•':
      return '*';
    case U'√':
    case U'✓':
      return 'v';
    case U'≡':
      return '=';
    default:
      break;
  }
  if (ch >= 0x2500 && ch <= 0x257F) return '+';  // corners and joints
  int a = unicodeToAnsi(ch);
  return a >= 0x20 && a < 0x7F ? static_cast<char>(a) : '?';
}

namespace {
// Code page 1252 at 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> ANSI_HIGH = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
}  // namespace

char32_t ansiToUnicode(uint8_t c) {
  if (c >= 0x80 && c < 0xA0) return ANSI_HIGH[c - 0x80];
  return c;
}

int unicodeToAnsi(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (size_t i = 0; i < ANSI_HIGH.size(); ++i)
    if (ANSI_HIGH[i] == u && u != 0xFFFD) return static_cast<int>(0x80 + i);
  return -1;
}

void appendUtf8(std::string* out, char32_t u) {
  if (u < 0x80) {
    out->push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (u >> 6)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (u >> 12)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (u >> 18)));
    out->push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

char32_t nextUtf8(const char*& p) {
  auto b = static_cast<uint8_t>(*p);
  if (b == 0) return 0;
  ++p;
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  char32_t u = b & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    auto c = static_cast<uint8_t>(*p);
    if ((c & 0xC0) != 0x80) return 0xFFFD;
    u = (u << 6) | (c & 0x3F);
    ++p;
  }
  return u;
}

}  // namespace usr::detail
