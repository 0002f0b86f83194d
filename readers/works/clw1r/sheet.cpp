// Spreadsheet zones shown as tables: the zone's layout, an index of its
// cells sorted by row and column, then one table row a step, each cell a
// paragraph holding the text the sheet shows.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/sheet/macnumber.h"
#include "platform/bytes/bytes.h"
#include "readers/works/clw1r/clw1r.h"

namespace {

ClwState& st() { return clw1.state; }
ClwSheetState& sh() { return clw1.state.sheet; }

// Byte distances between the fields, in the order they are read. Each skip starts where the last
// read stopped, so a change to one moves every field after it.
enum : int {
  SHEET_A_AT = 8,          // word A, after the tag and a long
  SHEET_AFTER_A = 14 + 4,  // to the skip that differs by version
  SHEET_WIDTHS_SKIP = 8,
  SHEET_AFTER_WIDTHS = 48,
  SHEET_BEFORE_COUNTS = 14,
  SHEET_COLUMN_BLOCK_SKIP = 8,
  SHEET_FRAME_COUNT_SKIP = 14,
  SHEET_BLOCK_HEAD = 12,
};

inline constexpr uint16_t CELL_OWN_STYLE = 0x0001;
inline constexpr int16_t TYPE_FORMULA = 4;
inline constexpr int16_t TYPE_TEXT = 3;
// The font is kept as int16_t, where this value reads as -1, so it is compared after a cast back
// to uint16_t.
inline constexpr uint16_t FONT_DEFAULT = 0xFFFF;
inline constexpr int CELL_STYLE_BITS = 7;
inline constexpr uint8_t BORDER_SINGLE = 7;
inline constexpr int EXTENDED_SIZE = 10;

// Takes six bytes: a font word, then size, style, colour and format. Both the sheet's defaults and
// a cell's own style have this shape.
ClwSheetStyle readStyle(ClwByteReader* r) {
  ClwSheetStyle s;
  s.font = static_cast<int16_t>(clw1ReadWord(r));
  uint8_t b[4];
  clw1ReadBytes(r, b, sizeof b);
  s.size = b[0];
  s.style = b[1];
  s.color = b[2];
  s.format = b[3];
  return s;
}

// The length doesn't count its own four bytes. It is capped because 0xFFFFFFFF would turn into -1
// as a signed count, and clw1SkipBytes doesn't move on a negative one.
void skipBlock(ClwByteReader* r) {
  uint32_t length = clw1ReadLong(r);
  clw1SkipBytes(r, static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX)));
}

// Reads the front of the zone through the column flags; the columns that
// hold cells.
std::vector<int> readLayout(ClwByteReader* r) {
  ClwSheetState& s = sh();
  const ClwVersionLayout& layout = clw1Layout();
  clw1SkipBytes(r, SHEET_A_AT);
  int32_t a = clw1ReadWord(r);
  clw1SkipBytes(r, SHEET_AFTER_A + layout.sheetHeaderSkip + 2);
  s.defaults = readStyle(r);
  clw1SkipBytes(r, 2);
  clw1ReadWord(r);  // the default row height: rows keep the table's own
  clw1SkipBytes(r, SHEET_WIDTHS_SKIP);
  uint8_t widths[CLW1_SHEET_COLUMNS];
  clw1ReadBytes(r, widths, sizeof widths);
  std::copy_n(widths, CLW1_SHEET_WIDTHS_USED, s.widths);
  clw1SkipBytes(r, SHEET_AFTER_WIDTHS);
  // The word holds the last block's number, so 0 still means one block to skip.
  clw1SkipBytes(r, static_cast<int32_t>((a + 1) * layout.sheetBlockSize));
  skipBlock(r);
  skipBlock(r);
  clw1SkipBytes(r, SHEET_BEFORE_COUNTS);
  s.mainColumns = clw1ReadWord(r) + 1;
  s.mainRows = clw1ReadWord(r) + 1;
  std::vector<int> present;
  // One long for each column; a nonzero one means that column has cell blocks further on, stored
  // in the same order.
  for (int c = 0; c < CLW1_SHEET_COLUMNS; ++c)
    if (clw1ReadLong(r) != 0) present.push_back(c);
  return present;
}

