// The records of a sheet's page and window: margins, print options, paper,
// the Macintosh print record, frozen and split panes, column widths and
// page breaks.
#include <utility>

#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/exl5/exl5.h"

namespace {

// A split's position in twips turned into columns: the first column's
// place starts past the row headings, each column takes its width in
// characters at this many twips plus a margin.
constexpr int32_t SPLIT_COLUMN_START = 465;
// One character of column width comes to 105 twips, so a column of 10 characters takes 10 * 105 +
// 30 = 1080.
constexpr int32_t SPLIT_CHARACTER = 105;
constexpr int32_t SPLIT_COLUMN_MARGIN = 30;
// The answer when the split lies past every column the walk reaches.
constexpr int16_t SPLIT_NO_COLUMN = 255;
// ... and into rows, past the column headings.
constexpr int32_t SPLIT_ROW_START = 255;
constexpr int32_t SPLIT_ROW_HEIGHT = 255;
constexpr int32_t SPLIT_ROW_MARGIN = 15;
constexpr int32_t SPLIT_FIRST_ROW = 245;
constexpr int32_t SPLIT_LAST_ROW = 16383;

// A number other than the first three lands on the bottom margin, so only margin records may come
// here.
int16_t* marginOf(uint16_t number, CellBlock* b) {
  switch (number) {
    case BIFF_LEFTMARGIN: return &b->leftMargin;
    case BIFF_RIGHTMARGIN: return &b->rightMargin;
    case BIFF_TOPMARGIN: return &b->topMargin;
    default: return &b->bottomMargin;
  }
}

// Picks the column whose left edge is nearest the split, walking from the window's left column.
// With columns of 1080 twips from column 0, a split at 1000 is 535 past the start, under half a
// column, and gives 0; one at 1005 gives 1.
int16_t splitColumn(int32_t split, const CellBlock* b) {
  if (split <= 0) return 0;
  int32_t done = SPLIT_COLUMN_START;
  for (int col = b->leftColumn < 0 ? 0 : b->leftColumn; col <= BIFF5_LAST_COLUMN; ++col) {
    int32_t width = b->colWidths[col] > 0 ? b->colWidths[col] : BIFF5_DEFAULT_WIDTH;
    int32_t twips = width * SPLIT_CHARACTER + SPLIT_COLUMN_MARGIN;
    if (split - done < twips / 2) return static_cast<int16_t>(col);
    done += twips;
  }
  return SPLIT_NO_COLUMN;
}

// The same walk down the rows, with heights from the row tables. With no heights stored and top
// row 0, a split at 600 is 345 past the start, passes row 0 (270 twips) and stops at row 1.
int16_t splitRow(const Biff5ReaderContext* c, int32_t split, const CellBlock* b) {
  if (split <= 0) return 0;
  if (split <= SPLIT_FIRST_ROW) return 1;
  int32_t done = SPLIT_ROW_START;
  int32_t row = b->topRow < 0 ? 0 : b->topRow;
  for (; row < SPLIT_LAST_ROW; ++row) {
    Biff5RowEntry e;
    int32_t height = biff5RowTableFind(c->rowTables, row, &e) && e.height > 0 ? e.height : SPLIT_ROW_HEIGHT;
    height += SPLIT_ROW_MARGIN;
    if (split - done < height / 2) break;
    done += height;
  }
  return static_cast<int16_t>(row);
}

}  // namespace

void biff5ReadMargin(const Biff5Record& r, CellBlock* b) {
  double twips = biff5Double(r, 0) * XLS_TWIPS_PER_INCH;
  // A margin a word cannot hold (or no number at all) leaves the default.
  if (!(twips >= 0 && twips <= INT16_MAX)) return;
  *marginOf(r.number, b) = static_cast<int16_t>(twips);
}

// The value 1 turns the option on and any other turns it off. The two options share printOptions,
// so only this record's bit may change.
void biff5ReadPrintFlags(const Biff5Record& r, CellBlock* b) {
  uint16_t bits = r.number == BIFF_PRINTHEADERS ? SS_PRINT_HEADINGS : SS_PRINT_GRIDLINES;
  if (biff5Word(r, 0) == 1) b->printOptions = static_cast<int16_t>(b->printOptions | bits);
  else b->printOptions = static_cast<int16_t>(b->printOptions & ~bits);
}

