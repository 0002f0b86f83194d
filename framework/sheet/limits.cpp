#include "framework/sheet/limits.h"

#include <algorithm>

#include "framework/sheet/hooks.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "framework/sheet/protocol.h"

namespace {

const char* unitName(SheetLimitUnit unit) {
  switch (unit) {
    case SS_LIMIT_ROWS: return "rows";
    case SS_LIMIT_COLUMNS: return "columns";
    case SS_LIMIT_RECORDS: return "records";
    case SS_LIMIT_FIELDS: return "fields";
    case SS_LIMIT_CELLS: return "cell records";
    case SS_LIMIT_ROW_BYTES: return "bytes in a row";
  }
  return "";
}

// A number, a text or a formula: what a result without it would lose.
bool carriesValue(int16_t kind) { return kind >= CELL_NUMBER && kind <= CELL_INTEGER; }

[[noreturn]] void refuse(const SheetLimit& limit, bool reading) {
  ssSendText(ssMessageSink(), ssLimitMessage(limit, reading).c_str());
  ssThrow(ERR_DOCUMENT_TOO_LARGE);
}

// A place past the sheet: the rows it lies past, else the columns.
[[noreturn]] void refusePlace(const SheetPlaces& places, int32_t row, bool reading) {
  if (row >= places.rows) refuse({places.format, places.rows, SS_LIMIT_ROWS}, reading);
  refuse({places.format, places.columns, SS_LIMIT_COLUMNS}, reading);
}

}  // namespace

std::string ssLimitMessage(const SheetLimit& limit, bool reading) {
  return std::string("Error:  ") + limit.format + (reading ? " is read to at most " : " holds at most ") +
         std::to_string(limit.most) + " " + unitName(limit.unit) + "; the source has more.";
}

void ssRefuseResult(const SheetLimit& limit) { refuse(limit, false); }

void ssRefuseSource(const SheetLimit& limit) { refuse(limit, true); }

bool ssCellInside(const CellBlock* block, const SheetPlaces& places) {
  return block->column >= 0 && block->column < places.columns && block->row >= 0 && block->row < places.rows;
}

bool ssWriterTakesCell(const CellBlock* block, const SheetPlaces& places) {
  if (ssCellInside(block, places)) return true;
  if (!carriesValue(block->kind) || block->row < 0 || block->column < 0) return false;
  refusePlace(places, block->row, false);
}

void ssCountCell(CellBlock* block) {
  block->rows = std::max<int16_t>(block->rows, static_cast<int16_t>(block->row + 1));
  block->columns = std::max<int16_t>(block->columns, static_cast<int16_t>(block->column + 1));
}

bool ssReaderTakesCell(int32_t row, int32_t column, bool hasValue, const SheetPlaces& places) {
  if (row < places.rows && column < places.columns) return true;
  if (!hasValue) return false;
  refusePlace(places, row, true);
}
