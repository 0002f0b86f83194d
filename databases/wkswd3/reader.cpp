// The reading half: "MN0" opened, a header pass for the fields, then one
// database record (one row of cells) per READ_NEXT.
#include <cstring>

#include "databases/wkswd3/wkswd3.h"
#include "framework/common/chrset.h"
#include "framework/common/ole.h"
#include "framework/sheet/limits.h"

namespace {

WorksColumn* columnAt(WwdbContext* c, uint16_t column) {
  return column < WKS_MAX_COLUMNS ? &c->columns[column] : nullptr;
}

void raise(int16_t* width, int value) {
  if (value > *width) *width = static_cast<int16_t>(value);
}

// The storage's status codes are positive: a file that opens as no
// database is damaged.
int16_t openDatabase(WwdbContext* c) {
  if (ResultCode started = oleStartup()) return started;
  c->oleStarted = 1;
  WorksStream& s = c->stream;
  s.storage = oleNewStorage(c->file, WWDB_SLOTS);
  if (!s.storage) return ERR_NO_MEMORY;
  if (int16_t opened = oleOpenRoot(s.storage, 0)) return opened < 0 ? opened : ERR_DAMAGED;
  if (int16_t opened = oleOpenStream(s.storage, WWDB_STREAM, &s.slot, 0)) {
    s.slot = -1;
    return opened < 0 ? opened : ERR_DAMAGED;
  }
  return 0;
}

void countCell(WwdbContext* c, const WorksRecord& r) {
  WorksColumn* column = columnAt(c, worksWordAt(r, WWDB_CELL_COLUMN));
  if (!column) return;
  if (r.type == WKS_REC_LABEL) {
    ++column->otherCells;
    return;
  }
  uint16_t index = worksWordAt(r, WWDB_CELL_FORMAT);
  if (index >= WKS_MAX_COLUMNS) return;
  if (index >= c->formatCount) {  // a format the file does not hold tells nothing
    ++column->numberCells;
    return;
  }
  auto w = static_cast<int16_t>(c->formats[index]);
  if (!column->firstFormatKnown || column->firstFormat == w) {
    ++column->numberCells;
    column->firstFormat = w;
    column->firstFormatKnown = 1;
  } else {
    ++column->otherCells;
  }
}

void headerRecord(WwdbContext* c, const WorksRecord& r) {
  switch (r.type) {
    case WKS_REC_DIMENSIONS: {
      int rows = static_cast<int16_t>(worksWordAt(r, 6)) + 1;
      c->rowCount = rows < 0 ? 0 : rows;
      std::memset(c->columns, 0, sizeof c->columns);
      break;
    }
    case WKS_REC_COLUMN_WIDTH:
      if (WorksColumn* column = columnAt(c, worksWordAt(r, 0))) raise(&column->width, static_cast<int8_t>(r.data[2]));
      break;
    case WKS_REC_FIELD_NAME:
      // Fields are columns 0 to 255: more names than that name no field.
      if (WorksColumn* column = columnAt(c, worksWordAt(r, WKS_NAME_BYTES))) {
        worksNameIn(r.data, CHRSET_ANSI, column->name);
        if (c->fieldCount < WKS_MAX_COLUMNS) ++c->fieldCount;
      }
      break;
    case WKS_REC_BLANK:
    case WKS_REC_INTEGER:
    case WKS_REC_NUMBER:
    case WKS_REC_FORMULA:
    case WKS_REC_RK:
    case WKS_REC_LABEL: countCell(c, r); break;
    case WKS_REC_CHARACTERS: c->stream.characters = worksWordAt(r, 0); break;
    case WKS_REC_FORMAT:
      if (c->formatCount < WKS_MAX_COLUMNS) c->formats[c->formatCount++] = worksWordAt(r, 0);
      break;
    case WKS_REC_FIELD_FORMAT_W3: {
      WorksColumn* column = columnAt(c, worksWordAt(r, 0));
      unsigned index = worksWordAt(r, 2) / 32u;
      if (column && index < static_cast<unsigned>(c->formatCount)) {
        column->fieldFormat = static_cast<int16_t>(c->formats[index]);
        column->fieldFormatKnown = 1;
      }
      break;
    }
    case WKS_REC_FORM_W3:
      if (worksWordAt(r, WWDB_FORM_KIND) != 1) break;
      if (WorksColumn* column = columnAt(c, worksWordAt(r, WWDB_FORM_FIELD)))
        raise(&column->width, worksWordAt(r, WWDB_FORM_WIDTH) / WWDB_FORM_SCALE);
      break;
    default: break;
  }
}

// true for a record that opens, closes or lies in one of the two sections
// whose records belong to no field or cell of the database.
bool inSection(WwdbContext* c, const WorksRecord& r) {
  if (c->sectionA) {
    c->sectionA = r.type != WKS_REC_SECTION_A_END;
    return true;
  }
  if (c->sectionB) {
    c->sectionB = r.type != WKS_REC_SECTION_B_END;
    return true;
  }
  c->sectionA = r.type == WKS_REC_SECTION_A;
  c->sectionB = r.type == WKS_REC_SECTION_B;
  return c->sectionA || c->sectionB;
}

void headerPass(WwdbContext* c) {
  WorksRecord r;
  while (worksNextHeaderRecord(&c->stream, &r))
    if (!inSection(c, r)) headerRecord(c, r);
  c->sectionA = c->sectionB = 0;
}

void defineFields(WwdbContext* c, InterchangeRecord* record) {
  for (int i = 0; i < c->fieldCount; ++i) {
    WorksColumn& column = c->columns[i];
    if (column.width <= 0) column.width = static_cast<int16_t>(strnlen(column.name, DB_NAME_SIZE));
    int16_t type = DB_FIELD_NUMBER, format = DB_FORMAT_GENERAL, decimals = 2;
    // The word 0 is fixed with no decimals, not the want of a format.
    auto w = static_cast<uint16_t>(column.firstFormatKnown ? column.firstFormat : column.fieldFormat);
    if (column.otherCells >= column.numberCells && column.otherCells > 0) {
      type = DB_FIELD_TEXT;
      decimals = 0;
    } else if (column.firstFormatKnown || column.fieldFormatKnown) {
      wwdbFieldOfFormat(w, &type, &format, &decimals);
    }
    ResultCode defined =
        dbRecDefineField(record, static_cast<int16_t>(i), type, column.width, format, decimals, column.name);
    if (defined != 0) ssThrow(defined);
  }
}

// The value of a cell record; false for a record that holds none.
bool readCell(const WorksRecord& r, WorksCell* cell) {
  *cell = WorksCell{};
  switch (r.type) {
    case WKS_REC_NUMBER:
    case WKS_REC_FORMULA: std::memcpy(&cell->number, r.data + WWDB_CELL_VALUE, sizeof cell->number); break;
    case WKS_REC_RK: {
      const uint8_t* v = r.data + WWDB_CELL_VALUE;
      cell->number =
          worksRkToDouble(static_cast<uint32_t>(v[0] | v[1] << 8 | v[2] << 16) | static_cast<uint32_t>(v[3]) << 24);
      break;
    }
    case WKS_REC_LABEL: {
      int n = r.length - WWDB_CELL_VALUE;
      if (n > WKS_MAX_TEXT) n = WKS_MAX_TEXT;
      if (n < 0) n = 0;
      cell->label = true;
      cell->text[0] = static_cast<uint8_t>(
          worksText(r.data + WWDB_CELL_VALUE, static_cast<size_t>(n), CHRSET_ANSI, cell->text + 1));
      break;
    }
    default: return false;
  }
  cell->present = true;
  return true;
}

bool isCell(uint16_t type) {
  return type == WKS_REC_BLANK || type == WKS_REC_NUMBER || type == WKS_REC_FORMULA || type == WKS_REC_LABEL ||
         type == WKS_REC_RK;
}

}  // namespace

