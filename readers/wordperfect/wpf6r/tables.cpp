// Tables and text columns. A table comes as a definition in group 0xD4
// (subfunctions 42, 44, 43), then rows and cells as group 0xD0 codes in the
// text, and ends with group 0xD0 subfunctions 17 to 19 or the codes 0xBD to
// 0xBF. Text columns come as group 0xD2 subfunctions 2 and 3.
#include <algorithm>
#include <cstring>

#include "framework/reader/clamp16.h"
#include "framework/reader/emit.h"
#include "readers/wordperfect/wpf6r/wpf6r.h"

namespace {

// The offset of the next `marker` byte at or after `from`, or the data's
// length when there is none.
int32_t findMarker(const Wpf6Group& g, int32_t from, uint8_t marker) {
  // A missing marker gives the length, so callers that add 1 land past the end and their scanning
  // loops stop.
  for (int32_t i = std::max<int32_t>(from, 0); i < g.length(); ++i)
    if (g.byteAt(i) == marker) return i;
  return g.length();
}

// A cell's justification is in the low two bits of its attribute byte.
int16_t cellJustification(int bits) { return wp6Alignment(static_cast<uint8_t>(bits & 3)); }

// The rows' alignment by the table's place; flags with other bits set
// leave it left.
int16_t tableAlignment(uint8_t flags) {
  switch (flags) {
    case WP6_TABLE_RIGHT: return ALIGN_RIGHT;
    case WP6_TABLE_CENTER: return ALIGN_CENTER;
    case WP6_TABLE_FULL: return ALIGN_JUSTIFY;
    default: return ALIGN_LEFT;
  }
}

}  // namespace

void wpf6TableDefinition(const Wpf6Group& g) {
  Wpf6Table& t = wpf6.table;
  wpf6EndParagraph();
  // The paragraph's properties are kept from before the table, because cells change the current
  // record; wpf6TableEnd puts them back.
  t.savedPara = wpf6.curPara;
  t.paraSaved = true;
  t.leftEdge = clamp16(wpf6.curPara.leftIndent + wpf6.page.marginLeft);
  // The count stops at its largest value instead of wrapping to a negative one, which
  // wpf6TableColumn would take as no definition.
  if (t.definitionCount < INT16_MAX) ++t.definitionCount;
  // A further definition inside an open table changes its settings but begins no second table
  // group.
  if (!t.tableOpen) {
    recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE);
    t.tableOpen = true;
  }
  if (g.idCount >= 3) t.defaultLineClass = static_cast<uint8_t>(wpf6LineClass(g.id(3)));
  if (g.idCount >= 5) t.fill = wpf6FillValue(g.id(5));
  t.flags = g.byteAt(1);
  // With this flag the definition gives the left edge itself, which replaces the one worked out
  // from the paragraph's indent.
  if (t.flags & 4) t.leftEdge = g.twipsAt(2);
}

void wpf6TableColumn(const Wpf6Group& g) {
  Wpf6Table& t = wpf6.table;
  if (t.definitionCount <= 0) return;
  // Columns beyond the limit are dropped, yet their margins are still read, so the cell margins of
  // the last column code hold for the whole table.
  if (t.columnCount < WPF6_MAX_COLUMNS) t.widths[t.columnCount++] = g.twipsAt(1);
  t.leftCellMargin = g.twipsAt(3);
  t.rightCellMargin = g.twipsAt(5);
}

void wpf6TableDefinitionEnd() {
  Wpf6Table& t = wpf6.table;
  t.definitionCount = 0;
  // This bounds the use of the columns array in wpf6TableCell. With the array zeroed and the row
  // counter at 0, the first row becomes row 1 and finds nothing above it.
  t.arrayColumns = t.columnCount;
  std::memset(t.columns, 0, sizeof t.columns);
  t.rowCounter = 0;
}

void wpf6CloseCell() {
  wpf6EndParagraph();
  if (wpf6.table.cellOpen > 0) recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
  wpf6.table.cellOpen = 0;
}

// Groups close from the inside out: paragraph, cell, row. Group end records depend on the open
// flags, so a call with no row or cell open sends none.
void wpf6CloseRow() {
  wpf6EndParagraph();
  wpf6CloseCell();
  if (wpf6.table.rowOpen) recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
  wpf6.table.rowOpen = false;
}

