// The cell records both Excel writers build alike (BLANK, NUMBER, BOOLERR,
// RK, LABEL, STRING and a FORMULA's cached result): each builder fills the
// record's body after its row, column and XF words and answers the record
// number and length.
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "sheets/excel/common/tables.h"

// Row, column and XF: the words every cell record starts with.
inline constexpr int XLS_CELL_HEAD = 6;

struct XlsBuilt {
  uint16_t number;
  uint16_t length;
};

// A 1904 workbook counts its days from 1904: a date moves back; so does a
// time that holds a date (a time alone stays, it would turn negative).
bool xlsMovesWith1904(bool date1904, const CellBlock* block, double value);

XlsBuilt xlsBlankCell();
// A number, infinities as the errors #N/A and #VALUE!.
XlsBuilt xlsNumberCell(uint8_t* body, const CellBlock* block, bool date1904);
// An integer: an RK unless it is negative or a date that moves.
XlsBuilt xlsIntegerCell(uint8_t* body, const CellBlock* block, bool date1904);
XlsBuilt xlsLabelCell(uint8_t* body, const CellBlock* block);
// A formula's cached result at body + 6: what the reader had (Excel shows it
// until it calculates again, and other programs keep showing it) ...
void xlsFormulaResult(uint8_t* body, const CellBlock* block);
// ... or the mark of a text result, whose STRING record follows.
void xlsTextResult(uint8_t* body);
XlsBuilt xlsStringRecord(uint8_t* body, const CellBlock* block);

// Only a row's first cell with a height gives the row its height; its
// later cells widen it.
void xlsWidenRow(XlsRowTables& rows, const CellBlock* block);
