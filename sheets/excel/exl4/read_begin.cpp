// SS_CMD_READ_BEGIN: the records ahead of the first cell (page, widths,
// fonts, formats, XF records, palette, names, row heights) into the context
// and the CellBlock, then every note of the file; the file rewound.
#include <algorithm>
#include <cstring>

#include "framework/sheet/fonts.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/sheet_tables.h"
#include "sheets/excel/exl4/exl4.h"

namespace {

constexpr const char* BIFF4_PASSWORD_MESSAGE = "Error:  *** File is Password Protected ***";

constexpr int FONT_OPTIONS = 2, FONT_COLOR = 4, FONT_NAME = 6;
constexpr int FORMAT_TEXT = 2;
constexpr int NAME_LENGTH = 3, NAME_EXPRESSION_LENGTH = 4, NAME_TEXT = 6;
constexpr int ROW_FIRST = 2, ROW_LAST = 4, ROW_HEIGHT = 6;

// The records that end the header pass: the first cell, or the end.
bool endsHeader(uint16_t number) {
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

void addFont(Biff4ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  XlsFont font{};
  font.height = static_cast<int16_t>(xlsWord(r, 0));
  font.bits = xlsWord(r, FONT_OPTIONS);
  font.color = xlsWord(r, FONT_COLOR);
  xlsKeepFont(r, FONT_NAME, font, &c->fonts, &c->fontCount, b);
}

void addFormat(Biff4ReaderContext* c) {
  const XlsRecord& r = c->record;
  uint8_t text[1 + SS_PSTR_MAX];
  int n = std::clamp(r.length - (FORMAT_TEXT + 1), 0, static_cast<int>(xlsByte(r, FORMAT_TEXT)));
  text[0] = static_cast<uint8_t>(n);
  std::memcpy(text + 1, r.data + FORMAT_TEXT + 1, static_cast<size_t>(n));
  xlsTableAppend(&c->formats, text, 1 + n);
}

void addXf(Biff4ReaderContext* c) {
  uint8_t xf[BIFF4_XF_SIZE] = {};
  std::memcpy(xf, c->record.data, std::min<size_t>(BIFF4_XF_SIZE, c->record.length));
  if (xlsTableAppend(&c->xfs, xf, BIFF4_XF_SIZE)) ++c->xfCount;
}

void addName(Biff4ReaderContext* c) {
  const XlsRecord& r = c->record;
  uint8_t text[1 + SS_PSTR_MAX];
  int nameLength = xlsByte(r, NAME_LENGTH);
  int n = std::clamp(r.length - NAME_TEXT, 0, nameLength);
  text[0] = static_cast<uint8_t>(n);
  std::memcpy(text + 1, r.data + NAME_TEXT, static_cast<size_t>(n));
  int from = NAME_TEXT + nameLength;
  int size = std::clamp(r.length - from, 0, static_cast<int>(xlsWord(r, NAME_EXPRESSION_LENGTH)));
  xlsKeepName(text, r.data + from, size, &c->nameTexts, &c->nameExpressions, &c->nameCount);
}

void addRow(Biff4ReaderContext* c) {
  const XlsRecord& r = c->record;
  xlsRowTableSet(c->rowTables, xlsWord(r, 0), static_cast<int16_t>(xlsWord(r, ROW_FIRST) - 1),
                 static_cast<int16_t>(xlsWord(r, ROW_LAST) - 1), static_cast<int16_t>(xlsWord(r, ROW_HEIGHT)));
}

// A record ahead of the first cell. Answers a result that ends the reading
// (the password), else 0.
int16_t header(Biff4ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  switch (r.number) {
    case BIFF_FILEPASS: ssSendText(ssMessageSink(), BIFF4_PASSWORD_MESSAGE); return ERR_FILE_LOCKED;
    case BIFF_PROTECT: c->protect = static_cast<int16_t>(xlsWord(r, 0)); break;
    case BIFF_DATEMODE: c->date1904 = xlsWord(r, 0) ? 1 : 0; break;
    case BIFF_LEFTMARGIN:
    case BIFF_RIGHTMARGIN:
    case BIFF_TOPMARGIN:
    case BIFF_BOTTOMMARGIN: xlsReadMargin(r, b); break;
    case BIFF_PRINTHEADERS:
    case BIFF_PRINTGRIDLINES: xlsReadPrintFlags(r, b); break;
    case BIFF_CODEPAGE: c->charset = xlsCodePageCharset(xlsWord(r, 0), c->charset); break;
    case BIFF_PLS: xlsReadPls(r, b); break;
    case BIFF_COLINFO: xlsReadColumnWidths(r, b, false, 0); break;
    case BIFF_PALETTE: xlsReadPalette(r, &c->palette, &c->paletteCount); break;
    case BIFF_SETUP: xlsReadSetup(r, b, true); break;
    case BIFF_DIMENSIONS:
      b->rows = static_cast<int16_t>(std::min<int>(xlsWord(r, 2), XLS_ROW_MASK + 1));
      b->columns = static_cast<int16_t>(std::min<int>(xlsWord(r, 6), XLS_LAST_COLUMN + 1));
      break;
    case BIFF_ROW: addRow(c); break;
    case BIFF4_NAME: addName(c); break;
    case BIFF4_FONT: addFont(c, b); break;
    case BIFF_FORMAT: addFormat(c); break;
    case BIFF4_XF: addXf(c); break;
    case BIFF_NOTE: xlsKeepNote(r, c->charset, &c->notes, &c->noteCount); break;
    default: break;
  }
  return 0;
}

}  // namespace

int16_t biff4ReadBegin(Biff4ReaderContext* c, CellBlock* b) {
  c->fileSize = fileSize(c->file);
  c->charset = CHRSET_ANSI;
  c->protect = 0;
  b->colMask = XLS_COLUMN_MASK;
  b->rowMask = XLS_ROW_MASK;
  for (int16_t& w : b->colWidths) w = BIFF4_DEFAULT_WIDTH;
  biff4Rewind(c);
  bool paletteRead = false;
  for (;;) {
    biff4ReadRecord(c);
    if (endsHeader(c->record.number)) break;
    if (int16_t r = header(c, b)) return r;
    if (c->record.number == BIFF_PALETTE) paletteRead = true;
  }
  if (!paletteRead) {
    xlsTableFree(&c->palette);
    xlsTableAppend(&c->palette, XLS_DEFAULT_PALETTE, sizeof XLS_DEFAULT_PALETTE);
    c->paletteCount = XLS_DEFAULT_PALETTE_COUNT;
  }
  // The notes of the whole sheet, for the cells they belong to.
  while (c->record.number != BIFF_EOF) {
    if (c->record.number == BIFF_NOTE) xlsKeepNote(c->record, c->charset, &c->notes, &c->noteCount);
    biff4ReadRecord(c);
  }
  biff4Rewind(c);
  return 0;
}
