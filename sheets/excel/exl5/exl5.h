// EXL5: Excel 5.0 workbooks (compound files whose "Book" stream holds
// BIFF5 records), read and written. The reader's state and what both sides
// share; the writer's is in writer.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/protocol.h"

inline constexpr const char* BIFF5_STREAM = "Book";
inline constexpr int16_t BIFF5_STREAM_SLOTS = 12;

// A record's data is read into a buffer of this size; a longer record is
// cut to it (the rest is passed over).
inline constexpr int BIFF5_RECORD_SIZE = 4096;
// The stream is read through a buffer of its own.
inline constexpr int BIFF5_INPUT_SIZE = 8192;

// The workbook holds at most 256 sheets and a sheet 256 columns.
inline constexpr int BIFF5_MAX_SHEETS = 256;
inline constexpr int BIFF5_LAST_COLUMN = 255;
inline constexpr int16_t BIFF5_ROW_MASK = 0x3FFF;
inline constexpr int16_t BIFF5_COLUMN_MASK = 255;
inline constexpr int16_t BIFF5_DEFAULT_WIDTH = 9;

// The operand stack of the formula translator and the shared formulas a
// sheet may hold.
inline constexpr int BIFF5_STACK_SIZE = 64;
inline constexpr int BIFF5_SHARED_MAX = 256;

// Rows 0 to 8,191 and 8,192 to 16,383 each have a table of heights.
inline constexpr int BIFF5_ROW_TABLE_ROWS = 8192;

// Days from the 1900 date system's day 0 to the 1904 system's.
inline constexpr double BIFF5_1904_DAYS = 1462;

// A font's name with its NUL; BIFF numbers fonts without a font 4.
inline constexpr int BIFF5_FONT_NAME_SIZE = 32;
inline constexpr int BIFF5_NO_FONT_INDEX = 4;

#pragma pack(push, 2)

struct Biff5Record {
  int32_t start;    // the stream position of its header
  uint16_t number;  // 0 at the end of the stream
  uint16_t length;  // bytes in data
  uint8_t data[BIFF5_RECORD_SIZE];
};

// The "Book" stream, read through a buffer: bufferStart is the stream
// position of buffer[0], position that of the next byte delivered.
struct Biff5Input {
  int32_t position;
  int32_t bufferStart;
  int16_t bufferFill;
  uint8_t ended;  // a read found no more bytes
  uint8_t atEnd;  // the last record read was the end of the stream
  uint8_t pending;  // the current record is read again by the next biff5ReadRecord
  uint8_t buffer[BIFF5_INPUT_SIZE];
};

struct Biff5Font {
  int16_t height;   // twips
  uint16_t bits;    // 1 bold, 2 italic, 4 underline, 8 strike-out, 0x10 outline, 0x20 shadow
  uint16_t color;   // palette index
  char name[BIFF5_FONT_NAME_SIZE];
};

struct Biff5Note {
  int16_t row;
  int16_t column;
  uint8_t text[SS_PSTR_MAX + 1];  // length-prefixed
};

struct Biff5RowEntry {
  int16_t firstColumn;
  int16_t lastColumn;
  int16_t height;  // twips; negative: no entry
};
// Rows 0 to 8,191 in the first, 8,192 to 16,383 in the second; each made
// when a row of it first gets an entry.
using Biff5RowTables = SizedHandle[2];

// A table that grows by appending: a SizedHandle, locked while read.
struct Biff5Table {
  SizedHandle handle;
  uint16_t size;  // bytes held
};

// The formula translator's state for the formula being read.
struct Biff5FormulaState {
  int16_t count;   // operands on the stack
  int16_t error;   // a push found the stack full, or a pop found it empty
  int16_t stack[BIFF5_STACK_SIZE];  // each operand's root: its last token's word
  // Each operand's span, indexed from the top of the stack (0 = the last).
  int16_t start[BIFF5_STACK_SIZE];
  int16_t length[BIFF5_STACK_SIZE];
};

struct Biff5Shared {
  int16_t count;                       // entries recorded
  int16_t last;                        // the last one matched
  int16_t length[BIFF5_SHARED_MAX];    // each stored record's length
  int16_t row[BIFF5_SHARED_MAX];       // the base cell, rows stacked
  int16_t column[BIFF5_SHARED_MAX];
  Biff5Table store;                    // the records, one after another
};

