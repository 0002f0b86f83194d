// SS_CMD_WRITE_END: the whole worksheet in one pass: the sheet-wide records
// from the CellBlock and the collected tables, the cell records from the
// temporary cell stream, the notes, the window, EOF.
#include <algorithm>
#include <cstring>

#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/print_records.h"
#include "sheets/excel/common/write_formats.h"
#include "sheets/excel/common/write_sheet.h"
#include "sheets/excel/exl4/writer.h"

namespace {

// Writes the finished Excel 4.0 worksheet to the destination file, after the cells have been
// gathered. biff4WriteEnd points the output at the destination, then calls the helpers in record
// order, since fonts, formats, XFs and column widths must stand ahead of the cells that use them.
// The helpers share the writer context: its tables supply fonts, rows and notes, and its temporary
// stream supplies the cell records, copied through unchanged. Page, column and window settings
// come from the CellBlock. Failures in the copy leave by ssThrow.
constexpr uint16_t BOF_WORKSHEET = 0x0010;
constexpr uint16_t CODEPAGE_ANSI = 1252;
constexpr uint16_t WSBOOL_OPTIONS = 0x04C1;
// WRITEACCESS: a length byte, then the user name padded with spaces.
constexpr int WRITEACCESS_LENGTH = 32, WRITEACCESS_NAME = 18;
constexpr const char* WRITER_NAME = "Kalvex Converters";
// One byte of the record goes to the length, so the name may fill at most the other 31.
static_assert(WRITEACCESS_NAME <= WRITEACCESS_LENGTH - 1);

constexpr uint16_t SETUP_SCALE = 100;

// COLINFO: a column's width word holds 182 in its low byte.
constexpr uint8_t WIDTH_LOW_BYTE = 182;
constexpr int16_t EMPTY_COLUMN_WIDTH = 9;

constexpr int COPY_CHUNK = 512;

// WINDOW1 and WINDOW2; a split measured out in twips: its columns as the
// reader measures them, its rows from 255.
constexpr uint16_t WINDOW1[] = {680, 100, 11420, 7720, 0};
// The two differ only in bit 0x08, which marks the panes as frozen.
constexpr uint16_t WINDOW2_FROZEN = 0x00BE, WINDOW2_SPLIT = 0x00B6;
// The measures taken from BIFF4_SPLIT follow the reader's when those change; the row start, row
// margin and first row limit are the writer's own.
constexpr XlsSplitMeasures WRITTEN_SPLIT = {.columnStart = BIFF4_SPLIT.columnStart,
                                            .character = BIFF4_SPLIT.character,
                                            .columnMargin = BIFF4_SPLIT.columnMargin,
                                            .defaultWidth = BIFF4_DEFAULT_WIDTH,
                                            .firstRowLimit = 0,
                                            .rowStart = 255,
                                            .rowHeight = BIFF4_SPLIT.rowHeight,
                                            .rowMargin = 0};

void word(Biff4WriterContext* c, uint16_t number, uint16_t value) {
  uint8_t body[2];
  putLe16(body, value);
  xlsPutRecord(c, number, body, sizeof body);
}

// Each value takes two bytes of body, so a list may hold at most 16; SETUP's six are the longest
// here.
void words(Biff4WriterContext* c, uint16_t number, std::initializer_list<uint16_t> values) {
  uint8_t body[32];
  size_t n = 0;
  for (uint16_t v : values) putLe16(body + 2 * n++, v);
  xlsPutRecord(c, number, body, static_cast<uint16_t>(2 * n));
}

void breaks(Biff4WriterContext* c, uint16_t number, int16_t count, SizedHandle list) {
  if (count <= 0 || !list) return;
  MemLock held(list);
  const auto* stored = static_cast<const uint8_t*>(held.get());
  // The count is held to the words the handle really has, then to what fits in one record after
  // the count word.
  int n = std::min<int>(count, static_cast<int>(memSize(list) / 2));
  n = std::min(n, (XLS_RECORD_SIZE - 2) / 2);
  uint8_t body[XLS_RECORD_SIZE];
  putLe16(body, static_cast<uint16_t>(n));
  for (int i = 0; i < n; ++i) {
    size_t at = 2 * static_cast<size_t>(i);
    // Each stored break goes out one lower: breaks 11 and 21 give the words 2, 10, 20 and a length
    // of 6.
    putLe16(body + 2 + at, static_cast<uint16_t>(le16(stored + at) - 1));
  }
  xlsPutRecord(c, number, body, static_cast<uint16_t>(2 + 2 * n));
}

void setup(Biff4WriterContext* c, const CellBlock* b) {
  // A square page counts as landscape, as only a width below the height sets the portrait bit.
  uint16_t options = b->pageWidth < b->pageHeight ? BIFF_SETUP_PORTRAIT : 0;
  words(c, BIFF_SETUP, {xlsSetupPaper(b->pageHeight, b->pageWidth), SETUP_SCALE, 1, 1, 1, options});
}

void pageRecords(Biff4WriterContext* c, const CellBlock* b) {
  xlsPutMargins(c, b);
  uint8_t pls[BIFF_PLS_RECORD + XLS_MAC_PRINT_RECORD];
  putLe16(pls, BIFF_PLS_MACINTOSH);
  // The reference names the tail of pls, so xlsPageDefaults fills the record in place behind the
  // leading word.
  uint8_t(&record)[XLS_MAC_PRINT_RECORD] = *reinterpret_cast<uint8_t(*)[XLS_MAC_PRINT_RECORD]>(pls + BIFF_PLS_RECORD);
  xlsPageDefaults(b->pageHeight, b->pageWidth, record);
  xlsPutRecord(c, BIFF_PLS, pls, sizeof pls);
  setup(c, b);
}

void columns(Biff4WriterContext* c, const CellBlock* b) {
  int used = std::clamp<int>(b->columns, 0, SS_COLUMNS);
  for (int col = 0; col < used; ++col) {
    // Width 0 means none was set and becomes 9; the bytes 182 and 9 then read as the word 2486.
    int16_t width = b->colWidths[col] == 0 ? EMPTY_COLUMN_WIDTH : b->colWidths[col];
    uint8_t body[11] = {};
    putLe16(body, static_cast<uint16_t>(col));
    putLe16(body + 2, static_cast<uint16_t>(col));
    body[4] = WIDTH_LOW_BYTE;
    // The whole width has one byte, so a negative width becomes 0 and one above 255 becomes 255.
    body[5] = static_cast<uint8_t>(std::clamp<int16_t>(width, 0, UINT8_MAX));
    putLe16(body + 6, XLS_DEFAULT_CELL_XF);
    xlsPutRecord(c, BIFF_COLINFO, body, sizeof body);
  }
}

void copyCells(Biff4WriterContext* c) {
  int32_t size = fileSize(c->cellStream);
  if (size < 0) ssThrow(ERR_IO);
  // The stream was last used for writing, so reading has to go back to its start.
  if (ResultCode sought = fileSeek(c->cellStream, 0, FILE_SEEK_START)) ssThrow(sought);
  uint8_t chunk[COPY_CHUNK];
  for (int32_t done = 0; done < size;) {
    int16_t want = static_cast<int16_t>(std::min<int32_t>(COPY_CHUNK, size - done));
    int16_t got = fileRead(c->cellStream, chunk, want);
    // A read of nothing before the known size is reached counts as an error; otherwise the loop
    // would never end.
    if (got <= 0) ssThrow(got < 0 ? got : ERR_EOF);
    xlsPutBytes(c, chunk, got);
    // Counts what was read, not what was asked, so short reads are made up: 1300 bytes normally go
    // as 512, 512 and 276.
    done += got;
  }
}

void notes(Biff4WriterContext* c) {
  XlsTableView view(c->notes);
  for (int i = 0; i < c->noteCount; ++i) {
    XlsNote n;
    std::memcpy(&n, view.data() + i * sizeof n, sizeof n);
    uint8_t body[6 + SS_PSTR_MAX];
    putLe16(body, static_cast<uint16_t>(n.row));
    putLe16(body + 2, static_cast<uint16_t>(n.column));
    // The text's length byte widens to a word here, and the characters follow without it: a
    // 5-character note makes an 11-byte body.
    putLe16(body + 4, n.text[0]);
    std::memcpy(body + 6, n.text + 1, n.text[0]);
    xlsPutRecord(c, BIFF_NOTE, body, static_cast<uint16_t>(6 + n.text[0]));
  }
}

void window(Biff4WriterContext* c, const CellBlock* b) {
  // A sheet without a split gets none of the window records.
  if (b->splitRow <= 0 && b->splitColumn <= 0) return;
  uint8_t window1[sizeof WINDOW1];
  for (size_t i = 0; i < std::size(WINDOW1); ++i) putLe16(window1 + 2 * i, WINDOW1[i]);
  xlsPutRecord(c, BIFF_WINDOW1, window1, sizeof window1);
  words(c, BIFF_WINDOW2,
        {b->frozen ? WINDOW2_FROZEN : WINDOW2_SPLIT, static_cast<uint16_t>(b->topRow),
         static_cast<uint16_t>(b->leftColumn), 0, 0});
  int32_t x, y, top, left;
  if (b->frozen) {
    // Frozen panes are placed by counts of columns and rows, not twips. With 2 rows frozen and
    // topRow 5, y is 2 and the lower pane starts at row 7.
    x = std::max<int16_t>(b->splitColumn, 0);
    y = std::max<int16_t>(b->splitRow, 0);
    top = b->splitRow + b->topRow;
    left = b->splitColumn + b->leftColumn;
  } else {
    x = xlsSplitAcross(b, WRITTEN_SPLIT);
    // The row tables are needed because the distance down depends on the heights of the rows above
    // the split.
    y = xlsSplitDown(b, c->rowTables, WRITTEN_SPLIT);
    top = b->splitRow;
    left = b->splitColumn;
  }
  words(c, BIFF_PANE,
        {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(top), static_cast<uint16_t>(left),
         static_cast<uint16_t>(b->activePane)});
}

}  // namespace

