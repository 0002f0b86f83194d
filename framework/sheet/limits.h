// What a format holds at most. A source with more is not converted as if it
// ended there: a result without the rest would pass for the whole of it, so
// the conversion fails, and the message sink is told which limit it met.
#pragma once
#include <cstdint>
#include <string>

#include "framework/sheet/cellblock.h"

// What a limit counts, as its message names it.
enum SheetLimitUnit : uint8_t {
  SS_LIMIT_ROWS,
  SS_LIMIT_COLUMNS,
  SS_LIMIT_RECORDS,
  SS_LIMIT_FIELDS,
  SS_LIMIT_CELLS,      // cell records
  SS_LIMIT_ROW_BYTES,  // bytes of one row's record
};

// A format's limit: what it is called in a message ("A Works for DOS
// sheet"), how many of what it holds.
struct SheetLimit {
  const char* format;
  int32_t most;
  SheetLimitUnit unit;
};

// The message that a result of the format cannot hold the source: "Error:
// A Works for DOS sheet holds at most 8192 rows; the source has more."
// The message of a reader, which takes no more of its source than that:
// "... is read to at most 16384 rows; the source has more."
std::string ssLimitMessage(const SheetLimit& limit, bool reading);

// Sends the limit's message to the library's message sink and ends the
// command with ERR_DOCUMENT_TOO_LARGE: a writer whose result cannot hold
// the source, a reader whose source holds more than it reads.
[[noreturn]] void ssRefuseResult(const SheetLimit& limit);
[[noreturn]] void ssRefuseSource(const SheetLimit& limit);

// The cells a sheet format holds: rows and columns from 0, and its name.
struct SheetPlaces {
  const char* format;
  int columns;
  int rows;
};

// True when the block's cell lies inside the format's sheet.
bool ssCellInside(const CellBlock* block, const SheetPlaces& places);
// A writer's test of the cell in the block, before it writes anything: true
// when it lies inside. Outside, a cell without a value (a blank, an
// embedded object) and a place before the first row or column give false
// and are passed over; a number, text or formula past the last row or
// column refuses the conversion (ssRefuseResult).
bool ssWriterTakesCell(const CellBlock* block, const SheetPlaces& places);
// A writer's count of a cell it takes: the block's rows and columns, one
// past the last row and column written, grown to reach the cell.
void ssCountCell(CellBlock* block);
// A reader's test of a cell record's place (row and column from 0, as the
// file gives them): true when it lies inside the sheet it reads. Outside,
// a record without a value (a blank) gives false and is passed over; any
// other refuses the source (ssRefuseSource), its rows named before its
// columns.
bool ssReaderTakesCell(int32_t row, int32_t column, bool hasValue, const SheetPlaces& places);
