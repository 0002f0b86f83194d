// WKSWS3's formulas: the family's WK1 translator at this FORMULA record's
// offsets, with the opcodes Works for Windows 3.0 adds (AND and OR of a
// list, NOT) and the functions it lacks.
#include "framework/sheet/formula.h"
#include "sheets/lotus/common/formula_words.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/wk1_tables.h"
#include "sheets/lotus/wksws3/wksws3.h"

namespace {

// Works writes the sample deviation and variance as the WK1 functions.
constexpr uint8_t WK1_STD = FML_OP_STD, WK1_VAR = FML_OP_VAR;

constexpr Wk1OpcodeMap wwssBuildOpcodeMap() {
  Wk1OpcodeMap m = WK1_OPCODE_MAP;
  m[FML_OP_STDEV] = {WK1_ARG_COUNTED, WK1_STD};
  m[FML_OP_VARIANCE] = {WK1_ARG_COUNTED, WK1_VAR};
  return m;
}
constexpr Wk1OpcodeMap WWSS_OPCODE_MAP = wwssBuildOpcodeMap();

// The byte code's own opcodes, read before the test that refuses what lies
// beyond WK1's: so AND, OR and NOT are kept.
constexpr Wk1ExtraOpcode WWSS_EXTRA_OPCODES[] = {
    {141, FML_OP_AND_LIST, true},
    {142, FML_OP_OR_LIST, true},
    {143, FML_OP_NOT_FUNCTION, false},
};

// ISNUMBER, ISSTRING, CHAR, CODE, DATEVALUE, TIMEVALUE, CELLPOINTER, the
// database functions, CELL, CLEAN and the indirect reference.
constexpr uint8_t WWSS_UNSUPPORTED[] = {68, 69, 74, 75, 77, 78, 79, 91, 92, 93, 94, 95, 96, 97, 108, 110, 115};

}  // namespace

const Wk1Dialect WWSS_DIALECT = {
    .sizeOffset = WWSS_FORMULA_SIZE,
    .map = &WWSS_OPCODE_MAP,
    .texts = WK1_WARNING_TEXTS,
    .extraOpcodes = WWSS_EXTRA_OPCODES,
    .unsupported = WWSS_UNSUPPORTED,
    .relativeOffsetMask = WWSS_ROW_MASK,
    .npvListError = LOT_WARN_DIFFERENT,
};

bool wwssFormulaIn(WwssContext* c, CellBlock* block) { return lotWk1ContextFormulaIn(WWSS_DIALECT, c, block); }

uint16_t wwssFormulaOut(WwssContext* c, CellBlock* block) { return lotWk1ContextFormulaOut(WWSS_DIALECT, c, block); }
