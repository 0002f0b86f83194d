/*
 * Opens and disposes of a temporary file; when opening reports an error, the handle stays set and
 * still needs xlsDropCellStream.
 */
#include "sheets/excel/common/cell_stream.h"

ResultCode xlsOpenCellStream(SizedHandle* stream) {
  *stream = fileCreateTemp();
  if (!*stream) return ERR_NO_MEMORY;
  return fileLastError(*stream);
}

void xlsDropCellStream(SizedHandle* stream) {
  if (!*stream) return;
  fileClose(*stream);
  fileDelete(*stream);
  memFree(*stream);
  *stream = 0;
}
