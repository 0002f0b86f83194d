// Font tables of the CellBlock and the name-based mapping of source fonts
// onto the fonts a writer uses.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"

#pragma pack(push, 1)
struct FontTableEntry {
  int16_t id;           // font number (family number in the family table)
  char name[128];       // NUL-ended
  int16_t reserved130;  // -1 in family entries
  int16_t mapped;       // source: destination id, -1 until mapped; destination: source id
  int16_t reserved134;  // -1 in family entries
};
#pragma pack(pop)
static_assert(sizeof(FontTableEntry) == 136);
static_assert(offsetof(FontTableEntry, mapped) == 132);

// Append an entry (the name cut to 127 characters), creating the table when
// its handle is 0; the table's handle, or 0 when it cannot grow (the table
// then stays as it was).
SizedHandle ssAddSourceFont(CellBlock* block, int16_t id, const char* name);
SizedHandle ssAddDestFont(CellBlock* block, int16_t id, const char* name);
SizedHandle ssAddFontFamily(CellBlock* block, int16_t family, const char* name);

// Index of the first entry, or -1.
int ssFindFontById(int16_t id, SizedHandle table);
int ssFindFontByName(const char* name, SizedHandle table);

// Names compare ignoring case and blanks; mode 1 is satisfied as soon as a
// is used up (a is a prefix of b), mode 0 only when b ends with it.
int ssFontNameEqual(const char* a, const char* b, int mode);
// 1 when b matches a prefix of a at some position of a.
int ssFontNameContains(const char* a, const char* b);

// The destination id for a source font; 0 when the font is not in the
// source table.
int16_t ssMapFont(CellBlock* block, int16_t sourceId);
// The last mapping of a writer that maps the font of every cell: a font
// matching nothing is looked for afresh by ssMapFont on each call, through
// every name of three tables. Zeroed, it holds nothing.
struct SsFontMemo {
  bool held;
  int16_t sourceId;
  int16_t destId;
  uint16_t tables[3];      // the source, destination and family tables it was made with
  uint16_t tableSizes[3];  // and their sizes: a table that grew may map the font otherwise
};
// ssMapFont, answered from the memo while the font and the tables are those
// it was made with.
int16_t ssMapFontKept(CellBlock* block, SsFontMemo* memo, int16_t sourceId);

// Copies the destination font's name (at most outSize - 1 characters), or
// an empty text when the id is not in the table.
void ssDestFontName(CellBlock* block, int16_t destId, char* out, size_t outSize);
