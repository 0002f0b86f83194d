// The tables the Excel converters collect while they read or write a
// sheet: growing blocks, the fonts and notes kept in them, and the two
// row-height tables.
#pragma once
#include <cstdint>

#include "framework/sheet/common.h"

// A table that grows by appending: a SizedHandle, locked while read.
struct XlsTable {
  SizedHandle handle;
  uint16_t size;  // bytes held
};

// Appends to a table; bytes that would take it past the largest block are
// dropped (false). Throws ERR_NO_MEMORY when memory runs out.
bool xlsTableAppend(XlsTable* table, const void* bytes, int n);
void xlsTableFree(XlsTable* table);

// The table's bytes, locked for one scope.
class XlsTableView {
 public:
  explicit XlsTableView(const XlsTable& t);
  ~XlsTableView();
  XlsTableView(const XlsTableView&) = delete;
  XlsTableView& operator=(const XlsTableView&) = delete;
  const uint8_t* data() const { return data_; }
  uint16_t size() const { return data_ ? size_ : 0; }

 private:
  SizedHandle handle_;
  const uint8_t* data_;
  uint16_t size_;
};
// The length-prefixed text at entry n of a table of such texts, or null.
const uint8_t* xlsNthText(const XlsTableView& view, int n);

// A font's name with its NUL; BIFF numbers fonts without a font 4.
inline constexpr int XLS_FONT_NAME_SIZE = 32;
inline constexpr int XLS_NO_FONT_INDEX = 4;

#pragma pack(push, 2)
struct XlsFont {
  int16_t height;  // twips
  uint16_t bits;   // 1 bold, 2 italic, 4 underline, 8 strike-out, 0x10 outline, 0x20 shadow
  uint16_t color;  // palette index
  char name[XLS_FONT_NAME_SIZE];
};

struct XlsNote {
  int16_t row;
  int16_t column;
  uint8_t text[SS_PSTR_MAX + 1];  // length-prefixed
};

struct XlsRowEntry {
  int16_t firstColumn;
  int16_t lastColumn;
  int16_t height;  // twips; negative: no entry
};
#pragma pack(pop)

// Rows 0 to 8,191 and 8,192 to 16,383 each have a table of heights, made
// when a row of it first gets an entry.
inline constexpr int XLS_ROW_TABLE_ROWS = 8192;
using XlsRowTables = SizedHandle[2];

// A row's entry set (a row outside both tables is passed over); throws
// ERR_NO_MEMORY when a table cannot be made.
void xlsRowTableSet(XlsRowTables& tables, int32_t row, int16_t first, int16_t last, int16_t height);
void xlsRowTablesFree(XlsRowTables& tables);
// The row's entry; false when it has none.
bool xlsRowTableFind(const XlsRowTables& tables, int32_t row, XlsRowEntry* out);
// A row's entry widened to the column; a row without one gets {column,
// column, height}.
void xlsRowTableWiden(XlsRowTables& tables, int32_t row, int16_t column, int16_t height);

// The row entry the last cell found, kept for the cells after it in its
// row: cells come a row at a time.
#pragma pack(push, 2)
struct XlsRowMemo {
  int32_t row;
  uint8_t known;
  uint8_t found;
  XlsRowEntry entry;
};
#pragma pack(pop)

// The note of a table of XlsNote entries at the cell, into the block's
// note; false when there is none.
bool xlsFindNote(const XlsTable& notes, int row, int column, uint8_t* note);

// What a reader keeps of the records ahead of the cells: fonts, palette,
// notes, row heights, names and XF records.
#pragma pack(push, 2)
struct XlsReaderTables {
  int16_t fontCount;
  XlsTable fonts;  // XlsFont entries
  int16_t paletteCount;
  XlsTable palette;  // 32-bit colours, red in the low byte
  int16_t noteCount;
  XlsTable notes;          // XlsNote entries
  XlsRowTables rowTables;  // XlsRowEntry, XLS_ROW_TABLE_ROWS each
  int16_t nameCount;
  XlsTable nameTexts;        // per name: a length byte and the text
  XlsTable nameExpressions;  // per name: a 16-bit byte count and the expression
  int16_t xfCount;
  XlsTable xfs;  // the XF records, each as many bytes as the format's
  XlsRowMemo rowMemo;
};
#pragma pack(pop)
void xlsFreeReaderTables(XlsReaderTables& tables);
// A row's entry set in the reader's row tables, and its entry for a cell.
void xlsReaderRowSet(XlsReaderTables& tables, int32_t row, int16_t first, int16_t last, int16_t height);
bool xlsReaderRowFind(XlsReaderTables& tables, int32_t row, XlsRowEntry* out);
// XF record index, of size bytes, into out; false past the table.
bool xlsFindXf(const XlsReaderTables& tables, uint16_t index, int size, uint8_t* out);
