// The numbered messages the family's formula translators send when a
// formula does not translate cleanly: "Error!  " or "Warning!  ", "At ",
// the cell's address, " : " and the text of the number, to the library's
// message sink. A translator whose text for a number differs passes its
// own texts; every other number keeps the family's.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "framework/sheet/cellblock.h"

enum LotusWarning : int {
  LOT_WARN_TOO_COMPLEX = 1,
  LOT_WARN_TOO_LONG = 2,
  LOT_WARN_STRINGS = 3,
  LOT_WARN_NO_EQUIVALENT = 4,  // names the function
  LOT_WARN_NOT_SUPPORTED = 5,  // names the function
  LOT_WARN_DIFFERENT = 6,      // names the function
  LOT_WARN_TOO_FEW = 7,        // names the function
  LOT_WARN_TOO_MANY = 8,       // names the function
  LOT_WARN_ARRAYS = 9,
  LOT_WARN_UNKNOWN = 10,
  LOT_WARN_RANGE_ARGUMENT = 11,
  LOT_WARN_BAD_ROW = 12,
  LOT_WARN_BAD_CELL = 13,
  LOT_WARN_NAME = 14,     // names the name
  LOT_WARN_INTERNAL = 0,  // any number without a text of its own
};

enum class LotusSeverity { Warning, Error };

// A translator's own text for one number (it names nothing).
struct LotusWarningText {
  int number;
  const char* text;
};

// The text of a number, with the name where the text has one.
std::string lotWarningText(int number, const char* name, std::span<const LotusWarningText> own = {});
// The whole message for the block's current cell.
std::string lotWarningMessage(const CellBlock* block, LotusSeverity severity, int number, const char* name,
                              std::span<const LotusWarningText> own = {});
// Sends it to the library's sink; nothing is built without one.
void lotSendWarning(const CellBlock* block, LotusSeverity severity, int number, const char* name,
                    std::span<const LotusWarningText> own = {});

// A locked sheet: "Error:  *** File is Password Protected ***" to the sink.
void lotSendPasswordRefusal();
// Byte code that does not read: "Error!  At " + the cell + " : Invalid
// formula" to the sink.
void lotSendInvalidFormula(const CellBlock* block);
