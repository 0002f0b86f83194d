// LOTWK's formulas: the family's WK1 translator at the FORMULA record's
// offsets, with LOTWK's limits and texts.
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/wk1_tables.h"
#include "sheets/lotus/lotwk/lotwk.h"

const Wk1Dialect LOTWK_DIALECT = {LOTWK_FORMULA_SIZE, &WK1_OPCODE_MAP, WK1_WARNING_TEXTS};

bool lotwkFormulaIn(LotwkContext* c, CellBlock* block) { return lotWk1ContextFormulaIn(LOTWK_DIALECT, c, block); }

uint16_t lotwkFormulaOut(LotwkContext* c, CellBlock* block) { return lotWk1ContextFormulaOut(LOTWK_DIALECT, c, block); }
