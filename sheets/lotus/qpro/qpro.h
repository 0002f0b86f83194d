// QPRO: Quattro Pro for DOS sheets (WQ1). The library's own state, shared
// by its files only.
//
// A WQ1 file keeps its cells column by column, while the CellBlock carries
// them row by row: the reader copies the cell records into a temporary cell
// file and indexes them by row in a temporary row index file, the writer
// keeps its cell records in a temporary file and copies them out sorted at
// the end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/fonts.h"
#include "framework/sheet/hooks.h"
#include "sheets/lotus/common/byte_io.h"
#include "sheets/lotus/common/records.h"
#include "sheets/lotus/common/temp_files.h"

inline constexpr uint16_t QPRO_BUFFER = 512;
inline constexpr uint16_t QPRO_BODY = 2064;

// The sheet: 256 columns of 8,192 rows.
inline constexpr int QPRO_COLUMNS = 256;
inline constexpr int QPRO_ROWS = 8192;
inline constexpr int16_t QPRO_COLUMN_MASK = 255;
inline constexpr int16_t QPRO_ROW_MASK = 8191;
// The sheet in the message of a source larger than it.
inline constexpr const char* QPRO_NAME = "A Quattro Pro sheet (WQ1)";
inline constexpr int16_t QPRO_COLUMN_WIDTH = 9;

// The Quattro records besides the family's (record_codes.h).
enum QproRecordCode : uint16_t {
  QPRO_CELL_EXTENTS = 150,        // per column: the rows its cells take
  QPRO_SHEET_SETTINGS = 154,      // two words every sheet carries; a reader passes them over
  QPRO_FONTS = 155,               // eight fonts
  QPRO_ATTRIBUTE_EXTENTS = 156,   // per column: the rows its attribute words take
  QPRO_CELL_ATTRIBUTE = 157,      // a cell's attribute word
  QPRO_DEFAULT_STYLE = 201,       // one of the named styles
  QPRO_DEFAULT_STYLE_SIZE = 205,  // word: the bytes of each default style record after it
  QPRO_STYLE_ENTRY_SIZE = 206,    // word: the bytes of each entry of the style table after it
  QPRO_STYLES = 216,              // the style table
};

// The FORMULA record: the head, the value, three size words, the code.
inline constexpr int QPRO_FORMULA_SIZES = 13;   // S: bytes after this word
inline constexpr int QPRO_FORMULA_CELLS = 15;   // C: where the cell list begins, from +15
inline constexpr int QPRO_FORMULA_RANGES = 17;  // R: where the range list begins, from +15
inline constexpr int QPRO_FORMULA_CODE = 19;
inline constexpr int QPRO_FORMULA_BASE = 15;    // what C, R and S count from
inline constexpr int QPRO_CELL_REFERENCE = 4;   // column word, row word
inline constexpr int QPRO_RANGE_REFERENCE = 8;  // two cells

// Reader: the fonts of record 155 and the styles of records 201 and 216.
inline constexpr int QPRO_FONT_COUNT = 8;
inline constexpr int QPRO_STYLE_COUNT = 128;
inline constexpr int QPRO_NAME_SIZE = 34;

#pragma pack(push, 2)
struct QproFont {
  uint16_t flags;
  uint16_t typeface;
  uint16_t pointSize;
  uint16_t colorIndex;
  int16_t fontId;  // in the CellBlock's source font table
  char name[QPRO_NAME_SIZE];
};

// Reader: one column's block of the attribute slot file, as kept in memory
// too, so that finding it reads nothing.
inline constexpr int QPRO_ATTRIBUTE_BLOCKS = 1024;
struct QproAttributeBlock {
  uint16_t column;
  uint16_t firstRow;
  uint16_t lastRow;
  uint16_t stored;  // attribute words stored in it and not applied yet
};

// Reader: a window over one of its temporary files, one for each column.
// The walk goes row by row over files that hold the sheet column by column
// (or the other way round), so a column's own window reads on, and writes
// back, a few hundred bytes at a time, however far apart the columns lie.
inline constexpr uint16_t QPRO_WINDOW = 512;
struct QproWindow {
  uint32_t base;                // the file offset of bytes[0]
  uint16_t fill;                // bytes[0 .. fill) stand for the file's bytes from base
  uint16_t dirtyFrom, dirtyTo;  // bytes written here and not yet to the file
  uint8_t bytes[QPRO_WINDOW];
};

// Writer: the key of a registered font (the first 256 entries).
inline constexpr int QPRO_REGISTRY_KEYS = 256;

