/*
 * Moves the page, window, pane, column and break records of a sheet into its CellBlock. The order
 * of records matters for panes: xlsReadPane goes by the frozen flag, top row and left column that
 * xlsReadWindow2 stored, and measures a split with the column widths and row heights gathered so
 * far. Values are clamped or checked before they are narrowed to the block's 16-bit fields where a
 * large one would change its meaning.
 */
#include "sheets/excel/common/sheet_setup.h"

#include <algorithm>
#include <utility>

#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"

namespace {

constexpr int16_t LETTER_WIDTH = 12240, LETTER_HEIGHT = 15840;
constexpr int LAST_COLUMN = SS_COLUMNS - 1;
constexpr int DIMENSIONS_ROWS = 2, DIMENSIONS_COLUMNS = 6;

int16_t* marginOf(uint16_t number, CellBlock* b) {
  switch (number) {
    case BIFF_LEFTMARGIN: return &b->leftMargin;
    case BIFF_RIGHTMARGIN: return &b->rightMargin;
    case BIFF_TOPMARGIN: return &b->topMargin;
    default: return &b->bottomMargin;
  }
}

// Walks from the leftmost visible column and stops when less than half of the next one is left,
// which rounds the split to the nearest column edge. With columnStart 0, leftColumn 0 and columns
// of 1000 twips, a split of 1400 gives column 1 and one of 1500 gives column 2.
int16_t splitColumn(int32_t split, const CellBlock* b, const XlsSplitMeasures& m) {
  if (split <= 0) return 0;
  int32_t done = m.columnStart;
  int col = b->leftColumn < 0 ? 0 : b->leftColumn;
  for (; col < LAST_COLUMN; ++col) {
    int32_t width = b->colWidths[col] > 0 ? b->colWidths[col] : m.defaultWidth;
    int32_t twips = width * m.character + m.columnMargin;
    if (split - done < twips / 2) break;
    done += twips;
  }
  return static_cast<int16_t>(col);
}

int16_t splitRow(const XlsRowTables& rows, int32_t split, const CellBlock* b, const XlsSplitMeasures& m) {
  if (split <= 0) return 0;
  // A split this close to the top answers row 1 whatever the top row is.
  if (split <= m.firstRowLimit) return 1;
  int32_t done = m.rowStart;
  int32_t row = b->topRow < 0 ? 0 : b->topRow;
  for (; row < XLS_LAST_ROW; ++row) {
    XlsRowEntry e;
    // A row with no entry, or with a height of 0, counts with the default height; the margin is
    // added in both cases.
    int32_t height = xlsRowTableFind(rows, row, &e) && e.height > 0 ? e.height : m.rowHeight;
    height += m.rowMargin;
    if (split - done < height / 2) break;
    done += height;
  }
  return static_cast<int16_t>(row);
}

}  // namespace

void xlsReadMargin(const XlsRecord& r, CellBlock* b) {
  // The cast below drops the fraction of a twip. The range test is negated because a NaN fails
  // both comparisons and so is turned away too.
  double twips = xlsDouble(r, 0) * XLS_TWIPS_PER_INCH;
  // A margin a word cannot hold (or no number at all) leaves the default.
  if (!(twips >= 0 && twips <= INT16_MAX)) return;
  *marginOf(r.number, b) = static_cast<int16_t>(twips);
}

void xlsReadPrintFlags(const XlsRecord& r, CellBlock* b) {
  uint16_t bits = r.number == BIFF_PRINTHEADERS ? SS_PRINT_HEADINGS : SS_PRINT_GRIDLINES;
  // Just the value 1 turns the option on; another value clears its bit and leaves the other
  // options alone.
  if (xlsWord(r, 0) == 1)
    b->printOptions = static_cast<int16_t>(b->printOptions | bits);
  else
    b->printOptions = static_cast<int16_t>(b->printOptions & ~bits);
}

