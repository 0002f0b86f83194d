// SS_CMD_WRITE_NEXT: one cell of the CellBlock as one BIFF5 cell record in
// the temporary cell stream, and what the first worksheet needs of it
// later: the sheet's used size, the cell's note and its row's height.
#include <cstring>

#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_records.h"
#include "sheets/excel/exl5/writer.h"

namespace {

void note(Biff5WriterContext* c, const CellBlock* b) {
  uint8_t n = b->note[0];
  uint8_t entry[5 + SS_PSTR_MAX];
  putLe16(entry, static_cast<uint16_t>(b->row));
  putLe16(entry + 2, static_cast<uint16_t>(b->column));
  entry[4] = n;
  std::memcpy(entry + 5, b->note + 1, n);
  if (!xlsTableAppend(&c->notes, entry, 5 + n)) ssThrow(ERR_NO_MEMORY);
  ++c->noteCount;
}

}  // namespace

int16_t biff5WriteNext(Biff5WriterContext* c, CellBlock* b) {
  if (!xlsWriterTakesCell(b, "An Excel 5.0 sheet")) return 0;
  uint16_t xf = static_cast<uint16_t>(biff5CellXf(c, b));
  xlsStartCell(c->cell.body, b, xf);
  bool record = xlsBuildCell(c, b, BIFF5_FORMULA_RECORD);
  if (b->kind == CELL_OBJECT) biff5WriteObject(c, b);
  if (b->note[0]) note(c, b);
  if (b->rowHeight > 0) xlsWidenRow(c->rowTables, b);
  if (record) xlsPutCellRecord(c);
  return 0;
}
