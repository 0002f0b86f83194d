// The codes of the WordPerfect 6 formats that every reader of them shares:
// the lead bytes of the document area, the packet types of the prefix, the
// subfunctions of the formatting groups and the values inside them.
#pragma once
#include <cstdint>

#include "framework/reader/records.h"

// Lead bytes of the document area.
enum : uint8_t {
  WP6_GROUP_FIRST = 0xD0,  // variable-length groups 0xD0 to 0xEF
  WP6_EOL_GROUP = 0xD0,
  WP6_PAGE_GROUP = 0xD1,
  WP6_COLUMN_GROUP = 0xD2,
  WP6_PARAGRAPH_GROUP = 0xD3,
  WP6_CHARACTER_GROUP = 0xD4,
  WP6_HEADER_FOOTER_GROUP = 0xD6,
  WP6_NOTE_GROUP = 0xD7,
  WP6_FIELD_GROUP = 0xDA,
  WP6_STYLE_GROUP = 0xDD,
  WP6_BOX_GROUP = 0xDF,
  WP6_TAB_GROUP = 0xE0,
  WP6_GROUP_LAST = 0xEF,
  WP6_EXTENDED_CHAR = 0xF0,  // fixed-length codes 0xF0 to 0xFE
  WP6_IGNORE_TOGGLE = 0xF1,
  WP6_ATTRIBUTE_ON = 0xF2,
  WP6_ATTRIBUTE_OFF = 0xF3,
};

// Group header flags.
enum : uint8_t { WP6_GROUP_HAS_IDS = 0x80, WP6_GROUP_DELETED = 0x40 };

// Packet types of the prefix's index.
enum : uint8_t {
  WP6_PACKET_SUBDOCUMENT = 0x08,  // the text of a header, footer or note
  WP6_PACKET_INITIAL_FONT = 0x25,
  WP6_PACKET_STYLE = 0x30,
  WP6_PACKET_GRAPHIC_REF = 0x40,  // counts only with WP6_INDEX_IN_USE
  WP6_PACKET_BOX_STYLE = 0x41,
  WP6_PACKET_LINE = 0x42,
  WP6_PACKET_FILL = 0x43,
  WP6_PACKET_BORDER = 0x44,
  WP6_PACKET_FONT = 0x55,  // a font descriptor
  WP6_PACKET_GRAPHIC_DATA = 0x6F,
};
// Index entry flag.
inline constexpr uint8_t WP6_INDEX_IN_USE = 0x01;

// What a subfunction of the end-of-line group (0xD0) ends. Each kind has
// several subfunctions, by what the line end stands in.
enum class Wp6LineEnd { None, Soft, Hard, Column, Page, TableCell, TableRow, TableEnd };

struct Wp6LineEndRange {
  uint8_t first, last;
  Wp6LineEnd kind;
};

inline constexpr Wp6LineEndRange WP6_LINE_ENDS[] = {
    {1, 3, Wp6LineEnd::Soft},       {4, 6, Wp6LineEnd::Hard},        {7, 8, Wp6LineEnd::Column},
    {9, 9, Wp6LineEnd::Page},       {10, 10, Wp6LineEnd::TableCell}, {11, 16, Wp6LineEnd::TableRow},
    {17, 19, Wp6LineEnd::TableEnd}, {20, 22, Wp6LineEnd::Soft},      {23, 25, Wp6LineEnd::Hard},
    {26, 27, Wp6LineEnd::Column},   {28, 28, Wp6LineEnd::Page},
};

constexpr Wp6LineEnd wp6LineEnd(int subfunction) {
  for (const Wp6LineEndRange& r : WP6_LINE_ENDS)
    if (subfunction >= r.first && subfunction <= r.last) return r.kind;
  return Wp6LineEnd::None;
}

// Subfunctions of the page group (0xD1).
enum : uint8_t { WP6_PAGE_TOP_MARGIN = 0, WP6_PAGE_BOTTOM_MARGIN = 1, WP6_PAGE_FORM = 17 };

// Subfunctions of the margin and column group (0xD2).
enum : uint8_t {
  WP6_MARGIN_LEFT = 0,
  WP6_MARGIN_RIGHT = 1,
  WP6_MARGIN_COLUMNS = 2,
  WP6_MARGIN_COLUMN_BORDER = 3,
};

