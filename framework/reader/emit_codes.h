// What format code hands to the record writer: one EMIT_ code at a time with
// its data. The two code sets differ: format code sends single property
// changes, the file carries whole property records.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int16_t {
  EMIT_GROUP_BEGIN = 1,
  EMIT_GROUP_END = 2,
  EMIT_PARA_BEGIN = 3,
  EMIT_PARA_END = 4,
  EMIT_CHAR = 100,
  EMIT_FONT = 102,
  EMIT_SIZE = 103,
  EMIT_ATTR_ON = 104,
  EMIT_ATTR_OFF = 105,
  EMIT_CHAR_WORD = 106,
  EMIT_COLOR = 107,
  EMIT_PAGE_BREAK = 108,
  EMIT_LINE_BREAK = 109,
  EMIT_CHAR_STYLE_ON = 110,
  EMIT_CHAR_STYLE_OFF = 111,
  EMIT_BACK_COLOR = 113,
  EMIT_CHAR_BYTE_A = 114,
  EMIT_CHAR_BYTE_B = 115,
  EMIT_ALIGN = 201,
  EMIT_FIRST_INDENT = 202,
  EMIT_LEFT_INDENT = 203,
  EMIT_RIGHT_INDENT = 204,
  EMIT_LINE_HEIGHT = 205,
  EMIT_LINE_SPACING = 206,
  EMIT_TABS_CLEAR = 207,
  EMIT_TAB_SET = 208,
  EMIT_TAB_CLEAR = 209,
  EMIT_SPACE_BEFORE = 210,
  EMIT_SPACE_AFTER = 211,
  EMIT_LEFT_INDENT_ADD = 213,
  EMIT_FIRST_INDENT_ADD = 214,
  EMIT_RIGHT_INDENT_ADD = 215,
  EMIT_PARA_STYLE = 216,
  EMIT_BORDERS = 218,
  EMIT_PAGE_HEIGHT = 301,
  EMIT_PAGE_WIDTH = 302,
  EMIT_MARGIN_TOP = 303,
  EMIT_MARGIN_BOTTOM = 304,
  EMIT_MARGIN_LEFT = 305,
  EMIT_MARGIN_RIGHT = 306,
  EMIT_PAGE_WORD7 = 307,
  EMIT_PAGE_FLAG_A = 308,
  EMIT_PAGE_FLAG_B_ON = 309,
  EMIT_PAGE_FLAG_B_OFF = 310,
  EMIT_ROW_DEF = 400,
  EMIT_CELL_DEF = 401,
  EMIT_HF_PAGES = 500,
  EMIT_PICTURE_FRAME = 600,
  EMIT_PICTURE_DATA = 601,
  EMIT_FONT_DEF = 1001,
  EMIT_FONT_ALIAS = 1002,
  EMIT_FONT_CLASS = 1003,
  EMIT_STYLE_DEF = 1100,
  EMIT_TABLE_ROW = 1200,
  EMIT_COLUMN_BREAK = 1201,
  EMIT_SECTION_BREAK = 1202,
  EMIT_EMBEDDED_FILE = 1300,
  EMIT_OBJECT_FRAME = 1301,
  EMIT_OBJECT_NAME = 1302,
  EMIT_FIELD = 1600,
};

// What the data pointer of a code points at.
enum class EmitData : uint8_t {
  None,         // no data
  Long,         // a 32-bit value (group kinds, properties, style ids, positions)
  Char,         // a 16-bit character; its low byte is written
  TabStop,      // a TabStop
  Borders,      // an 8-byte border block
  RowDef,       // int16 n, then n + 7 further int16
  Payload,      // the payload of the record written, `length` bytes
  PictureData,  // EmitPictureData
  FontName,     // int16 font id, then the NUL-terminated name
  FontId,       // int16 font id
  Field,        // FieldHeader; the extra pointer points at the field text
};

struct EmitCodeInfo {
  int16_t code;
  const char* name;
  EmitData data;
  int16_t length;  // payload length for EmitData::Payload
};

