// The format fields an Excel reader gives the cells of one XF. They depend
// on the XF record and the tables read ahead of the cells alone, so they
// are worked out at the XF's first cell and kept for the cells after it.
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "sheets/excel/common/number_format.h"

// An XF keeps the slot of its index modulo the count: two XFs that share a
// slot take turns in it, and a sheet seldom uses more XFs than this.
inline constexpr int XLS_XF_MEMO_SLOTS = 64;

#pragma pack(push, 2)
struct XlsXfFields {
  uint16_t xf;
  uint8_t known;  // the slot holds xf's fields
  uint8_t reserved;
  int16_t format, decimals, alignment, locked, style, fontSize, font;
  uint32_t color;
  uint8_t borders[4];  // left, right, top, bottom
  uint8_t customFormat[1 + XLS_FORMAT_TEXT_MAX];
};
struct XlsXfMemo {
  XlsXfFields slots[XLS_XF_MEMO_SLOTS];
};
#pragma pack(pop)

void xlsForgetXfs(XlsXfMemo& memo);
// The fields kept for the XF into the block; false when none are kept.
bool xlsRecallXf(const XlsXfMemo& memo, uint16_t xf, CellBlock* block);
// The block's format fields, which the XF gave it, kept for its later cells.
void xlsKeepXf(XlsXfMemo& memo, uint16_t xf, const CellBlock* block);
