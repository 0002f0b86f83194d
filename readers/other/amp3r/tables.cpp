// Tables: a table frame's "[tbl]" header line, then its "[h]" row
// entries, "[w]" column widths and "[data]" cell entries, each cell entry
// followed by its text when it has one. A table nested in a cell reads
// with readers of its own.
#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/reader/emit.h"
#include "readers/other/amp3r/amp3r.h"

namespace {

// The places of a cell entry's nine numbers that the reader uses.
enum : int {
  AMI_CELL_BORDERS = 3,  // four 4-bit line styles: left, right, top, bottom
  AMI_CELL_TEXT = 4,     // nonzero: the cell's text follows its entry
  AMI_CELL_PICTURE = 7,  // nonzero: the cell holds a picture frame
  AMI_CELL_FRAME = 8,    // the picture's frame index
  AMI_CELL_SECOND = 1,   // 0 makes a merged cell a merge start
};

constexpr int AMI_ROW_NUMBERS = 7;
constexpr int AMI_WIDTH_NUMBERS = 5;
constexpr int16_t AMI_ROW_LEFT = 1;  // alignment of a table row

struct RowEntry {
  int16_t row;
  int16_t height;
  int16_t margin;
  bool present;
};

struct WidthEntry {
  int16_t column;
  int16_t width;
  bool present;
};

struct CellEntry {
  int16_t row;
  int16_t column;
  int32_t flags;
  int16_t numbers[AMP3_CELL_NUMBERS];
  bool present;
};

struct CellIndexEntry {
  int16_t row;
  int16_t column;
  int32_t position;  // of the cell entry
  bool merged;
  bool mergeStart;
};

// One table's reading state.
struct Table {
  explicit Table(const AmiFrameRecord& f) : frame(f) {}
  const AmiFrameRecord& frame;
  AmiTextReader rows = {};
  AmiTextReader widths = {};
  AmiTextReader cells = {};
  RowEntry row = {};
  WidthEntry width = {};
  CellEntry cell = {};
  std::vector<CellIndexEntry> index;
  int16_t columns = 0;  // at most 32
  int16_t columnWidths[AMP3_TABLE_COLUMNS] = {};
};

// Entries follow one another until the next section.
bool atEntry(AmiTextReader& r) {
  int16_t c = amp3PeekPastSpace(r);
  return c != AMP3_END && c != '[';
}

// The next entry's line of count numbers; false after the last entry.
bool nextEntry(AmiTextReader& r, int16_t* numbers, int count) {
  if (!atEntry(r)) return false;
  for (int i = 0; i < count; ++i) numbers[i] = amp3ReadShort(r);
  amp3SkipLine(r);
  return true;
}

void nextRow(Table& t) {
  int16_t n[AMI_ROW_NUMBERS];
  t.row.present = nextEntry(t.rows, n, AMI_ROW_NUMBERS);
  if (t.row.present) t.row = {n[0], n[1], n[2], true};
}

void nextWidth(Table& t) {
  int16_t n[AMI_WIDTH_NUMBERS];
  t.width.present = nextEntry(t.widths, n, AMI_WIDTH_NUMBERS);
  if (t.width.present) t.width = {n[0], n[1], true};
}

void readCell(AmiTextReader& r, CellEntry* cell) {
  cell->row = amp3ReadShort(r);
  cell->column = amp3ReadShort(r);
  cell->flags = amp3ReadLong(r);
  for (int16_t& v : cell->numbers) v = amp3ReadShort(r);
  amp3SkipLine(r);
  cell->present = true;
}

// A cell's text, through the ">" that ends it, and the rest of that line.
void passText(AmiTextReader& r) {
  amp3SkipTo(r, '>');
  amp3SkipLine(r);
}

// Puts the reader just past the head of the table's section; false when
// the frame (or the header) ends first.
bool findSection(const Table& t, int16_t code, AmiTextReader* reader) {
  AmiTextReader& scan = amp3->loadReader;
  amp3ReaderPosition(scan, t.frame.tablePosition, t.frame.file);
  amp3RequireSection(AMI_SECTION_TBL, scan);
  for (;;) {
    int16_t s = amp3ScanSection(scan);
    if (s == code) break;
    if (s == AMI_SECTION_EDOC || s == AMI_SECTION_FRM) return false;
  }
  *reader = scan;
  return true;
}

void buildIndex(Table& t) {
  if (!findSection(t, AMI_SECTION_DATA, &t.cells)) return;
  while (atEntry(t.cells)) {
    int32_t position = amp3ReaderOffset(t.cells);
    CellEntry cell;
    readCell(t.cells, &cell);
    if (cell.column >= 0 && cell.column < AMP3_TABLE_COLUMNS) {
      bool merged = (cell.flags & AMI_CELL_MERGED) != 0;
      bool start = merged && (cell.numbers[AMI_CELL_SECOND] == 0 || (cell.flags & AMI_CELL_MERGE_START));
      t.index.push_back({cell.row, cell.column, position, merged, start});
    }
    if (cell.numbers[AMI_CELL_TEXT] != 0) {
      passText(t.cells);
      if (cell.flags & AMI_CELL_SECOND_TEXT) passText(t.cells);
    }
  }
  std::stable_sort(t.index.begin(), t.index.end(), [](const CellIndexEntry& a, const CellIndexEntry& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
}

// The cell at (row, column): 1 with the entry read again and the span it
// covers (0 for a cell inside a merge); 0 when it has no entry, 255 when
// the index is used up.
int16_t findCell(Table& t, int16_t row, int16_t column, size_t* cursor, int16_t* span) {
  *span = 1;
  t.cell.present = false;
  const std::vector<CellIndexEntry>& index = t.index;
  while (*cursor < index.size() &&
         (index[*cursor].row < row || (index[*cursor].row == row && index[*cursor].column < column)))
    ++*cursor;
  if (*cursor == index.size()) return 255;
  const CellIndexEntry& e = index[*cursor];
  if (e.row != row || e.column != column) return 0;
  amp3ReaderPosition(t.cells, e.position, t.frame.file);
  readCell(t.cells, &t.cell);
  if (e.mergeStart) {
    for (size_t k = *cursor + 1; k < index.size(); ++k) {
      const CellIndexEntry& m = index[k];
      if (m.row != row || m.column != column + *span || !m.merged || m.mergeStart) break;
      ++*span;
    }
  } else if (e.merged) {
    *span = 0;
  }
  return 1;
}

void emitRowDef(const Table& t, int16_t height) {
  amp3EmitGroupBegin(GROUP_TABLE_ROW);
  const int16_t* header = t.frame.tableHeader;
  int16_t margin = t.row.present ? t.row.margin : header[AMI_TABLE_CELL_MARGIN];
  int16_t gutter = header[AMI_TABLE_GUTTER];
  int16_t words[8 + AMP3_TABLE_COLUMNS] = {
      t.columns,
      height,
      AMI_ROW_LEFT,
      static_cast<int16_t>(t.frame.left - amp3->page.marginLeft),
      static_cast<int16_t>(margin / 2),
      static_cast<int16_t>(gutter / 2),
      static_cast<int16_t>(margin / 2),
      static_cast<int16_t>(gutter / 2),
  };
  for (int16_t i = 0; i < t.columns; ++i) words[8 + i] = static_cast<int16_t>(t.columnWidths[i] + gutter);
  recEmitRowDef(words);
}

void emitCell(Table& t, int16_t span) {
  amp3Work(AMP3_CELL_WORK);
  AmiNesting nesting;
  amp3EmitGroupBegin(GROUP_TABLE_CELL);
  const CellEntry& cell = t.cell;
  CellDef def = {span, {0, 0, 0, 0}, 0, 0};
  if (cell.present) {
    auto b = static_cast<uint16_t>(cell.numbers[AMI_CELL_BORDERS]);
    def.borderKinds[0] = amp3LineKind(static_cast<int16_t>((b >> 8) & 0xF));
    def.borderKinds[1] = amp3LineKind(static_cast<int16_t>(b & 0xF));
    def.borderKinds[2] = amp3LineKind(static_cast<int16_t>((b >> 12) & 0xF));
    def.borderKinds[3] = amp3LineKind(static_cast<int16_t>((b >> 4) & 0xF));
  }
  recEmitCellDef(&def);

  AmiContext context;
  amp3SaveContext(&context);
  int16_t wasInCell = amp3->inCell;
  amp3->inCell = 1;
  amp3ResetToBodyText();
  if (cell.present && cell.numbers[AMI_CELL_TEXT] != 0) {
    amp3ConvertBlock(t.cells);
  } else if (cell.present && cell.numbers[AMI_CELL_PICTURE] != 0) {
    amp3BeginParagraph();
    int16_t frame = cell.numbers[AMI_CELL_FRAME];
    // The index is read from the file: a frame the header does not have
    // gives no picture.
    if (frame >= 0 && frame < amp3->frameCount) {
      AmiFrameRecord kept = amp3->frame;
      amp3LoadFrame(frame);
      AmiFrameRecord picture = amp3->frame;
      amp3Picture(frame, picture);
      amp3->frame = kept;
    }
  }
  amp3EndParagraphBare();  // a cell's last paragraph has no CR
  amp3->inCell = wasInCell;
  amp3RestoreContext(&context);
  amp3EmitGroupEnd(GROUP_TABLE_CELL);
}

}  // namespace

void amp3EmitTable(const AmiFrameRecord& frame) {
  AmiNesting nesting;
  Table t(frame);
  if (findSection(t, AMI_SECTION_H, &t.rows)) nextRow(t);
  if (findSection(t, AMI_SECTION_W, &t.widths)) nextWidth(t);
  buildIndex(t);

  AmiContext context;
  amp3SaveContext(&context);
  amp3->columns = frame.inner.columns;
  amp3->ruler = amp3->columns.entries[0];
  amp3EmitGroupBegin(GROUP_TABLE);

  const int16_t* header = frame.tableHeader;
  t.columns = std::clamp<int16_t>(header[AMI_TABLE_COLUMNS], 0, AMP3_TABLE_COLUMNS);
  for (int16_t i = 0; i < t.columns; ++i) {
    if (t.width.present && t.width.column == i) {
      t.columnWidths[i] = t.width.width;
      nextWidth(t);
    } else {
      t.columnWidths[i] = header[AMI_TABLE_COLUMN_WIDTH];
    }
  }
  // A row begins with its first cell: a table without columns has none.
  auto rows = static_cast<int16_t>(t.columns > 0 ? header[AMI_TABLE_ROWS] : 0);
  size_t cursor = 0;
  for (int16_t j = 0; j < rows; ++j) {
    int16_t height = header[AMI_TABLE_ROW_HEIGHT];
    if (t.row.present && t.row.row == j) {
      height = t.row.height;
      nextRow(t);
    }
    if (header[AMI_TABLE_FLAGS] & AMI_TABLE_NO_HEIGHTS) height = 0;
    for (int16_t i = 0; i < t.columns; ++i) {
      int16_t span = 1;
      findCell(t, j, i, &cursor, &span);
      if (i == 0) emitRowDef(t, height);
      if (span > 0) emitCell(t, span);
    }
    amp3EmitGroupEnd(GROUP_TABLE_ROW);
  }
  amp3EmitGroupEnd(GROUP_TABLE);
  amp3RestoreContext(&context);
}