struct QproContext {
  SizedHandle file;  // the source or the destination
  SizedHandle ownHandle;
  uint8_t isWriter;  // made by SS_CMD_OPEN_WRITER: close may delete the file
  uint8_t started;   // reader: READ_NEXT has begun its walk
  // Temporary files: the reader's cell copies, row index and attribute
  // slots; the writer's cell records.
  SizedHandle cellFile;
  SizedHandle rowIndexFile;
  SizedHandle attributeFile;
  SizedHandle outputFile;  // writer: where the ByteWriter writes now, the cell file or the destination
  // Writer tables, each a growing SizedHandle.
  SizedHandle fontRegistry;
  SizedHandle attributeTable;
  SizedHandle cellDirectory;
  SizedHandle opcodeMap;  // writer: the formula writer's map, loaded at WRITE_BEGIN
  int16_t charset;
  int16_t mode;           // the option word
  int16_t defaultFormat;  // reader: the sheet's default format byte, sign-extended
  // Reader: the row index, made at RANGE, and the walk of READ_NEXT.
  int16_t indexRows;  // rows 0 to indexRows - 1 are indexed; 0: no index yet
  int16_t walkRow;
  int16_t walkColumn;  // the next slot of walkRow to look at
  uint8_t walkString;  // the slot's STRING is next
  uint8_t haveRecord;  // a record waits in the context
  uint8_t* present;    // reader: 2 bits a cell, first record and STRING held
  // Reader: the column windows of the cell file, the row index file and
  // the attribute slot file, QPRO_COLUMNS each, made with their files.
  QproWindow* cellWindows;
  QproWindow* slotWindows;
  QproWindow* attributeWindows;
  // Reader: the attribute slot file.
  uint16_t attributeSlots;  // slots a block holds
  uint16_t attributeBlockCount;
  int16_t blockOfColumn[QPRO_COLUMNS];  // the first block of a column, -1 none
  QproAttributeBlock attributeBlocks[QPRO_ATTRIBUTE_BLOCKS];
  QproFont fonts[QPRO_FONT_COUNT];
  QproFont styles[QPRO_STYLE_COUNT];
  int16_t fontCount;  // reader: source fonts added; writer: registered fonts
  // Writer: the sheet's extent so far (counts) and its tables' entries.
  int16_t columnsUsed;
  int16_t rowsUsed;
  uint16_t registryKeys[4][QPRO_REGISTRY_KEYS];  // typeface, flags, size, colour
  SsFontMemo fontMemo;  // writer: the typeface of the last cell's font
  uint32_t attributeCount;
  uint32_t cellCount;
  LotusInput<QPRO_BUFFER> input;
  LotusOutput<QPRO_BUFFER> output;
  LotusOutput<QPRO_BUFFER> cellOutput;  // reader: appends to the cell file
  uint16_t opcode;                      // the current record
  uint16_t length;
  uint8_t body[QPRO_BODY];
};
#pragma pack(pop)
static_assert(offsetof(QproContext, file) == 0);
static_assert(sizeof(QproContext) <= MEM_MAX_ALLOC);

extern const SheetHooks QPRO_HOOKS;

// entry.cpp
void* qproNewContext();
void qproFreeContext(QproContext* context);
int16_t qproTest(SizedHandle file);
int16_t qproIdentify(SizedHandle file, int32_t variant);
// Appends count bytes to a growing table; ERR_NO_MEMORY when it cannot grow.
void qproAppendChecked(const void* data, SizedHandle* table, uint16_t count);
// The record a temporary file of this library holds at the offset, into
// the context's record.
void qproReadRecordAt(QproContext* context, SizedHandle file, uint32_t offset);

// reader.cpp
int16_t qproReadBegin(QproContext* context, CellBlock* block);
int16_t qproReadNext(QproContext* context, CellBlock* block);
int qproReadByte(void* context);
void qproTranslateText(uint8_t* text, size_t length, int16_t charset);

// file_windows.cpp: the column windows of the reader's temporary files.
// Each byte of such a file belongs to one column, and it is read and
// written through that column's window only, so the file is never read
// past the windows; count is at most QPRO_WINDOW.
QproWindow* qproNewWindows();
void qproFreeWindows(QproWindow* windows);
// The file's error is thrown; ERR_IO when the file ends before the bytes.
void qproWindowRead(SizedHandle file, QproWindow* windows, int column, uint32_t offset, void* bytes, uint16_t count);
// Bytes past the file's end read as 0 until written.
void qproWindowWrite(SizedHandle file, QproWindow* windows, int column, uint32_t offset, const void* bytes,
                     uint16_t count);

// cell_index.cpp: the reader's cell file and row index
void qproMakeCellFile(QproContext* context);
// The copies appended so far, all in the cell file; its error is thrown.
void qproEndCellFile(QproContext* context);
void qproMakeRowIndex(QproContext* context, int16_t rows);
void qproIndexCell(QproContext* context);
// Puts the next indexed record, in the order of delivery, into the
// context; false when none is left.
bool qproNextIndexedRecord(QproContext* context);

// attributes_read.cpp
void qproReadExtents(QproContext* context, CellBlock* block);
void qproStoreAttribute(QproContext* context, CellBlock* block);
void qproReadFonts(QproContext* context, CellBlock* block);
void qproReadStyle(QproContext* context, CellBlock* block, int offset, int index);
void qproApplyAttribute(QproContext* context, CellBlock* block);
// The sheet's font, size and colour, no font attributes, the row's own height.
void qproPlainLook(CellBlock* block);

// writer.cpp
int16_t qproWriteBegin(QproContext* context, CellBlock* block);
int16_t qproWriteNext(QproContext* context, CellBlock* block);
int16_t qproWriteEnd(QproContext* context, CellBlock* block);
void qproWriteByte(void* context, uint8_t byte);
void qproWriteRecord(QproContext* context, uint16_t opcode, uint16_t length);
// The format byte of the block's FormatCode and decimals, always protected.
uint8_t qproFormatByte(const CellBlock* block);

// attributes_write.cpp
void qproAddDestFonts(CellBlock* block);
int qproRegisterFont(QproContext* context, CellBlock* block);
void qproAddAttributes(QproContext* context, CellBlock* block, int registryIndex);
uint8_t qproBorderCode(uint8_t kind);
void qproWriteCellExtents(QproContext* context);
void qproWriteAttributeExtents(QproContext* context);
void qproWriteFormatting(QproContext* context);
void qproWriteAttributes(QproContext* context);

// formula_in.cpp, formula_out.cpp
// False when the formula does not translate: it is then refused as NA.
bool qproFormulaIn(QproContext* context, CellBlock* block);
// Turns the NUMBER record in the body into a FORMULA with the block's
// formula; its length.
uint16_t qproFormulaOut(QproContext* context, CellBlock* block);
