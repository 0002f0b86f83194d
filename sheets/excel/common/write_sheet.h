// What both Excel writers put alike into a sheet's records: the margins,
// the ROW records of the row heights collected and a split's place in
// twips (the paper of SETUP is xlsSetupPaper of print_records.h).
#pragma once
#include <cstdint>
#include <utility>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/print_records.h"
#include "sheets/excel/common/sheet_setup.h"
#include "sheets/excel/common/tables.h"
#include "sheets/excel/common/write_output.h"

// A row's record: its row, first column, last column + 1, height, two
// reserved words, this option word (the height is the row's own) and XF 0.
inline constexpr uint16_t XLS_ROW_OPTIONS = 0x0140;
inline constexpr int XLS_ROW_RECORD_SIZE = 16;

// The split's place in twips as a reader measures it back (see
// XlsSplitMeasures): across the columns left of it, down the rows above
// it; 0 when there is no split that way.
int32_t xlsSplitAcross(const CellBlock* block, const XlsSplitMeasures& m);
int32_t xlsSplitDown(const CellBlock* block, const XlsRowTables& rows, const XlsSplitMeasures& m);

// LEFTMARGIN, RIGHTMARGIN, TOPMARGIN and BOTTOMMARGIN: each an 8-byte
// double of inches.
template <class Writer>
void xlsPutMargins(Writer* c, const CellBlock* b) {
  const std::pair<uint16_t, int16_t> margins[] = {{BIFF_LEFTMARGIN, b->leftMargin},
                                                  {BIFF_RIGHTMARGIN, b->rightMargin},
                                                  {BIFF_TOPMARGIN, b->topMargin},
                                                  {BIFF_BOTTOMMARGIN, b->bottomMargin}};
  for (const auto& [number, twips] : margins) {
    uint8_t body[8];
    putLe64(body, ssBitsOfDouble(twips / static_cast<double>(XLS_TWIPS_PER_INCH)));
    xlsPutRecord(c, number, body, sizeof body);
  }
}

// One ROW record for each row with a height, in order.
template <class Writer>
void xlsPutRows(Writer* c, const XlsRowTables& rows) {
  for (int32_t row = 0; row <= XLS_LAST_ROW; ++row) {
    XlsRowEntry e;
    if (!xlsRowTableFind(rows, row, &e)) continue;
    uint8_t body[XLS_ROW_RECORD_SIZE] = {};
    putLe16(body, static_cast<uint16_t>(row));
    putLe16(body + 2, static_cast<uint16_t>(e.firstColumn));
    putLe16(body + 4, static_cast<uint16_t>(e.lastColumn + 1));
    putLe16(body + 6, static_cast<uint16_t>(e.height));
    putLe16(body + 12, XLS_ROW_OPTIONS);
    xlsPutRecord(c, BIFF_ROW, body, sizeof body);
  }
}
