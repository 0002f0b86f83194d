// WKSWS3: the spreadsheets of Works for Windows 3.0. A record stream in the
// Lotus layout whose cells name a shared cell style, with the fonts and the
// styles in Works records ahead of the cells. The library's own state,
// shared by its files only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/fonts.h"
#include "framework/sheet/hooks.h"
#include "sheets/lotus/common/byte_io.h"
#include "sheets/lotus/common/records.h"
#include "sheets/lotus/common/sheet_writing.h"
#include "sheets/lotus/common/wk1_formula.h"

inline constexpr uint16_t WWSS_BUFFER = 4096;
inline constexpr uint16_t WWSS_BODY = 2064;

// The start record of a Works sheet (in place of the Lotus BOF), and the
// records of Works for Windows 3.0 beyond the family's.
enum : uint16_t {
  WWSS_START = 0x00FF,
  WWSS_PANE_FLAG = 4,  // byte 0 not 0: the sheet is split
  WWSS_SECOND_PANE = 5,
  WWSS_PANES = 0x5401,  // the active pane
  WWSS_SECOND_WINDOW = 0x540B,
  WWSS_COLUMN_BREAK = 0x5412,
  WWSS_ROW_BREAK = 0x5413,
  WWSS_SHEET_FLAG = 0x5450,
  WWSS_FONT = 0x5456,
  WWSS_CELL_STYLE = 0x545A,
  WWSS_RK_NUMBER = 0x545B,  // a cell holding an RK number
  WWSS_ROW_HEIGHT = 0x5465,
};

// The cell head: column, row and cell-style number, each a word.
inline constexpr int WWSS_CELL_COLUMN = 0;
inline constexpr int WWSS_CELL_ROW = 2;
inline constexpr int WWSS_CELL_STYLE_NUMBER = 4;
inline constexpr int WWSS_CELL_HEAD = 6;
// The FORMULA record: the head, the value, the size word, the code.
inline constexpr uint16_t WWSS_FORMULA_SIZE = 14;

// The sheet: 256 columns, 16,384 rows.
inline constexpr int16_t WWSS_COLUMN_MASK = 255;
inline constexpr int16_t WWSS_ROW_MASK = 0x3FFF;
inline constexpr int WWSS_COLUMNS = 256;
inline constexpr int WWSS_ROWS = 16384;
inline constexpr int16_t WWSS_COLUMN_WIDTH = 9;
// The sheet in the message of a source larger than it, or a result.
inline constexpr const char* WWSS_NAME = "A Works for Windows 3.0 sheet";
// The reader's mode once it has met the Works version record.
inline constexpr int16_t WWSS_MODE_WORKS = 2;

// A font (42 bytes) of the reader's and of the writer's font table.
inline constexpr int WWSS_FONT_NAME = 32;
#pragma pack(push, 2)
struct WwssFont {
  int16_t number;  // reader: the source font id; writer: the destination font
  uint16_t attributes;
  uint16_t color;  // Works colour number
  int16_t size;    // reader: twips; writer: points
  char name[WWSS_FONT_NAME];
  int16_t family;
};
// A cell style (12 bytes). The reader keeps it as the block's values, the
// writer as the Works codes.
struct WwssStyle {
  uint16_t format;    // reader: FormatCode; writer: Works format code
  uint16_t decimals;  // writer: the sub-code
  uint8_t unprotected;
  uint8_t alignment;
  uint8_t borderTop;
  uint8_t borderLeft;
  uint8_t borderBottom;
  uint8_t borderRight;
  int16_t font;
};
#pragma pack(pop)
static_assert(sizeof(WwssFont) == 42 && sizeof(WwssStyle) == 12);

