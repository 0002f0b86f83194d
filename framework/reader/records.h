// The intermediate record file: every word-processing reader writes it and
// every word-processing writer reads it. A file is a flat run of records
// {int16 code, int16 payload length, payload}, little-endian, with no header
// and no padding. The payload records below hold no pointer and cross library
// boundaries as bytes, so their layout is fixed to the byte.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "payload records are stored in the host's byte order");

// Record codes.
enum : int16_t {
  REC_GROUP_BEGIN = 1,
  REC_GROUP_END = 2,
  REC_TEXT = 100,
  REC_CHAR_PROPS = 101,
  REC_PAGE_BREAK = 102,
  REC_LINE_BREAK = 103,
  REC_CHAR_BASE_PROPS = 104,
  REC_PARA_PROPS = 200,
  REC_CHAR_STYLE_ON = 201,
  REC_CHAR_STYLE_OFF = 202,
  REC_PARA_BASE_PROPS = 203,
  REC_PAGE_SETUP = 300,
  REC_ROW_DEF = 400,
  REC_CELL_DEF = 401,
  REC_HF_PAGES = 500,
  REC_PICTURE_DATA = 600,
  REC_PICTURE_FRAME = 601,
  REC_FONT_DEF = 1000,
  REC_STYLE_DEF = 1100,
  REC_STYLE_CHANGE = 1101,
  REC_TABLE_ROW = 1200,
  REC_COLUMN_BREAK = 1201,
  REC_SECTION_BREAK = 1202,
  REC_EMBEDDED_FILE = 1300,
  REC_OBJECT_FRAME = 1301,
  REC_OBJECT_NAME = 1302,
  REC_FIELD = 1600,
};

// Group kinds, the payload of REC_GROUP_BEGIN and REC_GROUP_END. Kind 13 is
// not used.
enum : int16_t {
  GROUP_DOCUMENT = 0,
  GROUP_PARAGRAPH = 1,
  GROUP_HEADER = 2,
  GROUP_FOOTER = 3,
  GROUP_FOOTNOTE = 4,
  GROUP_ENDNOTE = 5,
  GROUP_TABLE = 6,
  GROUP_TABLE_ROW = 7,
  GROUP_TABLE_CELL = 8,
  GROUP_PICTURE = 9,
  GROUP_STYLE = 10,
  GROUP_FRAME = 11,
  GROUP_OBJECT_REF = 12,
  GROUP_FRAME_PICTURE = 14,
  GROUP_OBJECT_PICTURE = 15,
};

// A record's payload is at most this long; the reader pump reads with a
// buffer of REC_READER_BUFFER bytes, so no reader writes a longer one.
inline constexpr int32_t REC_MAX_PAYLOAD = 32767;
inline constexpr int16_t REC_READER_BUFFER = 2048;
inline constexpr int REC_HEADER_SIZE = 4;
inline constexpr int REC_TEXT_MAX = 256;  // longest REC_TEXT run
// A record file's size: its positions are signed 32-bit numbers, so it ends
// short of 2 GiB (about 300 MB of plain text, a paragraph a line).
inline constexpr int32_t REC_FILE_MAX = INT32_MAX;

// Attribute bits of CharProps.
enum : uint32_t {
  ATTR_BOLD = 0x0001,
  ATTR_ITALIC = 0x0002,
  ATTR_UNDERLINE = 0x0004,
  ATTR_DOUBLE_UNDERLINE = 0x0008,
  ATTR_DOTTED_UNDERLINE = 0x0010,
  ATTR_SHADOW = 0x0020,
  ATTR_OUTLINE = 0x0040,
  ATTR_STRIKETHROUGH = 0x0080,
  ATTR_SUPERSCRIPT = 0x0100,
  ATTR_SUBSCRIPT = 0x0200,
  ATTR_SMALL_CAPS = 0x0400,
  ATTR_CAPS = 0x0800,
  ATTR_HIDDEN = 0x1000,
  ATTR_REDLINE = 0x2000,
  ATTR_WORD_UNDERLINE = 0x4000,
  ATTR_CONDENSED = 0x20000,
  ATTR_EXPANDED = 0x40000,
  ATTR_UNDERLINE_KINDS = 0xC01C,  // cleared before one underline kind is set
};

