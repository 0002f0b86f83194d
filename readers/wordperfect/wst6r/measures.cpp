// The arguments of dot commands: measurements, character widths and tab
// lists. A measurement is read as three digits d1 d2 d3 with the units and
// points that may stand among them; WordStar writes one digit before the
// point for inches and centimetres, and whole columns without one.
#include <initializer_list>

#include "readers/wordperfect/wst6r/wst6r.h"

namespace {

enum class Unit { Inches, Centimetres, Points, Plain };

constexpr int INCH_MARK = '"';
constexpr int32_t TWIPS_PER_POINT = 20;
constexpr int32_t PITCH_TWIPS = 28800;  // a width in tenths of characters per inch into a size
constexpr int NUMBER_TEXT_MAX = 16;

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The decimal value of the digits up to the first that is not one.
int32_t value3(int d1, int d2, int d3) {
  int32_t v = 0;
  for (int d : {d1, d2, d3}) {
    if (!isDigit(d)) break;
    v = v * 10 + (d - '0');
  }
  return v;
}

// The number as written before its unit ("12", "10.5", ".5"), in tenths.
struct NumberText {
  char text[NUMBER_TEXT_MAX] = {};
  int length = 0;
  bool done = false;
  void add(int c) {
    if (done) return;
    if ((isDigit(c) || c == '.') && length < NUMBER_TEXT_MAX)
      text[length++] = static_cast<char>(c);
    else
      done = true;
  }
  int32_t tenths() const {
    int32_t whole = 0;
    int fraction = -1;  // the first digit after the point
    bool point = false;
    for (int i = 0; i < length; ++i) {
      char c = text[i];
      if (c == '.') {
        if (point) break;
        point = true;
      } else if (!point) {
        whole = whole * 10 + (c - '0');
        if (whole > 100000) return 0;
      } else if (fraction < 0) {
        fraction = c - '0';
      }
    }
    return whole * 10 + (fraction < 0 ? 0 : fraction);
  }
};

int next(NumberText& number) {
  int c = wst6NextByte();
  number.add(c);
  return c;
}

// The rest of the line; a LF already read leaves nothing to skip.
void skipRest() { wst6SkipPastLf(); }

}  // namespace

int16_t wst6Measure() {
  NumberText number;
  int d1 = wst6SkipSpaces();
  number.add(d1);
  wst6.lineConsumed = true;
  if (d1 == WS_SEQUENCE) {
    wst6UnreadByte(d1);
    return 0;
  }
  if (d1 == WS_CR) {
    wst6NextByte();
    return 0;
  }
  if (d1 < 0) return 0;
  if (d1 == '.') d1 = '0';
  int d2 = next(number);
  if (d2 == '.') d2 = next(number);
  int d3 = next(number);
  Unit unit = Unit::Inches;
  bool scale = false;

  if (d2 == INCH_MARK || d2 == 'i') {
    d2 = d3 = '0';
  } else if (d2 == 'c') {
    d2 = d3 = '0';
    unit = Unit::Centimetres;
  } else if (d2 == 'p') {
    d2 = d3 = '0';
    unit = Unit::Points;
  } else if (d2 == WS_CR) {
    d2 = '0';
    unit = Unit::Plain;
    wst6UnreadByte(d3);  // the LF
    d3 = '0';
  } else if (d3 == INCH_MARK || d3 == 'i') {
    d3 = '0';
  } else if (d3 == '.') {
    d3 = next(number);
    scale = true;
    if (d3 == WS_CR) d3 = '0';
  } else if (d3 == 'c') {
    d3 = '0';
    unit = Unit::Centimetres;
  } else if (d3 == 'p') {
    d3 = '0';
    unit = Unit::Points;
  } else if (d3 == WS_CR) {
    d3 = '0';
    scale = true;
    unit = Unit::Plain;
  }
  int c = next(number);
  while (isDigit(c)) c = next(number);
  if (c == WS_LF)
    wst6UnreadByte(c);
  else if (c == 'c')
    unit = Unit::Centimetres;
  else if (c == 'p')
    unit = Unit::Points;

  int32_t v = value3(d1, d2, d3);
  if (scale) v *= 10;
  int32_t twips = 0;
  switch (unit) {
    case Unit::Inches: twips = v * 72 / 5; break;        // hundredths of an inch
    case Unit::Plain: twips = (v / 10) * 72 / 5; break;  // tenths: columns and lines
    case Unit::Centimetres:
      twips = v * 567 / 100;
      break;  // hundredths of a centimetre
    // Points are taken as written: the digit positions that fit inches do
    // not fit them ("12p" is twelve points).
    case Unit::Points: twips = number.tenths() * TWIPS_PER_POINT / 10; break;
  }
  skipRest();
  return static_cast<int16_t>(twips);
}

int16_t wst6PitchSize() {
  wst6.lineConsumed = true;
  int d1 = wst6SkipSpaces();
  if (d1 == WS_CR) {
    wst6NextByte();
    return 0;
  }
  if (d1 < 0) return 0;
  int d2 = wst6NextByte();
  int d3 = wst6NextByte();
  if (d1 == '.') {
    d1 = '0';
    d3 = d2;
    d2 = '0';
  }
  if (d2 == '.' || d2 == WS_CR || d2 == ' ') {
    d2 = d1;
    d1 = '0';
  }
  if (d3 == '.') d3 = wst6NextByte();
  if (d3 == WS_CR) {
    d3 = '0';
  } else if (d3 == WS_LF) {
    d3 = '0';
    wst6UnreadByte(WS_LF);
  }
  int32_t v = value3(d1, d2, d3);
  skipRest();
  // A width of nothing gives no size.
  return v > 0 ? static_cast<int16_t>(PITCH_TWIPS / v) : int16_t{0};
}

void wst6TabStops() {
  ParaProps& p = wst6.para;
  p.tabCount = 0;
  for (;;) {
    int c = wst6SkipSpaces();
    if (c == WS_CR) {
      wst6NextByte();
      return;
    }
    if (c == WS_LF || c < 0) return;
    int16_t kind = TAB_LEFT;
    int d1 = c;
    if (c == '#') {
      kind = TAB_DECIMAL;
      d1 = wst6NextByte();
    } else if (c == '.') {
      d1 = '0';
    }
    int d2 = wst6NextByte();
    if (d2 == '.') d2 = wst6NextByte();
    int d3 = wst6NextByte();
    if (d2 == INCH_MARK) {
      d2 = d3 = '0';
    } else if (d3 == INCH_MARK) {
      d3 = '0';
    } else if (d3 == WS_CR) {
      wst6UnreadByte(d3);
      d3 = '0';
    } else {
      wst6NextByte();  // the separator
    }
    if (!isDigit(d1) || !isDigit(d2) || !isDigit(d3)) {
      skipRest();
      return;
    }
    // Hundredths of an inch; a list longer than a paragraph holds is cut.
    int32_t v = value3(d1, d2, d3);
    if (p.tabCount < PARA_MAX_TABS) p.tabs[p.tabCount++] = {static_cast<int16_t>(v * 144 / 10), kind, 0, 0};
  }
}
