// Tables: a definition code opens the table; rows and cells open as text
// comes, and the end-of-line group's cell, row and table ends close them.
// A cell spanning rows leaves covered cells in the rows below, which are put
// out as empty cells where they fall.
#include <algorithm>
#include <cstring>

#include "framework/reader/clamp16.h"
#include "framework/reader/emit.h"
#include "readers/wordperfect/wpm3r/wpm3r.h"

namespace {

enum : int {
  TABLE_DEFINITION = 1,
  TABLE_SPAN = 2,
  TABLE_TOP = 3,
  TABLE_LEFT = 4,
  TABLE_BOTTOM = 5,
  TABLE_RIGHT = 6,
  TABLE_SHADING = 11,
  TABLE_ROW_HEIGHT = 15,
};
enum : int { EOL_CELL = 22, EOL_ROW = 24, EOL_ROW_SOFT_PAGE = 25, EOL_TABLE = 26, EOL_TABLE_SOFT_PAGE = 27 };

// Offsets within a definition, from its data offset 4.
constexpr int32_t DEFINITION_START = 4;
constexpr int32_t DEF_OUTER = 4;
constexpr int32_t DEF_TOP_LINE = 32;
constexpr int32_t DEF_LEFT_LINE = 33;
constexpr int32_t DEF_SHADES = 60;
constexpr int32_t DEF_POSITION = 67;
constexpr int32_t DEF_LEFT_EDGE = 68;
constexpr int32_t DEF_LEFT_INSET = 76;
constexpr int32_t DEF_RIGHT_INSET = 84;
constexpr int32_t DEF_LAST_ROW = 88;
constexpr int32_t DEF_COLUMNS = 91;
constexpr int32_t DEF_WIDTHS = 94;
constexpr int32_t DEF_WIDTH_STEP = 10;
constexpr int FULL_WIDTH = 3;  // position value: the columns fill the text width
constexpr int SHADE_UNIT = 1965;
constexpr int PERCENT = 100;
// A table's spans, counted over the whole table.
constexpr size_t MAX_SPANS = 1024;

enum : int16_t { POSITION_LEFT = 1, POSITION_CENTER = 2, POSITION_RIGHT = 3 };

uint8_t borderLine(int style) {
  static constexpr uint8_t LINES[] = {0, 7, 1, 5, 6, 3, 4, 2, 6};
  return style >= 1 && style <= 8 ? LINES[style] : 0;
}

CellDef cellDef(const WpmCell& c) {
  CellDef d;
  std::memcpy(&d, &c, sizeof d);
  return d;
}

void emitCell(const WpmCell& c) {
  CellDef d = cellDef(c);
  recEmitCellDef(&d);
}

void definition(const WpmCode& code) {
  WpmState& s = wpm;
  WpmTable& t = s.table;
  auto byte = [&](int32_t o) { return code.byteAt(DEFINITION_START + o); };
  auto word = [&](int32_t o) { return code.wordAt(DEFINITION_START + o); };
  auto twips = [&](int32_t o) { return code.twipsAt(DEFINITION_START + o); };
  wpmHeld.spans.clear();
  t.row = t.column = 0;
  t.columns = std::min<int16_t>(byte(DEF_COLUMNS), WPM_MAX_COLUMNS);
  t.lastRow = static_cast<int16_t>(word(DEF_LAST_ROW));
  int64_t sum = 0;
  for (int j = 0; j < t.columns; ++j) {
    t.widths[j] = twips(DEF_WIDTHS + DEF_WIDTH_STEP * j);
    sum += t.widths[j];
  }
  int position = byte(DEF_POSITION) & 7;
  t.positionKind = position == 1 ? POSITION_CENTER : position == 2 ? POSITION_RIGHT : POSITION_LEFT;
  int32_t textWidth = s.page.width - s.page.marginLeft - s.page.marginRight;
  if (position == FULL_WIDTH && sum != 0) {
    for (int j = 0; j < t.columns; ++j) t.widths[j] = clamp16(int64_t{t.widths[j]} * textWidth / sum);
    sum = textWidth;
  }
  int16_t edge = twips(DEF_LEFT_EDGE);
  if (edge != 0)
    t.leftEdge = t.positionKind == POSITION_RIGHT ? clamp16(s.page.width - sum - edge)
                                                  : clamp16(int64_t{edge} + s.page.marginLeft + s.curFirst);
  else if (t.positionKind == POSITION_LEFT)
    t.leftEdge = clamp16(int64_t{s.page.marginLeft} + s.curFirst);
  else if (t.positionKind == POSITION_CENTER)
    t.leftEdge = clamp16((s.page.width - sum) / 2);
  else
    t.leftEdge = clamp16(s.page.width - sum - s.curRight - s.page.marginRight);
  t.leftInset = twips(DEF_LEFT_INSET);
  t.rightInset = twips(DEF_RIGHT_INSET);
  t.defaults = WpmCell{1, borderLine(byte(DEF_TOP_LINE)), borderLine(byte(DEF_LEFT_LINE)), 0, 0, 0, 0};
  t.defaults.shading = static_cast<int16_t>((word(DEF_SHADES) + word(DEF_SHADES + 2) + word(DEF_SHADES + 4)) / 3 + 1);
  for (int i = 0; i < 4; ++i) t.outer[i] = borderLine(byte(DEF_OUTER + i));
  wpmCloseParagraph();
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE);
  t.inTable = true;
  t.rowOpen = t.cellOpen = false;
  t.cell = t.defaults;
  t.cell.top = t.outer[0];
  t.cell.left = t.outer[1];
  t.rowSpans = 0;
  t.spansColumns = false;
}

