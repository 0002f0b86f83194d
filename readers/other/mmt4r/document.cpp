// The convert command: the top-level codes of the text, and paragraphs with
// their indents, line height and tab stops from the format line in force.
#include <algorithm>

#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "framework/reader/records.h"
#include "readers/other/mmt4r/mmt4r.h"

namespace {

constexpr int16_t TAB_CHARACTER = 9;
constexpr int16_t PARAGRAPH_MARK = 13;
constexpr int16_t CHARACTER_202 = 202;

struct Spacing {
  uint8_t code;
  int16_t lineHeight;
};

// The format line's first byte: the line spacing.
constexpr Spacing SPACINGS[] = {{'+', 360}, {'1', 240}, {'2', 480}, {'3', 720}, {'=', 600}};
constexpr int16_t SPACING_OTHERWISE = 240;

int16_t lineHeightOf(uint8_t code) {
  for (const Spacing& s : SPACINGS)
    if (s.code == code) return s.lineHeight;
  return SPACING_OTHERWISE;
}

int32_t twips(int32_t columns) { return columns * mmt4.charWidth; }

bool tableMode() { return mmt4.line.mode == MM_MODE_TABLE; }
bool columnsMode() { return mmt4.line.mode == MM_MODE_COLUMNS; }

int16_t columnIndex() { return std::clamp<int16_t>(mmt4.currentColumn, 0, MMT4_MAX_COLUMNS - 1); }

// The character columns a paragraph lies in: from S to E.
struct Span {
  int32_t start;
  int32_t end;
};

Span paragraphSpan() {
  const MultiMateFormatLine& f = mmt4.line;
  auto k = static_cast<int16_t>(tableMode() ? columnIndex() : 0);
  return {f.starts[k], f.starts[k] + f.widths[k]};
}

// What a byte of text shows as: MultiMate's e circumflex the Windows
// character 202, the others through code page 850.
int16_t ansiOf(int16_t c) {
  return c == MM_E_CIRCUMFLEX ? CHARACTER_202 : static_cast<int16_t>(chrTranslate(int32_t{c}, CHRSET_PC850_TO_ANSI));
}

// The bytes the text loop only shows (no code of its own, no attribute),
// and what each byte shows as.
struct TextBytes {
  bool plain[CHRSET_TABLE_SIZE];
  uint8_t shown[CHRSET_TABLE_SIZE];
  TextBytes() : plain{}, shown{} {
    for (int16_t c = 0; c < CHRSET_TABLE_SIZE; ++c) {
      switch (c) {
        case 0:
        case MM_BLOCK_END:
        case MM_FORMAT_LINE:
        case MM_CELL_END:
        case MM_BRACKET:
        case MM_INDENT_TAB:
        case MM_CENTRE:
        case MM_HEADER:
        case MM_FOOTER:
        case MM_RETURN:
        case MM_TAB:
        case MM_PAGE_BREAK:
        case MM_DECIMAL_TAB: break;
        default: plain[c] = !mmt4IsAttributeCode(c);
      }
      shown[c] = static_cast<uint8_t>(ansiOf(c));
    }
  }
};

const TextBytes& textBytes() {
  static const TextBytes table;
  return table;
}

// After a character, the bytes of its block that are only shown go out in
// one run; answers how many.
int32_t takeTextRun() {
  const TextBytes& t = textBytes();
  const uint8_t* at;
  int32_t n = mmt4BufferedText(&at);
  int32_t k = 0;
  while (k < n && t.plain[at[k]]) ++k;
  if (k == 0) return 0;
  mmt4EmitText(at, k, t.shown);
  mmt4TakeText(k);
  return k;
}

bool formatLineTabAt(int32_t column) {
  const MultiMateFormatLine& f = mmt4.line;
  return column >= 0 && column < f.length && f.buffer[column] == MM_TAB;
}

void paragraphProperties(const Span& span, int32_t left) {
  const Mmt4State& s = mmt4;
  if (tableMode()) {
    recEmit(EMIT_LEFT_INDENT, twips(left - span.start));
    recEmit(EMIT_FIRST_INDENT, twips(left - span.start));
    recEmit(EMIT_RIGHT_INDENT, 0);
  } else if (columnsMode()) {
    recEmit(EMIT_LEFT_INDENT, twips(s.line.starts[0]));
    recEmit(EMIT_FIRST_INDENT, twips(s.line.starts[0]));
    recEmit(EMIT_RIGHT_INDENT, 0);
  } else {
    recEmit(EMIT_LEFT_INDENT, twips(left));
    recEmit(EMIT_FIRST_INDENT, twips(left));
    recEmit(EMIT_RIGHT_INDENT, twips(s.rightLimit - span.end));
  }
  recEmit(EMIT_ALIGN, 1);
  recEmit(EMIT_LINE_HEIGHT, lineHeightOf(s.line.spacing));
  recEmit(EMIT_TABS_CLEAR);
  int16_t count = std::min<int16_t>(s.line.tabCount, PARA_MAX_TABS);
  for (int16_t i = 0; i < count; ++i) {
    int32_t stop = s.line.tabs[i];
    if (!tableMode())
      recEmitTab(static_cast<int16_t>(twips(stop)), TAB_LEFT, 0, 0);
    else if (stop > span.start && stop - span.start < span.end - span.start)
      recEmitTab(static_cast<int16_t>(twips(stop - span.start)), TAB_LEFT, 0, 0);
  }
}

// The codes before a paragraph's text: false when the paragraph ends
// before it begins (a code the caller handles is pushed back).
bool leadingCodes(const Span& span, int32_t* left, int32_t* column) {
  for (;;) {
    int16_t c = mmt4NextByte();
    if (c < 0) return true;
    if (c == 0) continue;
    if (mmt4IsAttributeCode(c)) {
      mmt4AttributeCode(c);
    } else if (c == MM_INDENT_TAB) {
      *column = mmt4NextTab(static_cast<int16_t>(*column));
      if (*column < span.end) *left = *column;
    } else if (c == MM_HEADER || c == MM_FOOTER) {
      mmt4EmitBlockDef(c == MM_HEADER ? GROUP_HEADER : GROUP_FOOTER);
    } else if (c == MM_BLOCK_END || c == MM_FORMAT_LINE) {
      mmt4PushBack(c);
      return false;
    } else if (c == MM_CELL_END) {
      if (!mmt4.columnsOn) {
        mmt4PushBack(c);
        return false;
      }
      recEmit(EMIT_COLUMN_BREAK);
    } else {
      mmt4PushBack(c);
      return true;
    }
  }
}

// The paragraph's text up to its end code.
void paragraphText(const Span& span, int32_t left, int32_t column) {
  Mmt4State& s = mmt4;
  bool decimal = false;
  for (;;) {
    int16_t c = mmt4NextByte();
    if (c < 0) return;
    switch (c) {
      case 0: break;
      case MM_BLOCK_END:
      case MM_FORMAT_LINE: mmt4PushBack(c); return;
      case MM_CELL_END:
        if (!s.columnsOn) {
          mmt4PushBack(c);
          return;
        }
        recEmit(EMIT_COLUMN_BREAK);
        break;
      case MM_BRACKET:
        mmt4EmitChar(s.bracketOpen ? ']' : '[');
        s.bracketOpen = !s.bracketOpen;
        if (!decimal) ++column;
        break;
      case MM_INDENT_TAB: {
        int32_t next = mmt4NextTab(static_cast<int16_t>(column));
        if (next == column) {
          // No stop beyond: the indent moves on, and no tab is written.
          left = mmt4NextTab(static_cast<int16_t>(left));
          column = left;
          recEmit(EMIT_LEFT_INDENT, twips(left - span.start));
        } else {
          column = next;
          if (column < span.end) {
            left = column;
            recEmit(EMIT_LEFT_INDENT, twips(left - span.start));
          }
          mmt4EmitChar(TAB_CHARACTER);
        }
        break;
      }
      case MM_CENTRE: {
        recEmit(EMIT_ALIGN, 2);
        int16_t k = columnIndex();
        column = s.line.starts[k] + s.line.widths[k] / 2;
        decimal = false;
        break;
      }
      case MM_HEADER:
      case MM_FOOTER: mmt4EmitBlockDef(c == MM_HEADER ? GROUP_HEADER : GROUP_FOOTER); break;
      case MM_RETURN: mmt4EmitChar(PARAGRAPH_MARK); return;
      case MM_TAB:
        if (mmt4NextTab(static_cast<int16_t>(column)) == column) {
          mmt4EmitChar(' ');
          ++column;
        } else {
          mmt4EmitChar(TAB_CHARACTER);
          column = mmt4NextTab(static_cast<int16_t>(column));
        }
        break;
      case MM_PAGE_BREAK: recEmit(EMIT_PAGE_BREAK); break;
      case MM_DECIMAL_TAB:
        column = mmt4NextTab(static_cast<int16_t>(column));
        if (column < span.end && formatLineTabAt(column)) {
          decimal = true;
          recEmitTab(static_cast<int16_t>(twips(column - span.start)), TAB_DECIMAL, s.decimalChar, 0);
        }
        mmt4EmitChar(TAB_CHARACTER);
        break;
      default:
        if (mmt4IsAttributeCode(c)) {
          mmt4AttributeCode(c);
          break;
        }
        if (!decimal) ++column;
        if (c == s.decimalChar) decimal = false;
        mmt4EmitChar(ansiOf(c));
        // While no decimal tab waits for its character, each character
        // moves the column one on, the decimal character too.
        if (!decimal) column += takeTextRun();
        break;
    }
  }
}

// A code 4 or 17 where no paragraph is open.
bool blockEnd(int16_t c) {
  Mmt4State& s = mmt4;
  bool rowClosed = false;
  if (c == MM_BLOCK_END) {
    if (columnsMode()) {
      recEmit(EMIT_SECTION_BREAK);
      s.columnsOn = false;
      return false;
    }
    if (mmt4Innermost() == GROUP_TABLE_CELL) {
      mmt4CloseCell();
      rowClosed = mmt4CloseIfInnermost(GROUP_TABLE_ROW);
    } else if (mmt4Innermost() == GROUP_TABLE_ROW) {
      rowClosed = mmt4CloseIfInnermost(GROUP_TABLE_ROW);
    } else if (tableMode()) {
      // A row of empty cells.
      mmt4OpenRow();
      rowClosed = mmt4CloseIfInnermost(GROUP_TABLE_ROW);
    }
    return rowClosed && s.depth <= 1;
  }
  // The end of a cell.
  if (columnsMode()) {
    recEmit(EMIT_COLUMN_BREAK);
    return false;
  }
  if (mmt4Innermost() == GROUP_TABLE_CELL) {
    mmt4CloseCell();
  } else if (mmt4Innermost() == GROUP_TABLE_ROW) {
    mmt4EmptyCell();
  } else if (tableMode()) {
    mmt4OpenRow();
    mmt4EmptyCell();
  } else {
    return false;
  }
  if (s.currentColumn >= s.line.columnCount) mmt4CloseIfInnermost(GROUP_TABLE_ROW);
  return s.depth <= 1;
}

// A format line begins: what it ends closes first.
bool formatChange() {
  Mmt4State& s = mmt4;
  mmt4CloseIfInnermost(GROUP_TABLE_CELL);
  bool rowClosed = mmt4CloseIfInnermost(GROUP_TABLE_ROW);
  bool tableClosed = mmt4CloseIfInnermost(GROUP_TABLE);
  if (s.columnsOn) {
    recEmit(EMIT_SECTION_BREAK);
    s.columnsOn = false;
  }
  mmt4ReadFormatLine();
  return (rowClosed || tableClosed) && s.depth <= 1;
}

}  // namespace

