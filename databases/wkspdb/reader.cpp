// The reading half: a header pass over the whole file for the fields, then
// one database record per READ_NEXT, told apart by the column order.
#include <algorithm>
#include <cstring>

#include "databases/wkspdb/wkspdb.h"
#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/limits.h"
#include "platform/bytes/bytes.h"

namespace {

// Gives null for a column beyond those known so far, so callers must test the result. Until the
// dimensions or a field name set columnCount, cells and widths find no column.
WorksColumn* columnAt(WpdbContext* c, uint16_t column) {
  return column < c->columnCount ? &c->columns[column] : nullptr;
}

// Takes off the sign with which readFormEntries marks a width that includes the label.
int16_t widthOf(int16_t width) { return width < 0 ? static_cast<int16_t>(-width) : width; }

// Gathers the counts by which defineFields picks text or number. Blank cells and cells outside the
// known columns still raise cellCount, which wpdbReadBegin uses to tell whether the file has cells
// at all.
void countCell(WpdbContext* c, const WorksRecord& r) {
  ++c->cellCount;
  WorksColumn* column = columnAt(c, worksWordAt(r, WPDB_CELL_COLUMN));
  if (!column) return;
  if (r.type == WKS_REC_LABEL) {
    ++column->otherCells;
  } else if (r.type != WKS_REC_BLANK) {
    ++column->numberCells;
    column->firstFormat = r.data[0];
  }
}

void readDimensions(WpdbContext* c, const WorksRecord& r) {
  auto lastColumn = static_cast<int16_t>(worksWordAt(r, 4));
  auto lastRow = static_cast<int16_t>(worksWordAt(r, 6));
  // The record holds last indexes, so one is added: a last column of 0xFFFF reads as -1 and gives
  // no columns. The upper bound keeps columnCount within the columns array.
  int columns = lastColumn + 1;
  c->columnCount = static_cast<int16_t>(columns < 0 ? 0 : (columns > WKS_MAX_COLUMNS ? WKS_MAX_COLUMNS : columns));
  c->rowCount = lastRow + 1 < 0 ? 0 : lastRow + 1;
}

void readFormEntries(WpdbContext* c, const WorksRecord& r) {
  int n = r.length < WPDB_FORM_ENTRY * WPDB_FORM_ENTRIES ? r.length : WPDB_FORM_ENTRY * WPDB_FORM_ENTRIES;
  // A partial entry at the end of a short record is left out.
  for (int at = 0; at + WPDB_FORM_ENTRY <= n; at += WPDB_FORM_ENTRY) {
    if (worksWordAt(r, at + WPDB_FORM_USED) == 0) continue;
    WorksColumn* column = columnAt(c, worksWordAt(r, at + WPDB_FORM_COLUMN));
    if (!column || worksWordAt(r, at + WPDB_FORM_WIDTH_VALID) == 0) continue;
    // While no positive width is known, a later entry replaces an earlier one: 20 and then 25
    // leaves -25. A positive width is only ever raised here.
    auto w = static_cast<int16_t>(worksWordAt(r, at + WPDB_FORM_WIDTH));
    // Negative: known from the form alone, label included.
    if (column->width <= 0)
      column->width = static_cast<int16_t>(-w);
    else if (w > column->width)
      column->width = w;
  }
}

void headerPass(WpdbContext* c) {
  WorksRecord r;
  while (worksNextHeaderRecord(&c->stream, &r)) {
    switch (r.type) {
      case WKS_REC_DIMENSIONS:
        readDimensions(c, r);
        // Clears what was gathered before this record, so names, widths and counts last only if
        // they come after the dimensions.
        std::memset(c->columns, 0, sizeof c->columns);
        break;
      case WKS_REC_COLUMN_WIDTH:
        if (WorksColumn* column = columnAt(c, worksWordAt(r, 0))) {
          // The width is one signed byte, so values above 127 turn negative and lose to the width
          // already there. The result is stored as positive: a form's -20 against 12 becomes 20,
          // and defineFields then takes no label off it.
          auto w = static_cast<int8_t>(r.data[2]);
          column->width = std::max(widthOf(column->width), int16_t{w});
        }
        break;
      case WKS_REC_FIELD_NAME: {
        uint16_t at = worksWordAt(r, WKS_NAME_BYTES);
        if (at >= WKS_MAX_COLUMNS) break;
        if (at >= c->columnCount) {
          // A name may lie beyond the dimensions, and the columns up to it are cleared before they
          // count as known. With 3 columns and a name for index 5, entries 3, 4 and 5 are cleared
          // and the count becomes 6.
          std::memset(&c->columns[c->columnCount], 0, sizeof(WorksColumn) * (at + 1u - c->columnCount));
          c->columnCount = static_cast<int16_t>(at + 1);
        }
        worksNameIn(r.data, CHRSET_WORKS_TO_ANSI, c->columns[at].name);
        break;
      }
      case WKS_REC_BLANK:
      case WKS_REC_INTEGER:
      case WKS_REC_NUMBER:
      case WKS_REC_FORMULA:
      case WKS_REC_LABEL: countCell(c, r); break;
      case WKS_REC_CHARACTERS: c->stream.characters = worksWordAt(r, 0); break;
      case WKS_REC_FIELD_FORMAT_PC:
        if (WorksColumn* column = columnAt(c, worksWordAt(r, 0)))
          column->fieldFormat = static_cast<int16_t>(worksWordAt(r, 2));
        break;
      case WKS_REC_FORM_PC: readFormEntries(c, r); break;
      default: break;
    }
  }
}

void defineFields(WpdbContext* c, InterchangeRecord* record) {
  for (int i = 0; i < c->columnCount; ++i) {
    WorksColumn& column = c->columns[i];
    if (column.width < 0) {
      // Takes the label and two more characters off a form's width: -30 with the name "City" gives
      // 30 - 4 - 2 = 24. The result does not go below 0.
      int width = -column.width - static_cast<int>(strnlen(column.name, DB_NAME_SIZE)) - 2;
      column.width = static_cast<int16_t>(width > 0 ? width : 0);
    }
    int16_t type = DB_FIELD_NUMBER, format = DB_FORMAT_GENERAL, decimals = 2;
    // A tie goes to text, and so does a column with blank cells only, where both counts are 0. A
    // number column without a field format stays general with 2 decimals.
    if (column.otherCells >= column.numberCells) {
      type = DB_FIELD_TEXT;
      decimals = 0;
    } else if (column.fieldFormat != 0) {
      wpdbFieldOfFormat(static_cast<uint16_t>(column.fieldFormat), &type, &format, &decimals);
    }
    ResultCode defined =
        dbRecDefineField(record, static_cast<int16_t>(i), type, column.width, format, decimals, column.name);
    if (defined != 0) ssThrow(defined);
  }
}

// The cell of one record, if it is one with a value.
bool readCell(const WorksRecord& r, uint16_t* column, WorksCell* cell) {
  *cell = WorksCell{};
  *column = worksWordAt(r, WPDB_CELL_COLUMN);
  switch (r.type) {
    case WKS_REC_INTEGER: cell->number = static_cast<int16_t>(worksWordAt(r, WPDB_CELL_VALUE)); break;
    // Copied as stored, so the host must share the file's byte order.
    case WKS_REC_NUMBER: std::memcpy(&cell->number, r.data + WPDB_CELL_VALUE, sizeof cell->number); break;
    case WKS_REC_LABEL: {
      int n = r.length - WPDB_LABEL_TEXT;
      if (n > WKS_MAX_TEXT) n = WKS_MAX_TEXT;
      // A record shorter than its fixed part would give a negative length, which the cast to
      // size_t would turn into a huge one.
      if (n < 0) n = 0;
      cell->label = true;
      cell->text[0] = static_cast<uint8_t>(
          worksText(r.data + WPDB_LABEL_TEXT, static_cast<size_t>(n), CHRSET_WORKS_TO_ANSI, cell->text + 1));
      break;
    }
    // Formula, blank and non-cell records give false, and wpdbReadNext passes over them.
    default: return false;
  }
  cell->present = true;
  return true;
}

}  // namespace

