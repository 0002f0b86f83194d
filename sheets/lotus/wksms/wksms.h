// WKSMS: Works for Macintosh 2.0 and 3.0 spreadsheets. Every number of the
// file is big-endian: a 32-byte header, the sheet block, one record per row
// of cells, then (Works 3.0) the notes. The library's own state, shared by
// its files only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/common/ostype.h"
#include "framework/common/works_mac.h"
#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"
#include "sheets/lotus/common/byte_io.h"

// ---- The file header and the sheet block ----

inline constexpr int WMSS_HEADER_SIZE = WORKS_MAC_HEADER_SIZE;
inline constexpr int32_t WMSS_VERSION_2 = WORKS_MAC_VERSION_2;
inline constexpr int32_t WMSS_VERSION_3 = WORKS_MAC_VERSION_3;
inline constexpr int16_t WMSS_KIND_SHEET = WORKS_MAC_KIND_SHEET;

enum : int {
  WMSS_HDR_VERSION = WORKS_MAC_HDR_VERSION,
  WMSS_HDR_BLOCK_LENGTH = WORKS_MAC_HDR_BLOCK_LENGTH,
  WMSS_HDR_KIND = WORKS_MAC_HDR_KIND,
  WMSS_HDR_FLAGS = WORKS_MAC_HDR_FLAGS,
};
// Blocks that may follow a Works 3.0 header, in this order.
enum : uint16_t {
  WMSS_FLAG_FIXED_BLOCK = 0x0800,
  WMSS_FLAG_BLOCK = 0x0100,
  WMSS_FLAG_SECOND_BLOCK = 0x0200,
};
inline constexpr int32_t WMSS_FIXED_BLOCK_SIZE = 154;

enum : int {
  WMSS_SHEET_FLAGS = 0,
  WMSS_SHEET_CIRCULAR = 1,
  WMSS_SHEET_COLUMNS = 2,
  WMSS_SHEET_ROWS = 4,
  WMSS_SHEET_AREA_A = 10,  // the areas between the cells and the notes
  WMSS_SHEET_AREA_B = 12,
  WMSS_SHEET_AREA_C = 14,
  WMSS_SHEET_AREA_D = 16,
  WMSS_SHEET_CHAIN_FIRST = 26,
  WMSS_SHEET_CHAIN_LAST = 29,
  WMSS_SHEET_FORMULAS = 36,
  WMSS_SHEET_BYTE_40 = 40,
  WMSS_SHEET_EDGES = 46,  // left edge of column i at 46 + 4 i, in pixels
  WMSS_SHEET_FONT = 1358,
  WMSS_SHEET_LAST_FIELD = 1362,  // the block must reach past the fields read
};
inline constexpr uint8_t WMSS_NO_GRIDLINES = 0x04;
inline constexpr int WMSS_EDGE_STRIDE = 4;
inline constexpr int16_t WMSS_CHAR_WIDTH = 6;  // pixels per character
inline constexpr int16_t WMSS_EDGE_GAP = 4;
inline constexpr int WMSS_COLUMNS = 256;
inline constexpr int16_t WMSS_ROWS = 16382;
inline constexpr int16_t WMSS_ROW_MASK = 0x3FFF;
inline constexpr int16_t WMSS_COLUMN_MASK = 255;

// ---- Rows and cells ----

inline constexpr uint16_t WMSS_ROW_RUN = 0x8000;  // the sign bit: a run of empty rows
enum : uint8_t { WMSS_ENTRY_EMPTY = 0, WMSS_ENTRY_SKIP = 254, WMSS_ENTRY_END = 255 };
inline constexpr int WMSS_TRAILER_BYTES = 5;  // colour, note, three format bytes
inline constexpr int WMSS_VALUE_SIZE = 10;
inline constexpr int WMSS_CHAIN_BYTES = 10;
inline constexpr int WMSS_CELL_DATA = 256;

