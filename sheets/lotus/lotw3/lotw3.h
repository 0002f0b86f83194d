// LOTW3: Lotus 1-2-3 release 3 worksheets (.WK3) and the formatting file
// (.FM3) beside them. The library's own state, shared by its files only.
//
// A WK3 file may hold several sheets; the reader stacks them into the one
// sheet of the CellBlock, each below the last row of the one before, and
// keeps the format records of both files in memory tables keyed by sheet
// and row, so a cell's look costs a lookup. The writer writes sheet 0: its
// cell records go to a temporary file, its format records to another,
// because the header that precedes both names the columns used.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"
#include "sheets/lotus/common/byte_io.h"
#include "sheets/lotus/common/records.h"

inline constexpr uint16_t WK3_BUFFER = 512;
inline constexpr uint16_t WK3_OUTPUT = 1024;
inline constexpr uint16_t WK3_BODY = 2068;

inline constexpr OSType WK3_FILE_TYPE = makeOSType("LWKS");
inline constexpr OSType WK3_FILE_CREATOR = makeOSType("Anon");
inline constexpr uint16_t WK3_VERSION = 0x1000;
inline constexpr uint16_t WK3_BOF_LENGTH = 26;
inline constexpr uint16_t WK3_BOF_MIN_SECOND = 4;  // the BOF body's second word is at least this
inline constexpr uint16_t FM3_VERSION = 0x8007;
inline constexpr int FM3_MIN_SIZE = 29;  // a shorter .FM3 carries no formatting
// 1-2-3 writes a row record for each of a sheet's 8,192 rows, some 190 KB a
// sheet: 256 sheets take under 50 MB. The header pass reads no further
// than this, as if the file ended there.
inline constexpr uint32_t FM3_MAX_READ = 64u << 20;

// The sheet of one WK3 layer, and the CellBlock's view of the stack.
inline constexpr int WK3_COLUMNS = 256;
inline constexpr int WK3_ROWS = 8192;
inline constexpr int WK3_SHEETS = 256;
inline constexpr int16_t WK3_COLUMN_MASK = 255;
inline constexpr int16_t WK3_ROW_MASK = 8191;
inline constexpr int16_t WK3_COLUMN_WIDTH = 9;
// Stacked rows past this do not fit the relative row words of the
// intermediate formula (14 bits); a stack of more than 8,192 rows is
// handed over with the row mask of this many.
inline constexpr int32_t WK3_STACKED_ROWS = 16384;

enum Wk3RecordCode : uint16_t {
  WK3_BOF = 0,
  WK3_EOF = 1,
  WK3_PASSWORD = 2,
  WK3_RECORD_3 = 3,
  WK3_RECORD_4 = 4,
  WK3_COLUMN_WIDTHS = 7,  // 4 bytes, then (column, width) pairs
  WK3_NAMED_RANGE = 9,
  WK3_FORMAT_RUNS = 19,  // the format entries of one row
  WK3_LABEL = 22,
  WK3_NUMBER = 23,
  WK3_SMALL_NUMBER = 24,
  WK3_FORMULA = 25,
  WK3_FORMULA_STRING = 26,
  WK3_STYLE = 27,
  WK3_SHEET_ROWS = 31,
};

enum Fm3RecordCode : uint16_t {
  FM3_HEADER = 0,
  FM3_END = 1,
  FM3_NAMED_FORMATS = 188,
  FM3_SHEET = 195,
  FM3_ROW_FORMAT = 197,
};

// A cell record's address: row (16), sheet (8), column (8).
inline constexpr int WK3_ADDRESS = 4;
inline constexpr int WK3_EXTENDED = 10;  // an 80-bit real
inline constexpr int WK3_LABEL_TEXT = 5;
inline constexpr int WK3_FORMULA_CODE = WK3_ADDRESS + WK3_EXTENDED;
inline constexpr int WK3_NAME_SIZE = 16;

// Where the ByteReader reads: the .WK3, or the .FM3 during its header pass.
enum : uint8_t {
  WK3_COMPANION_NONE = 0,
  WK3_COMPANION_READING = 1,
  WK3_COMPANION_CELLS = 2,
};

struct Wk3Address {
  uint16_t row;
  uint8_t sheet;
  uint8_t column;
};

struct Wk3NamedRange {
  char name[WK3_NAME_SIZE];
  Wk3Address first, last;
};

// The .FM3 text colours by index, and the border style of each 2-bit
// border field.
inline constexpr uint32_t FM3_COLORS[8] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF,
                                           0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
inline constexpr uint8_t FM3_BORDERS[4] = {0, 1, 5, 2};

inline uint32_t wk3RowKey(int sheet, int row) {
  return static_cast<uint32_t>(sheet) << 16 | static_cast<uint16_t>(row);
}

// Reader: what READ_BEGIN keeps of both files.
struct Wk3Tables {
  std::vector<Wk3NamedRange> names;
  // Format-run entries by row key: each row record's cells, 4 bytes a
  // column from column 0, at most 256.
  std::unordered_map<uint32_t, std::vector<std::vector<uint32_t>>> formatRows;
  // .FM3 row formats, sorted by row key once the header pass is done (a
  // key's records in file order): each record's height and its 5-byte
  // runs, fm3Runs[at, at + length). Flat, so that a file of many small
  // records costs little more memory than its size.
  struct Fm3Row {
    uint32_t key;
    uint32_t at;
    uint16_t length;
    uint8_t height;
  };
  std::vector<Fm3Row> fm3Rows;
  std::vector<uint8_t> fm3Runs;
  // Style data entries (sub-types 4000, 4010, 4050): w1 to w7.
  std::vector<std::array<uint16_t, 7>> styles;
  uint8_t namedFormats[8][4] = {};
  // Rows of each sheet, then the running totals of sheets 0 to s.
  uint32_t rowTotals[WK3_SHEETS] = {};
};