#pragma pack(push, 1)

struct CharProps {
  int16_t font;  // id defined by REC_FONT_DEF
  int16_t size;  // twips
  uint32_t attributes;
  int16_t reserved;
  int16_t charWord;   // EMIT_CHAR_WORD
  int32_t color;      // 0x00RRGGBB
  int32_t backColor;  // 0x00RRGGBB
  int8_t byteA;       // EMIT_CHAR_BYTE_A
  int8_t byteB;       // EMIT_CHAR_BYTE_B
};

struct TabStop {
  int16_t position;  // twips
  int16_t kind;      // 1 left, 2 centre, 3 right, 4 decimal
  int8_t alignChar;  // decimal tabs
  int8_t leader;     // 0 none
};

enum : int16_t { TAB_LEFT = 1, TAB_CENTER = 2, TAB_RIGHT = 3, TAB_DECIMAL = 4 };

// Border kinds: 0 none, 1 single, 2 double, 5 thick, 6 wide single.
struct BorderBlock {
  uint8_t kinds[4];  // top, left, bottom, right
  int16_t sides;     // bits 0..3: top, left, bottom, right have a border
  int16_t shading;   // percent, 0 none
};

inline constexpr int PARA_MAX_TABS = 24;

// ParaProps.alignment and EMIT_ALIGN.
enum : int16_t { ALIGN_LEFT = 1, ALIGN_CENTER = 2, ALIGN_RIGHT = 3, ALIGN_JUSTIFY = 4 };

struct ParaProps {
  int16_t stylePresent;  // 1 when a paragraph style has been applied
  int16_t styleId;
  int16_t alignment;    // 1 left, 2 centre, 3 right, 4 justified
  int16_t firstIndent;  // absolute, from the left margin
  int16_t leftIndent;
  int16_t rightIndent;
  int16_t lineHeight;  // 0 automatic
  int16_t spaceBefore;
  int16_t spaceAfter;
  int16_t lineSpacing;  // thousandths of a line
  BorderBlock borders;
  int16_t tabCount;             // 0..24
  TabStop tabs[PARA_MAX_TABS];  // sorted; entries past tabCount are meaningless
};

enum : uint16_t {
  PAGE_FLAG_A = 0x0001,
  PAGE_FLAG_LANDSCAPE = 0x0002,
  PAGE_FLAG_DIRTY = 0x8000,  // always set in the file; in the writer: not yet written
};

struct PageSetup {
  int16_t width;
  int16_t height;
  int16_t marginTop;
  int16_t marginLeft;
  int16_t marginBottom;
  int16_t marginRight;
  int16_t gutter;
  uint16_t flags;
};

enum : int16_t { STYLE_KIND_CHAR = 1, STYLE_KIND_PARA = 2 };
enum : uint16_t {
  STYLEDEF_RELATIVE = 0x4000,      // changes relative to the base, applied first
  STYLEDEF_CHANGES_ONLY = 0x8000,  // changes only
};
inline constexpr int STYLE_NAME_SIZE = 64;

struct StyleDef {
  int16_t id;
  int16_t kind;
  int16_t basedOn;
  uint16_t flags;
  char name[STYLE_NAME_SIZE];  // NUL-terminated, at most 63 characters
};

// Border kinds only; the four bytes after them are zero.
struct FrameBorders {
  uint8_t kinds[4];
  uint8_t zero[4];
};