// The format fields an XF gives a cell, kept for the next cell of the same
// XF: they depend on nothing else.
struct Biff5XfMemo {
  uint8_t valid;
  uint8_t blank;
  uint16_t xf;
  int16_t format, decimals, alignment, locked, style, fontSize, font;
  uint32_t color;
  uint8_t borders[4];  // left, right, top, bottom
  uint8_t customFormat[64];
};

struct Biff5Sheet {
  int32_t start;      // the stream position of its BOF
  uint16_t options;   // of its BOUNDSHEET: nonzero for a hidden sheet or one that is no worksheet
  int16_t rows;       // its DIMENSIONS: last row + 1
  int32_t rowOffset;  // where its rows start in the stacked sheet
};

struct Biff5ReaderContext {
  SizedHandle ownHandle;
  SizedHandle file;        // the source FileObject (the context's second word)
  uint8_t isWriter;        // 0: the reader's (the writer's context has 1 here)
  uint8_t reserved5;
  SizedHandle storage;     // the compound file's StorageBlock
  int16_t slot;            // the "Book" stream's slot
  int16_t charset;         // CHRSET_ id of the texts
  int16_t stringResult;    // a FORMULA waits for its STRING
  int16_t date1904;
  int16_t protect;         // the sheet is protected: XF locks apply
  Biff5Record record;      // the current record
  Biff5Input input;

  // Tables of the globals.
  int16_t fontCount;
  Biff5Table fonts;        // Biff5Font entries
  int16_t paletteCount;
  Biff5Table palette;      // 32-bit colours, red in the low byte
  int16_t noteCount;
  Biff5Table notes;        // Biff5Note entries
  Biff5RowTables rowTables;  // Biff5RowEntry, BIFF5_ROW_TABLE_ROWS each
  Biff5Table formats;      // FORMAT data as stored: number, length byte, text
  int16_t nameCount;
  Biff5Table nameTexts;    // per name: a length byte and the text
  Biff5Table nameExpressions;  // per name: a 16-bit byte count and the expression
  int16_t xfCount;
  Biff5Table xfs;          // the XF records' first 16 bytes

  Biff5FormulaState formula;
  Biff5Shared shared;
  Biff5XfMemo xfMemo;

  // Sheets, in stream order.
  int16_t sheetCount;      // BOUNDSHEET records read
  int16_t streamSheets;    // sheet substreams found
  int16_t sheetIndex;      // the sheet being read
  int32_t rowOffset;       // its offset in the stacked sheet
  int32_t lastRow;         // the last row delivered in it, -1 before the first
  Biff5Table sheetNames;   // per sheet: a length byte and the name
  Biff5Table globalsMap;   // the globals' external-sheet map: a sheet index or 255 per entry
  Biff5Table externMap;    // the sheet's own, while it is read
  Biff5Sheet sheets[BIFF5_MAX_SHEETS];

  // A MULRK or MULBLANK delivers one cell per call: the next item's offset
  // in the record, its column and the record's last column.
  int16_t mulNext;
  int16_t mulColumn;
  int16_t mulLast;
  uint8_t inSheet;         // the sheet's BOF has been read
  uint8_t readingEnded;
};
#pragma pack(pop)
static_assert(offsetof(Biff5ReaderContext, ownHandle) == 0);
static_assert(offsetof(Biff5ReaderContext, file) == 2);
// Both sides' contexts say whose they are at this offset.
inline constexpr int BIFF5_SIDE_FLAG = 4;
static_assert(offsetof(Biff5ReaderContext, isWriter) == BIFF5_SIDE_FLAG);

// The entry for "no sheet" of an external-sheet map.
inline constexpr uint8_t BIFF5_NO_SHEET = 255;

extern const SheetHooks BIFF5_HOOKS;

// The sheets read: those both a BOUNDSHEET and a substream stand for.
inline int biff5SheetsToRead(const Biff5ReaderContext* c) {
  return c->sheetCount < c->streamSheets ? c->sheetCount : c->streamSheets;
}

// entry.cpp
void* biff5NewReadContext();
void biff5FreeReadContext(Biff5ReaderContext* context);

