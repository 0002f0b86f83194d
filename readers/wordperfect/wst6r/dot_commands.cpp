// Dot commands: a line that begins with "." between paragraphs, two letters
// and an argument up to its CR LF. The commands known change the reader's
// state, make break paragraphs and column definitions, and start headers,
// footers and the note settings.
#include <cctype>

#include "framework/reader/emit.h"
#include "readers/wordperfect/wst6r/wst6r.h"

namespace {

constexpr int WST6_MAX_COLUMNS = 8;
constexpr int16_t WST6_COLUMN_GAP = 360;

int upper(int c) { return c >= 0 ? std::toupper(c & 0x7F) : c; }

// The dispatcher's skip of a line no handler took: a LF at once ends it;
// otherwise it ends at a LF that directly follows a CR.
void skipLine() {
  int b = wst6NextByte();
  if (b == WS_LF) return;
  int last = 0;
  for (; b >= 0; b = wst6NextByte()) {
    if (b == WS_LF && last == WS_CR) return;
    last = b;
  }
}

// A handler's skip: through the next LF, unless the LF has been read.
void skipLineUnlessLf(int last) {
  if (last != WS_LF) wst6SkipPastLf();
}

void pageCommand(int letter, int second) {
  int16_t v = wst6Measure();
  if (letter == 'P' && second == 'L')
    wst6.page.height = v;
  else if (letter == 'M' && second == 'T')
    wst6.page.marginTop = v;
  else if (letter == 'M' && second == 'B')
    wst6.page.marginBottom = v;
  // .PO: the page offset is read and not used.
  wst6.pageSetupSent = false;
}

void setAlignment(int16_t alignment) { wst6.para.alignment = alignment; }

// .OC: centring on or off.
void centring() {
  int c = wst6SkipSpaces();
  int last = c;
  if (c == WS_CR) {
    setAlignment(2);
  } else if (upper(c) == 'O') {
    last = wst6NextByte();
    if (upper(last) == 'N')
      setAlignment(2);
    else if (upper(last) == 'F')
      setAlignment(4);
  }
  skipLineUnlessLf(last);
  wst6RecordChange(EMIT_ALIGN, wst6.para.alignment);
}

// .OJ: justification; "C" and "R" centre and right-align. Only an upper-case
// "N" (or "^") after "O" is taken as "on".
void justification() {
  int c = wst6SkipSpaces();
  auto onOff = [](int b) {
    if (b == 'N' || b == '^')
      setAlignment(4);
    else if (upper(b) == 'F')
      setAlignment(1);
  };
  if (upper(c) == 'O') {
    c = wst6NextByte();
    onOff(c);
  }
  // "C" and "R" take effect whether or not they follow "O".
  if (c == WS_CR) {
    setAlignment(4);
  } else if (upper(c) == 'C') {
    setAlignment(2);
  } else if (upper(c) == 'R') {
    setAlignment(3);
  } else if (upper(c) == 'O') {
    c = wst6NextByte();
    onOff(c);
  }
  skipLineUnlessLf(c);
  wst6RecordChange(EMIT_ALIGN, wst6.para.alignment);
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

void lineHeight() {
  int d = wst6SkipSpaces();
  if (isDigit(d)) {
    int v = d - '0';
    int e = wst6NextByte();
    if (isDigit(e))
      v = 10 * v + (e - '0');
    else
      wst6UnreadByte(e);
    wst6.para.lineHeight = static_cast<int16_t>(v * 40);
  } else {
    wst6UnreadByte(d);
  }
  wst6SkipPastLf();
  wst6RecordChange(EMIT_LINE_HEIGHT, wst6.para.lineHeight);
}

void lineSpacing() {
  int d = wst6SkipSpaces();
  if (isDigit(d))
    wst6.para.lineSpacing = static_cast<int16_t>((d - '0') * 1000);
  else
    wst6UnreadByte(d);
  wst6SkipPastLf();
  wst6RecordChange(EMIT_LINE_SPACING, wst6.para.lineSpacing);
}

void leftMargin() {
  int16_t v = wst6Measure();
  int16_t first = wst6.para.firstIndent;
  wst6.para.leftIndent = v;
  if (!wst6.paragraphMargin) wst6.para.firstIndent = v;
  wst6RecordChange(EMIT_LEFT_INDENT, v);
  if (wst6.para.firstIndent != first) wst6RecordChange(EMIT_FIRST_INDENT, wst6.para.firstIndent);
}

void paragraphMargin() {
  int c = wst6SkipSpaces();
  int32_t v;
  if (c == '+') {
    v = wst6Measure();
    v += wst6.para.firstIndent;
  } else {
    wst6UnreadByte(c);
    v = wst6Measure();
  }
  wst6.paragraphMargin = true;
  wst6.para.firstIndent = static_cast<int16_t>(v);
  wst6RecordChange(EMIT_FIRST_INDENT, wst6.para.firstIndent);
}

void rightMargin() {
  int16_t m = wst6Measure();
  int32_t r = int32_t{wst6.page.width} - m - WST6_LEFT_MARGIN;
  wst6.savedRightIndent = wst6.para.rightIndent;
  if (r >= 0) {
    wst6.para.rightIndent = static_cast<int16_t>(r);
  } else {
    wst6.page.width = m;
    wst6.para.rightIndent = 0;
    wst6.savedRightIndent = 0;
    wst6EmitPageSetup();
  }
  wst6RecordChange(EMIT_RIGHT_INDENT, wst6.para.rightIndent);
}

void underlineKind() {
  int c = wst6SkipSpaces();
  int last = c;
  if (upper(c) == 'O') {
    last = wst6NextByte();
    if (upper(last) == 'N')
      wst6.underlineKind = WST6_CONTINUOUS_UNDERLINE;
    else if (upper(last) == 'F')
      wst6.underlineKind = WST6_WORD_UNDERLINE;
  }
  skipLineUnlessLf(last);
  wst6.lineConsumed = true;
}

void restoreRightIndent() {
  wst6.para.rightIndent = wst6.savedRightIndent;
  recEmit(EMIT_RIGHT_INDENT, wst6.para.rightIndent);
  wst6RecordChange(EMIT_RIGHT_INDENT, wst6.para.rightIndent);
}

// .CO: newspaper columns, their count and the gap between them.
void columns() {
  int b = wst6SkipSpaces();
  if (!isDigit(b)) {
    restoreRightIndent();
    skipLineUnlessLf(b);
  } else if (int n = b - '0'; n >= 2 && n <= WST6_MAX_COLUMNS) {
    wst6.inColumns = true;
    int c = wst6NextByte();
    while (c == ' ' || c == ',') c = wst6NextByte();
    wst6UnreadByte(c);
    int16_t gap = wst6Measure();
    if (gap == 0) gap = WST6_COLUMN_GAP;
    auto width = static_cast<int16_t>(wst6.page.width - WST6_LEFT_MARGIN - wst6.para.rightIndent);
    TableColumn cols[WST6_MAX_COLUMNS] = {};
    for (int i = 0; i < n; ++i) cols[i] = {width, 0, i + 1 < n ? gap : int16_t{0}, {}};
    restoreRightIndent();
    recEmitTableRow(1, static_cast<int16_t>(n), cols);
  } else if (b == '1' && wst6.inColumns) {
    recEmit(EMIT_SECTION_BREAK);
    wst6.inColumns = false;
    wst6SkipPastLf();
  }
  // Any other count: the rest of the line is read as text.
  wst6.lineConsumed = true;
}

void paraCommand(int a, int b) {
  wst6.lineConsumed = true;
  if (a == 'O' && b == 'C')
    centring();
  else if (a == 'O' && b == 'J')
    justification();
  else if (a == 'L' && b == 'H')
    lineHeight();
  else if (a == 'L' && b == 'S')
    lineSpacing();
  else if (a == 'L' && b == 'M')
    leftMargin();
  else if (a == 'P' && b == 'M')
    paragraphMargin();
  else if (a == 'R' && b == 'M')
    rightMargin();
  else if (a == 'T' && b == 'B')
    wst6TabStops();
}

bool is(int a, int b, const char* name) { return a == name[0] && b == name[1]; }

}  // namespace

void wst6Break(Wst6Break kind) {
  wst6.lineConsumed = true;
  ++wst6.pageCounter;
  recEmit(EMIT_PARA_BEGIN);
  wst6EmitCharProps();
  wst6EmitParaProps();
  recEmit(kind == Wst6Break::Page ? EMIT_PAGE_BREAK : EMIT_COLUMN_BREAK);
  recEmit(EMIT_PARA_END);
  if (wst6PeekByte() == WS_SEQUENCE) {
    wst6NextByte();
    wst6Sequence(false);
    wst6NextByte();
    wst6NextByte();
  }
}

void wst6DotCommand() {
  wst6.lineConsumed = false;
  int ra = wst6NextByte();
  if (ra < 0) return;
  int rb = wst6NextByte();
  if (rb < 0) return;
  int a = upper(ra);
  int b = upper(rb);
  if (b == WS_CR) {
    wst6NextByte();
    return;
  }
  if (b == WS_LF) return;

  if (is(a, b, "CB") || is(a, b, "CC")) {
    wst6Break(Wst6Break::Column);
  } else if (is(a, b, "CO")) {
    columns();
  } else if (is(a, b, "CP") || is(a, b, "PA")) {
    wst6Break(Wst6Break::Page);
  } else if (is(a, b, "CV")) {
    wst6NoteSwap();
  } else if (is(a, b, "CW")) {
    // A width that gives no size leaves the alternate size as it was.
    if (int16_t size = wst6PitchSize(); size > 0) wst6.alternateSize = size;
  } else if (is(a, b, "FO") || is(a, b, "F1")) {
    wst6HeaderFooter(Wst6HfKind::Footer);
  } else if (is(a, b, "HE") || is(a, b, "H1")) {
    wst6HeaderFooter(Wst6HfKind::Header);
  } else if (is(a, b, "OP")) {
    wst6OmitPageNumber();
  } else if (is(a, b, "PG")) {
    wst6PageNumberFooter();
  } else if (is(a, b, "PL") || is(a, b, "MT") || is(a, b, "MB") || is(a, b, "PO")) {
    pageCommand(a, b);
  } else if (is(a, b, "UL")) {
    underlineKind();
  } else if (is(a, b, "OC") || is(a, b, "OJ") || is(a, b, "LH") || is(a, b, "LS") || is(a, b, "LM") || is(a, b, "PM") ||
             is(a, b, "RM") || is(a, b, "TB")) {
    paraCommand(a, b);
  }
  // .F2, .F3, .H2, .H3 standing alone and every other command: skipped.
  if (!wst6.lineConsumed) skipLine();
}