struct Rect16 {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

enum : int16_t { PICTURE_NONE = 0, PICTURE_PICT = 1, PICTURE_METAFILE = 4 };

// The words a standard Windows metafile begins with: kept in memory, a
// header of nine words, version 3.0.
inline constexpr uint16_t METAFILE_HEAD[3] = {1, 9, 0x0300};

struct PictureFrame {
  int16_t kind;
  Rect16 rect;
  FrameBorders borders;
  uint8_t zero[8];
};

enum : int16_t { OBJECT_EMBEDDED = 1, OBJECT_PICTURE_FRAME = 3 };
enum : int16_t { OBJECT_POS_PAGE = 1, OBJECT_POS_INLINE = 2 };

struct ObjectFrame {
  int16_t kind;
  int16_t positionKind;
  int16_t page;
  Rect16 rect;
  FrameBorders borders;
  int16_t option;
};

inline constexpr int TABLE_MAX_COLUMNS = 32;

struct TableColumn {
  int16_t width;
  int16_t spaceBefore;
  int16_t spaceAfter;
  int16_t more[4];
};

struct TableRowDef {
  uint8_t flags;
  uint8_t columnCount;  // 0..32
  TableColumn columns[TABLE_MAX_COLUMNS];
};

// REC_ROW_DEF: this header, then `cells` int16 cell widths (2n + 16 bytes).
struct RowDefHeader {
  int16_t cells;  // at most 32
  int16_t zero1;
  int16_t alignment;  // 1 left, 2 centre, 3 right
  int16_t textLeft;   // first cell boundary plus half the gap
  // The cells' top and bottom margins stand beside the half gaps (their
  // left and right margins); readers without them leave both 0.
  int16_t marginTop;
  int16_t halfGap;
  int16_t marginBottom;
  int16_t halfGap2;
};

struct CellDef {
  int16_t span;
  uint8_t borderKinds[4];
  int16_t borderSides;
  int16_t shading;
};

enum : int16_t { HF_NONE = 0, HF_ALL = 1, HF_LEFT = 2, HF_RIGHT = 3, HF_FIRST = 6 };

struct HfPages {
  int16_t pages;
  int16_t start;
};

inline constexpr int FILE_OBJECT_SIZE = 286;
inline constexpr int OBJECT_NAME_SIZE = 256;

// REC_EMBEDDED_FILE: a FileObject's bytes and the name of a storage in it.
struct EmbeddedFile {
  uint8_t fileObject[FILE_OBJECT_SIZE];
  char name[OBJECT_NAME_SIZE];
};

struct ObjectName {
  int16_t id;
  char name[OBJECT_NAME_SIZE];  // NUL-terminated, zero-filled
};

enum : int16_t {
  FIELD_PAGE_NUMBER = 1,
  FIELD_PAGE_COUNT = 2,
  FIELD_PAGE_RESTART = 3,
  FIELD_DATE = 4,
  FIELD_TIME = 5,
  FIELD_FILE_NAME = 6,
};

// REC_FIELD: this header, then `length` bytes of field text.
struct FieldHeader {
  int16_t kind;
  int16_t option;
  int16_t length;
};

#pragma pack(pop)

static_assert(sizeof(CharProps) == 22);
static_assert(offsetof(CharProps, size) == 2 && offsetof(CharProps, attributes) == 4 &&
              offsetof(CharProps, reserved) == 8 && offsetof(CharProps, charWord) == 10 &&
              offsetof(CharProps, color) == 12 && offsetof(CharProps, backColor) == 16 &&
              offsetof(CharProps, byteA) == 20 && offsetof(CharProps, byteB) == 21);
static_assert(sizeof(TabStop) == 6 && offsetof(TabStop, kind) == 2 && offsetof(TabStop, alignChar) == 4 &&
              offsetof(TabStop, leader) == 5);
static_assert(sizeof(BorderBlock) == 8 && offsetof(BorderBlock, sides) == 4 && offsetof(BorderBlock, shading) == 6);
static_assert(sizeof(ParaProps) == 174);
static_assert(offsetof(ParaProps, styleId) == 2 && offsetof(ParaProps, alignment) == 4 &&
              offsetof(ParaProps, firstIndent) == 6 && offsetof(ParaProps, leftIndent) == 8 &&
              offsetof(ParaProps, rightIndent) == 10 && offsetof(ParaProps, lineHeight) == 12 &&
              offsetof(ParaProps, spaceBefore) == 14 && offsetof(ParaProps, spaceAfter) == 16 &&
              offsetof(ParaProps, lineSpacing) == 18 && offsetof(ParaProps, borders) == 20 &&
              offsetof(ParaProps, tabCount) == 28 && offsetof(ParaProps, tabs) == 30);
static_assert(sizeof(PageSetup) == 16 && offsetof(PageSetup, height) == 2 && offsetof(PageSetup, marginTop) == 4 &&
              offsetof(PageSetup, marginLeft) == 6 && offsetof(PageSetup, marginBottom) == 8 &&
              offsetof(PageSetup, marginRight) == 10 && offsetof(PageSetup, gutter) == 12 &&
              offsetof(PageSetup, flags) == 14);
static_assert(sizeof(StyleDef) == 72 && offsetof(StyleDef, kind) == 2 && offsetof(StyleDef, basedOn) == 4 &&
              offsetof(StyleDef, flags) == 6 && offsetof(StyleDef, name) == 8);
static_assert(sizeof(PictureFrame) == 26 && offsetof(PictureFrame, rect) == 2 &&
              offsetof(PictureFrame, borders) == 10 && offsetof(PictureFrame, zero) == 18);
static_assert(sizeof(ObjectFrame) == 24 && offsetof(ObjectFrame, positionKind) == 2 &&
              offsetof(ObjectFrame, page) == 4 && offsetof(ObjectFrame, rect) == 6 &&
              offsetof(ObjectFrame, borders) == 14 && offsetof(ObjectFrame, option) == 22);
static_assert(sizeof(TableColumn) == 14);
static_assert(sizeof(TableRowDef) == 450 && offsetof(TableRowDef, columnCount) == 1 &&
              offsetof(TableRowDef, columns) == 2);
static_assert(sizeof(RowDefHeader) == 16 && offsetof(RowDefHeader, alignment) == 4 &&
              offsetof(RowDefHeader, textLeft) == 6 && offsetof(RowDefHeader, halfGap) == 10 &&
              offsetof(RowDefHeader, halfGap2) == 14);
static_assert(sizeof(CellDef) == 10 && offsetof(CellDef, borderKinds) == 2 && offsetof(CellDef, borderSides) == 6 &&
              offsetof(CellDef, shading) == 8);
static_assert(sizeof(HfPages) == 4);
static_assert(sizeof(EmbeddedFile) == 542 && offsetof(EmbeddedFile, name) == 286);
static_assert(sizeof(ObjectName) == 258 && offsetof(ObjectName, name) == 2);
static_assert(sizeof(FieldHeader) == 6);

// The values a document starts with.
inline constexpr CharProps CHAR_PROPS_DEFAULT = {0, 240, 0, 0, 0, 0, 0x00FFFFFF, 0, 0};
inline constexpr ParaProps PARA_PROPS_DEFAULT = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, {}, 0, {}};

