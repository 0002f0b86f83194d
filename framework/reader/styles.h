// The style table: each GROUP_STYLE group is collected into a StyleEntry,
// written to the file when the group ends and applied whenever format code
// switches a style on. Also the replay of recorded property changes and the
// tab-stop list operations they share with format code.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"

enum : uint16_t {
  STYLE_HAS_PARA = 0x0001,  // the style defines whole paragraph properties
  STYLE_HAS_CHAR = 0x0002,  // ... whole character properties
};

// A change list holds entries {int16 EMIT_ code, int16 value length, value};
// an entry whose code is 0 is skipped on replay.
inline constexpr int CHANGE_ENTRY_HEADER = 4;
// Bytes a change list may hold, so that its size fits a 16-bit result.
inline constexpr int32_t CHANGE_LIST_MAX = 32767;

struct StyleEntry {
  StyleDef def;
  uint16_t flags;   // STYLE_HAS_PARA, STYLE_HAS_CHAR
  ParaProps para;   // valid with STYLE_HAS_PARA
  CharProps chars;  // valid with STYLE_HAS_CHAR
  uint16_t changeBytes;
  SizedHandle changes;  // change list, in the order emitted
};

// Index of a completed style, searching in order; ERR_STYLE_NOT_FOUND.
int16_t recFindStyle(int16_t id);
// Completed styles, and a copy of one (false when the index is out of range).
int16_t recStyleCount();
bool recStyleEntry(int16_t index, StyleEntry* out);

// Appends a zeroed entry with an empty change list: the style being
// collected. 0 or ERR_NO_MEMORY.
int16_t recBeginStyleEntry();
// True while an entry is being collected.
bool recCollectingStyle();
void recStoreStyleDef(const StyleDef* def, int16_t index);
// Offers a code handled inside a style group to the style being collected.
int16_t recCollectStyleChange(int16_t code, const void* data);
// Appends {code, length, value} to the style being collected, as read back
// from a file. 0 or ERR_NO_MEMORY.
int16_t recAppendStyleChange(int16_t code, const void* value, int16_t length);
// Reads or replaces the entry being collected; false when there is none.
bool recCollectedStyle(StyleEntry* out);
void recStoreCollectedStyle(const StyleEntry* entry);
// The style being collected is complete: the count grows by one.
void recEndStyleEntry();
// Frees every entry's change list and empties the table.
void recFreeStyles();

// Applies a style (its base first when it is relative) to the two records.
// A style based on itself, directly or through others, is applied once.
int16_t recApplyStyle(int16_t id, ParaProps* para, CharProps* chars);
// Applies one change; -1 when a tab stop to remove is not there.
int16_t recApplyCode(int16_t code, const void* value, ParaProps* para, CharProps* chars);
// Replays the size bytes of a change list; every entry is applied, and the
// result is the first nonzero result of recApplyCode, or 0.
int16_t recApplyChanges(const uint8_t* list, uint32_t size, ParaProps* para, CharProps* chars);

// Inserts a stop in position order; an equal position is replaced; a full
// list drops its last stop (or the new one when it sorts last). Always 0.
int16_t recInsertTab(const TabStop* tab, ParaProps* para);
// Removes the stop at the position: 0, or -1 when there is none.
int16_t recDeleteTab(int32_t position, ParaProps* para);