inline constexpr EmitCodeInfo EMIT_CODES[] = {
    {EMIT_GROUP_BEGIN, "EMIT_GROUP_BEGIN", EmitData::Long, 0},
    {EMIT_GROUP_END, "EMIT_GROUP_END", EmitData::Long, 0},
    {EMIT_PARA_BEGIN, "EMIT_PARA_BEGIN", EmitData::None, 0},
    {EMIT_PARA_END, "EMIT_PARA_END", EmitData::None, 0},
    {EMIT_CHAR, "EMIT_CHAR", EmitData::Char, 0},
    {EMIT_FONT, "EMIT_FONT", EmitData::Long, 0},
    {EMIT_SIZE, "EMIT_SIZE", EmitData::Long, 0},
    {EMIT_ATTR_ON, "EMIT_ATTR_ON", EmitData::Long, 0},
    {EMIT_ATTR_OFF, "EMIT_ATTR_OFF", EmitData::Long, 0},
    {EMIT_CHAR_WORD, "EMIT_CHAR_WORD", EmitData::Long, 0},
    {EMIT_COLOR, "EMIT_COLOR", EmitData::Long, 0},
    {EMIT_PAGE_BREAK, "EMIT_PAGE_BREAK", EmitData::None, 0},
    {EMIT_LINE_BREAK, "EMIT_LINE_BREAK", EmitData::None, 0},
    {EMIT_CHAR_STYLE_ON, "EMIT_CHAR_STYLE_ON", EmitData::Long, 0},
    {EMIT_CHAR_STYLE_OFF, "EMIT_CHAR_STYLE_OFF", EmitData::Long, 0},
    {EMIT_BACK_COLOR, "EMIT_BACK_COLOR", EmitData::Long, 0},
    {EMIT_CHAR_BYTE_A, "EMIT_CHAR_BYTE_A", EmitData::Long, 0},
    {EMIT_CHAR_BYTE_B, "EMIT_CHAR_BYTE_B", EmitData::Long, 0},
    {EMIT_ALIGN, "EMIT_ALIGN", EmitData::Long, 0},
    {EMIT_FIRST_INDENT, "EMIT_FIRST_INDENT", EmitData::Long, 0},
    {EMIT_LEFT_INDENT, "EMIT_LEFT_INDENT", EmitData::Long, 0},
    {EMIT_RIGHT_INDENT, "EMIT_RIGHT_INDENT", EmitData::Long, 0},
    {EMIT_LINE_HEIGHT, "EMIT_LINE_HEIGHT", EmitData::Long, 0},
    {EMIT_LINE_SPACING, "EMIT_LINE_SPACING", EmitData::Long, 0},
    {EMIT_TABS_CLEAR, "EMIT_TABS_CLEAR", EmitData::None, 0},
    {EMIT_TAB_SET, "EMIT_TAB_SET", EmitData::TabStop, 0},
    {EMIT_TAB_CLEAR, "EMIT_TAB_CLEAR", EmitData::Long, 0},
    {EMIT_SPACE_BEFORE, "EMIT_SPACE_BEFORE", EmitData::Long, 0},
    {EMIT_SPACE_AFTER, "EMIT_SPACE_AFTER", EmitData::Long, 0},
    {EMIT_LEFT_INDENT_ADD, "EMIT_LEFT_INDENT_ADD", EmitData::Long, 0},
    {EMIT_FIRST_INDENT_ADD, "EMIT_FIRST_INDENT_ADD", EmitData::Long, 0},
    {EMIT_RIGHT_INDENT_ADD, "EMIT_RIGHT_INDENT_ADD", EmitData::Long, 0},
    {EMIT_PARA_STYLE, "EMIT_PARA_STYLE", EmitData::Long, 0},
    {EMIT_BORDERS, "EMIT_BORDERS", EmitData::Borders, 0},
    {EMIT_PAGE_HEIGHT, "EMIT_PAGE_HEIGHT", EmitData::Long, 0},
    {EMIT_PAGE_WIDTH, "EMIT_PAGE_WIDTH", EmitData::Long, 0},
    {EMIT_MARGIN_TOP, "EMIT_MARGIN_TOP", EmitData::Long, 0},
    {EMIT_MARGIN_BOTTOM, "EMIT_MARGIN_BOTTOM", EmitData::Long, 0},
    {EMIT_MARGIN_LEFT, "EMIT_MARGIN_LEFT", EmitData::Long, 0},
    {EMIT_MARGIN_RIGHT, "EMIT_MARGIN_RIGHT", EmitData::Long, 0},
    {EMIT_PAGE_WORD7, "EMIT_PAGE_WORD7", EmitData::Long, 0},
    {EMIT_PAGE_FLAG_A, "EMIT_PAGE_FLAG_A", EmitData::None, 0},
    {EMIT_PAGE_FLAG_B_ON, "EMIT_PAGE_FLAG_B_ON", EmitData::None, 0},
    {EMIT_PAGE_FLAG_B_OFF, "EMIT_PAGE_FLAG_B_OFF", EmitData::None, 0},
    {EMIT_ROW_DEF, "EMIT_ROW_DEF", EmitData::RowDef, 0},
    {EMIT_CELL_DEF, "EMIT_CELL_DEF", EmitData::Payload, 10},
    {EMIT_HF_PAGES, "EMIT_HF_PAGES", EmitData::Payload, 4},
    {EMIT_PICTURE_FRAME, "EMIT_PICTURE_FRAME", EmitData::Payload, 26},
    {EMIT_PICTURE_DATA, "EMIT_PICTURE_DATA", EmitData::PictureData, 0},
    {EMIT_FONT_DEF, "EMIT_FONT_DEF", EmitData::FontName, 0},
    {EMIT_FONT_ALIAS, "EMIT_FONT_ALIAS", EmitData::FontName, 0},
    {EMIT_FONT_CLASS, "EMIT_FONT_CLASS", EmitData::FontId, 0},
    {EMIT_STYLE_DEF, "EMIT_STYLE_DEF", EmitData::Payload, 72},
    {EMIT_TABLE_ROW, "EMIT_TABLE_ROW", EmitData::Payload, 450},
    {EMIT_COLUMN_BREAK, "EMIT_COLUMN_BREAK", EmitData::None, 0},
    {EMIT_SECTION_BREAK, "EMIT_SECTION_BREAK", EmitData::None, 0},
    {EMIT_EMBEDDED_FILE, "EMIT_EMBEDDED_FILE", EmitData::Payload, 542},
    {EMIT_OBJECT_FRAME, "EMIT_OBJECT_FRAME", EmitData::Payload, 24},
    {EMIT_OBJECT_NAME, "EMIT_OBJECT_NAME", EmitData::Payload, 258},
    {EMIT_FIELD, "EMIT_FIELD", EmitData::Field, 0},
};

