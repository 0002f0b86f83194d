// CLW1R, the ClarisWorks 1.0 and 2.0 reader: its records, its reading
// state and the functions its files share. A ClarisWorks file is a
// Macintosh data fork, big-endian throughout: a fixed front part (document
// header, rulers, styles, document records) and then a sequence of zones,
// each opened by the tag DSET.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/reader/records.h"

// ---- The byte reader ----

inline constexpr int CLW1_BUFFER_SIZE = 512;

// A buffered reader with a logical position of its own; the file pointer is
// set from it before every refill, so copies of a reader can read elsewhere
// without disturbing it. Past the end of the file bytes read as -1 and the
// position keeps advancing.
struct ClwByteReader {
  SizedHandle file = 0;
  int32_t position = 0;
  int16_t index = 0;
  int16_t count = 0;
  uint8_t buffer[CLW1_BUFFER_SIZE];
};

void clw1ReaderInit(ClwByteReader* r, SizedHandle file, int32_t offset);
void clw1ReaderSeek(ClwByteReader* r, int32_t offset);
int clw1ReadByte(ClwByteReader* r);
void clw1ReadBytes(ClwByteReader* r, uint8_t* destination, int32_t count);
int32_t clw1SkipBytes(ClwByteReader* r, int32_t count);
uint16_t clw1ReadWord(ClwByteReader* r);
uint32_t clw1ReadLong(ClwByteReader* r);

// ---- The front part ----

inline constexpr uint8_t CLW1_MAGIC[4] = {'B', 'O', 'B', 'O'};
inline constexpr uint8_t CLW1_ZONE_TAG[4] = {'D', 'S', 'E', 'T'};
inline constexpr uint32_t CLW1_TAG_DSET = 0x44534554;
inline constexpr uint32_t CLW1_TAG_FNTM = 0x464E544D;
inline constexpr int CLW1_MAGIC_AT = 4;
inline constexpr int CLW1_HEADER_AT = 8;
inline constexpr int CLW1_IDENTIFY_SIZE = 250;
inline constexpr int CLW1_IDENTIFY_MARK_V1 = 242;
inline constexpr int CLW1_IDENTIFY_MARK_V2 = 248;

struct ClwVersionLayout {
  int32_t headerSize;
  int32_t rulerSize;
  int32_t docRecordSize;
  int32_t mainZoneAt;     // in the document header
  int32_t fieldFormatAt;  // in the document header
  int32_t rulerRunSize;
  int32_t sheetSkip;  // zone bytes after the kind byte before a sheet's link
  int32_t sheetHeaderSkip;
  int32_t sheetBlockSize;  // the per-row-of-A entries of a sheet's header
};

inline constexpr ClwVersionLayout CLW1_LAYOUT_V1 = {268, 92, 350, 80, 258, 6, 391, 24, 44};
inline constexpr ClwVersionLayout CLW1_LAYOUT_V2 = {336, 96, 370, 82, 264, 8, 399, 28, 48};
const ClwVersionLayout& clw1Layout();

enum : int {
  CLW1_HDR_RECORD_COUNT = 0,
  CLW1_HDR_PAGE_HEIGHT = 10,
  CLW1_HDR_PAGE_WIDTH = 12,
  CLW1_HDR_MARGIN_TOP = 14,
  CLW1_HDR_MARGIN_LEFT = 16,
  CLW1_HDR_MARGIN_BOTTOM = 18,
  CLW1_HDR_MARGIN_RIGHT = 20,
  CLW1_HDR_COLUMNS_V2 = 298,
  CLW1_HDR_WIDTHS_V2 = 300,
  CLW1_HDR_GAPS_V2 = 318,
};
inline constexpr int CLW1_MAX_COLUMNS_V2 = 9;

enum : int {
  CLW1_DOC_HEADER_ZONE = 14,
  CLW1_DOC_FOOTER_ZONE = 18,
  CLW1_DOC_COLUMNS_V1 = 42,
  CLW1_DOC_GAP_V1 = 44,
};

inline constexpr int CLW1_RULER_TABLE_SKIP = 10;
inline constexpr int CLW1_STYLE_ENTRY_SIZE = 38;
inline constexpr int CLW1_STYLE_NAME_AT = 6;
inline constexpr int CLW1_STYLE_HEAD_SIZE = 12;  // count word and the skipped bytes
inline constexpr uint32_t CLW1_LIST_EXTRA_BLOCK = 128;
inline constexpr int CLW1_FONT_RECORD_SIZE = 72;
inline constexpr int CLW1_FONT_NAME_AT = 8;

inline constexpr int16_t CLW1_POINT = 20;        // twips
inline constexpr int16_t CLW1_DEFAULT_FONT = 4;  // Geneva, number 3, + 1
inline constexpr uint32_t CLW1_WHITE = 0x00FFFFFF;

// ---- The zone table ----