// Payload lengths: the fixed length of a code, or one of the markers below.
inline constexpr int32_t REC_LEN_VARIABLE = -1;

struct RecordCodeInfo {
  int16_t code;
  const char* name;
  int32_t length;  // fixed payload length, or REC_LEN_VARIABLE
};

// Laid out like the table of record codes; REC_TEXT, REC_ROW_DEF,
// REC_PICTURE_DATA, REC_FONT_DEF, REC_STYLE_CHANGE and REC_FIELD vary.
inline constexpr RecordCodeInfo REC_CODES[] = {
    {REC_GROUP_BEGIN, "REC_GROUP_BEGIN", 2},
    {REC_GROUP_END, "REC_GROUP_END", 2},
    {REC_TEXT, "REC_TEXT", REC_LEN_VARIABLE},
    {REC_CHAR_PROPS, "REC_CHAR_PROPS", 22},
    {REC_PAGE_BREAK, "REC_PAGE_BREAK", 0},
    {REC_LINE_BREAK, "REC_LINE_BREAK", 0},
    {REC_CHAR_BASE_PROPS, "REC_CHAR_BASE_PROPS", 22},
    {REC_PARA_PROPS, "REC_PARA_PROPS", 174},
    {REC_CHAR_STYLE_ON, "REC_CHAR_STYLE_ON", 2},
    {REC_CHAR_STYLE_OFF, "REC_CHAR_STYLE_OFF", 2},
    {REC_PARA_BASE_PROPS, "REC_PARA_BASE_PROPS", 174},
    {REC_PAGE_SETUP, "REC_PAGE_SETUP", 16},
    {REC_ROW_DEF, "REC_ROW_DEF", REC_LEN_VARIABLE},
    {REC_CELL_DEF, "REC_CELL_DEF", 10},
    {REC_HF_PAGES, "REC_HF_PAGES", 4},
    {REC_PICTURE_DATA, "REC_PICTURE_DATA", REC_LEN_VARIABLE},
    {REC_PICTURE_FRAME, "REC_PICTURE_FRAME", 26},
    {REC_FONT_DEF, "REC_FONT_DEF", REC_LEN_VARIABLE},
    {REC_STYLE_DEF, "REC_STYLE_DEF", 72},
    {REC_STYLE_CHANGE, "REC_STYLE_CHANGE", REC_LEN_VARIABLE},
    {REC_TABLE_ROW, "REC_TABLE_ROW", 450},
    {REC_COLUMN_BREAK, "REC_COLUMN_BREAK", 0},
    {REC_SECTION_BREAK, "REC_SECTION_BREAK", 0},
    {REC_EMBEDDED_FILE, "REC_EMBEDDED_FILE", 542},
    {REC_OBJECT_FRAME, "REC_OBJECT_FRAME", 24},
    {REC_OBJECT_NAME, "REC_OBJECT_NAME", 258},
    {REC_FIELD, "REC_FIELD", REC_LEN_VARIABLE},
};