void wwdbFieldOfFormat(uint16_t w, int16_t* type, int16_t* format, int16_t* decimals) {
  int kind = w & WWDB_KIND_MASK;
  int digits = (w >> WWDB_DIGITS_SHIFT) & WWDB_DIGITS_MASK;
  *type = DB_FIELD_NUMBER;
  *decimals = static_cast<int16_t>(digits);
  *format = DB_FORMAT_GENERAL;
  switch (kind) {
    case 0:
    case 10: *format = DB_FORMAT_FIXED; break;
    case 1:
    case 11:
    case 12: *format = DB_FORMAT_SCIENTIFIC; break;
    case 2:
    case 13: *format = DB_FORMAT_CURRENCY; break;
    case 3: *format = DB_FORMAT_PERCENT; break;
    case 4:
    case 14: *format = DB_FORMAT_COMMA; break;
    case WWDB_KIND_SPECIAL:
      if (digits == WWDB_DIGITS_LOGICAL)
        *type = DB_FIELD_LOGICAL, *decimals = 0;
      else if (digits == WWDB_DIGITS_TEXT)
        *type = DB_FIELD_TEXT, *decimals = 0;
      else if (digits != 0)
        *type = DB_FIELD_TIME;
      break;
    case 6:
    case 7: *type = DB_FIELD_DATE, *format = DB_DATE_DMY; break;
    default: break;
  }
}

