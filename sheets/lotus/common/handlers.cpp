/*
 * Gives a file position as a percentage, computed in double so the product cannot overflow.
 */
#include "sheets/lotus/common/handlers.h"

int16_t lotProgress(SizedHandle file, uint32_t size) {
  int32_t at = fileTell(file);
  if (size == 0 || at < 0) return 0;
  double percent = at * 100.0 / size;
  return static_cast<int16_t>(percent > 100 ? 100 : percent);
}