// The mask must keep decimals within 0 to 7, for they index the eight-entry tables below.
void wpdbFieldOfFormat(uint16_t w, int16_t* type, int16_t* format, int16_t* decimals) {
  *type = DB_FIELD_NUMBER;
  *format = DB_FORMAT_GENERAL;
  *decimals = static_cast<int16_t>((w >> WPDB_DECIMALS_SHIFT) & WPDB_DECIMALS_MASK);
  switch (w & WPDB_STYLE_MASK) {
    case WPDB_STYLE_FIXED: *format = DB_FORMAT_FIXED; break;
    case WPDB_STYLE_SCIENTIFIC: *format = DB_FORMAT_SCIENTIFIC; break;
    case WPDB_STYLE_CURRENCY: *format = DB_FORMAT_CURRENCY; break;
    case WPDB_STYLE_PERCENT: *format = DB_FORMAT_PERCENT; break;
    case WPDB_STYLE_COMMA: *format = DB_FORMAT_COMMA; break;
    // Here the decimals bits choose the type: 0 stays a general number, 1 is logical and the rest
    // are times.
    case WPDB_STYLE_SPECIAL:
      if (*decimals == 1)
        *type = DB_FIELD_LOGICAL, *decimals = 0;
      else if (*decimals != 0)
        *type = DB_FIELD_TIME;
      break;
    // The decimals bits choose the date form, 4 giving DB_DATE_DM, so the format is looked up
    // before they are set to 0.
    case WPDB_STYLE_DATE: {
      static constexpr int16_t FORMATS[8] = {DB_DATE_YMD, DB_DATE_YMD,   DB_DATE_MY, DB_DATE_MY,
                                             DB_DATE_DM,  DB_DATE_YMD_2, DB_DATE_MY, DB_DATE_MY};
      *format = FORMATS[*decimals];
      *type = DB_FIELD_DATE, *decimals = 0;
      break;
    }
    default: {  // WPDB_STYLE_DATE_2
      static constexpr int16_t FORMATS[8] = {DB_DATE_MY, DB_DATE_MY, DB_DATE_YMD, DB_DATE_YMD, 0, 0, 0, 0};
      *format = FORMATS[*decimals];
      *type = DB_FIELD_DATE, *decimals = 0;
      break;
    }
  }
}

