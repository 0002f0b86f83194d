#include "sheets/excel/common/xf_memo.h"

#include <algorithm>
#include <cstring>

namespace {

XlsXfFields& slotOf(XlsXfMemo& memo, uint16_t xf) { return memo.slots[xf % XLS_XF_MEMO_SLOTS]; }

const XlsXfFields& slotOf(const XlsXfMemo& memo, uint16_t xf) { return memo.slots[xf % XLS_XF_MEMO_SLOTS]; }

size_t formatBytes(const uint8_t* customFormat) { return 1 + std::min<size_t>(customFormat[0], XLS_FORMAT_TEXT_MAX); }

}  // namespace

void xlsForgetXfs(XlsXfMemo& memo) {
  for (XlsXfFields& s : memo.slots) s.known = 0;
}

bool xlsRecallXf(const XlsXfMemo& memo, uint16_t xf, CellBlock* b) {
  const XlsXfFields& s = slotOf(memo, xf);
  if (!s.known || s.xf != xf) return false;
  b->format = s.format, b->decimals = s.decimals, b->alignment = s.alignment, b->locked = s.locked;
  b->style = s.style, b->fontSize = s.fontSize, b->font = s.font, b->color = s.color;
  b->borderLeft = s.borders[0], b->borderRight = s.borders[1], b->borderTop = s.borders[2];
  b->borderBottom = s.borders[3];
  std::memcpy(b->customFormat, s.customFormat, formatBytes(s.customFormat));
  return true;
}

void xlsKeepXf(XlsXfMemo& memo, uint16_t xf, const CellBlock* b) {
  XlsXfFields& s = slotOf(memo, xf);
  s.xf = xf;
  s.known = 1;
  s.format = b->format, s.decimals = b->decimals, s.alignment = b->alignment, s.locked = b->locked;
  s.style = b->style, s.fontSize = b->fontSize, s.font = b->font, s.color = b->color;
  s.borders[0] = b->borderLeft, s.borders[1] = b->borderRight, s.borders[2] = b->borderTop;
  s.borders[3] = b->borderBottom;
  std::memcpy(s.customFormat, b->customFormat, formatBytes(b->customFormat));
  s.customFormat[0] = static_cast<uint8_t>(std::min<size_t>(b->customFormat[0], XLS_FORMAT_TEXT_MAX));
}