// The data of EMIT_PICTURE_DATA: the bytes stay the caller's.
struct EmitPictureData {
  int16_t length;
  const void* bytes;
};

// Each code's place in EMIT_CODES, by the code's value (-1 for none): the
// record writer looks a code up for every call.
inline constexpr int16_t EMIT_CODE_MAX = EMIT_FIELD;
static_assert(sizeof EMIT_CODES / sizeof EMIT_CODES[0] < 128, "a place must fit an int8_t");
struct EmitCodeIndex {
  int8_t of[EMIT_CODE_MAX + 1];
  constexpr EmitCodeIndex() : of{} {
    for (int8_t& i : of) i = -1;
    for (size_t i = 0; i < sizeof EMIT_CODES / sizeof EMIT_CODES[0]; ++i)
      of[EMIT_CODES[i].code] = static_cast<int8_t>(i);
  }
};
inline constexpr EmitCodeIndex EMIT_CODE_INDEX{};

constexpr const EmitCodeInfo* recEmitCodeInfo(int16_t code) {
  if (code < 0 || code > EMIT_CODE_MAX || EMIT_CODE_INDEX.of[code] < 0) return nullptr;
  return &EMIT_CODES[EMIT_CODE_INDEX.of[code]];
}

// Bytes of a recorded change's value, as style change lists hold them: a
// 32-bit value for most codes, none for EMIT_TABS_CLEAR, a TabStop for
// EMIT_TAB_SET, a border block for EMIT_BORDERS; -1 for a code a style does
// not record.
constexpr int recStyleChangeLength(int16_t code) {
  switch (code) {
    case EMIT_FONT:
    case EMIT_SIZE:
    case EMIT_ATTR_ON:
    case EMIT_ATTR_OFF:
    case EMIT_COLOR:
    case EMIT_CHAR_STYLE_ON:
    case EMIT_BACK_COLOR:
    case EMIT_ALIGN:
    case EMIT_FIRST_INDENT:
    case EMIT_LEFT_INDENT:
    case EMIT_RIGHT_INDENT:
    case EMIT_LINE_HEIGHT:
    case EMIT_LINE_SPACING:
    case EMIT_TAB_CLEAR:
    case EMIT_SPACE_BEFORE:
    case EMIT_SPACE_AFTER:
    case EMIT_LEFT_INDENT_ADD:
    case EMIT_FIRST_INDENT_ADD:
    case EMIT_RIGHT_INDENT_ADD:
    case EMIT_PARA_STYLE: return 4;
    case EMIT_TABS_CLEAR: return 0;
    case EMIT_TAB_SET: return 6;
    case EMIT_BORDERS: return 8;
    default: return -1;
  }
}
