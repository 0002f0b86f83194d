// The style word of Macintosh word processors (MacWrite Pro, MacWrite II):
// its bits and the attributes they stand for, in the order the readers
// turn them on and off.
#pragma once
#include <cstdint>

#include "framework/reader/records.h"

struct MacStyleBit {
  uint32_t macBit;
  uint32_t attribute;
};

inline constexpr MacStyleBit MAC_STYLE_BITS[] = {
    {0x0001, ATTR_BOLD},   {0x0002, ATTR_ITALIC},      {0x0004, ATTR_UNDERLINE},      {0x0008, ATTR_OUTLINE},
    {0x0010, ATTR_SHADOW}, {0x0020, ATTR_SUPERSCRIPT}, {0x0040, ATTR_SUBSCRIPT},      {0x0200, ATTR_STRIKETHROUGH},
    {0x0400, ATTR_CAPS},   {0x0800, ATTR_SMALL_CAPS},  {0x1000, ATTR_WORD_UNDERLINE}, {0x2000, ATTR_DOUBLE_UNDERLINE},
};