// The cell blocks of one column into the index.
void indexColumn(ClwByteReader* r, int column) {
  ClwState& state = st();
  clw1SkipBytes(r, SHEET_COLUMN_BLOCK_SKIP);
  int32_t first = clw1ReadWord(r);
  int32_t last = clw1ReadWord(r);
  std::vector<int32_t> groups;
  // Bytes past the end of the file read as 0xFF, which would pass for a nonzero flag, so the
  // position has to end this loop as well as the group number.
  for (int32_t g = first; g <= last && r->position < state.fileSize; ++g)
    if (clw1ReadLong(r) != 0) groups.push_back(g);
  for (int32_t g : groups) {
    if (r->position >= state.fileSize) return;
    uint32_t length = clw1ReadLong(r);
    // Cell offsets count from here, just after the length. A block at 1000 with offset 40 has base
    // 1004 and its cell at 1044.
    int32_t base = r->position;
    int64_t end = std::min<int64_t>(int64_t{base} + length, state.fileSize);
    clw1SkipBytes(r, SHEET_BLOCK_HEAD);
    for (int k = 0; k < CLW1_GROUP_ROWS; ++k) {
      uint16_t offset = clw1ReadWord(r);
      // A cell record lies inside its block.
      if (offset == 0 || base + int64_t{offset} >= end) continue;
      sh().cells.push_back({static_cast<int32_t>(g * CLW1_GROUP_ROWS + k), column, base + offset});
    }
    // The next block starts at the stored length, however many bytes the offset table took.
    clw1ReaderSeek(r, static_cast<int32_t>(end));
  }
}

// The count sits 18 bytes into the block (14 + 2 + 2). The seek then leaves the reader at the
// block's end, or at the end of the file if the length runs past it.
int32_t frameCount(ClwByteReader* r) {
  uint32_t length = clw1ReadLong(r);
  int32_t base = r->position;
  clw1SkipBytes(r, SHEET_FRAME_COUNT_SKIP);
  clw1ReadWord(r);
  clw1SkipBytes(r, 2);
  int32_t count = clw1ReadWord(r);
  clw1ReaderSeek(r, static_cast<int32_t>(std::min<int64_t>(int64_t{base} + length, st().fileSize)));
  return count;
}

int16_t columnWidth(int c) { return static_cast<int16_t>(sh().widths[c] * CLW1_COLUMN_WIDTH_UNIT); }

// Opens the table group and leaves it open across steps; row() closes it after the last row.
void emitTableStart() {
  recEmit(EMIT_LINE_HEIGHT, 240);
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE);
  recEmit(EMIT_FIRST_INDENT, 0);
  recEmit(EMIT_LEFT_INDENT, 0);
  recEmit(EMIT_RIGHT_INDENT, 0);
  recEmit(EMIT_LINE_HEIGHT, 240);
  recEmit(EMIT_LINE_SPACING, 1000);
  recEmit(EMIT_TABS_CLEAR);
  recEmit(EMIT_SPACE_BEFORE, 0);
  recEmit(EMIT_SPACE_AFTER, 0);
}