int16_t wwdbReadBegin(WwdbContext* c, InterchangeRecord* record) {
  if (c->begun) return ERR_IO;
  c->begun = 1;
  if (int16_t opened = openDatabase(c)) return opened;
  c->mode = 1;
  int32_t size = oleStreamSize(c->stream.storage, c->stream.slot);
  if (size < 0) return ERR_DAMAGED;
  worksReadStart(&c->stream, size);
  headerPass(c);
  worksSeek(&c->stream, 0);
  defineFields(c, record);
  return 0;
}

int16_t wwdbReadNext(WwdbContext* c, InterchangeRecord* record) {
  if (!c->stream.storage || worksAtEnd(&c->stream) || c->currentRow >= c->rowCount) return 0;
  dbRecCommand(record, DBREC_CMD_START, nullptr, nullptr);
  int32_t last = -1;
  int i = 0;
  WorksRecord r;
  WorksCell cell;
  while (i < c->fieldCount) {
    worksReadRecord(&c->stream, &r);
    if (r.type == WKS_REC_END || r.type == WKS_REC_DATA_END || r.type == WKS_REC_NONE) {
      c->stream.position = c->stream.size;
      // The last row word may lie beyond the last row of cells: the data
      // ends with the cells, not with an empty record.
      if (last < 0) return 0;
      break;
    }
    // The header's records and those of no cell are passed over, and so
    // are cells of rows already delivered.
    if (inSection(c, r) || !isCell(r.type)) continue;
    uint16_t row = worksWordAt(r, WWDB_CELL_ROW);
    if (row < c->currentRow) continue;
    uint16_t column = worksWordAt(r, WWDB_CELL_COLUMN);
    // A cell of a later row, or one at or before the last column put,
    // begins the next record.
    if (row > c->currentRow || column <= last) {
      worksSeek(&c->stream, r.start);
      break;
    }
    if (!readCell(r, &cell)) continue;
    if (column >= WKS_MAX_COLUMNS) ssRefuseSource({WWDB_NAME, WKS_MAX_COLUMNS, SS_LIMIT_FIELDS});
    i = column;
    worksPutCell(record, static_cast<int16_t>(i), cell, WorksDateForm::W3);
    last = column;
    ++i;
  }
  dbRecCommand(record, DBREC_CMD_END, nullptr, nullptr);
  ++c->currentRow;
  return 1;
}