bool mmt4ReadParagraph() {
  Mmt4State& s = mmt4;
  Span span = paragraphSpan();
  int32_t left = span.start, column = span.start;
  if (!leadingCodes(span, &left, &column)) return false;
  if (tableMode()) {
    if (!s.tableOpen) mmt4OpenTable();
    if (!s.rowOpen) mmt4OpenRow();
    if (!s.cellOpen) mmt4OpenCell();
  } else if (columnsMode() && !s.columnsOn) {
    mmt4StartColumns();
  }
  mmt4EmitBoundary(EMIT_PARA_BEGIN);
  mmt4Push(GROUP_PARAGRAPH);
  paragraphProperties(span, left);
  paragraphText(span, left, column);
  return true;
}

int16_t mmt4ReadNext([[maybe_unused]] void* pointer) {
  Mmt4State& s = mmt4;
  mmt4Progress();
  for (bool done = false; !done;) {
    int16_t c = mmt4NextByte();
    switch (c) {
      case -1: mmt4EndDocument(); return 0;
      case 0: break;
      case MM_FORMAT_LINE: done = formatChange(); break;
      case MM_BLOCK_END:
      case MM_CELL_END: done = blockEnd(c); break;
      case MM_HEADER: mmt4EmitBlockDef(GROUP_HEADER); break;
      case MM_FOOTER: mmt4EmitBlockDef(GROUP_FOOTER); break;
      case MM_ESCAPE: mmt4AttributeCode(c); break;
      default:
        mmt4PushBack(c);
        // Nothing is done until a paragraph was read: codes alone go on.
        if (mmt4ReadParagraph()) {
          mmt4CloseIfInnermost(GROUP_PARAGRAPH);
          done = s.depth <= 1;
        }
        break;
    }
  }
  return 0;
}