// Writer: a row's format-run entries (at most a gap and a cell entry for
// each column) and its .FM3 record (a run for each column, a leading and a
// closing empty run).
inline constexpr int WK3_RUN_BUFFER = 4 + WK3_COLUMNS * 5;
inline constexpr int FM3_RUN = 5;
inline constexpr int FM3_ROW_HEAD = 8;  // opcode, length, row, height, 0
inline constexpr int FM3_RECORD_BUFFER = FM3_ROW_HEAD + (WK3_COLUMNS + 2) * FM3_RUN;

#pragma pack(push, 2)
struct Lotw3Context {
  SizedHandle ownHandle;
  SizedHandle file;  // the .WK3
  uint8_t isWriter;  // made by SS_CMD_OPEN_WRITER: close may delete the files
  uint8_t companionState;
  uint8_t formattingLost;    // reader: no .FM3 to take formats from
  uint8_t pendingString;     // reader: a FORMULA waits for its FORMULA STRING
  SizedHandle companion;     // the .FM3, 0 for none
  SizedHandle cellStream;    // writer: the cell records
  SizedHandle formatStream;  // writer: the format-run records
  Wk3Tables* tables;         // reader
  uint32_t fileSize;         // reader
  int16_t option;
  Wk3Address cell;  // the current cell, as on file
  // Writer run state: the row being built (-1 none), its previous column,
  // the format-run entries and the .FM3 record built so far, and the look
  // of the last .FM3 run.
  int16_t runRow;
  int16_t runColumn;
  uint16_t runLength;
  uint16_t fm3Length;
  int16_t fm3Column;
  int16_t lastStyle;
  uint32_t lastColor;
  uint8_t runBuffer[WK3_RUN_BUFFER];
  uint8_t fm3Buffer[FM3_RECORD_BUFFER];
  LotusInput<WK3_BUFFER> input;
  LotusInput<WK3_BUFFER> companionInput;
  uint32_t companionSize;
  LotusOutput<WK3_OUTPUT> output;  // writer: into the cell stream
  uint16_t opcode;                 // the current record
  uint16_t length;
  uint8_t body[WK3_BODY];
};
#pragma pack(pop)
static_assert(offsetof(Lotw3Context, ownHandle) == 0);
static_assert(offsetof(Lotw3Context, file) == 2);
static_assert(sizeof(Lotw3Context) <= MEM_MAX_ALLOC);

extern const SheetHooks LOTW3_HOOKS;

// entry.cpp
void* wk3NewContext();
void wk3FreeContext(Lotw3Context* context);
int16_t wk3Test(SizedHandle file);
// The .FM3 beside a path: its extension (or, without one, a new one)
// becomes FM3. False when the path names an .FM3 itself, so the two would
// be one file, or when the name does not fit.
bool wk3CompanionPath(const char* path, char* out, size_t outSize);
// A closed FileObject for the .FM3 beside the context's file (with its
// maker's values); 0 when it has no such name or memory is short.
SizedHandle wk3NewCompanion(const Lotw3Context* context);

// text.cpp: the WK3 character set, and the numbers of the cells
// The NUL-ended WK3 text in place as Windows ANSI; its length (at most 255).
size_t wk3TextToAnsi(uint8_t* text, size_t room);
// ANSI text (length bytes) as a NUL-ended WK3 text at out, which holds
// 2 * length + 1 bytes; the bytes written before the NUL.
size_t wk3AnsiToText(const uint8_t* text, size_t length, uint8_t* out);
double wk3ExtendedToDouble(const uint8_t* bytes);
void wk3PutExtended(double value, uint8_t* out);
double wk3SmallNumber(uint16_t word);

// reader.cpp
int16_t wk3ReadBegin(Lotw3Context* context, CellBlock* block);
int16_t wk3ReadNext(Lotw3Context* context, CellBlock* block);
int wk3ReadByte(void* context);
// A sheet's row moved down below the sheets before it; -1 when it lies
// past what the CellBlock holds.
int32_t wk3StackedRow(const Lotw3Context* context, int sheet, int row);

// formats_read.cpp
void wk3ReadCompanion(Lotw3Context* context);
void wk3KeepFormatRuns(Lotw3Context* context);
void wk3KeepStyle(Lotw3Context* context, CellBlock* block);
// The cell's formatting into the block: the style number it names, or 0.
int wk3CellFormat(Lotw3Context* context, CellBlock* block);
void wk3ApplyStyle(Lotw3Context* context, CellBlock* block, int style);

// writer.cpp
int16_t wk3WriteBegin(Lotw3Context* context, CellBlock* block);
int16_t wk3WriteNext(Lotw3Context* context, CellBlock* block);
int16_t wk3WriteEnd(Lotw3Context* context, CellBlock* block);
void wk3WriteByte(void* context, uint8_t byte);

// formats_write.cpp
void wk3WriteFm3Header(Lotw3Context* context);
void wk3WriteFm3End(Lotw3Context* context);
// Records the cell's formats; a row of WK3_ROWS flushes the last row.
void wk3RecordFormats(Lotw3Context* context, const CellBlock* block, int row, int column);
uint8_t wk3FormatByte(const CellBlock* block);
uint8_t wk3SizeByte(int16_t twips);

// formula_in.cpp, formula_out.cpp
// False when the formula does not translate: it is then NA (code that does
// not read, with its message) or ERR (what has no intermediate form).
bool wk3FormulaIn(Lotw3Context* context, CellBlock* block);
// The block's formula as byte code from body offset 14; the record length.
uint16_t wk3FormulaOut(Lotw3Context* context, CellBlock* block);
