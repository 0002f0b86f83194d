// The emit interface: how format code puts its output into the record
// stream. Each call hands one EMIT_ code with its data to the record writer
// (recPut), or builds a structured payload from plain arguments first, and
// returns the writer's result: 0, or a negative result code that the stream
// also keeps and reports at the next record fetch. Property queries on
// collected styles and on the format's own records sit here too.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/fonttable.h"
#include "framework/reader/records.h"
#include "framework/reader/text_room.h"

// ---- Basic calls ----

// A code without data (EMIT_PARA_BEGIN, EMIT_PAGE_BREAK, EMIT_TABS_CLEAR ...).
int16_t recEmit(int16_t code);
// A code with one 32-bit value (group kinds, properties, style ids); a
// 16-bit quantity is passed sign-extended.
int16_t recEmit(int16_t code, int32_t value);
// A code whose data is a prepared record (a border block, a CharProps ...).
int16_t recEmitStruct(int16_t code, const void* payload);
// A code whose data is 16-bit words (EMIT_HF_PAGES).
int16_t recEmitWords(int16_t code, const int16_t* words);
// EMIT_CHAR: the low byte of the character is written. A character that
// follows a character costs a store (the fast path); after any other code
// the writer first writes what the text needs.
inline int16_t recEmitChar(int16_t character) {
  RecTextRoom& room = gRecTextRoom;
  if (room.next < room.ready) {
    *room.next++ = static_cast<uint8_t>(character);
    return 0;
  }
  return recPutChar(static_cast<uint8_t>(character));
}
// A run of characters: the records of count EMIT_CHARs, at the cost of a
// copy. With a table (256 bytes, chrByteTable), each character is
// table[byte]. Returns the first failure, or 0.
int16_t recEmitText(const void* chars, int32_t count);
int16_t recEmitText(const void* chars, int32_t count, const uint8_t* table);
// EMIT_FONT_DEF / EMIT_FONT_ALIAS with {int16 id, name, NUL}.
int16_t recEmitFontDef(int16_t fontId, const char* name);
int16_t recEmitFontAlias(int16_t fontId, const char* name);
// EMIT_FONT_CLASS: the consumer's font for a document font id, 0 when none.
int16_t recEmitFontClass(int16_t fontId);
// EMIT_STYLE_DEF with a StyleDef; the name is cut to 63 characters.
int16_t recEmitStyleDef(int16_t styleId, const char* name, int16_t basedOn, int16_t kind, uint16_t flags);
// EMIT_TAB_SET with a TabStop; of the last two only the low bytes count.
int16_t recEmitTab(int16_t position, int16_t kind, int16_t alignChar, int16_t leader);
// EMIT_TABLE_ROW with a TableRowDef holding the first count columns (count
// is cut to 0..32).
int16_t recEmitTableRow(uint8_t flags, int16_t count, const TableColumn* columns);
// EMIT_ROW_DEF: a RowDefHeader followed by its cell widths.
int16_t recEmitRowDef(const void* rowDef);
// EMIT_CELL_DEF.
int16_t recEmitCellDef(const CellDef* cellDef);
// EMIT_PICTURE_FRAME: the picture kind, its rectangle, and the frame's
// 8-byte border block (four border kinds, four zero bytes) or null for
// none; the frame is zero-filled first.
int16_t recEmitPictureFrame(int16_t kind, const Rect16* rect, const void* borders);
// EMIT_PICTURE_DATA: the next bytes of the picture. Runs longer than a
// reader's record may be go out as several records, which concatenated are
// the same bytes.
int16_t recEmitPictureData(const void* bytes, int32_t length);
// EMIT_FIELD: the header and, when its length is nonzero, the field text.
int16_t recEmitField(const FieldHeader* header, const void* text);

// ---- Further calls ----

// recPut with a data and an extra pointer.
int16_t recEmitExtra(int16_t code, const void* data, const void* extra);
// EMIT_EMBEDDED_FILE: the file object's 286 bytes and a name (at most 255
// characters, zero-filled to 256 bytes).
int16_t recEmitEmbeddedFile(SizedHandle fileObject, const char* name);
// EMIT_OBJECT_FRAME: kind, placement (position kind in the low word, page
// number in the high word), rectangle or null, border block or null, option.
int16_t recEmitObjectFrame(int16_t kind, int32_t placement, const Rect16* rect, const void* borders, int16_t option);
// EMIT_OBJECT_NAME: the object id and its name (at most 255 characters,
// zero-filled to 256 bytes).
int16_t recEmitObjectName(int16_t objectId, const char* name);
// EMIT_PAGE_HEIGHT, _WIDTH, EMIT_MARGIN_TOP, _LEFT, _BOTTOM, _RIGHT and
// EMIT_PAGE_WORD7 from the record, in this order (not the flags); the last
// result.
int16_t recEmitPageSetup(const PageSetup* page);
// EMIT_ATTR_OFF with every bit, EMIT_ATTR_ON with the record's bits,
// EMIT_FONT, EMIT_SIZE, EMIT_COLOR, EMIT_BACK_COLOR, EMIT_CHAR_BYTE_A and _B
// (not the character word); the last result.
int16_t recEmitCharProps(const CharProps* chars);
// EMIT_PARA_STYLE when a style is present, then EMIT_ALIGN, the indents,
// line height, spaces before and after, line spacing, EMIT_BORDERS,
// EMIT_TABS_CLEAR and one EMIT_TAB_SET per stop in use; the last result.
int16_t recEmitParaProps(const ParaProps* para);
// One EMIT_CHAR per character of a NUL-terminated string; the last result.
int16_t recEmitString(const char* text);

// Tab-stop lists in the format's own ParaProps: insert in position order (an
// equal position is replaced; a full list drops its last stop), always 0;
// delete the stop at a position, 0 or -1 when there is none.
int16_t paraInsertTab(const TabStop* tab, ParaProps* para);
int16_t paraDeleteTab(const int16_t* position, ParaProps* para);

// The property queries.
int16_t recQueryColorIndex(uint32_t color, const uint32_t* palette);
int16_t recQueryCharDiff(CharProps* a, CharProps* b, CharProps* difference);
int16_t recQueryParaDiff(ParaProps* a, ParaProps* b, ParaProps* difference);
int16_t recQueryApplyStyle(int16_t styleId, ParaProps* para, CharProps* chars);
int16_t recQueryStyleHasPara(int16_t styleId);
int16_t recQueryStyleHasChar(int16_t styleId);
