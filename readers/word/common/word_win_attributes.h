// The attribute bits of a Word for Windows CHP, the same in the 2.0 and the
// 6.0 records (Macintosh Word's differ), and the ones the record file
// takes: shadow, data and the other bits are not sent.
#pragma once
#include <cstdint>

#include "framework/reader/records.h"
#include "readers/word/common/word_emit.h"

enum : uint32_t {
  CHP_BOLD = 0x1,
  CHP_ITALIC = 0x2,
  CHP_DELETED = 0x4,
  CHP_OUTLINE = 0x8,
  CHP_FIELD_HIDDEN = 0x10,
  CHP_SMALL_CAPS = 0x20,
  CHP_CAPS = 0x40,
  CHP_HIDDEN = 0x80,
  CHP_REVISION = 0x100,
  CHP_SPECIAL = 0x200,
  CHP_STRIKE = 0x400,
  CHP_OBJECT = 0x800,
  CHP_SHADOW = 0x1000,
  CHP_DATA = 0x4000,
};

inline constexpr WordAttribute WORD_WIN_ATTRIBUTES[] = {
    {CHP_BOLD, ATTR_BOLD},
    {CHP_ITALIC, ATTR_ITALIC},
    {CHP_STRIKE, ATTR_STRIKETHROUGH},
    {CHP_DELETED, ATTR_STRIKETHROUGH},
    {CHP_OUTLINE, ATTR_OUTLINE},
    {CHP_SMALL_CAPS, ATTR_SMALL_CAPS},
    {CHP_CAPS, ATTR_CAPS},
    {CHP_HIDDEN, ATTR_HIDDEN},
};
