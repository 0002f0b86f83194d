// Property queries: differences, palette colours and style lookups.
#include "framework/reader/queries.h"

#include <cstring>
#include <limits>

#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/common/rgb.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/styles.h"

namespace {

// Packs a colour as 0x00RRGGBB, so rgb(255, 102, 0) is 0xFF6600. The top byte stays 0 for
// components up to 255, which keeps colours distinct from PALETTE_END.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// Index order is the colour numbering: black, then the colours with fixed
// indexes, then a second dark purple.
constexpr uint32_t BUILTIN_PALETTE[] = {
    rgb(0, 0, 0),     rgb(255, 255, 255), rgb(255, 0, 0),     rgb(0, 255, 0),   rgb(0, 0, 255),
    rgb(255, 255, 0), rgb(0, 255, 255),   rgb(255, 0, 255),   rgb(175, 95, 0),  rgb(191, 63, 0),
    rgb(102, 0, 102), rgb(127, 127, 127), rgb(191, 191, 191), rgb(63, 63, 63),  rgb(255, 102, 0),
    rgb(102, 255, 0), rgb(0, 102, 255),   rgb(153, 0, 153),   rgb(102, 0, 102), PALETTE_END,
};

// A caller's palette ends with PALETTE_END; one longer than this is taken
// as ending here.
constexpr int PALETTE_MAX = 4096;

// Only a strictly smaller distance replaces the best, so the lowest index wins a tie: rgb(102, 0,
// 102) is in the built-in palette at 10 and 18, and 10 is returned. An empty palette gives 0.
int16_t nearest(uint32_t color, const uint32_t* palette) {
  int16_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < PALETTE_MAX && palette[i] != PALETTE_END; ++i) {
    int d = rgbDistance(color, palette[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int16_t>(i);
    }
  }
  return best;
}

int16_t styleId(const void* p) {
  int16_t id;
  // Copied bytewise because the caller's pointer need not be aligned for an int16.
  std::memcpy(&id, p, 2);
  return id;
}

bool findEntry(const void* idPointer, StyleEntry* entry) {
  int16_t index = recFindStyle(styleId(idPointer));
  // The index is tested first, so a failed lookup is not passed on to recStyleEntry.
  return index >= 0 && recStyleEntry(index, entry);
}

// Whether a style's change list holds a code the test accepts.
template <typename F>
bool changesHold(const StyleEntry& entry, F accept) {
  if (entry.changes == 0) return false;
  bool found = false;
  const auto* bytes = static_cast<const uint8_t*>(memLock(entry.changes));
  uint32_t size = memSize(entry.changes);
  // Walks entries of a code, a length and that many value bytes. The bound ensures a whole header
  // is present before it is read, and a length of 0 still advances by the header.
  for (uint32_t at = 0; at + CHANGE_ENTRY_HEADER <= size && !found;) {
    int16_t code;
    int16_t length;
    std::memcpy(&code, bytes + at, 2);
    std::memcpy(&length, bytes + at + 2, 2);
    // A negative length could move the position backwards, so the walk ends there.
    if (length < 0) break;
    found = accept(code);
    at += CHANGE_ENTRY_HEADER + length;
  }
  // The loop has no return inside it, so each lock reaches this unlock.
  memUnlock(entry.changes);
  return found;
}

// The ranges depend on the numeric order of the EMIT codes: a code added between two bounds is
// counted as a paragraph property here.
bool isParaCode(int16_t c) {
  return (c >= EMIT_ALIGN && c <= EMIT_SPACE_AFTER) || (c >= EMIT_LEFT_INDENT_ADD && c <= EMIT_PARA_STYLE) ||
         c == EMIT_BORDERS;
}
// Relies on the order of the codes from EMIT_FONT to EMIT_COLOR in the same way.
bool isCharPropCode(int16_t c) {
  return (c >= EMIT_FONT && c <= EMIT_COLOR) || c == EMIT_CHAR_BYTE_A || c == EMIT_CHAR_BYTE_B;
}

// Returns the full length of the change list, not the number of bytes copied. A caller can pass a
// null out to learn the length, then call again with a buffer. With 300 bytes held and a capacity
// of 100, it copies 100 and returns 300.
int16_t styleChanges(const void* idPointer, void* out, const void* capacity) {
  StyleEntry entry;
  if (!findEntry(idPointer, &entry)) return ERR_STYLE_NOT_FOUND;
  uint32_t count = entry.changeBytes;
  if (out != nullptr && entry.changes != 0 && count > 0) {
    uint32_t held = memSize(entry.changes);
    // The copy is limited by the recorded length, the block's real size and the caller's capacity,
    // whichever is smallest; a null capacity sets no limit.
    uint32_t copy = count < held ? count : held;
    if (capacity != nullptr) {
      uint16_t room;
      std::memcpy(&room, capacity, 2);
      if (room < copy) copy = room;
    }
    std::memcpy(out, memLock(entry.changes), copy);
    memUnlock(entry.changes);
  }
  return static_cast<int16_t>(count);
}

template <typename T>
T minus(T a, T b) {
  // Small integers are subtracted as int and cut back to the field's type, so a 16-bit -30000
  // minus 10000 is stored as 25536.
  return static_cast<T>(a - b);
}

}  // namespace

