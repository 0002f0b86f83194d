/*
 * Checks how sheet limits are enforced: the sentence ssLimitMessage builds, the writer's test of a
 * cell against a SheetPlaces, the row and column counts kept in the block, and the reader's test
 * of a record. Both refusal tests make the call inside errCatch on ssCatchPoint(), so a refusal
 * comes back as a result code. The reader test also installs a message sink through ssDispatch
 * beforehand, because it compares the text sent as well as the code.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "framework/common/catchpoint.h"
#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/module.h"
#include "framework/sheet/protocol.h"
#include "tests/support/messages.h"

namespace {

TEST(SheetLimits, TheMessageNamesTheFormatAndItsLimit) {
  EXPECT_EQ(ssLimitMessage({"A Works for DOS sheet", 8192, SS_LIMIT_ROWS}, false),
            "Error:  A Works for DOS sheet holds at most 8192 rows; the source has more.");
  EXPECT_EQ(ssLimitMessage({"A dBase file", 255, SS_LIMIT_FIELDS}, false),
            "Error:  A dBase file holds at most 255 fields; the source has more.");
  // A true flag selects the reader's wording, "is read to at most"; false gives "holds at most".
  // The reader cases further down expect the first form.
  EXPECT_EQ(ssLimitMessage({"A sheet", 16384, SS_LIMIT_ROWS}, true),
            "Error:  A sheet is read to at most 16384 rows; the source has more.");
  const std::pair<SheetLimitUnit, const char*> units[] = {{SS_LIMIT_COLUMNS, "columns"},
                                                          {SS_LIMIT_RECORDS, "records"},
                                                          {SS_LIMIT_CELLS, "cell records"},
                                                          {SS_LIMIT_ROW_BYTES, "bytes in a row"}};
  // The unit word does not follow the number: a limit of 1 still reads "at most 1 columns".
  for (auto [unit, name] : units)
    EXPECT_EQ(ssLimitMessage({"F", 1, unit}, false),
              std::string("Error:  F holds at most 1 ") + name + "; the source has more.");
}

// A writer takes a cell inside the sheet; a value past its last row or
// column ends the command with ERR_DOCUMENT_TOO_LARGE; what carries no
// value outside it is passed over.
TEST(SheetLimits, AWriterTakesWhatFitsAndRefusesAValuePastIt) {
  // Columns come before rows here, while the cases below give the row first. Places are counted
  // from 0, so the last cell that fits is row 8191, column 255.
  const SheetPlaces places = {"A sheet", 256, 8192};
  struct Case {
    int16_t row, column, kind;
    ResultCode result;  // of the command
    bool taken;
  };
  // A blank or an object outside the sheet is dropped quietly, but a formula text there counts as
  // a value and is refused. A negative row or column is passed over even when the cell holds a
  // number.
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
    // A refusal leaves the lambda before the assignment, so taken keeps the false it was given
    // above.
    ResultCode r = errCatch(ssCatchPoint(), [&] { taken = ssWriterTakesCell(&block, places); });
    EXPECT_EQ(r, c.result) << c.row << " " << c.column << " " << c.kind;
    EXPECT_EQ(taken, c.taken) << c.row << " " << c.column << " " << c.kind;
  }
}

// A writer's count of its cells: one past the last row and column taken.
TEST(SheetLimits, AWriterCountsTheRowsAndColumnsUpToItsCells) {
  CellBlock block{};
  // One block serves all four cells, so the counts are running maxima. Cell {4, 2} gives 5 rows
  // and 3 columns, {1, 7} raises only the columns to 8, and {3, 3} changes neither.
  const int16_t cells[][2] = {{0, 0}, {4, 2}, {1, 7}, {3, 3}};  // row, column
  const int16_t rows[] = {1, 5, 5, 5}, columns[] = {1, 3, 8, 8};
  for (size_t i = 0; i < std::size(cells); ++i) {
    block.row = cells[i][0], block.column = cells[i][1];
    ssCountCell(&block);
    EXPECT_EQ(block.rows, rows[i]) << i;
    EXPECT_EQ(block.columns, columns[i]) << i;
  }
}

// A reader takes a cell record inside the sheet it reads; outside, a blank
// is passed over and a value refuses the source, its rows named first.
TEST(SheetLimits, AReaderTakesWhatItReadsAndRefusesAValuePastIt) {
  const SheetPlaces places = {"A sheet", 256, 16384};
  struct Case {
    // Wider than the int16_t of the writer's cases, since row 70000 below would not fit there.
    int32_t row, column;
    bool hasValue;
    ResultCode result;  // of the command
    bool taken;
    const char* message;  // sent to the sink, or null
  };
  const Case cases[] = {
      {0, 0, true, 0, true, nullptr},
      {16383, 255, true, 0, true, nullptr},
      {16383, 255, false, 0, true, nullptr},
      {16384, 0, false, 0, false, nullptr},
      {0, 256, false, 0, false, nullptr},
      {16384, 0, true, ERR_DOCUMENT_TOO_LARGE, false,
       "Error:  A sheet is read to at most 16384 rows; the source has more."},
      {0, 256, true, ERR_DOCUMENT_TOO_LARGE, false,
       "Error:  A sheet is read to at most 256 columns; the source has more."},
      {70000, 300, true, ERR_DOCUMENT_TOO_LARGE, false,
       "Error:  A sheet is read to at most 16384 rows; the source has more."},
  };
  // Empty hooks are enough, as the module only carries the command that sets the sink.
  const SheetHooks hooks{};
  const SheetModule module = {.hooks = &hooks};
  ASSERT_EQ(
      ssDispatch(module, SheetSide::Reader, SS_CMD_SET_MESSAGE_SINK, nullptr, 0, reinterpret_cast<void*>(&sinkCollect)),
      0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.column << " " << c.hasValue);
    std::vector<std::string>& sent = sinkMessages();
    // The list is shared and outlives a case; without clearing it, an earlier refusal would be
    // counted against this one.
    sent.clear();
    bool taken = false;
    ResultCode r = errCatch(ssCatchPoint(), [&] { taken = ssReaderTakesCell(c.row, c.column, c.hasValue, places); });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(taken, c.taken);
    if (c.message) {
      // Ends the test before sent[0] is read from an empty list.
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], c.message);
    } else {
      EXPECT_TRUE(sent.empty());
    }
  }
  // The sink stays set between commands, so it is taken out here to keep later tests from sending
  // into the list.
  ssDispatch(module, SheetSide::Reader, SS_CMD_SET_MESSAGE_SINK, nullptr, 0, nullptr);
}

}  // namespace
