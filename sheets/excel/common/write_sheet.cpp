/*
 * Measures a split's place by adding up the columns or rows from the first one in view to the
 * split, with default sizes where none is set.
 */
#include "sheets/excel/common/write_sheet.h"

#include <algorithm>

int32_t xlsSplitAcross(const CellBlock* b, const XlsSplitMeasures& m) {
  if (b->splitColumn <= 0) return 0;
  int32_t x = m.columnStart;
  // Columns scrolled off add nothing: leftColumn 2 and splitColumn 5 add columns 2, 3 and 4.
  for (int col = std::max<int>(b->leftColumn, 0); col < std::min<int>(b->splitColumn, SS_COLUMNS); ++col) {
    int32_t width = b->colWidths[col] > 0 ? b->colWidths[col] : m.defaultWidth;
    x += width * m.character + m.columnMargin;
  }
  return x;
}

int32_t xlsSplitDown(const CellBlock* b, const XlsRowTables& rows, const XlsSplitMeasures& m) {
  if (b->splitRow <= 0) return 0;
  int32_t y = m.rowStart;
  for (int row = std::max<int>(b->topRow, 0); row < b->splitRow; ++row) {
    XlsRowEntry e;
    y += (xlsRowTableFind(rows, row, &e) && e.height > 0 ? e.height : m.rowHeight) + m.rowMargin;
  }
  return y;
}
