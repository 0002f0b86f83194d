/*
 * Returns only when all n bytes were written; a negative count is thrown as the error code.
 */
#include "sheets/excel/common/write_output.h"

#include "framework/sheet/hooks.h"

void xlsWriteFile(SizedHandle file, const uint8_t* bytes, int32_t n) {
  int32_t written = fileWriteLong(file, bytes, n);
  if (written != n) ssThrow(written < 0 ? static_cast<ResultCode>(written) : ERR_DISK_FULL);
}
