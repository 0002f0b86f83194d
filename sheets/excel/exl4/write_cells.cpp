// The writer's context, WRITE_BEGIN and WRITE_NEXT: each cell's record into
// the temporary cell stream at once, its fonts, formats, XF, note and row
// height collected for WRITE_END.
#include <cstring>
#include <initializer_list>

#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_records.h"
#include "sheets/excel/common/cell_stream.h"
#include "sheets/excel/common/write_formats.h"
#include "sheets/excel/exl4/writer.h"

namespace {

void addNote(Biff4WriterContext* c, const CellBlock* b) {
  if (b->note[0] == 0) return;
  XlsNote note{};
  note.row = b->row;
  note.column = b->column;
  std::memcpy(note.text, b->note, 1 + b->note[0]);
  if (!xlsTableAppend(&c->notes, &note, sizeof note)) ssThrow(ERR_NO_MEMORY);
  ++c->noteCount;
}

}  // namespace

void* biff4NewWriteContext() {
  auto* c = memNewRecord<Biff4WriterContext>();
  if (c) c->isWriter = 1;
  return c;
}

void biff4FreeWriteContext(Biff4WriterContext* c) {
  xlsDropCellStream(&c->cellStream);
  for (XlsTable* t : {&c->fonts, &c->formats, &c->xfs, &c->notes}) xlsTableFree(t);
  xlsRowTablesFree(c->rowTables);
  memFreeRecord(c);
}

int16_t biff4WriteBegin(Biff4WriterContext* c, CellBlock* block) {
  if (ResultCode opened = xlsOpenCellStream(&c->cellStream)) return opened;
  fileSetMacType(c->file, BIFF4_FILE_TYPE, BIFF4_FILE_CREATOR);
  c->output.fill = 0;
  c->output.target = c->file;
  xlsDeclareFonts(block);
  biff4StartFormats(c);
  xlsSetTarget(c, c->cellStream);
  return 0;
}

int16_t biff4WriteNext(Biff4WriterContext* c, CellBlock* b) {
  if (b->kind == CELL_OBJECT || !xlsWriterTakesCell(b, BIFF4_SHEET_NAME)) return 0;
  uint16_t xf = biff4CellXf(c, b);
  xlsStartCell(c->cell.body, b, xf);
  // A kind with no record still has its note and row height.
  bool record = xlsBuildCell(c, b, BIFF4_FORMULA_RECORD);
  addNote(c, b);
  if (b->rowHeight > 0) xlsWidenRow(c->rowTables, b);
  if (record) xlsPutCellRecord(c);
  return 0;
}
