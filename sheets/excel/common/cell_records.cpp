/*
 * Turns a cell block into the bytes of an Excel cell record in a buffer the caller owns.
 * xlsStartCell writes the six-byte head, and a value builder then fills in from offset 6. A
 * formula takes two steps: xlsFormulaCell lays out the tokens with a zero result, and
 * xlsFormulaResult or xlsTextResult then overwrites that result, so the order matters.
 * xlsStringRecord starts at offset 0, so in a shared buffer the FORMULA must be put out before it
 * runs.
 */
#include "sheets/excel/common/cell_records.h"

#include <cmath>
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"

namespace {

// Each is the 6-byte head plus the value: 8 for a double, 2 for a code and its error flag, 4 for
// an RK.
constexpr uint16_t NUMBER_LENGTH = 14, BOOLERR_LENGTH = 8, RK_LENGTH = 10;
constexpr int STRING_TEXT = 2;
constexpr int FORMULA_OPTIONS = 14;
constexpr uint16_t FORMULA_RECALCULATE = 0x0001;

// The first FormatCode of the Excel converters' own formats, all dates,
// and the last.
constexpr int16_t XLS_FIRST_OWN_FORMAT = 30, XLS_LAST_OWN_FORMAT = 99;

bool isTime(int16_t format) {
  return format == SS_FORMAT_TIME_D6 || format == SS_FORMAT_TIME_D7 || format == SS_FORMAT_TIME_D8 ||
         format == SS_FORMAT_TIME_D9;
}

XlsBuilt number(uint8_t* body, double value) {
  putLe64(body + BIFF_CELL_VALUE, ssBitsOfDouble(value));
  return {BIFF_NUMBER, NUMBER_LENGTH};
}

XlsBuilt error(uint8_t* body, uint8_t code) {
  body[BIFF_CELL_VALUE] = code;
  body[BIFF_BOOLERR_IS_ERROR] = 1;
  return {BIFF_BOOLERR, BOOLERR_LENGTH};
}

}  // namespace

bool xlsMovesWith1904(bool date1904, const CellBlock* b, double value) {
  if (!date1904) return false;
  // A time of 0.5 stays as it is; 1462.5 moves and becomes 0.5.
  if (isTime(b->format)) return value >= XLS_1904_DAYS;
  return ssIsDateFormat(b) || (b->format >= XLS_FIRST_OWN_FORMAT && b->format <= XLS_LAST_OWN_FORMAT);
}

bool xlsWriterTakesCell(const CellBlock* b, const char* format) {
  // The limits are counts, the last index plus one: 256 columns and 16,384 rows.
  return ssWriterTakesCell(b, {format, XLS_LAST_COLUMN + 1, XLS_LAST_ROW + 1});
}

void xlsStartCell(uint8_t* body, CellBlock* b, uint16_t xf) {
  putLe16(body, static_cast<uint16_t>(b->row));
  putLe16(body + 2, static_cast<uint16_t>(b->column));
  putLe16(body + 4, xf);
  ssCountCell(b);
}

XlsBuilt xlsBlankCell() { return {BIFF_BLANK, XLS_CELL_HEAD}; }

XlsBuilt xlsNumberCell(uint8_t* body, const CellBlock* b, bool date1904) {
  double v = b->value;
  if (ssIsNegInfinity(&v)) return error(body, BIFF_ERROR_NA);
  if (ssIsPosInfinity(&v)) return error(body, BIFF_ERROR_VALUE);
  return number(body, xlsMovesWith1904(date1904, b, v) ? v - XLS_1904_DAYS : v);
}

XlsBuilt xlsIntegerCell(uint8_t* body, const CellBlock* b, bool date1904) {
  int16_t v = b->integer;
  // The date test comes before the RK: 1500 as a date that moves becomes 38 and goes out as a
  // NUMBER.
  if (xlsMovesWith1904(date1904, b, v)) return number(body, v - XLS_1904_DAYS);
  if (v < 0) return number(body, v);
  putLe32(body + BIFF_CELL_VALUE, ssRkFromInt(v));
  return {BIFF_RK, RK_LENGTH};
}

XlsBuilt xlsLabelCell(uint8_t* body, const CellBlock* b) {
  uint8_t n = b->text[0];
  putLe16(body + BIFF_CELL_VALUE, n);
  std::memcpy(body + BIFF_LABEL_TEXT, b->text + 1, n);
  return {BIFF_LABEL, static_cast<uint16_t>(BIFF_LABEL_TEXT + n)};
}

XlsBuilt xlsFormulaCell(uint8_t* body, CellBlock* b, const XlsFormulaRecord& f) {
  int size = xlsFormulaOut(b, body + f.head, f.dialect);
  int tokenCount = f.head - 2;
  // Clears from the result up to the token count: bytes 6 to 15 for BIFF4, 6 to 19 for BIFF5. The
  // option word at 14 lies inside that range, so it is set afterwards.
  std::memset(body + BIFF_RESULT_KIND, 0, static_cast<size_t>(tokenCount - BIFF_RESULT_KIND));
  putLe16(body + FORMULA_OPTIONS, FORMULA_RECALCULATE);
  putLe16(body + tokenCount, static_cast<uint16_t>(size));
  return {f.number, static_cast<uint16_t>(f.head + size)};
}

void xlsFormulaResult(uint8_t* body, const CellBlock* b) {
  uint8_t* result = body + BIFF_RESULT_KIND;
  double v = b->value;
  uint8_t special = 0, value = 0;
  bool isSpecial = true;
  // TRUE and FALSE of a source whose logic gives numbers are written as
  // numbers.
  if (b->logic == SS_LOGIC_EXCEL && b->formulaLength == 2 &&
      (b->formula[0] == FML_OP_TRUE || b->formula[0] == FML_OP_FALSE))
    special = BIFF_RESULT_BOOLEAN, value = b->formula[0] == FML_OP_TRUE;
  else if (ssIsNegInfinity(&v))
    special = BIFF_RESULT_ERROR, value = BIFF_ERROR_NA;
  else if (std::isinf(v) || std::isnan(v))
    special = BIFF_RESULT_ERROR, value = BIFF_ERROR_VALUE;
  else
    isSpecial = false;
  // An ordinary number cannot be taken for a special result: a double whose top word is 0xFFFF is
  // a NaN, and those became #VALUE! above.
  if (!isSpecial) return putLe64(result, ssBitsOfDouble(v));
  std::memset(result, 0, 8);
  result[0] = special;
  result[BIFF_RESULT_VALUE - BIFF_RESULT_KIND] = value;
  putLe16(body + BIFF_RESULT_TOP, BIFF_RESULT_SPECIAL);
}

void xlsTextResult(uint8_t* body) {
  uint8_t* result = body + BIFF_RESULT_KIND;
  std::memset(result, 0, 8);
  result[0] = BIFF_RESULT_TEXT;
  putLe16(body + BIFF_RESULT_TOP, BIFF_RESULT_SPECIAL);
}

// There is no cell head here: the text's length is at 0 and its characters at 2, so a three-letter
// text makes 5 bytes.
XlsBuilt xlsStringRecord(uint8_t* body, const CellBlock* b) {
  uint8_t n = b->text[0];
  putLe16(body, n);
  std::memcpy(body + STRING_TEXT, b->text + 1, n);
  return {BIFF_STRING, static_cast<uint16_t>(STRING_TEXT + n)};
}

void xlsWidenRow(XlsRowTables& rows, const CellBlock* b) { xlsRowTableWiden(rows, b->row, b->column, b->rowHeight); }