// The zone's layout and cell index into the sheet state; false when no
// column holds cells (the reader then stands after the column flags).
bool readSheet(ClwByteReader* r) {
  ClwSheetState& s = sh();
  // Clears what an earlier sheet left, including the cursor, row and column counter that row()
  // counts on from.
  s = ClwSheetState{};
  std::vector<int> present = readLayout(r);
  if (present.empty()) {
    s.empty = true;
    s.dataEnd = r->position;
    return false;
  }
  for (int c : present) indexColumn(r, c);
  // The index was filled column by column, but row() goes along rows with a single cursor. Cells
  // (0,0), (2,0), (1,1) must become (0,0), (1,1), (2,0), or the cursor would wait at row 2 and
  // miss row 1.
  std::sort(s.cells.begin(), s.cells.end(), [](const ClwCellIndexEntry& a, const ClwCellIndexEntry& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  skipBlock(r);  // row heights: every row keeps the table's height
  uint32_t length = clw1ReadLong(r);
  if (length > SHEET_BLOCK_HEAD) {
    clw1SkipBytes(r, SHEET_BLOCK_HEAD);
    int32_t bytes = clw1BoundedLength(length - SHEET_BLOCK_HEAD);
    s.columnStyles.resize(static_cast<size_t>(bytes));
    clw1ReadBytes(r, s.columnStyles.data(), bytes);
  } else {
    clw1SkipBytes(r, static_cast<int32_t>(length));
  }
  skipBlock(r);
  skipBlock(r);
  s.frameColumns = frameCount(r);
  s.frameRows = frameCount(r);
  // cellText moves this same reader about the file, so end() needs the place to come back to.
  s.dataEnd = r->position;
  return true;
}

// First step of a sheet. It leaves zoneStart off and inBody on, which sends the next step to
// row(); with no cells inBody goes off again and the next step is end().
int16_t begin() {
  ClwState& state = st();
  ClwSheetState& s = sh();
  state.inBody = true;
  state.zoneStart = false;
  if (!readSheet(&state.reader)) {
    state.inBody = false;
    return 0;
  }
  const ClwZoneEntry* main = clw1ZoneAt(clw1ZoneIndex(static_cast<uint32_t>(state.mainZone)));
  bool mainIsSheet = main != nullptr && main->kind == CLW1_ZONE_SHEET;
  int32_t columnCount = std::min(mainIsSheet ? s.mainColumns : s.frameColumns, CLW1_SHEET_COLUMNS);
  // Rows past the last one holding a cell show nothing; a count beyond it
  // would only make empty rows.
  int32_t lastRow = s.cells.empty() ? -1 : s.cells.back().row;
  s.rows = std::min(mainIsSheet ? s.mainRows : s.frameRows, lastRow + 1);
  // Columns are taken while the sum is still below the text width, so the last one may cross the
  // edge: widths of 4000 in a text width of 9000 give 4000, 8000, 12000, hence three columns.
  // Columns without a kept width add nothing.
  int32_t sum = 0;
  int32_t c = 0;
  while (c < columnCount && sum < state.textWidth) sum += c < CLW1_SHEET_WIDTHS_USED ? columnWidth(c++) : (++c, 0);
  s.columns = c;
  // Only the row definition is capped; s.columns keeps the full count, so row() still steps over
  // the cells beyond the cap.
  s.rowDef.head.cells = static_cast<int16_t>(std::min(s.columns, TABLE_MAX_COLUMNS));
  s.rowDef.head.alignment = 1;
  for (int i = 0; i < s.rowDef.head.cells; ++i) s.rowDef.widths[i] = columnWidth(i);
  emitTableStart();
  return 1;
}

// Properties of a cell: the sheet's defaults, then the cell's own style or
// its column's. Emits the cell definition, alignment and character
// properties and opens the paragraph.
void emitCellProps(const ClwSheetStyle* own, int16_t type) {
  const ClwSheetState& s = sh();
  ClwSheetStyle style = s.defaults;
  if (own != nullptr) {
    // Font 0xFFFF, size 0 and style 0 mean that the default stays. Colour and format have no such
    // value and are taken as they are.
    if (static_cast<uint16_t>(own->font) != FONT_DEFAULT) style.font = own->font;
    if (own->size != 0) style.size = own->size;
    if (own->style != 0) style.style = own->style;
    style.color = own->color;
    style.format = own->format;
  } else {
    // Entries are matched on their first word against columnCounter, which row() keeps in step
    // with its column. There is no early exit, so the last matching entry wins.
    for (size_t at = 0; at + CLW1_COLUMN_STYLE_SIZE <= s.columnStyles.size(); at += CLW1_COLUMN_STYLE_SIZE) {
      const uint8_t* e = s.columnStyles.data() + at;
      if (be16(e) != s.columnCounter) continue;
      style.font = static_cast<int16_t>(be16(e + 4));
      style.size = e[6];
      style.style = e[7];
      style.color = e[8];
      style.format = e[9];
    }
  }
  CellDef def = {1, {}, 0, 0};
  static constexpr uint8_t BORDER_BITS[4] = {0x20, 0x10, 0x80, 0x40};
  // Format 0x30 sets the first two border kinds and leaves the other two at 0.
  for (int i = 0; i < 4; ++i) def.borderKinds[i] = style.format & BORDER_BITS[i] ? BORDER_SINGLE : 0;
  recEmitCellDef(&def);
  recEmit(EMIT_ATTR_OFF, -1);
  // Bits 2 and 3 hold the alignment: format 0x08 gives 2, centred. With 0, a cell with its own
  // style tries the defaults first, and after that text goes left and other values right.
  int bits = (style.format >> 2) & 3;
  if (bits == 0 && own != nullptr) bits = (s.defaults.format >> 2) & 3;
  int16_t align = bits == 1           ? ALIGN_LEFT
                  : bits == 2         ? ALIGN_CENTER
                  : bits == 3         ? ALIGN_RIGHT
                  : type == TYPE_TEXT ? ALIGN_LEFT
                                      : ALIGN_RIGHT;
  recEmit(EMIT_ALIGN, align);
  for (int bit = 0; bit < CELL_STYLE_BITS; ++bit)
    if (style.style & (1 << bit))
      recEmit(EMIT_ATTR_ON, static_cast<int32_t>(clw1StyleAttributes(1u << bit, CELL_STYLE_BITS)));
  recEmit(EMIT_COLOR, static_cast<int32_t>(clw1PaletteColor(style.color)));
  // Emitted font numbers are one above the sheet's: 20 goes out as 21. The default mark must be
  // caught first, since -1 + 1 would give font 0.
  int32_t font = static_cast<uint16_t>(style.font) == FONT_DEFAULT ? s.defaults.font + 1 : style.font + 1;
  int32_t size = (style.size != 0 ? style.size : s.defaults.size) * CLW1_POINT;
  if (own != nullptr) {
    recEmit(EMIT_FONT, font);
    recEmit(EMIT_SIZE, size);
  } else {
    recEmit(EMIT_SIZE, size);
    recEmit(EMIT_FONT, font);
  }
  recEmit(EMIT_PARA_BEGIN);
}

// The cell's record: its style, value and displayed text.
void cellText(const ClwCellIndexEntry& entry, char* out) {
  ClwByteReader* r = &st().reader;
  clw1ReaderSeek(r, entry.offset);
  uint16_t format = clw1ReadWord(r);
  ClwSheetStyle own;
  bool hasOwn = format & CELL_OWN_STYLE;
  if (hasOwn) own = readStyle(r);
  ClwCellValue value;
  // The top four bits are the value type and bit 0 tells of an own style: 0x4001 is a formula with
  // its own style.
  value.type = static_cast<int16_t>(format >> 12);
  if (value.type == TYPE_FORMULA) {
    // The formula itself is skipped by its length byte; the word after it carries the type of the
    // stored result in its top bits. At the end of the file the length reads as -1 and is taken as
    // 0.
    int n = std::max(clw1ReadByte(r), 0);
    clw1SkipBytes(r, n);
    value.type = static_cast<int16_t>(clw1ReadWord(r) >> 12);
  }
  switch (value.type) {
    case 0: value.number = static_cast<int16_t>(clw1ReadWord(r)); break;
    case 1: value.number = static_cast<int32_t>(clw1ReadLong(r)); break;
    case 2: {
      uint8_t be[EXTENDED_SIZE];
      clw1ReadBytes(r, be, sizeof be);
      value.number = macExtendedToDouble(be);
      break;
    }
    case TYPE_TEXT: {
      int n = std::max(clw1ReadByte(r), 0);
      // The text keeps its length in the first byte, with the characters from index 1.
      value.text[0] = static_cast<uint8_t>(n);
      clw1ReadBytes(r, value.text + 1, n);
      break;
    }
    case 5:
    case 6: value.byte = static_cast<uint8_t>(clw1ReadByte(r)); break;
    default: break;
  }
  // Waits until the value is read, because the alignment may depend on the result's type. An
  // alignment from clw1CellText then replaces the one emitted here.
  emitCellProps(hasOwn ? &own : nullptr, value.type);
  if (int16_t align = clw1CellText(value, format, out)) recEmit(EMIT_ALIGN, align);
}

// Ends the paragraph that emitCellProps opened and the cell group that row() opened, so it has to
// come after both.
void emitCell(const char* text) {
  if (text[0] == 0) {
    recEmit(EMIT_ALIGN, ALIGN_LEFT);
    recEmitChar(' ');
  } else {
    recEmitString(text);
  }
  recEmit(EMIT_PARA_END);
  recEmit(EMIT_GROUP_END, GROUP_TABLE_CELL);
}

int16_t row() {
  ClwState& state = st();
  ClwSheetState& s = sh();
  recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_ROW);
  recEmitRowDef(&s.rowDef);
  for (int32_t c = 0; c < s.columns; ++c) {
    // Testing just the cursor's cell is enough because the index is sorted by row, then column.
    bool here = s.cursor < s.cells.size() && s.cells[s.cursor].row == s.row && s.cells[s.cursor].column == c;
    if (c < TABLE_MAX_COLUMNS) {
      char text[CLW1_CELL_TEXT_SIZE] = {};
      recEmit(EMIT_GROUP_BEGIN, GROUP_TABLE_CELL);
      if (here)
        cellText(s.cells[s.cursor], text);
      else
        emitCellProps(nullptr, TYPE_TEXT);
      emitCell(text);
    }
    // Cursor and counter move on past the table's column limit too, though nothing is emitted
    // there.
    if (here) ++s.cursor;
    ++s.columnCounter;
  }
  recEmit(EMIT_GROUP_END, GROUP_TABLE_ROW);
  s.columnCounter = 0;
  if (s.rows > 0) clw1ProgressStep(1.0 / s.rows);
  // Cells in columns that didn't fit leave the cursor standing in the finished row. With three
  // columns shown and a cell in column 5, no later cell would match unless the loop below passed
  // it.
  ++s.row;
  while (s.cursor < s.cells.size() && s.cells[s.cursor].row < s.row) ++s.cursor;
  if (s.row >= s.rows) {
    state.inBody = false;
    recEmit(EMIT_GROUP_END, GROUP_TABLE);
  }
  return 1;
}

int16_t end() {
  ClwState& state = st();
  recEmit(EMIT_PARA_BEGIN);
  recEmitChar(CLW1_CH_RETURN);
  recEmit(EMIT_PARA_END);
  ClwByteReader* r = &state.reader;
  clw1ReaderSeek(r, sh().dataEnd);
  int16_t result = sh().empty ? 0 : 1;
  clw1SheetFree();
  clw1WalkSheetTail(r);
  clw1MarkCurrentProcessed();
  // A sheet called from a frame in the text hands back to that text. Otherwise the zone is closed
  // and zoneStart set for the next one.
  if (state.pendingSheet > 0) {
    clw1ResumeText();
    return result;
  }
  state.inZone = false;
  state.inBody = false;
  state.zoneStart = true;
  return result;
}

}  // namespace

