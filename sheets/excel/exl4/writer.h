// EXL4's writer: the cells of a conversion into an Excel 4.0 worksheet. The
// records of fonts, formats, XF records, column widths and row heights
// stand ahead of the cells but are known only once every cell is seen, so
// the cell records wait in a temporary file until the end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sheets/excel/common/cell_records.h"
#include "sheets/excel/common/write_formats.h"
#include "sheets/excel/common/write_output.h"
#include "sheets/excel/exl4/exl4.h"

// The XF records every file starts with; a cell's XF counts on from there.
inline constexpr int BIFF4_DEFAULT_XFS = 19;
// The built-in formats every file starts with.
inline constexpr int BIFF4_BUILTIN_FORMATS = 27;

#pragma pack(push, 2)

// One XF combination: the key's bits (format index 0-7, font number 8-15,
// line styles of top 16-18, left 19-21, bottom 22-24, right 25-27,
// alignment 28-30, locked 31) and the fill colour.
struct Biff4Xf {
  uint32_t key;
  uint16_t fill;
};

struct Biff4WriterContext {
  SizedHandle ownHandle;
  SizedHandle file;  // the destination FileObject (the context's second word)
  uint8_t isWriter;  // 1 (see XLS_SIDE_FLAG)
  uint8_t reserved;
  SizedHandle cellStream;  // the temporary file the cell records wait in
  int16_t date1904;
  int16_t fontCount;
  XlsTable fonts;  // XlsFont entries, by position (font number: no 4)
  int16_t formatCount;
  XlsTable formats;  // number, length byte, text
  int16_t xfCount;
  XlsTable xfs;  // Biff4Xf entries; XF BIFF4_DEFAULT_XFS + their index
  XlsLastXf lastXf;
  XlsLastFont lastFont;
  int16_t noteCount;
  XlsTable notes;  // XlsNote entries
  XlsRowTables rowTables;
  XlsCellRecord cell;  // the cell record being built
  XlsOutput output;    // to the cell stream, then to the destination
};
#pragma pack(pop)
static_assert(xlsHasContextHead<Biff4WriterContext>());

extern const SheetHooks BIFF4_WRITER_HOOKS;

// The output's target is always a file.
inline void xlsDrain(Biff4WriterContext* c, int32_t n) { xlsWriteFile(c->output.target, c->output.buffer, n); }

// write_cells.cpp
void* biff4NewWriteContext();
void biff4FreeWriteContext(Biff4WriterContext* context);
int16_t biff4WriteBegin(Biff4WriterContext* context, CellBlock* block);
int16_t biff4WriteNext(Biff4WriterContext* context, CellBlock* block);

// write_formats.cpp: fonts, number formats and XF combinations.
void biff4StartFormats(Biff4WriterContext* context);
uint16_t biff4CellXf(Biff4WriterContext* context, CellBlock* block);
// BUILTINFMTCOUNT and FORMAT records; the XF and STYLE records.
void biff4PutFormats(Biff4WriterContext* context);
void biff4PutXfs(Biff4WriterContext* context);

// write_sheet.cpp
int16_t biff4WriteEnd(Biff4WriterContext* context, CellBlock* block);