enum : uint8_t {
  WMSS_CONTENT_MASK = 0xC0,
  WMSS_CONTENT_LABEL = 0x00,
  WMSS_CONTENT_NUMBER = 0x40,
  WMSS_PROTECTED = 0x20,
  WMSS_DATE_FLAG = 0x10,   // Works 3.0: a date or time format
  WMSS_COMMA_FLAG = 0x10,  // Works 2.0
  WMSS_DECIMALS = 0x0F,
};

// Works counts days from 1904, the CellBlock from 1900.
inline constexpr double WMSS_DATE_SHIFT = 1462;

// ---- Library settings (one conversion at a time) ----

struct WmssSettings {
  int16_t labelMax = 248;
  int16_t formulaMax = 228;
  int16_t recordMin = 5;
};
extern WmssSettings wmssSettings;

// ---- The context ----

inline constexpr uint16_t WMSS_BUFFER = 512;

struct WmssWriter;  // writer.h

#pragma pack(push, 2)
struct WmssContext {
  SizedHandle file;
  SizedHandle ownHandle;
  uint8_t isWriter;  // made by SS_CMD_OPEN_WRITER: close may delete the file
  // The version in force: the file's for a reader, SET_OPTION's for a
  // writer. Each side keeps its own, so that a sheet read and written by
  // this library in one conversion is written in the version asked for.
  int16_t version;
  int16_t charset;  // CHRSET_ id of texts
  uint32_t fileSize;
  uint32_t notesPosition;
  int16_t rowsUsed;
  int16_t row;  // the row being read
  bool rowStart;
  LotusInput<WMSS_BUFFER> input;
  uint8_t data[WMSS_CELL_DATA];  // the current cell's data
  int16_t dataLength;
  int16_t tokenIndex;
  WmssWriter* writer;  // the writer's state, made by WRITE_BEGIN
};
#pragma pack(pop)
static_assert(offsetof(WmssContext, file) == 0);
static_assert(offsetof(WmssContext, ownHandle) == 2);

extern const SheetHooks WMSS_HOOKS;

// ---- entry.cpp ----
void* wmssNewContext();
void wmssFreeContext(WmssContext* context);
int16_t wmssTest(SizedHandle file);
int16_t wmssSetOption(WmssContext* context, const int32_t* option);
int16_t wmssProgress(const WmssContext* context);

// ---- tables.cpp: colours and the built-in templates ----
inline constexpr int WMSS_PALETTE_SIZE = WORKS_MAC_PALETTE_SIZE;
// The colour of a palette number (worksMacColor) as the CellBlock holds it,
// red in the low byte.
uint32_t wmssBlockColorOf(int number);
// The header and sheet block a written file starts from: version 9 gives
// the Works 3.0 layout, any other the Works 2.0 one.
std::vector<uint8_t> wmssTemplate(int16_t version);
// The trailer block after the cells and notes of a Works 3.0 file.
inline constexpr int WMSS_TRAILER_SIZE = 360;
// wmssCellName: letters then row + 1.
void wmssCellName(int16_t row, int16_t column, char* out);

// ---- reader.cpp ----
// READ_NEXT answers the kind of the cell it delivered, 0 at the end.
int16_t wmssReadBegin(WmssContext* context, CellBlock* block);
int16_t wmssReadNext(WmssContext* context, CellBlock* block);
int wmssReadByte(void* context);

// ---- formula_in.cpp ----
// The token string at the start of the cell's data into the block's
// formula: 1, or a negative message type (the formula is then ERR).
int wmssFormulaIn(WmssContext* context, CellBlock* block, const uint8_t* tokens, int length);

// ---- writer.cpp ----
int16_t wmssWriteBegin(WmssContext* context, CellBlock* block);
int16_t wmssWriteNext(WmssContext* context, CellBlock* block);
int16_t wmssWriteEnd(WmssContext* context, CellBlock* block);
// Lets go of the writer's state and deletes its temporary file.
void wmssFreeWriter(WmssContext* context);

// ---- warnings.cpp ----
void wmssWarning(const CellBlock* block, bool error, int type, const char* name);
void wmssSendText(const char* text);
