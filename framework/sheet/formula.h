// The IntermediateFormula (reverse-Polish 16-bit words, the WK1 opcodes
// widened to words) and the FormatCode of a cell.
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"

enum : uint16_t {
  FML_OP_NUMBER = 0,  // four words of an IEEE double follow
  FML_OP_CELL = 1,    // column word, row word
  FML_OP_RANGE = 2,   // two cells
  FML_OP_END = 3,
  FML_OP_PAREN = 4,
  FML_OP_INTEGER = 5,  // one signed word follows
  FML_OP_STRING = 6,   // NUL-ended characters padded to whole words follow
  FML_OP_NEGATE = 8,
  FML_OP_ADD = 9,
  FML_OP_SUBTRACT = 10,
  FML_OP_MULTIPLY = 11,
  FML_OP_DIVIDE = 12,
  FML_OP_POWER = 13,
  FML_OP_EQUAL = 14,
  FML_OP_NOT_EQUAL = 15,
  FML_OP_LESS_EQUAL = 16,
  FML_OP_GREATER_EQUAL = 17,
  FML_OP_LESS = 18,
  FML_OP_GREATER = 19,
  FML_OP_AND = 20,
  FML_OP_OR = 21,
  FML_OP_NOT = 22,
  FML_OP_PLUS = 23,
  FML_OP_CONCAT = 24,
  FML_OP_FIRST_FUNCTION = 31,  // NA; the WK1 functions run to 121
  FML_OP_NA = 31,
  FML_OP_ERR = 32,
  FML_OP_INT = 34,
  FML_OP_LOG = 36,
  FML_OP_CHOOSE = 48,
  FML_OP_ISNA = 49,
  FML_OP_ISERR = 50,
  FML_OP_FALSE = 51,
  FML_OP_TRUE = 52,
  FML_OP_NOW = 55,
  FML_OP_PMT = 56,  // principal, interest, term
  FML_OP_PV = 57,   // payment, interest, term
  FML_OP_FV = 58,   // payment, interest, term
  FML_OP_IF = 59,
  FML_OP_ISNUMBER = 68,
  FML_OP_ISSTRING = 69,
  FML_OP_STRING_FUNCTION = 72,  // STRING(number, decimals); FML_OP_STRING is a text
  FML_OP_MID = 73,
  FML_OP_FIND = 76,
  FML_OP_CELLPOINTER = 79,
  FML_OP_SUM = 80,
  FML_OP_AVG = 81,
  FML_OP_COUNT = 82,
  FML_OP_MIN = 83,
  FML_OP_MAX = 84,
  FML_OP_VLOOKUP = 85,
  FML_OP_NPV = 86,
  FML_OP_VAR = 87,  // population variance
  FML_OP_STD = 88,  // population standard deviation
  FML_OP_IRR = 89,
  FML_OP_HLOOKUP = 90,
  FML_OP_DSUM = 91,  // the database functions, to 97
  FML_OP_DAVG = 92,
  FML_OP_DCOUNT = 93,
  FML_OP_DMIN = 94,
  FML_OP_DMAX = 95,
  FML_OP_DVAR = 96,
  FML_OP_DSTD = 97,
  FML_OP_INDEX = 98,
  FML_OP_LEFT = 104,
  FML_OP_RIGHT = 105,
  FML_OP_REPLACE = 106,
  FML_OP_CELL_INFO = 108,  // CELL(attribute, range)
  FML_OP_N = 112,
  FML_OP_EXACT = 113,
  FML_OP_CALL = 114,
  FML_OP_INDIRECT = 115,
  FML_OP_RATE = 116,   // future value, present value, term
  FML_OP_TERM = 117,   // payment, interest, future value
  FML_OP_CTERM = 118,  // interest, future value, present value
  FML_OP_DDB = 121,
  FML_OP_FIRST_EXTENSION = 122,
  FML_OP_STDEV = 123,     // sample standard deviation
  FML_OP_VARIANCE = 124,  // sample variance
  FML_OP_NPV_LIST = 125,  // rate, then the list of values
  FML_OP_ISBLANK = 126,
  FML_OP_INT_DOWN = 127,  // INT rounding towards minus infinity
  FML_OP_PMT_FULL = 128,  // PMT, PV, FV, NPER with their five arguments, RATE with six
  FML_OP_PV_FULL = 129,
  FML_OP_FV_FULL = 130,
  FML_OP_NPER_FULL = 131,
  FML_OP_RATE_FULL = 132,
  FML_OP_AND_LIST = 134,
  FML_OP_OR_LIST = 135,
  FML_OP_NOT_FUNCTION = 136,
  FML_OP_LOOKUP = 137,  // between the Excel converters only
  FML_OP_MATCH = 138,
  FML_OP_RADIANS = 139,
  FML_OP_DEGREES = 140,
  FML_OP_ADDRESS = 141,
  FML_OP_MEDIAN = 142,
  FML_OP_NONE = 255,  // the source function has no intermediate form
};