void xlsReadSetup(const XlsRecord& r, CellBlock* b, bool keepPage) {
  int16_t width = keepPage ? b->pageWidth : LETTER_WIDTH, height = keepPage ? b->pageHeight : LETTER_HEIGHT;
  xlsPaperSize(xlsWord(r, 0), &width, &height);
  // The swap also applies to a fallback page: letter becomes 15840 by 12240. A record too short to
  // hold the options reads them as 0 and so counts as landscape.
  if (!(xlsWord(r, BIFF_SETUP_OPTIONS) & BIFF_SETUP_PORTRAIT)) std::swap(width, height);
  b->pageWidth = width;
  b->pageHeight = height;
}

void xlsReadPls(const XlsRecord& r, CellBlock* b) {
  // xlsMacPrintPage gets a bare pointer with no length, so the whole print record must be present
  // first.
  if (xlsWord(r, 0) != BIFF_PLS_MACINTOSH || r.length < BIFF_PLS_RECORD + XLS_MAC_PRINT_RECORD) return;
  xlsMacPrintPage(r.data + BIFF_PLS_RECORD, &b->pageWidth, &b->pageHeight);
}

void xlsReadWindow2(const XlsRecord& r, CellBlock* b) {
  b->frozen = (xlsWord(r, 0) & BIFF_WINDOW2_FROZEN) ? SS_FROZEN_TITLES : 0;
  b->topRow = static_cast<int16_t>(xlsWord(r, 2));
  b->leftColumn = static_cast<int16_t>(xlsWord(r, 4));
}

int16_t xlsDimensionRows(const XlsRecord& r) {
  // The limit comes before the cast; a word of 65535 cast first would become -1.
  return static_cast<int16_t>(std::min<int>(xlsWord(r, DIMENSIONS_ROWS), XLS_LAST_ROW + 1));
}

int16_t xlsDimensionColumns(const XlsRecord& r) {
  return static_cast<int16_t>(std::min<int>(xlsWord(r, DIMENSIONS_COLUMNS), XLS_LAST_COLUMN + 1));
}

void xlsReadPane(const XlsRecord& r, const XlsRowTables& rows, CellBlock* b, const XlsSplitMeasures& m) {
  int16_t x = static_cast<int16_t>(xlsWord(r, 0)), y = static_cast<int16_t>(xlsWord(r, 2));
  if (b->frozen) {
    b->splitColumn = x;
    b->splitRow = y;
  } else {
    b->splitColumn = splitColumn(x, b, m);
    b->splitRow = splitRow(rows, y, b, m);
  }
  b->activePane = static_cast<int16_t>(xlsWord(r, 8));
}

void xlsReadColumnWidths(const XlsRecord& r, CellBlock* b, bool raise, int16_t zeroWidth) {
  int first = xlsWord(r, 0), last = xlsWord(r, 2);
  if (last > LAST_COLUMN) last = LAST_COLUMN;
  // The width is in 256ths of a character and the shift keeps whole characters: 0x0880, or 8.5,
  // gives 8.
  int16_t width = static_cast<int16_t>(xlsWord(r, 4) >> 8);
  if (width == 0) width = zeroWidth;
  for (int col = first; col <= last; ++col)
    if (!raise || b->colWidths[col] < width) b->colWidths[col] = width;
}

void xlsAddBreaks(const XlsRecord& r, CellBlock* b, bool rows, int32_t rowOffset) {
  int count = xlsWord(r, 0);
  // The count is cut to the breaks that fit the record. An empty record gives (0 - 2) / 2 = -1,
  // and the loop does not run.
  int inRecord = (r.length - 2) / 2;
  if (count > inRecord) count = inRecord;
  int16_t& have = rows ? b->rowBreakCount : b->colBreakCount;
  uint16_t& list = rows ? b->rowBreaks : b->colBreaks;
  // Wraps the block's own list, so new breaks go after those it already has.
  XlsTable table{list, static_cast<uint16_t>(list ? memSize(list) : 0)};
  for (int i = 0; i < count && have < INT16_MAX; ++i) {
    int32_t at = xlsWord(r, 2 + 2 * i) + 1 + (rows ? rowOffset : 0);
    if (at > UINT16_MAX) break;
    uint16_t word = static_cast<uint16_t>(at);
    bool kept = xlsTableAppend(&table, &word, sizeof word);
    // Appending can make or change the handle, so the block takes it back each round, before the
    // break is counted.
    list = table.handle;
    if (!kept) break;
    ++have;
  }
}
