// A cell's XF record as the CellBlock's format fields: number format,
// font, colour, alignment, protection, borders, row height and note.
#include <cstring>

#include "framework/sheet/formula.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/number_format.h"
#include "sheets/excel/common/xf_memo.h"
#include "sheets/excel/exl4/exl4.h"

namespace {

constexpr int XF_FONT = 0, XF_FORMAT = 1, XF_PROTECTION = 2, XF_ALIGNMENT = 4, XF_BORDERS = 8;
constexpr uint8_t XF_LOCKED = 0x01;
constexpr uint8_t XF_LINE_BITS = 0x07;
constexpr int16_t LARGE_FONT = 240;
constexpr int16_t LARGE_FONT_LEADING = 100;

// The format text of that number in file order; none past the FORMAT
// records read.
void numberFormat(const Biff4ReaderContext* c, CellBlock* b, int index) {
  XlsTableView formats(c->formats);
  const uint8_t* text = xlsNthText(formats, index);
  if (!text || text + 1 + text[0] > formats.data() + formats.size()) return;
  xlsSetCustomFormat(b, text + 1, text[0]);
}

// What the XF alone gives: number format, font, colour, alignment,
// protection and borders.
void xfFields(const Biff4ReaderContext* c, CellBlock* b, const uint8_t* xf) {
  b->locked = c->protect && (xf[XF_PROTECTION] & XF_LOCKED) ? 1 : 0;
  xlsCellFont(c->tables, xf[XF_FONT], b);
  numberFormat(c, b, xf[XF_FORMAT]);
  b->alignment = xlsAlignment(xf[XF_ALIGNMENT] & XF_LINE_BITS);
  b->borderTop = xlsBorderStyle(xf[XF_BORDERS] & XF_LINE_BITS);
  b->borderLeft = xlsBorderStyle(xf[XF_BORDERS + 1] & XF_LINE_BITS);
  b->borderBottom = xlsBorderStyle(xf[XF_BORDERS + 2] & XF_LINE_BITS);
  b->borderRight = xlsBorderStyle(xf[XF_BORDERS + 3] & XF_LINE_BITS);
}

}  // namespace

void biff4CellFormat(Biff4ReaderContext* c, CellBlock* b, uint16_t xfIndex) {
  b->shading = 0;
  b->rowHeight = 0;
  if (!xlsRecallXf(c->xfMemo, xfIndex, b)) {
    xlsDefaultCellFormat(b);
    uint8_t xf[BIFF4_XF_SIZE];
    if (!xlsFindXf(c->tables, xfIndex, sizeof xf, xf)) return;
    xfFields(c, b, xf);
    xlsKeepXf(c->xfMemo, xfIndex, b);
  }
  if (b->fontSize > LARGE_FONT) b->rowHeight = static_cast<int16_t>(b->fontSize + LARGE_FONT_LEADING);
  XlsRowEntry row;
  if (xlsReaderRowFind(c->tables, b->row, &row)) b->rowHeight = row.height;
  if (c->tables.noteCount > 0) xlsFindNote(c->tables.notes, b->row, b->column, b->note);
}