int16_t wpdbReadBegin(WpdbContext* c, InterchangeRecord* record) {
  if (c->begun) return ERR_IO;
  c->begun = 1;
  c->mode = 1;
  c->stream.file = c->file;
  c->fileSize = fileSize(c->file);
  // A negative size is the error code itself.
  if (c->fileSize < 0) return static_cast<int16_t>(c->fileSize);
  worksReadStart(&c->stream, c->fileSize);
  headerPass(c);
  // The dimensions may claim rows in a file without cells; 0 makes wpdbReadNext end at once.
  if (c->cellCount == 0) c->rowCount = 0;
  // The header pass used up the stream, and the records are read in a second pass from the start.
  worksSeek(&c->stream, 0);
  defineFields(c, record);
  c->lastColumn = -1;
  return 0;
}

int16_t wpdbReadNext(WpdbContext* c, InterchangeRecord* record) {
  if (!c->begun || worksAtEnd(&c->stream) || c->currentRow >= c->rowCount) return 0;
  // Counts records given out, not the row words of the cells, which are not looked at. A row
  // without values therefore leaves no empty record behind.
  ++c->currentRow;
  dbRecCommand(record, DBREC_CMD_START, nullptr, nullptr);
  int32_t last = -1;
  int i = 0;
  WorksRecord r;
  WorksCell cell;
  while (i < c->columnCount) {
    worksReadRecord(&c->stream, &r);
    if (r.type == WKS_REC_END || r.type == WKS_REC_NONE) {
      // Moves to the end so that the next call finds worksAtEnd true and returns 0.
      c->stream.position = c->stream.size;
      // The rows end with the cells: the last row word may lie beyond
      // them, and a record without values is none.
      if (last < 0) return 0;
      break;
    }
    uint16_t column;
    if (!readCell(r, &column, &cell)) continue;
    if (column >= WKS_MAX_COLUMNS) ssRefuseSource({WPDB_NAME, WKS_MAX_COLUMNS, SS_LIMIT_FIELDS});
    // A column at or before the last one put begins the next record.
    if (column <= last) {
      // Goes back to this cell so that the next call reads it again as its first. Columns 0, 2, 1
      // thus give one record with 0 and 2 and start another with 1.
      worksSeek(&c->stream, r.start);
      break;
    }
    // Jumps over columns without a cell. Once the last column is filled the loop ends without
    // reading ahead.
    i = column;
    worksPutCell(record, static_cast<int16_t>(i), cell, WorksDateForm::PC);
    last = column;
    ++i;
  }
  dbRecCommand(record, DBREC_CMD_END, nullptr, nullptr);
  return 1;
}