void biff5ReadSetup(const Biff5Record& r, CellBlock* b) {
  int16_t width = 12240, height = 15840;  // letter
  xlsPaperSize(biff5Word(r, 0), &width, &height);
  // Landscape letter becomes 15840 wide and 12240 high.
  if (!(biff5Word(r, BIFF_SETUP_OPTIONS) & BIFF_SETUP_PORTRAIT)) std::swap(width, height);
  b->pageWidth = width;
  b->pageHeight = height;
}

void biff5ReadPls(const Biff5Record& r, CellBlock* b) {
  // xlsMacPrintPage gets a bare pointer and no length, so the whole print record must be present
  // first.
  if (biff5Word(r, 0) != BIFF_PLS_MACINTOSH || r.length < BIFF_PLS_RECORD + XLS_MAC_PRINT_RECORD) return;
  xlsMacPrintPage(r.data + BIFF_PLS_RECORD, &b->pageWidth, &b->pageHeight);
}

void biff5ReadWindow2(const Biff5Record& r, CellBlock* b) {
  b->frozen = (biff5Word(r, 0) & BIFF_WINDOW2_FROZEN) ? SS_FROZEN_TITLES : 0;
  b->topRow = static_cast<int16_t>(biff5Word(r, 2));
  b->leftColumn = static_cast<int16_t>(biff5Word(r, 4));
}

// Needs biff5ReadWindow2 and the column widths to be read before it: the frozen flag decides
// whether x and y are kept as they stand or are twips to convert, and the walks start at the
// window's top row and left column.
void biff5ReadPane(const Biff5ReaderContext* c, CellBlock* b) {
  const Biff5Record& r = c->record;
  int16_t x = static_cast<int16_t>(biff5Word(r, 0)), y = static_cast<int16_t>(biff5Word(r, 2));
  if (b->frozen) {
    b->splitColumn = x;
    b->splitRow = y;
  } else {
    b->splitColumn = splitColumn(x, b);
    b->splitRow = splitRow(c, y, b);
  }
  b->activePane = static_cast<int16_t>(biff5Word(r, 8));
}

void biff5ReadColumnWidths(const Biff5Record& r, CellBlock* b, bool raise) {
  int first = biff5Word(r, 0), last = biff5Word(r, 2);
  if (last > BIFF5_LAST_COLUMN) last = BIFF5_LAST_COLUMN;
  // The high byte holds whole characters: 2600 >> 8 is 10, the rest dropped.
  int16_t width = static_cast<int16_t>(biff5Word(r, 4) >> 8);
  if (width == 0) width = BIFF5_DEFAULT_WIDTH;
  for (int col = first; col <= last; ++col)
    if (!raise || b->colWidths[col] < width) b->colWidths[col] = width;
}

void biff5AddBreaks(const Biff5Record& r, CellBlock* b, bool rows, int32_t rowOffset) {
  int count = biff5Word(r, 0);
  // Holds the count to the words that are there; an empty record gives -1 and adds nothing.
  int inRecord = (r.length - 2) / 2;
  if (count > inRecord) count = inRecord;
  int16_t& have = rows ? b->rowBreakCount : b->colBreakCount;
  uint16_t& list = rows ? b->rowBreaks : b->colBreaks;
  // The cell block keeps only the handle, so the size comes from the memory block itself.
  Biff5Table table{list, static_cast<uint16_t>(list ? memSize(list) : 0)};
  for (int i = 0; i < count && have < INT16_MAX; ++i) {
    int32_t at = biff5Word(r, 2 + 2 * i) + 1 + (rows ? rowOffset : 0);
    if (at > UINT16_MAX) break;
    uint16_t word = static_cast<uint16_t>(at);
    bool kept = biff5TableAppend(&table, &word, sizeof word);
    // Appending can change the handle, so it is stored before the result is tested.
    list = table.handle;
    if (!kept) break;
    ++have;
  }
}
