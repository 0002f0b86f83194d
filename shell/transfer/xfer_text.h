// Text translation of a copy: CR, LF and CR LF line ends all become one CR,
// or one CR LF when the result goes to the IBM PC Files family, and bytes
// 0x80 to 0xFF go through the character table when there is one. The state
// crosses blocks, so a CR LF split between two blocks is one line end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shell/transfer/xfer_tables.h"

struct TextTranslator {
  const XferTable* table = nullptr;  // null: bytes above 0x7F pass unchanged
  bool pcLineEnds = false;           // line ends get their LF too
  uint8_t prev = 0;

  // Translates one byte into out (room for 2): the number of bytes made.
  int put(uint8_t c, uint8_t* out);
  // The translated length of a whole buffer, as the next puts would make it,
  // without changing the state.
  size_t measure(const uint8_t* data, size_t n) const;
};

// A block of a copy into out (room for 2 n): through the translator when
// translate is set, else as it is. The number of bytes made.
uint32_t xferTextBlock(TextTranslator* tr, bool translate, const uint8_t* in, uint32_t n, uint8_t* out);
