// Tables (nested table, row and cell groups with their definitions) and
// multi-column sections (a column layout closed by a section break).
#include "framework/reader/emit.h"
#include "readers/other/richr/richr.h"

namespace {

constexpr int16_t COLUMNS_HIGH = 1024;  // \cols above this count from it
constexpr int16_t MAIN_COLUMN_GAP = 720;
constexpr int16_t SUB_COLUMN_GAP = 360;
constexpr uint8_t TABLE_ROW_COLUMNS = 1;  // flags of a column layout

// Bits of columnFlags: they tell which columns got a \colw or \colsr of their own. Where a bit is
// clear, richSectionColumns uses the even width or the common gap.
enum : int16_t { COLUMN_WIDTH_GIVEN = 1, COLUMN_SPACING_GIVEN = 2 };

// These three pick the slot of the current table level, so a reference taken before tableBegin
// raises the level names another slot than one taken after it.
RichRowDef& rowDef() { return rich().rows[rich().tableLevel]; }
CellDef* cellDefs() { return rich().cells[rich().tableLevel]; }
int16_t& currentCell() { return rich().currentCell[rich().tableLevel]; }

// Does nothing inside an open table or at the deepest level. In the second case RICH_IN_TABLE
// stays clear, so a later \intbl opens no row.
void tableBegin(RichState& s) {
  if (richFlags() & RICH_IN_TABLE) return;
  if (s.tableLevel >= RICH_MAX_TABLE_LEVEL) return;
  // A table never stands inside a paragraph.
  richParaEnd();
  richSetFlags(RICH_IN_TABLE);
  richEmitGroup(EMIT_GROUP_BEGIN, GROUP_TABLE);
  s.tableLevel++;
}

// tableBegin has to run first, because it may raise tableLevel and so change which slot rowDef,
// cellDefs and currentCell refer to. The definition then starts afresh, with no edge or border
// left from the row before.
void rowDefine(RichState& s) {
  tableBegin(s);
  RichRowDef& row = rowDef();
  row = RichRowDef{};
  row.head.alignment = 1;
  CellDef* cells = cellDefs();
  for (int i = 0; i < RICH_MAX_CELLS; ++i) cells[i] = CellDef{1, {}, 0, 0};
  currentCell() = 0;
}

// Works on a copy of the definition: the stored edges stay absolute, so a following row without
// its own \trowd can start from them again.
void rowBegin() {
  currentCell() = 0;
  RichRowDef row = rowDef();
  int n = row.head.cells < 0 ? 0 : row.head.cells > RICH_MAX_CELLS ? RICH_MAX_CELLS : row.head.cells;
  row.head.cells = static_cast<int16_t>(n);
  // Absolute edges become widths, the first measured from the row's left. With textLeft -108 and
  // edges 2000 and 5000, the widths are 2108 and 3000.
  int16_t previous = row.head.textLeft;
  for (int i = 0; i < n; ++i) {
    int16_t edge = row.edges[i];
    row.edges[i] = static_cast<int16_t>(edge - previous);
    previous = edge;
  }
  // Must follow the loop, which measures from the unshifted left. With halfGap 108, a textLeft of
  // -108 becomes 0.
  row.head.textLeft = static_cast<int16_t>(row.head.textLeft + row.head.halfGap);
  richSetFlags(RICH_IN_ROW);
  richEmitGroup(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
  recEmitRowDef(&row);
}

// The definition of the cell the text is in; a cell past the defined ones
// is a plain one. A merge run takes the right border of its last cell.
CellDef cellDefinition() {
  int16_t at = currentCell();
  if (at < 0 || at >= RICH_MAX_CELLS) return CellDef{1, {}, 0, 0};
  const CellDef* cells = cellDefs();
  CellDef def = cells[at];
  if (def.span > 1) {
    // For a run starting at cell 0 with span 3, the last cell is 2, and its right border replaces
    // that of cell 0.
    int last = at + def.span - 1;
    if (last < RICH_MAX_CELLS) def.borderKinds[3] = cells[last].borderKinds[3];
  }
  return def;
}

// Stands in for a cell that ended without any text: it writes the definition and one empty
// paragraph, and never sets RICH_IN_CELL.
void emptyCell() {
  CellDef def = cellDefinition();
  richEmitGroup(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
  recEmitCellDef(&def);
  richEmitGroup(EMIT_PARA_BEGIN, 0);
  richEmitGroup(EMIT_PARA_END, 0);
  richEmitGroup(EMIT_GROUP_END, GROUP_TABLE_CELL);
}

// Closes the open cell, or writes an empty one if the row defines a cell here; an edge of 0 counts
// as undefined. The index moves on in either case, so the next text meets its own definition.
void cellEnd() {
  uint16_t f = richFlags();
  int16_t at = currentCell();
  if (f & RICH_IN_CELL) {
    // If the group could not be closed, the flag is cleared here; otherwise later text would be
    // taken as still inside the cell.
    if (!richCloseGroup(GROUP_TABLE_CELL)) richClearFlags(RICH_IN_CELL);
  } else if ((f & RICH_IN_ROW) && at >= 0 && at < RICH_MAX_CELLS && rowDef().edges[at] != 0) {
    emptyCell();
  }
  if (at < RICH_MAX_CELLS) currentCell() = static_cast<int16_t>(at + 1);
}

void rowEnd() {
  if (!(richFlags() & RICH_IN_ROW)) return;
  if (!richCloseGroup(GROUP_TABLE_ROW)) richClearFlags(RICH_IN_ROW | RICH_IN_CELL);
}

// The border kind of a cell being defined; one past the last cell is read
// and dropped.
void cellBorder(int side) {
  uint8_t kind = 0;
  richReadBorderKind(&kind);
  int16_t at = rowDef().head.cells;
  if (at >= 0 && at < RICH_MAX_CELLS) cellDefs()[at].borderKinds[side] = kind;
}

}  // namespace

// Returns false for a token that is no table word, so the caller can try it elsewhere. The row
// reference is taken before the switch, and the \trowd case must not use it, since rowDefine may
// change the level.
bool richTableWord(int16_t token) {
  RichState& s = rich();
  int16_t n = s.param;
  RichRowDef& row = rowDef();
  switch (token) {
    case RICH_TOK_TROWD: rowDefine(s); return true;
    case RICH_TOK_TRQL: row.head.alignment = 1; return true;
    case RICH_TOK_TRQC: row.head.alignment = 2; return true;
    case RICH_TOK_TRQR: row.head.alignment = 3; return true;
    case RICH_TOK_TRLEFT: row.head.textLeft = n; return true;
    case RICH_TOK_TRGAPH:
      row.head.halfGap = n;
      row.head.halfGap2 = n;
      return true;
    case RICH_TOK_CELLX:
      // head.cells is both the count of finished cells and the index of the one being defined, so
      // border and merge words apply to the cell whose \cellx comes next.
      if (row.head.cells >= 0 && row.head.cells < RICH_MAX_CELLS) row.edges[row.head.cells++] = n;
      return true;
    case RICH_TOK_CLBRDRT: cellBorder(0); return true;
    case RICH_TOK_CLBRDRL: cellBorder(1); return true;
    case RICH_TOK_CLBRDRB: cellBorder(2); return true;
    case RICH_TOK_CLBRDRR: cellBorder(3); return true;
    case RICH_TOK_CLMGF:
      // While a row is being defined, currentCell holds the first cell of the merge run for the
      // \clmrg words after it. rowBegin sets it back to 0 before any text is placed.
      if (row.head.cells >= 0 && row.head.cells < RICH_MAX_CELLS) currentCell() = row.head.cells;
      return true;
    case RICH_TOK_CLMRG: {
      int16_t first = currentCell();
      if (first >= 0 && first < RICH_MAX_CELLS) cellDefs()[first].span++;
      if (row.head.cells >= 0 && row.head.cells < RICH_MAX_CELLS) cellDefs()[row.head.cells].span = 0;
      return true;
    }
    case RICH_TOK_INTBL:
      // Paragraphs in one row may each repeat \intbl; only the first of them opens the row.
      if ((richFlags() & RICH_IN_TABLE) && !(richFlags() & RICH_IN_ROW)) rowBegin();
      return true;
    case RICH_TOK_CELL: cellEnd(); return true;
    case RICH_TOK_ROW: rowEnd(); return true;
    default: return false;
  }
}

// Text in a table but outside a row ends the table; text in a row with no open cell opens one. The
// character properties are written again inside the new cell.
void richCellBegin() {
  uint16_t f = richFlags();
  if (!(f & RICH_IN_TABLE)) return;
  if (!(f & (RICH_IN_ROW | RICH_IN_CELL))) {
    if (!richCloseGroup(GROUP_TABLE)) richClearFlags(RICH_IN_TABLE);
    return;
  }
  if (!(f & RICH_IN_ROW) || (f & RICH_IN_CELL)) return;
  CellDef def = cellDefinition();
  richSetFlags(RICH_IN_CELL);
  richEmitGroup(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
  recEmitCellDef(&def);
  recEmitCharProps(&richChars());
}

bool richColumnWord(int16_t token, RichLoop loop) {
  RichState& s = rich();
  int16_t n = s.param;
  // \colno counts from 1, so a current column of 0 gives -1 and the width and spacing words are
  // ignored.
  int16_t col = static_cast<int16_t>(s.currentColumn - 1);
  bool inRange = col >= 0 && col < RICH_MAX_COLUMNS;
  switch (token) {
    case RICH_TOK_COLS: {
      // A parameter of 1026 means 2 columns. The count is held between 0 and RICH_MAX_COLUMNS,
      // which keeps the later loops inside their arrays.
      int count = n > COLUMNS_HIGH ? n - COLUMNS_HIGH : n;
      s.columnCount = static_cast<int16_t>(count < 0 ? 0 : count > RICH_MAX_COLUMNS ? RICH_MAX_COLUMNS : count);
      for (int16_t& f : s.columnFlags) f = 0;
      // \cols resets the gap, so a \colsx takes effect only when it comes after it.
      s.columnGap = loop == RichLoop::Main ? MAIN_COLUMN_GAP : SUB_COLUMN_GAP;
      s.columnsChanged = 1;
      return true;
    }
    case RICH_TOK_COLSX: s.columnGap = n; return true;
    case RICH_TOK_COLNO: s.currentColumn = n; return true;
    case RICH_TOK_COLW:
      if (inRange) {
        s.columnWidths[col] = n;
        s.columnFlags[col] |= COLUMN_WIDTH_GIVEN;
        s.columnsChanged = 1;
      }
      return true;
    case RICH_TOK_COLSR:
      if (inRange) {
        s.columnSpacings[col] = n;
        s.columnFlags[col] |= COLUMN_SPACING_GIVEN;
        s.columnsChanged = 1;
      }
      return true;
    case RICH_TOK_COLUMN:
      if (richFlags() & RICH_IN_COLUMNS) recEmit(EMIT_COLUMN_BREAK);
      return true;
    default: return false;
  }
}

void richSectionColumns() {
  RichState& s = rich();
  if (s.columnCount == 0 && (richFlags() & RICH_IN_COLUMNS)) {
    richClearFlags(RICH_IN_COLUMNS);
    if (s.outLevel > 0) s.levelFlags[s.outLevel - 1] &= uint16_t(~RICH_IN_COLUMNS);
    recEmit(EMIT_SECTION_BREAK);
  }
  if (!s.columnsChanged || s.columnCount <= 1) return;
  // The pending break is settled before the columns open, and is written only if text came before
  // it and the count is positive.
  if (s.pendingSections != 0) {
    if (s.charsEmitted > 0 && s.pendingSections > 0) richEmitBreak();
    s.pendingSections = 0;
  }
  richSetFlags(RICH_IN_COLUMNS);
  int n = s.columnCount;
  // With 8640 between the margins, 2 columns and a gap of 720, each is (8640 - 720) / 2 = 3960
  // wide. The sum is done in 32 bits so that it cannot overflow 16.
  int32_t evenWidth =
      (int32_t(s.page.width) - s.page.marginLeft - s.page.marginRight - int32_t(n - 1) * s.columnGap) / n;
  TableColumn columns[RICH_MAX_COLUMNS] = {};
  for (int i = 0; i < n; ++i) {
    bool widthGiven = s.columnFlags[i] & COLUMN_WIDTH_GIVEN;
    int16_t half =
        static_cast<int16_t>((s.columnFlags[i] & COLUMN_SPACING_GIVEN ? s.columnSpacings[i] : s.columnGap) / 2);
    columns[i].width = widthGiven ? s.columnWidths[i] : static_cast<int16_t>(evenWidth);
    // Each gap is shared by its two neighbours: 720 gives 360 on either side, and the outer edges
    // of the first and last column get none.
    columns[i].spaceBefore = i == 0 ? int16_t(0) : half;
    columns[i].spaceAfter = i == n - 1 ? int16_t(0) : half;
  }
  recEmitTableRow(TABLE_ROW_COLUMNS, static_cast<int16_t>(n), columns);
  s.columnsChanged = 0;
}
