// The Excel writers' formula translator: a cell's IntermediateFormula as
// the parsed expression of a FORMULA record.
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"

// The most token bytes a formula may take: one more makes it
// untranslatable.
inline constexpr int XLS_FORMULA_TOKENS = 2047;

// Excel 4 writes the logical constants as the functions TRUE() and FALSE()
// and a zero as a number; Excel 5 as tBool and tInt.
enum class XlsFormulaDialect { BIFF4, BIFF5 };

// Translates the block's formula into code (room for XLS_FORMULA_TOKENS
// bytes) and answers the bytes written. A formula that does not translate,
// or would not fit, is the error #VALUE!.
int xlsFormulaOut(CellBlock* block, uint8_t* code, XlsFormulaDialect dialect);
