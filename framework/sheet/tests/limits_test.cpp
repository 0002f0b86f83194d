#include <gtest/gtest.h>

#include "framework/common/catchpoint.h"
#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/protocol.h"

namespace {

TEST(SheetLimits, TheMessageNamesTheFormatAndItsLimit) {
  EXPECT_EQ(ssLimitMessage({"A Works for DOS sheet", 8192, SS_LIMIT_ROWS}, false),
            "Error:  A Works for DOS sheet holds at most 8192 rows; the source has more.");
  EXPECT_EQ(ssLimitMessage({"A dBase file", 255, SS_LIMIT_FIELDS}, false),
            "Error:  A dBase file holds at most 255 fields; the source has more.");
  EXPECT_EQ(ssLimitMessage({"A sheet", 16384, SS_LIMIT_ROWS}, true),
            "Error:  A sheet is read to at most 16384 rows; the source has more.");
  const std::pair<SheetLimitUnit, const char*> units[] = {{SS_LIMIT_COLUMNS, "columns"},
                                                          {SS_LIMIT_RECORDS, "records"},
                                                          {SS_LIMIT_CELLS, "cell records"},
                                                          {SS_LIMIT_ROW_BYTES, "bytes in a row"}};
  for (auto [unit, name] : units)
    EXPECT_EQ(ssLimitMessage({"F", 1, unit}, false),
              std::string("Error:  F holds at most 1 ") + name + "; the source has more.");
}

// A writer takes a cell inside the sheet; a value past its last row or
// column ends the command with ERR_DOCUMENT_TOO_LARGE; what carries no
// value outside it is passed over.
TEST(SheetLimits, AWriterTakesWhatFitsAndRefusesAValuePastIt) {
  const SheetPlaces places = {"A sheet", 256, 8192};
  struct Case {
    int16_t row, column, kind;
    ResultCode result;  // of the command
    bool taken;
  };
  const Case cases[] = {
      {0, 0, CELL_NUMBER, 0, true},
      {8191, 255, CELL_LABEL, 0, true},
      {8191, 255, CELL_BLANK, 0, true},
      {8192, 0, CELL_NUMBER, ERR_DOCUMENT_TOO_LARGE, false},
      {0, 256, CELL_FORMULA, ERR_DOCUMENT_TOO_LARGE, false},
      {32767, 300, CELL_INTEGER, ERR_DOCUMENT_TOO_LARGE, false},
      {8192, 0, CELL_FORMULA_TEXT, ERR_DOCUMENT_TOO_LARGE, false},
      {8192, 0, CELL_BLANK, 0, false},
      {0, 256, CELL_OBJECT, 0, false},
      {-1, 0, CELL_NUMBER, 0, false},
      {0, -1, CELL_NUMBER, 0, false},
  };
  for (const Case& c : cases) {
    CellBlock block{};
    block.row = c.row, block.column = c.column, block.kind = c.kind;
    bool taken = false;
    ResultCode r = errCatch(ssCatchPoint(), [&] { taken = ssWriterTakesCell(&block, places); });
    EXPECT_EQ(r, c.result) << c.row << " " << c.column << " " << c.kind;
    EXPECT_EQ(taken, c.taken) << c.row << " " << c.column << " " << c.kind;
  }
}

}  // namespace
