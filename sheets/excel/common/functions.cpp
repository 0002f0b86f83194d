/*
 * Looks a row up by its number, turning the table's no-opcode mark of 255 into -1 for callers.
 */
#include "sheets/excel/common/functions.h"

XlsFunction xlsFindFunction(const XlsFunctionTable& table, int number) {
  if (number < 0 || number >= XLS_FUNCTION_COUNT) return {XLS_FN_EMPTY, 0, {}};
  const XlsFunctionRow& row = table[number];
  if (row.kind == XLS_FN_EMPTY) return {XLS_FN_EMPTY, 0, {}};
  return {row.kind, row.opcode == XLS_FN_NO_OPCODE ? -1 : row.opcode, row.name};
}
