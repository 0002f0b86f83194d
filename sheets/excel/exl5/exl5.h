// EXL5: Excel 5.0 workbooks (compound files whose "Book" stream holds
// BIFF5 records), read and written. The reader's state and what both sides
// share; the writer's is in writer.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"
#include "framework/sheet/protocol.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/context.h"
#include "sheets/excel/common/formula_in.h"
#include "sheets/excel/common/record.h"
#include "sheets/excel/common/sheet_setup.h"
#include "sheets/excel/common/tables.h"
#include "sheets/excel/common/xf_memo.h"

inline constexpr const char* BIFF5_STREAM = "Book";
inline constexpr int16_t BIFF5_STREAM_SLOTS = 12;

// The stream is read through a buffer of its own.
inline constexpr int BIFF5_INPUT_SIZE = 8192;

// The workbook holds at most 256 sheets and a sheet 256 columns.
inline constexpr int BIFF5_MAX_SHEETS = 256;
inline constexpr int16_t BIFF5_DEFAULT_WIDTH = 9;

// A split's position in twips: the first column's place starts past the row
// headings, each column takes its width in characters at 105 twips plus a
// margin of 30; rows start past the column headings and take their height
// plus 15.
inline constexpr XlsSplitMeasures BIFF5_SPLIT = {.columnStart = 465,
                                                 .character = 105,
                                                 .columnMargin = 30,
                                                 .defaultWidth = BIFF5_DEFAULT_WIDTH,
                                                 .firstRowLimit = 245,
                                                 .rowStart = 255,
                                                 .rowHeight = 255,
                                                 .rowMargin = 15};

// The shared formulas a sheet may hold.
inline constexpr int BIFF5_SHARED_MAX = 256;

#pragma pack(push, 2)

// The "Book" stream, read through a buffer: bufferStart is the stream
// position of buffer[0], position that of the next byte delivered.
struct Biff5Input {
  int32_t position;
  int32_t bufferStart;
  int16_t bufferFill;
  uint8_t ended;    // a read found no more bytes
  uint8_t atEnd;    // the last record read was the end of the stream
  uint8_t pending;  // the current record is read again by the next biff5ReadRecord
  uint8_t buffer[BIFF5_INPUT_SIZE];
};

struct Biff5Shared {
  int16_t count;                     // entries recorded
  int16_t last;                      // the last one matched
  int16_t length[BIFF5_SHARED_MAX];  // each stored record's length
  int16_t row[BIFF5_SHARED_MAX];     // the base cell, rows stacked
  int16_t column[BIFF5_SHARED_MAX];
  XlsTable store;  // the records, one after another
};

struct Biff5Sheet {
  int32_t start;      // the stream position of its BOF
  uint16_t options;   // of its BOUNDSHEET: nonzero for a hidden sheet or one that is no worksheet
  int16_t rows;       // its DIMENSIONS: last row + 1
  int32_t rowOffset;  // where its rows start in the stacked sheet
};

struct Biff5ReaderContext {
  SizedHandle ownHandle;
  SizedHandle file;  // the source FileObject (the context's second word)
  uint8_t isWriter;  // 0: the reader's (the writer's context has 1 here)
  uint8_t reserved5;
  SizedHandle storage;   // the compound file's StorageBlock
  int16_t slot;          // the "Book" stream's slot
  int16_t charset;       // CHRSET_ id of the texts
  int16_t stringResult;  // the CellKind a FORMULA's STRING gives; 0 when none waits
  int16_t date1904;
  int16_t protect;   // the sheet is protected: XF locks apply
  XlsRecord record;  // the current record
  Biff5Input input;

  // Tables of the globals.
  XlsReaderTables tables;  // its XF records of BIFF5_XF_SIZE bytes
  XlsTable formats;        // FORMAT data as stored: number, length byte, text

  XlsOperandStack formula;
  Biff5Shared shared;
  XlsXfMemo xfMemo;

  // Sheets, in stream order.
  int16_t sheetCount;    // BOUNDSHEET records read
  int16_t streamSheets;  // sheet substreams found
  int16_t sheetIndex;    // the sheet being read
  int32_t rowOffset;     // its offset in the stacked sheet
  int32_t lastRow;       // the last row delivered in it, -1 before the first
  XlsTable sheetNames;   // per sheet: a length byte and the name
  XlsTable globalsMap;   // the globals' external-sheet map: a sheet index or 255 per entry
  XlsTable externMap;    // the sheet's own, while it is read
  Biff5Sheet sheets[BIFF5_MAX_SHEETS];

  // A MULRK or MULBLANK delivers one cell per call: the next item's offset
  // in the record, its column and the record's last column.
  int16_t mulNext;
  int16_t mulColumn;
  int16_t mulLast;
  uint8_t inSheet;  // the sheet's BOF has been read
  uint8_t readingEnded;
};
#pragma pack(pop)
static_assert(xlsHasContextHead<Biff5ReaderContext>());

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

// input.cpp: the stream and its records.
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
// Reads records up to the EOF that ends the substream now open (nested
// ones skipped whole), or the end of the stream.
void biff5SkipToEof(Biff5ReaderContext* context);

// globals.cpp
int16_t biff5ReadBegin(Biff5ReaderContext* context, CellBlock* block);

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
void biff5ReadExternSheets(Biff5ReaderContext* context, XlsTable* map);