int16_t recColorIndex(uint32_t color, const uint32_t* palette) {
  return nearest(color, palette != nullptr ? palette : BUILTIN_PALETTE);
}

int16_t recCharDiff(const CharProps* a, const CharProps* b, CharProps* d) {
  // The sign comes from the first differing byte, not from field values: on a little-endian
  // machine a first 16-bit field of 256 sorts before one of 1, since its low byte is 0.
  int c = std::memcmp(a, b, sizeof(CharProps));
  if (c == 0) {
    *d = CharProps{};
    return 0;
  }
  // Starting from *d keeps whatever the lines below do not set, and working in a local copy lets d
  // be the same record as a or b.
  CharProps r = *d;
  r.font = minus(a->font, b->font);
  r.size = minus(a->size, b->size);
  r.reserved = minus(a->reserved, b->reserved);
  r.charWord = minus(a->charWord, b->charWord);
  // Subtracting as unsigned wraps around, where a signed subtraction could overflow.
  r.color = int32_t(uint32_t(a->color) - uint32_t(b->color));
  r.backColor = int32_t(uint32_t(a->backColor) - uint32_t(b->backColor));
  // Attributes are bits, so the difference is the set that changed: 0x5 against 0x6 gives 0x3.
  r.attributes = a->attributes ^ b->attributes;
  r.byteA = minus(a->byteA, b->byteA);
  r.byteB = minus(a->byteB, b->byteB);
  *d = r;
  return c < 0 ? -1 : 1;
}

int16_t recParaDiff(ParaProps* a, ParaProps* b, ParaProps* d) {
  int c = std::memcmp(a, b, sizeof(ParaProps));
  if (c == 0) {
    *d = ParaProps{};
    return 0;
  }
  ParaProps r = *d;
  r.alignment = minus(a->alignment, b->alignment);
  r.firstIndent = minus(a->firstIndent, b->firstIndent);
  r.leftIndent = minus(a->leftIndent, b->leftIndent);
  r.rightIndent = minus(a->rightIndent, b->rightIndent);
  r.lineHeight = minus(a->lineHeight, b->lineHeight);
  r.spaceBefore = minus(a->spaceBefore, b->spaceBefore);
  r.spaceAfter = minus(a->spaceAfter, b->spaceAfter);
  r.lineSpacing = minus(a->lineSpacing, b->lineSpacing);
  for (int i = 0; i < 4; ++i) r.borders.kinds[i] = minus(a->borders.kinds[i], b->borders.kinds[i]);
  r.borders.shading = minus(a->borders.shading, b->borders.shading);
  r.tabCount = minus(a->tabCount, b->tabCount);
  // Counts are clamped to the array before they serve as indexes, while r.tabCount above keeps the
  // difference of the raw counts.
  int countA = a->tabCount < 0 ? 0 : a->tabCount > PARA_MAX_TABS ? PARA_MAX_TABS : a->tabCount;
  int countB = b->tabCount < 0 ? 0 : b->tabCount > PARA_MAX_TABS ? PARA_MAX_TABS : b->tabCount;
  int larger = countA > countB ? countA : countB;
  for (int i = 0; i < larger; ++i) {
    // With one stop in a and three in b, a's second and third are cleared and the difference there
    // is zero minus b's stop. This writes to the caller's records, which is why a and b are not
    // const.
    if (i >= countA) a->tabs[i] = TabStop{};
    if (i >= countB) b->tabs[i] = TabStop{};
    r.tabs[i].position = minus(a->tabs[i].position, b->tabs[i].position);
    r.tabs[i].kind = minus(a->tabs[i].kind, b->tabs[i].kind);
    r.tabs[i].alignChar = minus(a->tabs[i].alignChar, b->tabs[i].alignChar);
    r.tabs[i].leader = minus(a->tabs[i].leader, b->tabs[i].leader);
  }
  *d = r;
  return c < 0 ? -1 : 1;
}