#pragma pack(push, 2)
struct WwssContext {
  SizedHandle file;
  SizedHandle ownHandle;
  uint8_t isWriter;     // made by SS_CMD_OPEN_WRITER: close may delete the file
  SizedHandle spool;    // writer: the temporary file of the cell records
  SizedHandle current;  // writer: the file the output goes into
  int16_t mode;
  uint32_t fileSize;    // reader
  int16_t columnLimit;  // writer
  int16_t rowLimit;
  int16_t lastRow;  // writer: the last row with a recorded height
  int16_t lastHeight;
  int16_t nextFont;        // reader
  int16_t paneFlag;        // reader: record 4 announced a split
  SizedHandle fonts;       // WwssFont entries
  SizedHandle rowHeights;  // row and height words
  SizedHandle styles;      // WwssStyle entries
  // Writer: the style of the last cell and its number, so a run of cells
  // alike needs no search.
  WwssStyle lastStyle;
  int16_t lastStyleNumber;  // -1: none yet
  SsFontMemo fontMemo;      // writer: the destination of the last cell's font
  // Writer: the columns the header gives a COLW1, fixed at WRITE_BEGIN so
  // that the header written again at the end has the same length.
  LotusHeaderColumns headerColumns;
  LotusInput<WWSS_BUFFER> input;
  LotusOutput<WWSS_BUFFER> output;
  uint16_t opcode;  // the current record
  uint16_t length;
  uint8_t body[WWSS_BODY];
};
#pragma pack(pop)
static_assert(offsetof(WwssContext, file) == 0);
static_assert(offsetof(WwssContext, ownHandle) == 2);

extern const SheetHooks WWSS_HOOKS;
extern const Wk1Dialect WWSS_DIALECT;

// entry.cpp
void* wwssNewContext();
void wwssFreeContext(WwssContext* context);
int16_t wwssTest(SizedHandle file);
// 2: a sheet of Works for Windows 3.0's kind, as it and later Works write
// it; 1: the Works start record without such a version; 0: another format.
int16_t wwssIdentify(SizedHandle file, int32_t variant);

// tables.cpp: the fixed tables of the format.
inline constexpr int WWSS_DEST_FONTS = 15;
struct WwssDestFont {
  int16_t id;
  const char* name;
  int16_t family;
};
extern const WwssDestFont WWSS_DEST_FONT_TABLE[WWSS_DEST_FONTS];
inline constexpr int WWSS_COLORS = 16;
// The Works colours by number, ended as ssNearestColor expects.
extern const uint32_t WWSS_COLOR_TABLE[WWSS_COLORS + 1];
// Appends an entry to a growable table; ERR_NO_MEMORY is thrown when it
// cannot grow.
void wwssAppend(SizedHandle* table, const void* entry, uint16_t size);
// The count of entries of a table.
inline int wwssCount(SizedHandle table, size_t entrySize) { return static_cast<int>(memSize(table) / entrySize); }

// styles.cpp: the cell-style codes both ways.
int16_t wwssFormatCode(uint16_t styleA);
int16_t wwssAlignmentFromWorks(int code);
uint8_t wwssBorderFromWorks(int code);
struct WwssWorksFormat {
  uint16_t code;
  uint16_t subCode;
};
WwssWorksFormat wwssWorksFormat(const CellBlock* block);
uint8_t wwssAlignmentToWorks(int16_t alignment);
uint8_t wwssBorderToWorks(uint8_t style);

// reader.cpp
int16_t wwssReadBegin(WwssContext* context, CellBlock* block);
int16_t wwssReadNext(WwssContext* context, CellBlock* block);
uint16_t wwssReadRecord(WwssContext* context);

// writer.cpp
int16_t wwssWriteBegin(WwssContext* context, CellBlock* block);
int16_t wwssWriteNext(WwssContext* context, CellBlock* block);
int16_t wwssWriteEnd(WwssContext* context, CellBlock* block);
void wwssWriteByte(void* context, uint8_t byte);

// writer_tables.cpp: the fonts, styles and row heights the writer collects.
int16_t wwssRegisterFont(WwssContext* context, CellBlock* block);
int16_t wwssRegisterCellStyle(WwssContext* context, CellBlock* block);

// formula.cpp
bool wwssFormulaIn(WwssContext* context, CellBlock* block);
uint16_t wwssFormulaOut(WwssContext* context, CellBlock* block);
