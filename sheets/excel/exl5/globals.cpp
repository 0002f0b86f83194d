// SS_CMD_READ_BEGIN: the workbook's globals (fonts, formats, XF records,
// names, sheets, palette) and the first sheet's page, window and widths
// into the context and the CellBlock; the size and widths of every later
// sheet; where each sheet's rows go in the one stacked sheet.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "framework/sheet/fonts.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/sheet_setup.h"
#include "sheets/excel/common/sheet_tables.h"
#include "sheets/excel/exl5/exl5.h"

namespace {

constexpr const char* BIFF5_PASSWORD_MESSAGE = "Error:  *** File is Password Protected ***";

// The names a built-in NAME record holds by code.
constexpr const char* BIFF5_BUILTIN_NAMES[] = {
    "Consolidate_Area", "Auto_Open", "Auto_Close", "Extract",       "Database",        "Criteria",    "Print_Area",
    "Print_Titles",     "Recorder",  "Data_Form",  "Auto_Activate", "Auto_Deactivate", "Sheet_Title",
};
constexpr uint8_t NAME_BUILTIN = 0x20;
constexpr int NAME_LENGTH = 3, NAME_EXPRESSION_LENGTH = 4, NAME_TEXT = 14;

constexpr int FONT_OPTIONS = 2, FONT_COLOR = 4, FONT_UNDERLINE = 10, FONT_NAME = 14;
constexpr uint8_t FONT_UNDERLINED = 0x03;
constexpr int BOUNDSHEET_OPTIONS = 4, BOUNDSHEET_NAME = 6;
constexpr int FORMAT_HEAD = 3;  // number word, length byte

// Which substream a record lies in while the stream is scanned.
struct Scan {
  int depth = 0;  // substreams open: 1 in a sheet, 2 in a chart inside it
  int part = -1;  // 0 the globals, 1 + i sheet i
  bool paletteRead = false;
  int32_t externCount = -1;  // where the globals' EXTERNCOUNT lies
};

void addFont(Biff5ReaderContext* c, CellBlock* b) {
  const XlsRecord& r = c->record;
  XlsFont font{};
  font.height = static_cast<int16_t>(xlsWord(r, 0));
  font.bits = xlsWord(r, FONT_OPTIONS);
  if (xlsByte(r, FONT_UNDERLINE) & FONT_UNDERLINED) font.bits |= XLS_FONT_UNDERLINE;
  font.color = xlsWord(r, FONT_COLOR);
  xlsKeepFont(r, FONT_NAME, font, &c->fonts, &c->fontCount, b);
}

void addFormat(Biff5ReaderContext* c) {
  const XlsRecord& r = c->record;
  if (r.length < FORMAT_HEAD) return;
  // The entry as the walk over the table expects it, whatever the record's
  // own length says: number, length byte, that many characters.
  uint8_t entry[FORMAT_HEAD + SS_PSTR_MAX];
  int n = std::min<int>(r.data[2], r.length - FORMAT_HEAD);
  std::memcpy(entry, r.data, 2);
  entry[2] = static_cast<uint8_t>(n);
  std::memcpy(entry + FORMAT_HEAD, r.data + FORMAT_HEAD, static_cast<size_t>(n));
  xlsTableAppend(&c->formats, entry, FORMAT_HEAD + n);
}

void addXf(Biff5ReaderContext* c) {
  uint8_t xf[BIFF5_XF_SIZE] = {};
  std::memcpy(xf, c->record.data, std::min<size_t>(BIFF5_XF_SIZE, c->record.length));
  if (xlsTableAppend(&c->xfs, xf, BIFF5_XF_SIZE)) ++c->xfCount;
}

// A name's text and expression go in together, or neither does, so that a
// name's number finds both.
void addName(Biff5ReaderContext* c) {
  const XlsRecord& r = c->record;
  uint8_t text[1 + SS_PSTR_MAX];
  int nameLength = xlsByte(r, NAME_LENGTH);
  if (xlsByte(r, 0) & NAME_BUILTIN) {
    uint8_t code = xlsByte(r, NAME_TEXT);
    char unknown[16];
    const char* name = unknown;
    if (code < std::size(BIFF5_BUILTIN_NAMES))
      name = BIFF5_BUILTIN_NAMES[code];
    else
      std::snprintf(unknown, sizeof unknown, "Builtin_%d", code);
    text[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(text + 1, name, text[0]);
  } else {
    int n = std::clamp(r.length - NAME_TEXT, 0, nameLength);
    text[0] = static_cast<uint8_t>(n);
    std::memcpy(text + 1, r.data + NAME_TEXT, static_cast<size_t>(n));
  }
  int from = NAME_TEXT + nameLength;
  int size = std::clamp(r.length - from, 0, static_cast<int>(xlsWord(r, NAME_EXPRESSION_LENGTH)));
  xlsKeepName(text, r.data + from, size, &c->nameTexts, &c->nameExpressions, &c->nameCount);
}

void addSheet(Biff5ReaderContext* c) {
  const XlsRecord& r = c->record;
  if (c->sheetCount >= BIFF5_MAX_SHEETS) return;
  uint8_t name[1 + SS_PSTR_MAX];
  int n = std::clamp(r.length - (BOUNDSHEET_NAME + 1), 0, static_cast<int>(xlsByte(r, BOUNDSHEET_NAME)));
  name[0] = static_cast<uint8_t>(n);
  std::memcpy(name + 1, r.data + BOUNDSHEET_NAME + 1, static_cast<size_t>(n));
  if (!xlsTableAppend(&c->sheetNames, name, 1 + n)) return;
  c->sheets[c->sheetCount++].options = xlsWord(r, BOUNDSHEET_OPTIONS);
}

int16_t dimensionRows(const XlsRecord& r) {
  return static_cast<int16_t>(std::min<int>(xlsWord(r, 2), 2 * XLS_ROW_TABLE_ROWS));
}
int16_t dimensionColumns(const XlsRecord& r) {
  return static_cast<int16_t>(std::min<int>(xlsWord(r, 6), XLS_LAST_COLUMN + 1));
}

// A record of the globals or of the first sheet. Answers a result that
// ends the reading (the password), else 0.
int16_t firstPart(Biff5ReaderContext* c, CellBlock* b, Scan& scan) {
  const XlsRecord& r = c->record;
  switch (r.number) {
    case BIFF_FILEPASS: ssSendText(ssMessageSink(), BIFF5_PASSWORD_MESSAGE); return ERR_FILE_LOCKED;
    case BIFF_CODEPAGE: c->charset = xlsCodePageCharset(xlsWord(r, 0), CHRSET_MAC_TO_ANSI); break;
    case BIFF_DATEMODE: c->date1904 = xlsWord(r, 0) ? 1 : 0; break;
    case BIFF_PROTECT: c->protect = xlsWord(r, 0) ? 1 : 0; break;
    case BIFF5_FONT: addFont(c, b); break;
    case BIFF_FORMAT: addFormat(c); break;
    case BIFF5_XF: addXf(c); break;
    case BIFF5_NAME: addName(c); break;
    case BIFF_PALETTE:
      xlsReadPalette(r, &c->palette, &c->paletteCount);
      scan.paletteRead = true;
      break;
    case BIFF_BOUNDSHEET: addSheet(c); break;
    case BIFF_EXTERNCOUNT:
      // Read once the sheets' names are known: the BOUNDSHEETs come later.
      if (scan.part == 0 && scan.externCount < 0) scan.externCount = r.start;
      break;
    case BIFF_DIMENSIONS:
      b->columns = dimensionColumns(r);
      b->rows = c->sheets[0].rows = dimensionRows(r);
      break;
    case BIFF_COLINFO: xlsReadColumnWidths(r, b, false, BIFF5_DEFAULT_WIDTH); break;
    case BIFF_LEFTMARGIN:
    case BIFF_RIGHTMARGIN:
    case BIFF_TOPMARGIN:
    case BIFF_BOTTOMMARGIN: xlsReadMargin(r, b); break;
    case BIFF_PRINTHEADERS:
    case BIFF_PRINTGRIDLINES: xlsReadPrintFlags(r, b); break;
    case BIFF_SETUP: xlsReadSetup(r, b, false); break;
    case BIFF_PLS: xlsReadPls(r, b); break;
    case BIFF_HORIZONTALPAGEBREAKS:
    case BIFF_VERTICALPAGEBREAKS: xlsReplaceBreaks(r, b); break;
    case BIFF_NOTE: xlsKeepNote(r, c->charset, &c->notes, &c->noteCount); break;
    case BIFF_WINDOW2: xlsReadWindow2(r, b); break;
    case BIFF_PANE: xlsReadPane(r, c->rowTables, b, BIFF5_SPLIT); break;
    default: break;
  }
  return 0;
}

// A record of a later sheet: its size, and the widths it needs.
void laterSheet(Biff5ReaderContext* c, CellBlock* b, int sheet) {
  const XlsRecord& r = c->record;
  if (r.number == BIFF_DIMENSIONS) {
    c->sheets[sheet].rows = dimensionRows(r);
    int16_t columns = dimensionColumns(r);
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
    if (c->input.atEnd || !track(c, scan)) break;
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
  if (!scan.paletteRead) {
    xlsTableFree(&c->palette);
    xlsTableAppend(&c->palette, XLS_DEFAULT_PALETTE, sizeof XLS_DEFAULT_PALETTE);
    c->paletteCount = XLS_DEFAULT_PALETTE_COUNT;
  }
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
  c->noteCount = 0;
  c->protect = 0;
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
