// The shell's spreadsheet and database road runs on the framework's
// conversion driver; the driver's own failures carry the shell's result
// codes.
#pragma once
#include "framework/sheet/driver.h"
#include "shell/cnv_codes.h"

static_assert(CNV_ERR_WRONG_FORMAT == SS_ERR_WRONG_FORMAT);
static_assert(CNV_ERR_DLL_MISSING == SS_ERR_LIBRARY_MISSING);
static_assert(CNV_ERR_ENTRY_MISSING == SS_ERR_LIBRARY_BROKEN);

// Runs the conversion; 0 or a result code. A failed conversion leaves no
// output: the writer's close is told the result and deletes its file.
inline int16_t cnvRunSheets(const SheetConversion& conversion) { return ssRunConversion(conversion); }