int16_t biff4WriteEnd(Biff4WriterContext* c, CellBlock* b) {
  xlsSetTarget(c, c->file);
  words(c, BIFF4_BOF, {BIFF4_VERSION, BOF_WORKSHEET, 0});
  uint8_t access[WRITEACCESS_LENGTH];
  std::memset(access, ' ', sizeof access);
  access[0] = WRITEACCESS_NAME;
  std::copy_n(WRITER_NAME, std::min<size_t>(std::strlen(WRITER_NAME), WRITEACCESS_NAME), access + 1);
  xlsPutRecord(c, BIFF_WRITEACCESS, access, sizeof access);
  word(c, BIFF_CODEPAGE, CODEPAGE_ANSI);
  word(c, BIFF_DATEMODE, c->date1904 ? 1 : 0);
  word(c, BIFF_PRINTHEADERS, (b->printOptions & SS_PRINT_HEADINGS) ? 1 : 0);
  word(c, BIFF_PRINTGRIDLINES, (b->printOptions & SS_PRINT_GRIDLINES) ? 1 : 0);
  word(c, BIFF_SAVERECALC, 1);
  word(c, BIFF_GRIDSET, 1);
  word(c, BIFF_WSBOOL, WSBOOL_OPTIONS);
  breaks(c, BIFF_HORIZONTALPAGEBREAKS, b->rowBreakCount, b->rowBreaks);
  breaks(c, BIFF_VERTICALPAGEBREAKS, b->colBreakCount, b->colBreaks);
  xlsPutFonts(c, c->fonts, c->fontCount, BIFF4_FONT_RECORD);
  pageRecords(c, b);
  biff4PutFormats(c);
  biff4PutXfs(c);
  columns(c, b);
  // The row and column ends are one past the last, counted from 0: 10 rows by 4 columns give 0,
  // 10, 0, 4, 0.
  words(c, BIFF_DIMENSIONS,
        {0, static_cast<uint16_t>(std::max<int16_t>(b->rows, 0)), 0,
         static_cast<uint16_t>(std::clamp<int>(b->columns, 0, SS_COLUMNS)), 0});
  xlsPutRows(c, c->rowTables);
  copyCells(c);
  notes(c);
  window(c, b);
  xlsPutRecord(c, BIFF_EOF, nullptr, 0);
  xlsSetTarget(c, c->file);
  return 0;
}
