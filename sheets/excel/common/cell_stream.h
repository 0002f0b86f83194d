// The temporary file the Excel writers' cell records wait in until the
// records that stand ahead of them are known.
#pragma once
#include "framework/sheet/common.h"

// A new temporary file, open for reading and writing: 0 and the file, or
// the failure's code.
ResultCode xlsOpenCellStream(SizedHandle* stream);
// Closed, deleted and freed (nothing for 0).
void xlsDropCellStream(SizedHandle* stream);