enum : int16_t {
  CLW1_ZONE_DRAWING = 0,
  CLW1_ZONE_TEXT = 1,
  CLW1_ZONE_SHEET = 2,
  CLW1_ZONE_OTHER = 3,
  CLW1_ZONE_DRAWING_2 = 4,
};

enum : int {
  CLW1_ZONE_KIND_AT = 20,
  CLW1_ZONE_PICTURE_TEST_AT = 8,
  CLW1_ZONE_PICTURE_TEST_SKIP = 82,
  CLW1_ZONE_PICTURE_MARK = 8,
  CLW1_ZONE_LINK_SKIP = 51,  // bytes after the kind byte to the link at 72
  CLW1_ZONE_PICTURE_AT = 198,
};

struct ClwZoneEntry {
  bool processed = false;
  int16_t kind = 0;
  int32_t start = 0;
  int32_t end = 0;
  int32_t linked = -1;
  int32_t owner = -1;
  bool picture = false;
  int32_t pictureLength = 0;
  int32_t pictureAt = 0;
};

// ---- Text zones ----

inline constexpr int CLW1_ZONE_HEADER_SIZE = 32;
enum : int {
  CLW1_H_CHARS = 20,
  CLW1_H_CHUNKS = 24,
  CLW1_H_PARAGRAPHS = 26,
  CLW1_H_STYLE_RUNS = 28,
  CLW1_H_SPECIALS = 30,
};
inline constexpr int CLW1_STYLE_RUN_SIZE = 10;
inline constexpr int CLW1_SPECIAL_SIZE = 32;
enum : int {
  CLW1_SPECIAL_KIND = 4,
  CLW1_SPECIAL_ZONE = 6,
  CLW1_SPECIAL_WIDTH = 16,
  CLW1_SPECIAL_HEIGHT = 18,
};
enum : int16_t { CLW1_ITEM_FOOTNOTE = 0, CLW1_ITEM_FRAME = 1 };

enum : int {
  CLW1_RULER_FORMAT = 2,
  CLW1_RULER_FIRST = 4,
  CLW1_RULER_LEFT = 6,
  CLW1_RULER_RIGHT = 8,
  CLW1_RULER_TABS_V1 = 10,
  CLW1_RULER_TABS_V2 = 14,
  CLW1_TAB_SIZE = 4,
};
inline constexpr int CLW1_DEFAULT_TABS = 13;
inline constexpr int16_t CLW1_DEFAULT_TAB_STEP = 720;

// Characters of a text with a meaning of their own.
enum : uint8_t {
  CLW1_CH_BREAK = 1,
  CLW1_CH_FOOTNOTE = 2,
  CLW1_CH_FRAME = 3,
  CLW1_CH_DATE = 4,
  CLW1_CH_TIME = 5,
  CLW1_CH_PAGE = 6,
  CLW1_CH_TAB = 9,
  CLW1_CH_RETURN = 13,
};

struct ClwTextState {
  ParaProps para = {};
  CharProps chars = {};
  bool paraOpen = false;
  bool nestedNote = false;
  uint8_t header[CLW1_ZONE_HEADER_SIZE] = {};
  int32_t chunkEnd = 0;
  int32_t textEnd = 0;
  int32_t paragraphsLeft = 0;
  int32_t paragraphCount = 0;
  int32_t rulerRunsLeft = 0;
  int32_t styleRunsLeft = 0;
  int32_t specialsLeft = 0;
  int32_t specialIndex = 0;
  int32_t rulerOffset = 0, styleOffset = 0;
  int32_t rulerIndex = 0, styleIndex = 0;
  int32_t counter = 0;  // bytes since the first character, chunk counts included
  std::vector<uint8_t> rulerRuns, styleRuns, specials;
};

// ---- Spreadsheet zones ----

inline constexpr int CLW1_SHEET_COLUMNS = 256;
inline constexpr int CLW1_SHEET_WIDTHS_USED = 32;
inline constexpr int CLW1_GROUP_ROWS = 64;
inline constexpr int CLW1_CELL_BLOCK_SKIP = 12;
inline constexpr int CLW1_COLUMN_STYLE_SIZE = 10;
inline constexpr int CLW1_CELL_TEXT_SIZE = 256;
inline constexpr int16_t CLW1_COLUMN_WIDTH_UNIT = 40;  // a width byte counts 2 points

struct ClwSheetStyle {
  int16_t font = 0;
  uint8_t size = 0;
  uint8_t style = 0;
  uint8_t color = 0;
  uint8_t format = 0;
};

struct ClwCellIndexEntry {
  int32_t row;
  int32_t column;
  int32_t offset;  // of the cell record in the file
};

