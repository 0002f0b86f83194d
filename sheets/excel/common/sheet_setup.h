// The records of a sheet's page and window as the Excel readers take them
// into the CellBlock: margins, print options, paper, the Macintosh print
// record, frozen and split panes, column widths and page breaks.
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "sheets/excel/common/record.h"
#include "sheets/excel/common/tables.h"

void xlsReadMargin(const XlsRecord& r, CellBlock* block);
// PRINTHEADERS and PRINTGRIDLINES.
void xlsReadPrintFlags(const XlsRecord& r, CellBlock* block);
// SETUP: the page of its paper size, turned for landscape. A size with no
// entry gives a letter page, or (keepPage) leaves the page the block has.
void xlsReadSetup(const XlsRecord& r, CellBlock* block, bool keepPage);
void xlsReadPls(const XlsRecord& r, CellBlock* block);
void xlsReadWindow2(const XlsRecord& r, CellBlock* block);
// DIMENSIONS: one past the sheet's last row and its last column, at most
// the rows and columns a sheet has.
int16_t xlsDimensionRows(const XlsRecord& r);
int16_t xlsDimensionColumns(const XlsRecord& r);

// How a split pane's position in twips is measured out in columns and
// rows: where the first column and row start, what a column's character
// and a row take, the width of a column that has none.
struct XlsSplitMeasures {
  int32_t columnStart, character, columnMargin;
  int16_t defaultWidth;
  int32_t firstRowLimit, rowStart, rowHeight, rowMargin;
};
// PANE: frozen panes as they stand, a split turned into a column and a row.
void xlsReadPane(const XlsRecord& r, const XlsRowTables& rows, CellBlock* block, const XlsSplitMeasures& m);

// COLINFO: widths raised (raise) or set for the columns of the record; a
// width of 0 becomes zeroWidth.
void xlsReadColumnWidths(const XlsRecord& r, CellBlock* block, bool raise, int16_t zeroWidth);
// HORIZONTALPAGEBREAKS and VERTICALPAGEBREAKS: the breaks, each + 1 (+ the
// row offset for rows), appended to the CellBlock's list.
void xlsAddBreaks(const XlsRecord& r, CellBlock* block, bool rows, int32_t rowOffset);
