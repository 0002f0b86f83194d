// A cell's format fields, and what the Excel converters keep of them. A
// reader's XF gives a cell fields that depend on the XF record and the
// tables read ahead of the cells alone: they are worked out at the XF's
// first cell and kept for the cells after it. A writer makes a cell's XF of
// the cell's fields.
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "sheets/excel/common/number_format.h"

#pragma pack(push, 2)
struct XlsFormatFields {
  int16_t format, decimals, font, fontSize, style, alignment, locked, shading;
  uint32_t color;
  uint8_t borders[4];  // left, right, top, bottom
  uint8_t customFormat[1 + XLS_FORMAT_TEXT_MAX];
};
#pragma pack(pop)
// The block's fields, zero past the custom format's text: two cells of the
// same fields give the same bytes.
XlsFormatFields xlsFormatFieldsOf(const CellBlock* block);
void xlsSetFormatFields(CellBlock* block, const XlsFormatFields& fields);

// An XF keeps the slot of its index modulo the count: two XFs that share a
// slot take turns in it, and a sheet seldom uses more XFs than this.
inline constexpr int XLS_XF_MEMO_SLOTS = 64;

#pragma pack(push, 2)
struct XlsXfFields {
  uint16_t xf;
  uint8_t known;  // the slot holds xf's fields
  uint8_t reserved;
  XlsFormatFields fields;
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