void wpf6TableRow(const Wpf6Group& g) {
  Wpf6Table& t = wpf6.table;
  t.rowHeight = 0;
  bool multiRow = false;
  // The word at 0 counts the bytes to pass over after itself: a word of 6 starts the scan at byte
  // 8.
  for (int32_t i = g.wordAt(0) + 2; i < g.length();) {
    uint8_t b = g.byteAt(i);
    if (b == 0x80) {
      if (g.byteAt(i + 1) & 2) t.rowHeight = g.twipsAt(i + 2);
      i += 4;
    } else if (b == 0x85) {
      // One cell spanning several rows is enough to mark the whole row, which then goes out with a
      // height of 0 in place of its own.
      if (g.byteAt(i + 2) > 1) multiRow = true;
      i = findMarker(g, i + 3, 0x85) + 1;
    } else {
      // An unknown byte is passed over singly, so the scan goes on to the next code it knows.
      ++i;
    }
  }
  int16_t align = tableAlignment(t.flags);
  struct {
    RowDefHeader head;
    int16_t widths[WPF6_MAX_COLUMNS];
  } row = {};
  row.head.cells = t.columnCount;
  row.head.zero1 = multiRow ? int16_t{0} : t.rowHeight;
  row.head.alignment = align;
  // Takes back the page margin that the definition added: an edge of 2160 on a margin of 1440
  // gives 720.
  row.head.textLeft = clamp16(t.leftEdge - wpf6.page.marginLeft);
  row.head.marginTop = 0;
  row.head.halfGap = t.leftCellMargin;
  row.head.marginBottom = 0;
  row.head.halfGap2 = t.rightCellMargin;
  std::memcpy(row.widths, t.widths, sizeof row.widths);
  if (!t.tableOpen) {
    // A row without a definition before it: the paragraph it interrupts
    // ends first, so that the table does not begin inside it.
    wpf6EndParagraph();
    recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE);
    t.tableOpen = true;
  }
  wpf6CloseRow();
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
  recEmitRowDef(&row);
  t.rowOpen = true;
  t.cellIndex = 0;
  if (t.rowCounter < INT16_MAX) ++t.rowCounter;
  // The row's code also describes its first cell, so the same group is read again, now for cell
  // properties. The row must be open and cellIndex 0 by this point.
  wpf6TableCell(g);
}

void wpf6TableCell(const Wpf6Group& g) {
  Wpf6Table& t = wpf6.table;
  CellDef cell = {};
  cell.span = 1;
  // Borders build up in layers: the table's default class, then the ids the cell names, then the
  // codes in its data, which can still remove a line.
  if (t.defaultLineClass != 0) std::memset(cell.borderKinds, t.defaultLineClass, sizeof cell.borderKinds);
  cell.shading = t.fill;
  wpf6EndParagraph();
  t.cellAlign = 0;
  t.cellAttributes = 0;
  int16_t rowsSpanned = 1;

  // Ids name the top, left, bottom and right lines and the fill.
  for (int n = 1; n <= 4 && n <= g.idCount; ++n) cell.borderKinds[n - 1] = static_cast<uint8_t>(wpf6LineClass(g.id(n)));
  if (g.idCount >= 5) cell.shading = wpf6FillValue(g.id(5));

  bool continuation = false;
  for (int32_t i = g.wordAt(0) + 2; i < g.length();) {
    uint8_t b = g.byteAt(i);
    if (b == 0x84) {
      t.cellAlign = cellJustification(g.byteAt(i + 2));
      t.cellAttributes = static_cast<uint16_t>(t.cellAttributes | g.wordAt(i + 3));
      i = findMarker(g, i + 5, 0x84) + 1;
    } else if (b == 0x85) {
      int span = g.byteAt(i + 1);
      rowsSpanned = g.byteAt(i + 2);
      // The high bit marks a cell that continues one from the row above, and the low seven bits
      // count columns: 0x82 is a continuation two columns wide.
      if (span & 0x80) {
        continuation = true;
        span &= 0x7F;
      }
      cell.span = static_cast<int16_t>(span);
      i = findMarker(g, i + 3, 0x85) + 1;
    } else if (b == 0x86) {
      cell.shading = g.byteAt(i + 4);
      i = findMarker(g, i + 5, 0x86) + 1;
    } else if (b == 0x8B) {
      uint8_t clear = g.byteAt(i + 1);
      // The bits are not in the order of the array: 4 is the top, 1 the left, 8 the bottom and 2
      // the right. A value of 0x0C removes top and bottom.
      if (clear & 4) cell.borderKinds[0] = 0;
      if (clear & 1) cell.borderKinds[1] = 0;
      if (clear & 8) cell.borderKinds[2] = 0;
      if (clear & 2) cell.borderKinds[3] = 0;
      i += 3;
    } else {
      ++i;
    }
  }

  bool inGrid = t.cellIndex >= 0 && t.cellIndex < t.arrayColumns;
  if (continuation) {
    cell.borderKinds[0] = 0;
    cell.borderKinds[2] = 0;
    if (inGrid) {
      const Wpf6ColumnCell& above = t.columns[t.cellIndex];
      cell.borderKinds[1] = above.classes[1];
      cell.borderKinds[3] = above.classes[3];
      // The bottom line returns only on the last row of the span: a cell begun in row 2 over 3
      // rows gets it in row 4.
      if (t.rowCounter == above.startRow + above.rowsSpanned - 1) cell.borderKinds[2] = above.classes[2];
    }
  } else {
    // A cell that names no ids takes the bottom line of the cell above as its top line, so the
    // shared edge agrees.
    if (g.idCount == 0 && t.rowCounter > 1 && inGrid) cell.borderKinds[0] = t.columns[t.cellIndex].classes[2];
    // A wide cell is noted under each grid column it covers, so that the next row finds it
    // whichever column it looks up: index 1 with a span of 2 fills columns 1 and 2.
    for (int32_t col = t.cellIndex; col < t.cellIndex + cell.span && col < t.arrayColumns; ++col) {
      if (col < 0) continue;
      Wpf6ColumnCell& stored = t.columns[col];
      std::memcpy(stored.classes, cell.borderKinds, 4);
      stored.rowsSpanned = rowsSpanned;
      stored.startRow = t.rowCounter;
    }
    // Cleared only after the classes were stored above, so that the last continued row can still
    // find the bottom line.
    if (rowsSpanned > 1) cell.borderKinds[2] = 0;
  }

  wpf6CloseCell();
  t.cellIndex = clamp16(t.cellIndex + cell.span);
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
  recEmitCellDef(&cell);
  t.cellOpen = 1;
}

