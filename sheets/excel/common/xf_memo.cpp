/*
 * Copies a CellBlock's format fields out and back, and keeps them in a table of 64 slots addressed
 * by XF index. A reader tries xlsRecallXf first; when it answers false, the reader works the
 * fields out and passes the block to xlsKeepXf for later cells. xlsForgetXfs has to run before
 * another sheet is read, since equal XF numbers there may mean other fonts and formats.
 */
#include "sheets/excel/common/xf_memo.h"

#include <algorithm>
#include <cstring>

XlsFormatFields xlsFormatFieldsOf(const CellBlock* b) {
  XlsFormatFields f{};
  f.format = b->format, f.decimals = b->decimals, f.font = b->font, f.fontSize = b->fontSize;
  f.style = b->style, f.alignment = b->alignment, f.locked = b->locked, f.shading = b->shading;
  f.color = b->color;
  f.borders[0] = b->borderLeft, f.borders[1] = b->borderRight, f.borders[2] = b->borderTop;
  f.borders[3] = b->borderBottom;
  uint8_t n = std::min<uint8_t>(b->customFormat[0], XLS_FORMAT_TEXT_MAX);
  f.customFormat[0] = n;
  std::memcpy(f.customFormat + 1, b->customFormat + 1, n);
  return f;
}

void xlsSetFormatFields(CellBlock* b, const XlsFormatFields& f) {
  b->format = f.format, b->decimals = f.decimals, b->font = f.font, b->fontSize = f.fontSize;
  b->style = f.style, b->alignment = f.alignment, b->locked = f.locked, b->shading = f.shading;
  b->color = f.color;
  b->borderLeft = f.borders[0], b->borderRight = f.borders[1], b->borderTop = f.borders[2];
  b->borderBottom = f.borders[3];
  std::memcpy(b->customFormat, f.customFormat, 1 + std::min<size_t>(f.customFormat[0], XLS_FORMAT_TEXT_MAX));
}

void xlsForgetXfs(XlsXfMemo& memo) {
  for (XlsXfFields& s : memo.slots) s.known = 0;
}

bool xlsRecallXf(const XlsXfMemo& memo, uint16_t xf, CellBlock* b) {
  const XlsXfFields& s = memo.slots[xf % XLS_XF_MEMO_SLOTS];
  // XFs 3 and 67 share slot 3, so the index is compared as well. On a miss the block is left
  // untouched.
  if (!s.known || s.xf != xf) return false;
  xlsSetFormatFields(b, s.fields);
  return true;
}

void xlsKeepXf(XlsXfMemo& memo, uint16_t xf, const CellBlock* b) {
  XlsXfFields& s = memo.slots[xf % XLS_XF_MEMO_SLOTS];
  s.xf = xf;
  s.known = 1;
  s.fields = xlsFormatFieldsOf(b);
}