void openRow() {
  WpmState& s = wpm;
  WpmTable& t = s.table;
  int16_t words[8 + WPM_MAX_COLUMNS] = {t.columns, t.rowHeight, t.positionKind,
                                        clamp16(int64_t{t.leftEdge} - s.page.marginLeft)};
  std::copy(t.widths, t.widths + t.columns, words + 8);
  t.column = 0;
  ++t.row;
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
  recEmitRowDef(words);
  t.rowOpen = true;
}

// The covered cells of earlier row spans at the current column.
void emitSpannedCells() {
  WpmTable& t = wpm.table;
  for (const WpmSpan& span : wpmHeld.spans) {
    if (!(span.row < t.row && span.row + span.rows >= t.row && span.column == t.column)) continue;
    WpmCell c = span.cell;
    c.top = 0;
    if (span.row + span.rows > t.row) c.bottom = 0;
    if (t.row == t.lastRow) c.bottom = t.outer[2];
    recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
    emitCell(c);
    recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
    ++t.column;
  }
}

void openCell() {
  WpmTable& t = wpm.table;
  WpmCell c = t.cell;
  if (t.rowSpans > 0) c.bottom = 0;
  ++t.column;
  emitSpannedCells();
  t.column = static_cast<int16_t>(t.column + std::max<int16_t>(c.span, 1) - 1);
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
  emitCell(c);
  t.cellOpen = true;
}

void nextCellEdges() {
  WpmTable& t = wpm.table;
  int row = t.row, column = t.column + 1;
  if (column > t.columns) {
    column = 1;
    ++row;
  }
  if (row == 1) t.cell.top = t.outer[0];
  if (row == t.lastRow) t.cell.bottom = t.outer[2];
  if (column == 1) t.cell.left = t.outer[1];
  if (column + std::max<int16_t>(t.cell.span, 1) - 1 >= t.columns) t.cell.right = t.outer[3];
}

void addRowSpan(int16_t rows) {
  WpmTable& t = wpm.table;
  if (wpmHeld.spans.size() >= MAX_SPANS) return;
  WpmSpan span = {static_cast<int16_t>(t.row + 1), static_cast<int16_t>(t.column + 1), rows, t.cell};
  if (t.row != 0 && t.columns != 0) {
    if (t.column < t.columns)
      span.row = t.row;
    else
      span.column = 1;
  }
  wpmHeld.spans.push_back(span);
  ++t.rowSpans;
}

void endCell() {
  WpmTable& t = wpm.table;
  if (!t.inTable) return;
  if (!t.cellOpen) {
    if (!t.rowOpen) openRow();
    openCell();
  }
  wpmCloseParagraph();
  recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
  t.cellOpen = false;
  t.rowSpans = 0;
  t.cell = t.defaults;
  nextCellEdges();
  t.cell.span = 1;
  t.spansColumns = false;
}

void endRow() {
  WpmTable& t = wpm.table;
  if (!t.rowOpen) openRow();
  endCell();
  for (int16_t column = static_cast<int16_t>(t.column + 1); column <= t.columns; ++column) {
    t.column = column;
    emitSpannedCells();
  }
  recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
  t.rowOpen = false;
  t.rowHeight = 0;
}

void endTable() {
  WpmTable& t = wpm.table;
  if (!t.inTable) return;
  endRow();
  recEmit(EMIT_GROUP_END, GROUP_TABLE);
  t.inTable = false;
}

}  // namespace

void wpm3TableCode(const WpmCode& code) {
  WpmTable& t = wpm.table;
  switch (code.sub) {
    case TABLE_DEFINITION: definition(code); break;
    case TABLE_SPAN: {
      t.cell.span = static_cast<int16_t>(std::min<int>(code.wordAt(0) + 1, WPM_MAX_COLUMNS));
      if (t.cell.span > 1) {
        t.spansColumns = true;
        nextCellEdges();
      }
      int16_t rows = static_cast<int16_t>(code.wordAt(2));
      if (rows != 0) addRowSpan(rows);
      break;
    }
    case TABLE_TOP: t.cell.top = borderLine(code.byteAt(0)); break;
    case TABLE_LEFT: t.cell.left = borderLine(code.byteAt(0)); break;
    case TABLE_BOTTOM: t.cell.bottom = borderLine(code.byteAt(0)); break;
    case TABLE_RIGHT: t.cell.right = borderLine(code.byteAt(0)); break;
    case TABLE_SHADING:
      t.cell.shading = static_cast<int16_t>(PERCENT - (code.wordAt(0) + code.wordAt(2) + code.wordAt(4)) / SHADE_UNIT);
      break;
    case TABLE_ROW_HEIGHT: t.rowHeight = (code.byteAt(0) & 1) ? code.twipsAt(1) : int16_t{0}; break;
    default: break;
  }
}

void wpm3TableOpenParagraph() {
  WpmTable& t = wpm.table;
  if (!t.rowOpen)
    openRow();
  else if (!t.cellOpen)
    openCell();
  if (!t.cellOpen) openCell();
}

void wpm3TableLineEnd(int sub) {
  switch (sub) {
    case EOL_CELL: endCell(); break;
    case EOL_ROW:
    case EOL_ROW_SOFT_PAGE:
      if (wpm.table.inTable) endRow();
      break;
    case EOL_TABLE:
    case EOL_TABLE_SOFT_PAGE: endTable(); break;
    default: break;
  }
}