// Subfunctions of the paragraph group (0xD3).
enum : uint8_t {
  WP6_PARA_LINE_HEIGHT = 0,
  WP6_PARA_LINE_SPACING = 1,
  WP6_PARA_TAB_SET = 4,
  WP6_PARA_JUSTIFICATION = 5,
  WP6_PARA_SPACE_AFTER = 10,
  WP6_PARA_FIRST_LINE = 11,
  WP6_PARA_LEFT_ADJUST = 12,
  WP6_PARA_RIGHT_ADJUST = 13,
  WP6_PARA_BORDER = 15,
};

// Subfunctions of the character group (0xD4).
enum : uint8_t {
  WP6_CHAR_COLOR = 24,
  WP6_CHAR_FONT = 26,
  WP6_CHAR_SIZE = 27,
  WP6_CHAR_DATE = 32,
  WP6_CHAR_DATE_END = 33,
  WP6_CHAR_DATE_FORMAT = 34,
  WP6_CHAR_TABLE_DEFINITION = 42,
  WP6_CHAR_TABLE_DEFINITION_END = 43,
  WP6_CHAR_TABLE_COLUMN = 44,
};

// Subfunction of the field group (0xDA).
inline constexpr uint8_t WP6_FIELD_PAGE_NUMBER = 4;

// Subfunctions of the tab group (0xE0), after WP6_TAB_KIND_MASK.
enum : uint8_t {
  WP6_TAB_KIND_MASK = 0xF8,
  WP6_TAB_BACK = 0x00,
  WP6_TAB_PLAIN = 0x10,  // also with the bits 0x40 and 0x80: 0x50, 0x90, 0xD0
  WP6_TAB_INDENT = 0x30,
  WP6_TAB_DOUBLE_INDENT = 0x38,
  WP6_TAB_CENTER_REST = 0x40,  // the rest of the paragraph centred
  WP6_TAB_CENTER = 0x48,
  WP6_TAB_FLUSH_RIGHT = 0x80,
};
constexpr bool wp6PlainTab(uint8_t kind) { return (kind & 0x38) == WP6_TAB_PLAIN; }

// The type byte of a tab set's entry (paragraph group, tab set).
enum : uint8_t {
  WP6_TABSET_REPEAT = 0x80,  // the low 7 bits: stops at the distance of this entry
  WP6_TABSET_REPEAT_COUNT = 0x7F,
  WP6_TABSET_DOT_LEADER = 0x10,
  WP6_TABSET_KIND = 0x0F,  // the kind, below
  WP6_TABSET_LEFT = 0,
  WP6_TABSET_CENTER = 1,
  WP6_TABSET_RIGHT = 2,
  WP6_TABSET_DECIMAL = 3,
};

// The TabStop kind of a tab set entry's kind.
constexpr int16_t wp6TabKind(uint8_t type) {
  switch (type & WP6_TABSET_KIND) {
    case WP6_TABSET_CENTER: return TAB_CENTER;
    case WP6_TABSET_RIGHT: return TAB_RIGHT;
    case WP6_TABSET_DECIMAL: return TAB_DECIMAL;
    default: return TAB_LEFT;
  }
}

// Justification values, of the paragraph group's justification and of a
// table cell's (in its low two bits).
enum : uint8_t {
  WP6_JUSTIFY_LEFT = 0,
  WP6_JUSTIFY_FULL = 1,
  WP6_JUSTIFY_CENTER = 2,
  WP6_JUSTIFY_RIGHT = 3,
};

// The paragraph alignment of a justification value.
constexpr int16_t wp6Alignment(uint8_t justification) {
  switch (justification) {
    case WP6_JUSTIFY_FULL: return ALIGN_JUSTIFY;
    case WP6_JUSTIFY_CENTER: return ALIGN_CENTER;
    case WP6_JUSTIFY_RIGHT: return ALIGN_RIGHT;
    default: return ALIGN_LEFT;
  }
}

// The flags of a table definition, when they hold no more than the
// table's place between the margins.
enum : uint8_t { WP6_TABLE_LEFT = 0, WP6_TABLE_RIGHT = 1, WP6_TABLE_CENTER = 2, WP6_TABLE_FULL = 3 };