void wpf6TableEnd() {
  Wpf6Table& t = wpf6.table;
  wpf6EndParagraph();
  wpf6CloseCell();
  wpf6CloseRow();
  if (t.tableOpen) {
    recEmit(EMIT_GROUP_END, GROUP_TABLE);
    t.tableOpen = false;
    // Column codes append to the widths, so the count must return to 0 before the next table's
    // definition.
    t.columnCount = 0;
  }
  t.arrayColumns = 0;
  // Without a table definition there is nothing to go back to: the
  // paragraph keeps its properties.
  if (t.paraSaved) {
    wpf6.curPara = t.savedPara;
    t.paraSaved = false;
  }
  // The restored properties are not sent here; the flag has them go out with later text.
  wpf6.paraChanged = true;
}

void wpf6Columns(const Wpf6Group& g) {
  int n = std::min<int>(g.byteAt(5), WPF6_MAX_COLUMNS);
  if (n > 1) {
    uint8_t rowFlags = (g.byteAt(0) & 2) ? 2 : 1;
    int32_t available = wpf6.page.width - wpf6.leftMargin - wpf6.rightMargin;
    TableColumn columns[WPF6_MAX_COLUMNS] = {};
    for (int i = 0; i < n - 1; ++i) {
      // Each column takes six bytes: the width's flag at 6 and its word at 7, then the gap's flag
      // at 9 and its word at 10. A nonzero flag means a fixed size. The last column has no gap.
      int32_t word = g.wordAt(10 + 6 * i);
      int32_t gap = g.byteAt(9 + 6 * i) ? g.twipsAt(10 + 6 * i) : static_cast<int32_t>(word / 7.585);
      columns[i].spaceAfter = clamp16(gap);
      available -= gap;
    }
    for (int i = 0; i < n; ++i) {
      uint16_t word = g.wordAt(7 + 6 * i);
      // A relative width is a share of what the gaps left over, so all gaps must be subtracted
      // first: with 9360 available and a gap of 720, a word of 32768 gives 4320 of the remaining
      // 8640.
      int32_t width = g.byteAt(6 + 6 * i) ? g.twipsAt(7 + 6 * i) : static_cast<int32_t>(word / 65535.0 * available);
      columns[i].width = clamp16(width);
      columns[i].spaceBefore = 0;
      std::memcpy(columns[i].more, &wpf6.columnBorder, sizeof wpf6.columnBorder);
    }
    if (wpf6.columnsOn) recEmit(EMIT_SECTION_BREAK);
    recEmitTableRow(rowFlags, static_cast<int16_t>(n), columns);
    wpf6.columnsOn = true;
    wpf6.textColumns = static_cast<int16_t>(n);
    wpf6.currentColumn = 1;
  } else if (wpf6.columnsOn) {
    // The break that ends the columns needs a paragraph around it, so one is begun if none is open
    // and ended right after.
    wpf6BeginParagraph();
    recEmit(EMIT_SECTION_BREAK);
    wpf6.columnsOn = false;
    wpf6.textColumns = 0;
    wpf6.currentColumn = 0;
    wpf6EndParagraph();
  }
}

void wpf6ColumnBorder(const Wpf6Group& g) {
  wpf6BorderClasses(g.id(1), &wpf6.columnBorder);
  // This only stores the lines and fill; wpf6Columns copies them into each column the next time it
  // sets up columns.
  wpf6.columnBorder.shading = wpf6FillValue(g.id(2));
}
