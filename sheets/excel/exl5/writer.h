// EXL5's writer: the cells of a conversion into an Excel 5.0 workbook, a
// compound file whose "Book" stream holds the workbook globals, a first
// worksheet with every cell and fifteen empty ones. The globals say where
// each worksheet begins, so the cell records wait in a temporary file
// until the end, when "Book" is written in one pass.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sheets/excel/common/cell_records.h"
#include "sheets/excel/common/write_formats.h"
#include "sheets/excel/common/write_output.h"
#include "sheets/excel/exl5/exl5.h"

// The XF records every workbook starts with; a cell's XF counts on from
// there.
inline constexpr int BIFF5_DEFAULT_XFS = 20;
// The first FORMAT number the writer gives a format of its own, less the
// FORMAT count at that time (eight built-in entries: 129).
inline constexpr int BIFF5_FORMAT_BASE = 121;
// The sheets of every workbook; the cells go into the first.
inline constexpr int BIFF5_WRITTEN_SHEETS = 16;

#pragma pack(push, 2)

// What makes one XF record: two cells of equal keys share it.
struct Biff5XfKey {
  uint16_t format;                   // FORMAT number
  uint16_t font;                     // BIFF font index
  uint8_t top, left, bottom, right;  // the CellBlock's border bytes
  uint8_t alignment;                 // the XF's code
  uint8_t locked;
  uint16_t shading;  // palette index of a solid fill, 0 for none
};

struct Biff5WriterContext {
  SizedHandle ownHandle;
  SizedHandle file;        // the destination FileObject (the context's second word)
  uint8_t isWriter;        // 1 (see XLS_SIDE_FLAG)
  uint8_t oleStarted;      // WRITE_BEGIN started the compound-file layer
  SizedHandle cellStream;  // the temporary file the cell records wait in
  SizedHandle storage;     // the workbook's StorageBlock
  int16_t bookSlot;        // the "Book" stream's slot; -1 while it is not open
  int16_t date1904;
  int16_t fontCount;
  XlsTable fonts;  // XlsFont entries, by BIFF font index (no font 4)
  int16_t formatCount;
  XlsTable formats;  // FORMAT data: number, length byte, text
  int16_t xfCount;
  XlsTable xfs;  // Biff5XfKey entries; XF BIFF5_DEFAULT_XFS + their index
  XlsLastXf lastXf;
  XlsLastFont lastFont;
  int16_t noteCount;
  XlsTable notes;  // row, column, length byte, text
  XlsRowTables rowTables;
  int16_t objectCount;
  XlsCellRecord cell;  // the cell record being built
  // To the cell stream, then into "Book" (the writer's stream, whose bytes
  // it counts: the worksheets are placed by them).
  XlsOutput output;
};
#pragma pack(pop)
static_assert(xlsHasContextHead<Biff5WriterContext>());

// write_entry.cpp: the writer's context and its commands around the cells.
void* biff5NewWriteContext();
void biff5FreeWriteContext(Biff5WriterContext* context);
int16_t biff5OpenWriter(void** contextOut, void** blockOut, SizedHandle file);
int16_t biff5WriteSetOption(Biff5WriterContext* context, const int32_t* option);
int16_t biff5WriteProgress(const Biff5WriterContext* context, const CellBlock* block);
int16_t biff5WriteBegin(Biff5WriterContext* context, CellBlock* block);
// SS_CMD_CLOSE of a writer: the compound file released, the destination
// deleted after a failure, the context and the block freed.
int16_t biff5WriteClose(Biff5WriterContext* context, CellBlock* block, const int32_t* result);
// A failure of the compound file as the conversion's result code.
[[noreturn]] void biff5ThrowOle(SizedHandle storage);
// The compound file let go of: "Book" closed, the file written out. The
// release's failure as a result code; 0 also without a compound file.
ResultCode biff5ReleaseWorkbook(Biff5WriterContext* context);

// write_output.cpp: the output's bytes to the cell stream while it is the
// target, else into "Book".
void xlsDrain(Biff5WriterContext* context, int32_t n);

// write_cells.cpp
int16_t biff5WriteNext(Biff5WriterContext* context, CellBlock* block);

// write_object.cpp: an embedded object's storage copied into the workbook,
// and its OBJ and picture records.
void biff5WriteObject(Biff5WriterContext* context, CellBlock* block);

// write_book.cpp
int16_t biff5WriteEnd(Biff5WriterContext* context, CellBlock* block);

// write_formats.cpp: fonts, number formats and XF records.
void biff5DeclareFonts(CellBlock* block);
void biff5DefaultFonts(Biff5WriterContext* context);
void biff5DefaultFormats(Biff5WriterContext* context);
int16_t biff5CellXf(Biff5WriterContext* context, CellBlock* block);
// The records of the globals: FONT, FORMAT, the XF records (the defaults
// and the cells'), STYLE.
void biff5PutFormatRecords(Biff5WriterContext* context);