// A reference word with bit 15 set is relative to the current cell.
inline constexpr uint16_t FML_RELATIVE = 0x8000;

// FormatCode values of the CellBlock's format field.
enum : int16_t {
  SS_FORMAT_NONE = 0,
  SS_FORMAT_FIXED = 1,
  SS_FORMAT_SCIENTIFIC = 2,
  SS_FORMAT_CURRENCY = 3,
  SS_FORMAT_PERCENT = 4,
  SS_FORMAT_COMMA = 5,
  SS_FORMAT_PLUS_MINUS = 16,
  SS_FORMAT_GENERAL = 17,
  SS_FORMAT_DATE_D1 = 18,  // day-month-year
  SS_FORMAT_DATE_D2 = 19,  // day-month
  SS_FORMAT_DATE_D3 = 20,  // month-year
  SS_FORMAT_TEXT = 21,
  SS_FORMAT_HIDDEN = 22,
  SS_FORMAT_TIME_D6 = 23,  // hh:mm:ss AM/PM
  SS_FORMAT_TIME_D7 = 24,  // hh:mm AM/PM
  SS_FORMAT_DATE_D4 = 25,  // long international
  SS_FORMAT_DATE_D5 = 26,  // short international
  SS_FORMAT_TIME_D8 = 27,  // long international time
  SS_FORMAT_TIME_D9 = 28,  // short international time
  SS_FORMAT_DEFAULT = 31,
};

// The FormatCode and decimals of a Lotus format byte (bit 7, protection, is
// not part of it): types 0 to 6 give type + 1, the special type 7 gives
// 16 + the low four bits with no decimals.
struct FormatAndDecimals {
  int16_t format;
  int16_t decimals;
};
FormatAndDecimals ssFormatFromLotus(uint8_t formatByte);

// Appends a word at position formula length while that is below 2,048 and
// counts it in any case; the count stops at 32,767 instead of wrapping.
void fmlPutWord(CellBlock* block, uint16_t word);

// True for the functions whose opcode word is followed by a word holding
// their argument count: CHOOSE, SUM, AVG, COUNT, MIN, MAX, VAR, STD, the
// call (114), STDEV, the sample VAR, the list NPV, AND, OR and MEDIAN. Every
// reader writes the count word after these and only these, every writer and
// every walk of a formula expects it there.
bool fmlTakesCountWord(uint16_t op);

// Words the token at token[0] occupies (opcode included), with wordsLeft
// words available from there: a string's length is looked for only within
// them, and no answer exceeds wordsLeft (at least 1).
int fmlTokenWords(const uint16_t* token, int wordsLeft);

// Relative reference words made absolute against the current cell.
uint16_t ssAbsColumn(const CellBlock* block, uint16_t word);
uint16_t ssAbsRow(const CellBlock* block, uint16_t word);

// 1 for the formats that show a moment: the dates 18, 19, 20, 25 and 26 and
// the times 23, 24, 27 and 28 (a time format also holds a date and a time
// together), whose values move with the date system.
int ssIsDateFormat(const CellBlock* block);

// Calls the library's formula-stack pop n times; n <= 0 does nothing.
void fmlPopN(const SheetHooks& hooks, void* context, int n);

// A formula cell whose formula the reader could not translate keeps the
// result the file holds, without the formula: the kind to deliver it as.
// A formula (CELL_FORMULA) becomes a number of its value: the reader sets
// a boolean as 1 or 0 and an error as -infinity (NA) or +infinity before,
// and a NaN (a text result that never came) becomes +infinity. A text
// result (CELL_FORMULA_TEXT) becomes a label of its text. Other kinds stay.
int16_t ssKeepCachedResult(CellBlock* block, int16_t kind);