// Treats each long as the length of a block to skip until it meets the tag, then steps back four
// bytes so the caller reads the tag itself. A length that runs past the file puts the reader at
// its end. Even a zero length uses up four bytes, so the loop ends.
void clw1WalkSheetTail(ClwByteReader* r) {
  const int32_t size = st().fileSize;
  while (r->position < size) {
    uint32_t v = clw1ReadLong(r);
    if (v == CLW1_TAG_DSET) {
      clw1ReaderSeek(r, r->position - 4);
      return;
    }
    if (r->position >= size || int64_t{r->position} + v > size) {
      clw1ReaderSeek(r, size);
      return;
    }
    clw1SkipBytes(r, static_cast<int32_t>(v));
  }
}

// Passes over a sheet without emitting anything. readSheet overwrites the shared sheet state, so
// the state in use is moved aside and put back.
void clw1WalkSheetZone(ClwByteReader* r) {
  ClwSheetState saved = std::move(sh());
  readSheet(r);
  clw1ReaderSeek(r, sh().dataEnd);
  clw1SheetFree();
  clw1WalkSheetTail(r);
  sh() = std::move(saved);
}

// Does one piece of work a call, chosen by flags the steps themselves set: a sheet of three rows
// takes five calls, begin, three rows and end.
int16_t clw1SheetStep() {
  ClwState& state = st();
  if (state.zoneStart) return begin();
  if (state.inBody) return row();
  return end();
}

// Empties the two lists only; dataEnd, the counts and the empty flag stay readable.
void clw1SheetFree() {
  ClwSheetState& s = sh();
  s.cells = {};
  s.columnStyles = {};
}