struct ClwSheetState {
  ClwSheetStyle defaults;
  uint8_t widths[CLW1_SHEET_WIDTHS_USED] = {};
  int32_t mainColumns = 0, mainRows = 0;  // step 5 counts, minus one stored
  int32_t frameColumns = 0, frameRows = 0;
  int32_t columns = 0, rows = 0;
  int32_t row = 0;
  size_t cursor = 0;
  int32_t columnCounter = 0;
  bool empty = false;
  int32_t dataEnd = 0;
  std::vector<ClwCellIndexEntry> cells;
  std::vector<uint8_t> columnStyles;
  struct {
    RowDefHeader head;
    int16_t widths[TABLE_MAX_COLUMNS];
  } rowDef = {};
};

// ---- The document state ----

struct ClwState {
  SizedHandle file = 0;
  int32_t fileSize = 0;
  uint8_t version = 0;
  ClwByteReader reader;
  int32_t zoneCount = 0;
  int32_t zonesDone = 0;
  int32_t pendingSheet = 0;  // zone index, 0 none
  int32_t savedPosition = 0;
  int32_t savedZone = -1;
  int16_t currentKind = 0;
  int32_t currentZone = -1;
  int32_t headerZone = 0, footerZone = 0;  // 1-based, 0 none
  int16_t columnCount = 0, columnGap = 0;
  int16_t columnWidths[CLW1_MAX_COLUMNS_V2] = {};
  int16_t columnGaps[CLW1_MAX_COLUMNS_V2] = {};
  bool inZone = false, zoneStart = false, inBody = false;
  bool nestedNote = false, inHeader = false, inFooter = false;
  double progress = 0;
  int32_t mainZone = 0;  // 1-based
  uint8_t fieldFormat = 0;
  int32_t textWidth = 0;
  int32_t noteDepth = 0;
  bool hasText = false;
  ClwTextState text;
  ClwSheetState sheet;
};

// What lives for the whole conversion besides the state a footnote saves
// and restores: the front part's tables and the zone table.
struct ClwDocument {
  ClwState state;
  std::vector<uint8_t> rulers;
  int32_t rulerCount = 0;
  int32_t recordCount = 0;
  std::vector<ClwZoneEntry> zones;
  int32_t zonesFilled = 0;
  int32_t nextZone = 0;
  bool firstZone = true;
  bool running = false;
  bool ended = false;
  uint8_t macToAnsi[256] = {};
  // The properties in force at a break, given back to what follows it.
  ParaProps savedPara = {};
  CharProps savedChars = {};
  bool restoreProps = false;
};

extern ClwDocument clw1;
inline ClwState& clw1State() { return clw1.state; }

// Notes inside notes are followed this deep; deeper ones are passed over.
inline constexpr int32_t CLW1_MAX_NOTE_DEPTH = 8;

// ---- entry.cpp ----
int16_t clw1Identify(SizedHandle file);

// ---- open.cpp ----
int16_t clw1Open(SizedHandle file, void* pointer, int16_t topLevel);
int16_t clw1Close(int16_t topLevel);
// A length read from the file that must fit in what is left of it.
int32_t clw1BoundedLength(uint32_t length);
// Emits the font-name block at the reader.
void clw1ReadFontNames(ClwByteReader* r);
void clw1WalkBlocks(ClwByteReader* r, bool fontNames);

// ---- zones.cpp ----
int16_t clw1ReadNext(void* pointer);
int16_t clw1ZoneStep();
int16_t clw1ProcessZone(int32_t index);
ClwZoneEntry* clw1ZoneAt(int32_t index);  // null outside the filled entries
// The zone index of a 1-based zone id of the file; ids of 0 and below name
// indexes outside the table.
inline int32_t clw1ZoneIndex(uint32_t id) { return static_cast<int32_t>(id - 1u); }
void clw1MarkCurrentProcessed();
// After a sheet shown from a frame: the interrupted text zone goes on.
void clw1ResumeText();
void clw1ProgressAt(int32_t position);
void clw1ProgressStep(double fraction);

// ---- text.cpp ----
int16_t clw1TextStep();
void clw1EmitParaProps();
void clw1EmitCharProps();
void clw1ResetTextProps();

// ---- special.cpp ----
int16_t clw1EmitHeadersFooters();
void clw1SpecialChar(uint8_t c);

// ---- sheet.cpp ----
// Moves the reader past a spreadsheet zone, to its next DSET.
void clw1WalkSheetZone(ClwByteReader* r);
// Length-prefixed blocks up to the next DSET, or the end of the file.
void clw1WalkSheetTail(ClwByteReader* r);
int16_t clw1SheetStep();
void clw1SheetFree();

// ---- cell_text.cpp ----
// The displayed text of a cell value of a type and format word into a
// 256-byte buffer; the alignment the value forces (0 none).
struct ClwCellValue {
  int16_t type = -1;
  double number = 0;
  uint8_t byte = 0;
  uint8_t text[CLW1_CELL_TEXT_SIZE] = {};  // length-prefixed
};
int16_t clw1CellText(const ClwCellValue& value, uint16_t format, char* out);

// ---- palette.cpp ----
uint32_t clw1PaletteColor(uint8_t index);
uint32_t clw1StyleAttributes(uint16_t styleWord, int bits);
