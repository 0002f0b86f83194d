// SS_CMD_READ_BEGIN: the records ahead of the first cell (page, widths,
// fonts, formats, XF records, palette, names, row heights) into the context
// and the CellBlock, then every note of the file; the file rewound.
#include <cstring>

#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/sheet_setup.h"
#include "sheets/excel/common/sheet_tables.h"
#include "sheets/excel/exl4/exl4.h"

namespace {

constexpr int FORMAT_TEXT = 2;
constexpr int ROW_FIRST = 2, ROW_LAST = 4, ROW_HEIGHT = 6;

constexpr XlsSheetReading BIFF4_READING = {.fontRecord = BIFF4_FONT,
                                           .fontNameAt = 6,
                                           .fontUnderlineAt = 0,
                                           .xfRecord = BIFF4_XF,
                                           .xfSize = BIFF4_XF_SIZE,
                                           .nameRecord = BIFF4_NAME,
                                           .nameTextAt = 6,
                                           .builtinNames = false,
                                           .keepPage = true,
                                           .zeroWidth = 0};

// FORMAT: its text, in file order.
void addFormat(Biff4ReaderContext* c) {
  ByteCursor held = xlsRecordText(c->record, FORMAT_TEXT);
  uint8_t text[1 + SS_PSTR_MAX];
  text[0] = static_cast<uint8_t>(held.size());
  std::memcpy(text + 1, held.data(), held.size());
  xlsTableAppend(&c->formats, text, 1 + text[0]);
}

void addRow(Biff4ReaderContext* c) {
  const XlsRecord& r = c->record;
  xlsReaderRowSet(c->tables, xlsWord(r, 0), static_cast<int16_t>(xlsWord(r, ROW_FIRST) - 1),
                  static_cast<int16_t>(xlsWord(r, ROW_LAST) - 1), static_cast<int16_t>(xlsWord(r, ROW_HEIGHT)));
}

// A record ahead of the first cell. Answers a result that ends the reading
// (the password), else 0.
int16_t header(Biff4ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  switch (r.number) {
    case BIFF_PROTECT: c->protect = static_cast<int16_t>(xlsWord(r, 0)); break;
    case BIFF_DATEMODE: c->date1904 = xlsWord(r, 0) ? 1 : 0; break;
    case BIFF_CODEPAGE: c->charset = xlsCodePageCharset(xlsWord(r, 0), c->charset); break;
    case BIFF_DIMENSIONS:
      b->rows = xlsDimensionRows(r);
      b->columns = xlsDimensionColumns(r);
      break;
    case BIFF_ROW: addRow(c); break;
    case BIFF_FORMAT: addFormat(c); break;
    default: return xlsReadSheetRecord(r, BIFF4_READING, c->charset, c->tables, b);
  }
  return 0;
}

}  // namespace

bool biff4EndsHeader(uint16_t number) {
  switch (number) {
    case BIFF_EOF:
    case BIFF_BLANK:
    case BIFF_NUMBER:
    case BIFF_LABEL:
    case BIFF_BOOLERR:
    case BIFF_STRING:
    case BIFF_RK:
    case BIFF4_FORMULA: return true;
    default: return false;
  }
}

int16_t biff4ReadBegin(Biff4ReaderContext* c, CellBlock* b) {
  c->fileSize = fileSize(c->file);
  c->charset = CHRSET_ANSI;
  c->protect = 0;
  xlsForgetXfs(c->xfMemo);
  b->colMask = XLS_COLUMN_MASK;
  b->rowMask = XLS_ROW_MASK;
  for (int16_t& w : b->colWidths) w = BIFF4_DEFAULT_WIDTH;
  biff4Rewind(c);
  bool paletteRead = false;
  for (;;) {
    biff4ReadRecord(c);
    if (biff4EndsHeader(c->record.number)) break;
    if (int16_t r = header(c, b)) return r;
    if (c->record.number == BIFF_PALETTE) paletteRead = true;
  }
  if (!paletteRead) xlsUseDefaultPalette(c->tables);
  // The notes of the whole sheet, for the cells they belong to.
  while (c->record.number != BIFF_EOF) {
    if (c->record.number == BIFF_NOTE) xlsKeepNote(c->record, c->charset, c->tables);
    biff4ReadRecord(c);
  }
  biff4Rewind(c);
  return 0;
}
