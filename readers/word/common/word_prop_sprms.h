// What the versions' sprms do alike to a paragraph's and a run's
// properties: the paragraph opcodes every version numbers and reads the
// same way, the toggles, and the return of fields to the paragraph style's
// values. Each version's records hold the fields under the same names; the
// rest of each interpreter is the version's own.
#pragma once
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "readers/word/common/word_sprm.h"

// The paragraph opcodes that set one field of the PAP from their operand in
// every version: justification, side by side, keep, keep with next, page
// break before, right and left indent, first-line indent, space before and
// after, in table, row end and the frame's position and width. False for
// any other opcode.
template <typename Pap>
bool wordParagraphField(uint8_t op, const WordOperands& o, Pap* pap) {
  switch (op) {
    case 5: pap->justification = o.u8(0); break;
    case 6: pap->sideBySide = o.u8(0); break;
    case 7: pap->keep = o.u8(0); break;
    case 8: pap->keepNext = o.u8(0); break;
    case 9: pap->pageBreakBefore = o.u8(0); break;
    case 16: pap->right = o.s16(0); break;
    case 17: pap->left = o.s16(0); break;
    case 19: pap->first = o.s16(0); break;
    case 21: pap->before = static_cast<decltype(pap->before)>(o.u16(0)); break;
    case 22: pap->after = static_cast<decltype(pap->after)>(o.u16(0)); break;
    case 24: pap->inTable = o.u8(0); break;
    case 25: pap->rowEnd = o.u8(0); break;
    case 26: pap->frameX = o.s16(0); break;
    case 27: pap->frameY = o.s16(0); break;
    case 28: pap->frameWidth = o.s16(0); break;
    default: return false;
  }
  return true;
}

// Opcode 18: the left indent moved by the operand; a negative result is 0.
inline int16_t wordLeftIndentMoved(int16_t left, int16_t by) {
  return static_cast<int16_t>(std::clamp<int32_t>(int32_t{left} + by, 0, INT16_MAX));
}

// A toggle's operand: the bit is cleared, then set (1), the paragraph
// style's (0x80) or its opposite (0x81); any other value leaves it clear.
enum : uint8_t { WORD_TOGGLE_SET = 1, WORD_TOGGLE_FROM_STYLE = 0x80, WORD_TOGGLE_AGAINST_STYLE = 0x81 };

template <typename Bits>
Bits wordToggled(Bits attributes, std::type_identity_t<Bits> bit, uint8_t operand,
                 std::type_identity_t<Bits> styleAttributes) {
  Bits base = static_cast<Bits>(styleAttributes & bit);
  attributes = static_cast<Bits>(attributes & ~bit);
  switch (operand) {
    case WORD_TOGGLE_SET: return static_cast<Bits>(attributes | bit);
    case WORD_TOGGLE_FROM_STYLE: return static_cast<Bits>(attributes | base);
    case WORD_TOGGLE_AGAINST_STYLE: return static_cast<Bits>(attributes | (base ^ bit));
    default: return attributes;
  }
}

// The word with the bits of mask taken from value.
template <typename Bits>
Bits wordWithBits(Bits word, std::type_identity_t<Bits> mask, std::type_identity_t<Bits> value) {
  return static_cast<Bits>((word & ~mask) | (value & mask));
}

// Each bit of mask on which the value equals the image takes the style's.
template <typename Bits>
Bits wordBitsToStyle(Bits value, std::type_identity_t<Bits> image, std::type_identity_t<Bits> style,
                     std::type_identity_t<Bits> mask) {
  return wordWithBits(value, static_cast<Bits>(~(value ^ image) & mask), style);
}

// A field (the bits of mask) equal to the image's takes the style's.
template <typename Bits>
Bits wordFieldToStyle(Bits value, std::type_identity_t<Bits> image, std::type_identity_t<Bits> style,
                      std::type_identity_t<Bits> mask) {
  return (value & mask) == (image & mask) ? wordWithBits(value, mask, style) : value;
}
