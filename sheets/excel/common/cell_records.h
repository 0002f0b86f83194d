// The cell records both Excel writers build alike (BLANK, NUMBER, BOOLERR,
// RK, LABEL, FORMULA, STRING): each builder fills the record's body after
// its row, column and XF words and answers the record number and length;
// xlsBuildCell picks the builder of a cell's kind.
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/protocol.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/formula_out.h"
#include "sheets/excel/common/tables.h"
#include "sheets/excel/common/write_output.h"

// Row, column and XF: the words every cell record starts with.
inline constexpr int XLS_CELL_HEAD = BIFF_CELL_VALUE;

struct XlsBuilt {
  uint16_t number;
  uint16_t length;
};

// A FORMULA record: the cell's head, its cached result, an option word (in
// BIFF5 a reserved long after it), the token count ending the head, then
// the tokens of the dialect.
struct XlsFormulaRecord {
  uint16_t number;
  int head;  // bytes before the tokens
  XlsFormulaDialect dialect;
};
inline constexpr XlsFormulaRecord BIFF4_FORMULA_RECORD = {BIFF4_FORMULA, 18, XlsFormulaDialect::BIFF4};
inline constexpr XlsFormulaRecord BIFF5_FORMULA_RECORD = {BIFF_FORMULA, 22, XlsFormulaDialect::BIFF5};

// The cell record a writer builds; its body holds the largest, a BIFF5
// FORMULA with all its tokens.
inline constexpr int XLS_CELL_BODY_SIZE = BIFF5_FORMULA_RECORD.head + XLS_FORMULA_TOKENS;
#pragma pack(push, 2)
struct XlsCellRecord {
  uint16_t number;
  uint16_t length;
  uint8_t body[XLS_CELL_BODY_SIZE];
};
#pragma pack(pop)

// A worksheet holds rows 0 to 16,383 and columns 0 to 255: a writer's test
// of a cell before it writes anything (ssWriterTakesCell), the sheet's
// format named in the message of a value past them.
bool xlsWriterTakesCell(const CellBlock* block, const char* format);
// The cell's row, column and XF at the head of the body, and the sheet's
// extent, one past its last row and column, grown to the cell.
void xlsStartCell(uint8_t* body, CellBlock* block, uint16_t xf);

// A 1904 workbook counts its days from 1904: a date moves back; so does a
// time that holds a date (a time alone stays, it would turn negative).
bool xlsMovesWith1904(bool date1904, const CellBlock* block, double value);

XlsBuilt xlsBlankCell();
// A number, infinities as the errors #N/A and #VALUE!.
XlsBuilt xlsNumberCell(uint8_t* body, const CellBlock* block, bool date1904);
// An integer: an RK unless it is negative or a date that moves.
XlsBuilt xlsIntegerCell(uint8_t* body, const CellBlock* block, bool date1904);
XlsBuilt xlsLabelCell(uint8_t* body, const CellBlock* block);
// The block's formula as a FORMULA record: no result yet, the option to
// calculate it always, the tokens (#VALUE! for a formula that does not
// translate).
XlsBuilt xlsFormulaCell(uint8_t* body, CellBlock* block, const XlsFormulaRecord& record);
// A formula's cached result at body + 6: what the reader had (Excel shows it
// until it calculates again, and other programs keep showing it) ...
void xlsFormulaResult(uint8_t* body, const CellBlock* block);
// ... or the mark of a text result, whose STRING record follows.
void xlsTextResult(uint8_t* body);
XlsBuilt xlsStringRecord(uint8_t* body, const CellBlock* block);

// Only a row's first cell with a height gives the row its height; its
// later cells widen it.
void xlsWidenRow(XlsRowTables& rows, const CellBlock* block);

// The record being built, into the output.
template <class Writer>
void xlsPutCellRecord(Writer* c) {
  xlsPutRecord(c, c->cell.number, c->cell.body, c->cell.length);
}

// The record of the cell's kind in the writer's cell record, whose head
// xlsStartCell wrote; a formula with a text result puts its FORMULA out at
// once and leaves its STRING built. False for a kind that has no record.
// Writer is a writer context with an output, a cell record named cell and
// its date1904 flag.
template <class Writer>
bool xlsBuildCell(Writer* c, CellBlock* b, const XlsFormulaRecord& formula) {
  XlsCellRecord& r = c->cell;
  XlsBuilt built;
  switch (b->kind) {
    case CELL_BLANK: built = xlsBlankCell(); break;
    case CELL_NUMBER: built = xlsNumberCell(r.body, b, c->date1904); break;
    case CELL_LABEL: built = xlsLabelCell(r.body, b); break;
    case CELL_FORMULA:
      built = xlsFormulaCell(r.body, b, formula);
      xlsFormulaResult(r.body, b);
      break;
    case CELL_FORMULA_TEXT: {
      XlsBuilt first = xlsFormulaCell(r.body, b, formula);
      xlsTextResult(r.body);
      xlsPutRecord(c, first.number, r.body, first.length);
      built = xlsStringRecord(r.body, b);
      break;
    }
    case CELL_INTEGER: built = xlsIntegerCell(r.body, b, c->date1904); break;
    default: return false;
  }
  r.number = built.number;
  r.length = built.length;
  return true;
}