// The meaning of the result depends on the code: an order, an index, a byte count or a yes or no.
// A missing required pointer gives ERR_IO, except in the two STYLE_HAS queries, which answer 0.
int16_t recQuery(int16_t code, void* a, void* b, void* c) {
  switch (code) {
    case QUERY_CHAR_DIFF:
      if (!a || !b || !c) return ERR_IO;
      return recCharDiff(static_cast<CharProps*>(a), static_cast<CharProps*>(b), static_cast<CharProps*>(c));
    case QUERY_PARA_DIFF:
      if (!a || !b || !c) return ERR_IO;
      return recParaDiff(static_cast<ParaProps*>(a), static_cast<ParaProps*>(b), static_cast<ParaProps*>(c));
    case QUERY_COLOR_INDEX: {
      if (!a) return ERR_IO;
      uint32_t color;
      std::memcpy(&color, a, 4);
      // A null b is allowed here and selects the built-in palette.
      return recColorIndex(color, static_cast<const uint32_t*>(b));
    }
    case QUERY_STYLE_PARA: {
      StyleEntry entry;
      if (!a || !b) return ERR_IO;
      if (!findEntry(a, &entry)) return ERR_STYLE_NOT_FOUND;
      // The record is copied even when the style does not have the paragraph flag; a result of 0
      // instead of the record's size tells the caller so.
      std::memcpy(b, &entry.para, sizeof entry.para);
      return (entry.flags & STYLE_HAS_PARA) ? int16_t(sizeof(ParaProps)) : int16_t(0);
    }
    case QUERY_STYLE_CHAR: {
      StyleEntry entry;
      if (!a || !b) return ERR_IO;
      if (!findEntry(a, &entry)) return ERR_STYLE_NOT_FOUND;
      std::memcpy(b, &entry.chars, sizeof entry.chars);
      return (entry.flags & STYLE_HAS_CHAR) ? int16_t(sizeof(CharProps)) : int16_t(0);
    }
    case QUERY_STYLE_CHANGES:
      if (!a) return ERR_IO;
      return styleChanges(a, b, c);
    case QUERY_APPLY_CHANGE: {
      if (!a || !b || !c) return ERR_IO;
      int16_t changeCode;
      std::memcpy(&changeCode, a, 2);
      // The value follows the two-byte code directly, with no padding between them.
      return recApplyCode(changeCode, static_cast<const uint8_t*>(a) + 2, static_cast<ParaProps*>(b),
                          static_cast<CharProps*>(c));
    }
    case QUERY_APPLY_STYLE:
      if (!a || !b || !c) return ERR_IO;
      recApplyStyle(styleId(a), static_cast<ParaProps*>(b), static_cast<CharProps*>(c));
      return 0;
    case QUERY_STYLE_HAS_PARA: {
      StyleEntry entry;
      if (!a || !findEntry(a, &entry)) return 0;
      // A style counts as having paragraph properties through its flag or through a paragraph code
      // in its change list, so the list is walked only when the flag is clear.
      return ((entry.flags & STYLE_HAS_PARA) || changesHold(entry, isParaCode)) ? 1 : 0;
    }
    case QUERY_STYLE_HAS_CHAR: {
      StyleEntry entry;
      if (!a || !findEntry(a, &entry)) return 0;
      return ((entry.flags & STYLE_HAS_CHAR) || changesHold(entry, isCharPropCode)) ? 1 : 0;
    }
    default: return 0;
  }
}
