// LOTWK: Lotus 1-2-3 WKS and WK1 sheets, and the Works for DOS and Works
// for Windows 2.0 sheets in the same record layout. The library's own
// state, shared by its files only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/hooks.h"
#include "sheets/lotus/common/byte_io.h"
#include "sheets/lotus/common/records.h"
#include "sheets/lotus/common/sheet_writing.h"
#include "sheets/lotus/common/wk1_formula.h"

inline constexpr uint16_t LOTWK_BUFFER = 512;
inline constexpr uint16_t LOTWK_BODY = 2064;

// The mode: the writer's destination (the option's low word), or what the
// reader found its source to be.
enum : int16_t {
  LOTWK_MODE_MAC_EXCEL = 1,  // a Lotus sheet typed for the Macintosh
  LOTWK_MODE_LOTUS = 2,
  LOTWK_MODE_WORKS_WIN2 = 3,  // Works for Windows 2.0
  LOTWK_MODE_WORKS_DOS = 4,
};

// The sheet: 256 columns; rows by the start record's version. A Works for
// Windows 2.0 sheet holds 16,384 rows and one column fewer.
inline constexpr int16_t LOTWK_COLUMN_MASK = 255;
inline constexpr int LOTWK_COLUMNS = 256;
inline constexpr int LOTWK_ROWS = 8192;
inline constexpr int LOTWK_WORKS_WIN2_COLUMNS = 255;
inline constexpr int LOTWK_WORKS_WIN2_ROWS = 16384;
// The reader takes cells of rows up to the most any of these sheets holds.
inline constexpr int LOTWK_READ_ROWS = LOTWK_WORKS_WIN2_ROWS;
// Every column is this wide unless a COLW1 record says otherwise.
inline constexpr int16_t LOTWK_COLUMN_WIDTH = 9;

// The source's Macintosh creator that marks a sheet of Excel for the
// Macintosh: its texts need no translation.
inline constexpr OSType LOTWK_MAC_EXCEL_CREATOR = makeOSType("XCEL");
inline constexpr OSType LOTWK_MAC_TYPE = makeOSType("TEXT");

// The FORMULA record: the cell head, the value, the size word, the code.
inline constexpr uint16_t LOTWK_FORMULA_SIZE = 13;
inline constexpr uint16_t LOTWK_FORMULA_CODE = 15;
// What the writer keeps of a label (after its prefix) and of a string result.
inline constexpr int LOTWK_TEXT_MAX = 240;

#pragma pack(push, 2)
struct LotwkContext {
  SizedHandle file;
  SizedHandle ownHandle;
  uint8_t isWriter;                  // made by SS_CMD_OPEN_WRITER: close may delete the file
  LotusHeaderColumns headerColumns;  // writer: columns the header gives a COLW1
  int16_t charset;                   // CHRSET_ id label texts pass through, 0 none
  int16_t mode;
  int16_t defaultFormat;  // reader: the sheet's default format byte, sign-extended
  uint32_t fileSize;      // reader
  int16_t columnLimit;    // writer
  int16_t rowLimit;
  LotusInput<LOTWK_BUFFER> input;
  LotusOutput<LOTWK_BUFFER> output;
  uint16_t opcode;  // the current record
  uint16_t length;
  uint8_t body[LOTWK_BODY];
};
#pragma pack(pop)
static_assert(offsetof(LotwkContext, file) == 0);
static_assert(offsetof(LotwkContext, ownHandle) == 2);

extern const SheetHooks LOTWK_HOOKS;
extern const Wk1Dialect LOTWK_DIALECT;

// entry.cpp
void* lotwkNewContext();
void lotwkFreeContext(LotwkContext* context);
int16_t lotwkTest(SizedHandle file);
int16_t lotwkIdentify(SizedHandle file, int32_t variant);

// reader.cpp
int16_t lotwkReadBegin(LotwkContext* context, CellBlock* block);
int16_t lotwkReadNext(LotwkContext* context, CellBlock* block);
// The opcode of the record that follows, not taken; -1 at the end of the file.
int32_t lotwkPeekOpcode(LotwkContext* context);
// Reads the next record into the context: its length on file.
uint16_t lotwkReadRecord(LotwkContext* context);
void lotwkTranslateText(const LotwkContext* context, uint8_t* text, size_t length);
int lotwkStringMarker(const void* bytes);

// works.cpp: the Works cell-style and border records
void lotwkApplyStyle(CellBlock* block, uint16_t style);
void lotwkApplyBorders(CellBlock* block, const uint8_t* body, uint16_t length);
uint16_t lotwkStyleWord(const CellBlock* block);
// The borders and colour record for a style word: false when the cell has
// neither. The block's borders become Works codes and its colour 0.
bool lotwkBordersRecord(CellBlock* block, uint16_t style, uint8_t* body);
uint8_t lotwkBorderFromWorks(uint8_t code);
uint8_t lotwkBorderToWorks(uint8_t style);

// writer.cpp
int16_t lotwkWriteBegin(LotwkContext* context, CellBlock* block);
int16_t lotwkWriteNext(LotwkContext* context, CellBlock* block);
int16_t lotwkWriteEnd(LotwkContext* context, CellBlock* block);
void lotwkWriteHeader(LotwkContext* context, CellBlock* block);
void lotwkWriteByte(void* context, uint8_t byte);
uint8_t lotwkFormatByte(CellBlock* block);

// formula.cpp
bool lotwkFormulaIn(LotwkContext* context, CellBlock* block);
uint16_t lotwkFormulaOut(LotwkContext* context, CellBlock* block);