struct GroupKindInfo {
  int16_t kind;
  const char* name;
};

inline constexpr GroupKindInfo GROUP_KINDS[] = {
    {GROUP_DOCUMENT, "GROUP_DOCUMENT"},
    {GROUP_PARAGRAPH, "GROUP_PARAGRAPH"},
    {GROUP_HEADER, "GROUP_HEADER"},
    {GROUP_FOOTER, "GROUP_FOOTER"},
    {GROUP_FOOTNOTE, "GROUP_FOOTNOTE"},
    {GROUP_ENDNOTE, "GROUP_ENDNOTE"},
    {GROUP_TABLE, "GROUP_TABLE"},
    {GROUP_TABLE_ROW, "GROUP_TABLE_ROW"},
    {GROUP_TABLE_CELL, "GROUP_TABLE_CELL"},
    {GROUP_PICTURE, "GROUP_PICTURE"},
    {GROUP_STYLE, "GROUP_STYLE"},
    {GROUP_FRAME, "GROUP_FRAME"},
    {GROUP_OBJECT_REF, "GROUP_OBJECT_REF"},
    {GROUP_FRAME_PICTURE, "GROUP_FRAME_PICTURE"},
    {GROUP_OBJECT_PICTURE, "GROUP_OBJECT_PICTURE"},
};

// The table entry of a code or kind; null when the file format has none.
constexpr const RecordCodeInfo* recCodeInfo(int16_t code) {
  for (const RecordCodeInfo& info : REC_CODES)
    if (info.code == code) return &info;
  return nullptr;
}
constexpr const char* recGroupKindName(int16_t kind) {
  for (const GroupKindInfo& info : GROUP_KINDS)
    if (info.kind == kind) return info.name;
  return nullptr;
}
