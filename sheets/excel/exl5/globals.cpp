// SS_CMD_READ_BEGIN: the workbook's globals (fonts, formats, XF records,
// names, sheets, palette) and the first sheet's page, window and widths
// into the context and the CellBlock; the size and widths of every later
// sheet; where each sheet's rows go in the one stacked sheet.
#include <algorithm>
#include <cstring>

#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/sheet_setup.h"
#include "sheets/excel/common/sheet_tables.h"
#include "sheets/excel/exl5/exl5.h"

namespace {

constexpr XlsSheetReading BIFF5_READING = {.fontRecord = BIFF5_FONT,
                                           .fontNameAt = 14,
                                           .fontUnderlineAt = 10,
                                           .xfRecord = BIFF5_XF,
                                           .xfSize = BIFF5_XF_SIZE,
                                           .nameRecord = BIFF5_NAME,
                                           .nameTextAt = 14,
                                           .builtinNames = true,
                                           .keepPage = false,
                                           .zeroWidth = BIFF5_DEFAULT_WIDTH};

constexpr int BOUNDSHEET_OPTIONS = 4, BOUNDSHEET_NAME = 6;
constexpr int FORMAT_NUMBER = 0, FORMAT_TEXT = 2;

// Which substream a record lies in while the stream is scanned.
struct Scan {
  int depth = 0;  // substreams open: 1 in a sheet, 2 in a chart inside it
  int part = -1;  // 0 the globals, 1 + i sheet i
  bool paletteRead = false;
  int32_t externCount = -1;  // where the globals' EXTERNCOUNT lies
};

// FORMAT: the entry as the walk over the table expects it, whatever the
// record's own length says: number, length byte, that many characters.
void addFormat(Biff5ReaderContext* c) {
  const XlsRecord& r = c->record;
  if (r.length < FORMAT_TEXT + 1) return;
  ByteCursor text = xlsRecordText(r, FORMAT_TEXT);
  uint8_t entry[FORMAT_TEXT + 1 + SS_PSTR_MAX];
  putLe16(entry, xlsWord(r, FORMAT_NUMBER));
  entry[FORMAT_TEXT] = static_cast<uint8_t>(text.size());
  std::memcpy(entry + FORMAT_TEXT + 1, text.data(), text.size());
  xlsTableAppend(&c->formats, entry, FORMAT_TEXT + 1 + static_cast<int>(text.size()));
}

void addSheet(Biff5ReaderContext* c) {
  const XlsRecord& r = c->record;
  if (c->sheetCount >= BIFF5_MAX_SHEETS) return;
  ByteCursor held = xlsRecordText(r, BOUNDSHEET_NAME);
  uint8_t name[1 + SS_PSTR_MAX];
  name[0] = static_cast<uint8_t>(held.size());
  std::memcpy(name + 1, held.data(), held.size());
  if (!xlsTableAppend(&c->sheetNames, name, 1 + name[0])) return;
  c->sheets[c->sheetCount++].options = xlsWord(r, BOUNDSHEET_OPTIONS);
}

// A record of the globals or of the first sheet. Answers a result that
// ends the reading (the password), else 0.
int16_t firstPart(Biff5ReaderContext* c, CellBlock* b, Scan& scan) {
  const XlsRecord& r = c->record;
  switch (r.number) {
    case BIFF_CODEPAGE: c->charset = xlsCodePageCharset(xlsWord(r, 0), CHRSET_MAC_TO_ANSI); break;
    case BIFF_DATEMODE: c->date1904 = xlsWord(r, 0) ? 1 : 0; break;
    case BIFF_PROTECT: c->protect = xlsWord(r, 0) ? 1 : 0; break;
    case BIFF_FORMAT: addFormat(c); break;
    case BIFF_BOUNDSHEET: addSheet(c); break;
    case BIFF_EXTERNCOUNT:
      // Read once the sheets' names are known: the BOUNDSHEETs come later.
      if (scan.part == 0 && scan.externCount < 0) scan.externCount = r.start;
      break;
    case BIFF_DIMENSIONS:
      b->columns = xlsDimensionColumns(r);
      b->rows = c->sheets[0].rows = xlsDimensionRows(r);
      break;
    case BIFF_HORIZONTALPAGEBREAKS:
    case BIFF_VERTICALPAGEBREAKS: xlsReplaceBreaks(r, b); break;
    case BIFF_WINDOW2: xlsReadWindow2(r, b); break;
    case BIFF_PANE: xlsReadPane(r, c->tables.rowTables, b, BIFF5_SPLIT); break;
    default:
      if (r.number == BIFF_PALETTE) scan.paletteRead = true;
      return xlsReadSheetRecord(r, BIFF5_READING, c->charset, c->tables, b);
  }
  return 0;
}

// A record of a later sheet: its size, and the widths it needs.
void laterSheet(Biff5ReaderContext* c, CellBlock* b, int sheet) {
  const XlsRecord& r = c->record;
  if (r.number == BIFF_DIMENSIONS) {
    c->sheets[sheet].rows = xlsDimensionRows(r);
    int16_t columns = xlsDimensionColumns(r);
    if (columns > b->columns) b->columns = columns;
  } else if (r.number == BIFF_COLINFO) {
    xlsReadColumnWidths(r, b, true, BIFF5_DEFAULT_WIDTH);
  }
}

// Follows the substreams: a BOF opens one (a sheet's own where none is
// open), an EOF closes the innermost. False when the scan is over.
bool track(Biff5ReaderContext* c, Scan& scan) {
  const XlsRecord& r = c->record;
  if (r.number == BIFF5_BOF) {
    if (scan.depth++ == 0) {
      ++scan.part;
      int sheet = scan.part - 1;
      if (sheet >= BIFF5_MAX_SHEETS) return false;
      if (sheet >= 0) {
        c->sheets[sheet].start = r.start;
        c->streamSheets = static_cast<int16_t>(sheet + 1);
      }
    }
  } else if (r.number == BIFF_EOF && scan.depth > 0) {
    --scan.depth;
  }
  return true;
}

int16_t scanBook(Biff5ReaderContext* c, CellBlock* b) {
  Scan scan;
  for (;;) {
    biff5ReadRecord(c);
    if (c->input.atEnd) {
      // The stream ends inside a substream, or before a sheet its
      // BOUNDSHEET names: the workbook is cut off.
      if (scan.depth > 0 || c->streamSheets < c->sheetCount) ssThrow(ERR_DAMAGED);
      break;
    }
    if (!track(c, scan)) break;
    // Records of a chart inside a sheet, and between substreams, are passed over.
    if (scan.depth != 1 || c->record.number == BIFF5_BOF) continue;
    if (scan.part <= 1) {
      if (int16_t r = firstPart(c, b, scan)) return r;
    } else {
      laterSheet(c, b, scan.part - 1);
    }
  }
  if (scan.externCount >= 0) {
    biff5SeekBook(c, scan.externCount);
    biff5ReadRecord(c);
    biff5ReadExternSheets(c, &c->globalsMap);
  }
  if (!scan.paletteRead) xlsUseDefaultPalette(c->tables);
  return 0;
}

// Each sheet's rows start one empty row past the rows of the sheets read
// before it; hidden sheets, sheets of another kind and empty ones take none.
void placeSheets(Biff5ReaderContext* c, CellBlock* b) {
  int32_t offset = 0, end = 0;
  int sheets = biff5SheetsToRead(c);
  for (int i = 0; i < sheets; ++i) {
    Biff5Sheet& s = c->sheets[i];
    s.rowOffset = offset;
    if (s.options != 0 || s.rows <= 0) continue;
    end = offset + s.rows;
    offset = end + 1;
  }
  b->rows = static_cast<int16_t>(std::min<int32_t>(end, INT16_MAX));
}

}  // namespace

int16_t biff5ReadBegin(Biff5ReaderContext* c, CellBlock* b) {
  c->rowOffset = 0;
  c->sheetCount = c->streamSheets = 0;
  c->charset = CHRSET_ANSI;
  c->tables.noteCount = 0;
  c->protect = 0;
  xlsForgetXfs(c->xfMemo);
  b->colMask = XLS_COLUMN_MASK;
  b->rowMask = XLS_ROW_MASK;
  for (int16_t& w : b->colWidths) w = BIFF5_DEFAULT_WIDTH;
  if (int16_t opened = biff5OpenBook(c)) return opened;
  if (int16_t r = scanBook(c, b)) return r;
  placeSheets(c, b);
  c->sheetIndex = 0;
  c->inSheet = 0;
  b->row = 0;
  return 0;
}
