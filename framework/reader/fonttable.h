// Font name tables: the fonts a document defines, the fonts a consumer has
// (aliases) and the built-in classes that sort well-known names into
// families, so that a document font can be mapped onto an available one.
// Also the standard Macintosh font numbers.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"

inline constexpr int FONT_NAME_MAX = 127;  // longest name a table keeps

// Entries {int16 id, int16 value, name, NUL} in one growing block, in the
// order added, with a cursor and a copy of the current entry.
struct FontTable {
  SizedHandle block;
  uint16_t current;  // offset of the current entry
  uint16_t next;     // offset of the entry after it
  uint16_t total;    // bytes in the table
  int16_t currentId;
  int16_t currentValue;
  char currentName[FONT_NAME_MAX + 1];
};

struct FontClassEntry {
  int16_t id;     // class number, 0 for a name fragment
  int16_t value;  // similar class (for a fragment: its class)
  const char* name;
};

// Laid out as the system's class table, in its order.
inline constexpr FontClassEntry FONT_CLASS_TABLE[] = {
    {1, 2, "Times"},
    {1, 2, "Times Roman"},
    {0, 1, "Times"},
    {0, 1, "Tms Rmn"},
    {0, 1, "Roman"},
    {0, 1, "Proportional"},
    {2, 0, "New York"},
    {14, 3, "N Helvetica Narrow"},
    {14, 3, "Helvetica-Narrow"},
    {0, 14, "Helvetica Narrow"},
    {0, 3, "Helv"},
    {0, 3, "Swiss"},
    {5, 0, "Courier"},
    {0, 5, "Courier"},
    {5, 6, "Modern"},
    {6, 5, "Monaco"},
    {4, 3, "Geneva"},
    {13, 1, "New Century Schlbk"},
    {13, 1, "New Century Schoolbook"},
    {13, 1, "NewCenturySchlbk"},
    {0, 13, "Schoolbook"},
    {12, 1, "Bookman"},
    {0, 12, "Bookman"},
    {11, 3, "Avant Garde"},
    {11, 3, "AvantGarde"},
    {0, 11, "Avant Garde"},
    {10, 1, "Palatino"},
    {9, 1, "Zapf Chancery"},
    {9, 1, "ZapfChancery"},
    {0, 9, "Zapf Chancery"},
    {8, 0, "Zapf Dingbats"},
    {0, 8, "Zapf Dingbats"},
    {8, 0, "ZapfDingbats"},
    {0, 8, "ZapfDingbats"},
    {7, 5, "Symbol"},
    {3, 0, "Helvetica"},
    {15, 3, "Script"},
    {16, 3, "Arial"},
    {0, 16, "Arial"},
    {17, 8, "WingDings"},
};

struct MacFontEntry {
  int16_t number;
  char name[32];
};

inline constexpr MacFontEntry MAC_FONT_TABLE[] = {
    {0, "Chicago"},
    {2, "New York"},
    {3, "Geneva"},
    {4, "Monaco"},
    {13, "Zapf Dingbats"},
    {14, "Bookman"},
    {15, "N Helvetica Narrow"},
    {16, "Palatino"},
    {18, "Zapf Chancery"},
    {20, "Times"},
    {21, "Helvetica"},
    {22, "Courier"},
    {23, "Symbol"},
    {33, "Avant Garde"},
    {34, "New Century Schlbk"},
};

// A table with no entries; 0 when out of memory (block 0).
FontTable fontTableMake();
void fontTableFree(FontTable* table);

int16_t fontTableAdd(int16_t id, int16_t value, const char* name, FontTable* table);
// Makes the entry at the cursor current and moves past it; false at the end.
bool fontTableNext(FontTable* table);
// Makes the first entry with the id current and returns the id; an id of 0
// or one not in the table makes the first entry current and returns 0.
int16_t fontTableFind(int16_t id, FontTable* table);
// The id (or, for a name fragment, the value) of the best entry for the
// name, which becomes current; 0 when none fits.
int16_t fontTableMatchName(const char* name, FontTable* table);
// Stores a value in the current entry.
void fontTableSetValue(int16_t value, FontTable* table);

// Fills a table with the class table's entries.
int16_t fontBuildClassTable(FontTable* table);

// EMIT_FONT_ALIAS: {int16 id, name}; the stream's alias table.
int16_t fontAddAlias(const void* idAndName);
// EMIT_FONT_CLASS: the consumer's font for a document font id, 0 when none.
int16_t fontResolveClass(int16_t fontId);

// EMIT_FONT_DEF (number + 1, name) for each Macintosh font in order.
int16_t macFontEmitAll();
// EMIT_FONT_ALIAS (0, name), then (number + 1, name) for each Macintosh font.
int16_t macFontEmitAliases(const char* name);
// The name of a Macintosh font number, or an empty string.
void macFontName(int16_t number, char* out);
// The number of the font named exactly so; -1 when none.
int16_t macFontId(const char* name);

// 1 when a and b are equal ignoring the case of ASCII letters; prefixResult
// when a is a proper prefix of b; else 0.
int16_t utilStrEqualNoCase(const char* a, const char* b, int16_t prefixResult);
// 1 when t occurs in s ignoring the case of ASCII letters.
int16_t utilStrContainsNoCase(const char* s, const char* t);
