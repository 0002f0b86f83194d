// EXL4: Excel 4.0 worksheets (one flat stream of BIFF4 records, one sheet
// a file), read and written. The reader's state and what both sides share;
// the writer's is in writer.h.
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

// The file is read through a buffer of this size.
inline constexpr int BIFF4_INPUT_SIZE = 512;

inline constexpr int16_t BIFF4_DEFAULT_WIDTH = 10;
// The BOF of a worksheet: its length and version word.
inline constexpr uint16_t BIFF4_BOF_LENGTH = 6;
inline constexpr uint16_t BIFF4_VERSION = 0;

// A split's position in twips: columns start past the row headings at 680
// and take 140 twips a character plus 20; rows start at 245 and take their
// height.
inline constexpr XlsSplitMeasures BIFF4_SPLIT = {.columnStart = 680,
                                                 .character = 140,
                                                 .columnMargin = 20,
                                                 .defaultWidth = BIFF4_DEFAULT_WIDTH,
                                                 .firstRowLimit = 225,
                                                 .rowStart = 245,
                                                 .rowHeight = 255,
                                                 .rowMargin = 0};

#pragma pack(push, 2)

struct Biff4ReaderContext {
  SizedHandle ownHandle;
  SizedHandle file;  // the source FileObject (the context's second word)
  uint8_t isWriter;  // 0: the reader's (the writer's context has 1 here)
  uint8_t atEof;     // the current record is the EOF
  int16_t charset;   // CHRSET_ id of the texts
  int32_t fileSize;
  int32_t filePosition;  // the file's bytes read since the rewind
  int16_t date1904;
  int16_t protect;       // the sheet is protected: XF locks apply
  int16_t stringResult;  // the CellKind a FORMULA's STRING gives; 0 when none waits
  uint8_t haveRecord;    // record holds the current record
  uint8_t reserved;
  int32_t bufferPos;  // the next byte of buffer
  int32_t bufferFill;
  XlsRecord record;

  XlsReaderTables tables;  // its XF records of BIFF4_XF_SIZE bytes
  XlsTable formats;        // the FORMAT texts, length-prefixed, in file order
  XlsOperandStack formula;
  XlsXfMemo xfMemo;
  uint8_t buffer[BIFF4_INPUT_SIZE];
};
#pragma pack(pop)
static_assert(xlsHasContextHead<Biff4ReaderContext>());

// The sheet in the message of a source larger than it, or a result.
inline constexpr const char* BIFF4_SHEET_NAME = "An Excel 4.0 sheet";

inline constexpr OSType BIFF4_FILE_TYPE = makeOSType("XLS4");
inline constexpr OSType BIFF4_FILE_CREATOR = makeOSType("XCEL");

extern const SheetHooks BIFF4_HOOKS;

// entry.cpp
void* biff4NewReadContext();
void biff4FreeReadContext(Biff4ReaderContext* context);
// 0 when the file's head is the BOF of a worksheet; with password, 2 when
// a FILEPASS follows it.
int16_t biff4TestHead(SizedHandle file, bool* password);

// input.cpp: the file's bytes and records.
// The next record into context->record; throws the file's error (ERR_EOF at
// its end).
void biff4ReadRecord(Biff4ReaderContext* context);
// Back to the file's start, no record current.
void biff4Rewind(Biff4ReaderContext* context);

// read_begin.cpp
int16_t biff4ReadBegin(Biff4ReaderContext* context, CellBlock* block);
// The records that end the header pass: a cell's, or the end.
bool biff4EndsHeader(uint16_t number);
// cells.cpp
int16_t biff4ReadNext(Biff4ReaderContext* context, CellBlock* block);
// cell_format.cpp
void biff4CellFormat(Biff4ReaderContext* context, CellBlock* block, uint16_t xf);
// formula.cpp: the current FORMULA record's expression; true when it did
// not translate (the block then has no formula: its cell keeps the cached
// result).
bool biff4FormulaIn(Biff4ReaderContext* context, CellBlock* block);