// input.cpp: the stream and its records. A record's fields are read
// through biff5Byte, biff5Word and biff5Long, which answer 0 past the
// record's end.
int16_t biff5OpenBook(Biff5ReaderContext* context);
void biff5CloseBook(Biff5ReaderContext* context);
// 0 for a compound file whose "Book" stream starts with a workbook BOF.
int16_t biff5Test(SizedHandle file);
// The next record into context->record; at the end of the stream, record
// number 0 and length 0, and input.atEnd set.
void biff5ReadRecord(Biff5ReaderContext* context);
// The current record stays current: the next biff5ReadRecord gives it again.
void biff5UnreadRecord(Biff5ReaderContext* context);
void biff5SeekBook(Biff5ReaderContext* context, int32_t position);
int32_t biff5BookPosition(const Biff5ReaderContext* context);
uint8_t biff5Byte(const Biff5Record& r, int offset);
uint16_t biff5Word(const Biff5Record& r, int offset);
uint32_t biff5Long(const Biff5Record& r, int offset);
double biff5Double(const Biff5Record& r, int offset);
// Reads records up to the EOF that ends the substream now open (nested
// ones skipped whole), or the end of the stream.
void biff5SkipToEof(Biff5ReaderContext* context);

// tables.cpp
// Appends to a table; bytes that would take it past the largest block are
// dropped (false). Throws ERR_NO_MEMORY when memory runs out.
bool biff5TableAppend(Biff5Table* table, const void* bytes, int n);
void biff5TableFree(Biff5Table* table);
// The table's bytes, locked for one scope.
class Biff5TableView {
 public:
  explicit Biff5TableView(const Biff5Table& t);
  ~Biff5TableView();
  Biff5TableView(const Biff5TableView&) = delete;
  Biff5TableView& operator=(const Biff5TableView&) = delete;
  const uint8_t* data() const { return data_; }
  uint16_t size() const { return data_ ? size_ : 0; }

 private:
  SizedHandle handle_;
  const uint8_t* data_;
  uint16_t size_;
};
// The length-prefixed text at entry n of a table of such texts, or null.
const uint8_t* biff5NthText(const Biff5TableView& view, int n);
// A row's entry set (a row outside both tables is passed over); throws
// ERR_NO_MEMORY when a table cannot be made.
void biff5RowTableSet(Biff5RowTables& tables, int32_t row, int16_t first, int16_t last, int16_t height);
void biff5RowTablesFree(Biff5RowTables& tables);
// The row's entry; false when it has none.
bool biff5RowTableFind(const Biff5RowTables& tables, int32_t row, Biff5RowEntry* out);
void biff5TranslateText(const Biff5ReaderContext* context, uint8_t* text, int length);

// globals.cpp
int16_t biff5ReadBegin(Biff5ReaderContext* context, CellBlock* block);

// page_setup.cpp: records of the first sheet's page and window.
void biff5ReadMargin(const Biff5Record& r, CellBlock* block);
void biff5ReadPrintFlags(const Biff5Record& r, CellBlock* block);
void biff5ReadSetup(const Biff5Record& r, CellBlock* block);
void biff5ReadPls(const Biff5Record& r, CellBlock* block);
void biff5ReadWindow2(const Biff5Record& r, CellBlock* block);
void biff5ReadPane(const Biff5ReaderContext* context, CellBlock* block);
// COLINFO: widths raised (raise) or set for the columns of the record.
void biff5ReadColumnWidths(const Biff5Record& r, CellBlock* block, bool raise);
// HORIZONTALPAGEBREAKS and VERTICALPAGEBREAKS: the breaks, each + 1 (+ the
// row offset for rows), appended to the CellBlock's list.
void biff5AddBreaks(const Biff5Record& r, CellBlock* block, bool rows, int32_t rowOffset);

// cells.cpp
int16_t biff5ReadNext(Biff5ReaderContext* context, CellBlock* block);

// cell_format.cpp
void biff5CellFormat(Biff5ReaderContext* context, CellBlock* block, uint16_t xf, bool blank);

// formula.cpp: the result of biff5FormulaIn.
enum Biff5FormulaResult : int16_t {
  BIFF5_FML_DONE = 0,
  BIFF5_FML_FAILED = 1,
  BIFF5_FML_SHARED_BASE = 2,  // the base cell of a new shared formula
  BIFF5_FML_SHARED_USE = 3,   // the cell uses a stored shared formula
};
int16_t biff5FormulaIn(Biff5ReaderContext* context, CellBlock* block);
// A sheet's external-sheet map from its EXTERNCOUNT and the EXTERNSHEET
// records that follow it.
void biff5ReadExternSheets(Biff5ReaderContext* context, Biff5Table* map);
